/*
 * Drives the handlers for communication, words, strings, status and teaching against small
 * dictionaries written to a temporary directory. A test loads its entries first, then either sends
 * header lines through dispatch or fills the request fields and calls one handler. The checks read
 * the fields of the reply record and not the reply text. One ROKU object lives through a test, so
 * a request can depend on an earlier one, as with the owner's name or the teaching mode.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

#include "dictionary/loader.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "protocol/dispatch.h"
#include "protocol/handlers.h"
#include "talk/load.h"
#include "test_support.h"

namespace {

const std::u16string P = u"\u0001"; // between the parts of one item
const std::u16string I = u"\u0002"; // after each item

struct HandlersTest : ::testing::Test {
  TempDir ghost;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();

  // Can be called again in a test only with a full dictionary text, since it writes ai.txt anew.
  void load(const std::string &dictionary) {
    write_file(ghost.path + "ai.txt", dictionary);
    r->ghost_dir = ghost.path;
    load_dictionaries(*r);
  }
  // Sends a request; the reply record is then read from r->rpl.
  void send(const std::vector<std::string> &lines) {
    std::string bytes;
    for (const std::string &l : lines)
      bytes += l + "\r\n";
    std::string reply;
    // The empty line added here ends the header block. The serialized reply is dropped, as the
    // record keeps the values in a form that is easier to compare.
    dispatch(*r, bytes + "\r\n", reply);
  }
};

TEST_F(HandlersTest, CommunicationContinuesUpToAge20) {
  load("\\re,hello,\\h\\s[0]Hi there.\n"
       "\\re,bye,\\h\\s[0]Bye.\\rk_ce\n");
  // The owner's name comes from this notification and later appears as the sender of the answers.
  // Without it "Me" could not be known.
  send({"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"});
  struct CASE {
    std::vector<std::string> headers;
    std::u16string sender, to, age;
  };
  // An exchange goes on only with both a sender and an age of at most 20, and the age sent back is
  // one higher: 20 gives 21, which ends it on the next turn. When it ends, the sentence is still
  // answered and only the three address fields are empty.
  const std::vector<CASE> cases = {
      {{"Sentence: hello", "Sender: Other", "Age: 20"}, u"Me", u"Other", u"21"},
      {{"Sentence: hello", "Sender: Other", "Age: 0"}, u"Me", u"Other", u"1"},
      {{"Sentence: hello", "Sender: Other", "Age: 21"}, u"", u"", u""},
      {{"Sentence: hello", "Age: 3"}, u"", u"", u""},
      {{"Sentence: hello", "Sender: Other"}, u"", u"", u""},
      // An age that is no number counts as what the number reading gives: 0.
      {{"Sentence: hello", "Sender: Other", "Age: x"}, u"Me", u"Other", u"1"},
      // The end-of-conversation command closes the exchange.
      {{"Sentence: bye", "Sender: Other", "Age: 3"}, u"", u"", u""},
  };
  for (const CASE &c : cases) {
    std::vector<std::string> lines = {"COMMUNICATE Sentence SHIORI/2.2"};
    lines.insert(lines.end(), c.headers.begin(), c.headers.end());
    send(lines);
    EXPECT_EQ(r->rpl.status, u"200 OK") << c.headers[0];
    EXPECT_EQ(r->rpl.sender, c.sender) << c.headers.back();
    EXPECT_EQ(r->rpl.to, c.to) << c.headers.back();
    EXPECT_EQ(r->rpl.age, c.age) << c.headers.back();
  }
  send({"COMMUNICATE Sentence SHIORI/2.2", "Sentence: bye"});
  // The closing command takes effect and is removed from the text the host sees.
  EXPECT_EQ(r->rpl.sentence, u"\\h\\s[0]Bye.");
}

TEST_F(HandlersTest, CommunicationWithoutMatchGetsThePlaceholder) {
  load("\\re,hello,\\h\\s[0]Hi there.\n");
  send({"COMMUNICATE Sentence SHIORI/2.2", "Sentence: something else"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  // Three U+2025 characters, sent with "200 OK": an unmatched sentence is no error and not an
  // empty reply.
  EXPECT_EQ(r->rpl.sentence, u"\u2025\u2025\u2025");
}

TEST_F(HandlersTest, WordByType) {
  load("\\ms,apple\n");
  send({"GET Word SHIORI/2.0", "Type: \\ms"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  EXPECT_EQ(r->rpl.word, u"apple");
  // An unknown type is still "200 OK" with an empty word, unlike the lookup by sentence, which
  // answers "204 No Content" when it finds nothing.
  send({"GET Word SHIORI/2.0", "Type: \\mz"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  EXPECT_EQ(r->rpl.word, u"");
}

TEST_F(HandlersTest, WordByClass) {
  load("\\mp,tokyo\n"
       "\\ms,apple\n"
       "\\mz[%ms],pear\n"
       "\\xx,stone\n"
       "\\me,Apple\n");
  // A word taught while the request had none: it occurs nowhere, so it is never reported.
  r->ai.emplace_back(u"\\ms[__TEACH]", u"");
  struct CASE {
    std::string sentence;
    std::u16string word;
  };
  // An item is the word, U+0001, its type and U+0002. "\mz[%ms]" is reported under the type in its
  // brackets, so pear comes out as "\ms". "stone" has a type outside the \m group and is left out.
  // Upper and lower case differ: "an Apple" finds the "\me" entry and not "apple".
  const std::vector<CASE> cases = {
      // Items come in list order, not in the order of the sentence.
      {"pear stone apple in tokyo",
       u"tokyo" + P + u"\\mp" + I + u"apple" + P + u"\\ms" + I + u"pear" + P + u"\\ms" + I},
      {"only a stone", u""},
      {"an Apple", u"Apple" + P + u"\\me" + I},
      {"nothing", u""},
  };
  for (const CASE &c : cases) {
    send({"GET Word SHIORI/2.0", "Sentence: " + c.sentence});
    EXPECT_EQ(r->rpl.word, c.word) << c.sentence;
    EXPECT_EQ(r->rpl.status, c.word.empty() ? u"204 No Content" : u"200 OK") << c.sentence;
  }
}

TEST_F(HandlersTest, StringLookup) {
  load("\\id,greeting.text,\\h\\s[0]Hello string.\n");
  send({"GET String SHIORI/2.0", "ID: greeting.text"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  EXPECT_EQ(r->rpl.string, u"\\h\\s[0]Hello string.");
  // An identifier without an entry gives an empty string and "204 No Content".
  send({"GET String SHIORI/2.0", "ID: missing.text"});
  EXPECT_EQ(r->rpl.status, u"204 No Content");
  EXPECT_EQ(r->rpl.string, u"");
}

TEST_F(HandlersTest, SiteListItems) {
  struct CASE {
    std::u16string entry;
    std::u16string item;
  };
  // The name is what stands before "http:", without the blanks around it, and what follows the
  // address is the banner. An entry without "http:" is passed on whole as a single part. U+0001
  // stands between parts even when the name is empty, so a missing name shows as a leading U+0001.
  const std::vector<CASE> cases = {
      {u"Site http://a.example/ http://a.example/b.png",
       u"Site" + P + u"http://a.example/" + P + u"http://a.example/b.png" + I},
      {u"  Site \t http://a.example/   http://a.example/b.png  ",
       u"Site" + P + u"http://a.example/" + P + u"http://a.example/b.png" + I},
      {u"No address here", u"No address here" + I},
      {u"Site\thttp://a.example/", u"Site" + P + u"http://a.example/" + I},
      // "http:" at the very start: no name.
      {u"http://a.example/ http://a.example/b.png",
       P + u"http://a.example/" + P + u"http://a.example/b.png" + I},
      {u"http://a.example/", P + u"http://a.example/" + I},
      // The last space before "http:": the address runs to the end, no banner.
      {u"My Site http://a.example/", u"My Site" + P + u"http://a.example/" + P + I},
  };
  for (const CASE &c : cases) {
    // The handler collects all entries of the identifier, so those of earlier cases would add
    // items to this list.
    r->id_list.clear();
    r->id_list.emplace_back(u"sakura.recommendsites", c.entry);
    r->req.id = u"sakura.recommendsites";
    // Called directly, without dispatch. The status is therefore read from the talk reply and the
    // list from the reply record.
    handle_string(*r);
    EXPECT_EQ(r->reply.status, u"200 OK") << U8(c.entry);
    EXPECT_EQ(r->rpl.string, c.item) << U8(c.entry);
  }
}

TEST_F(HandlersTest, SiteListsByIdentifier) {
  load("\\id,sakura.recommendsites,One http://one.example/ http://one.example/b.png\n"
       "\\id,kero.recommendsites,Two http://two.example/ http://two.example/b.png\n"
       "\\id,sakura.recommendsites,Three\n"
       "\\id,sakura.portalsites | kero.recommendsites,Four http://four.example/ x\n");
  const std::u16string one =
      u"One" + P + u"http://one.example/" + P + u"http://one.example/b.png" + I;
  const std::u16string two =
      u"Two" + P + u"http://two.example/" + P + u"http://two.example/b.png" + I;
  // "x" is taken over as the banner although it is no address; the part is not examined.
  const std::u16string four = u"Four" + P + u"http://four.example/" + P + u"x" + I;
  struct CASE {
    std::string id;
    std::u16string list;
  };
  // Entries come in file order. "|" gives alternatives, so the fourth entry appears in both lists,
  // behind "Two" in one and alone in the other.
  const std::vector<CASE> cases = {
      {"sakura.recommendsites", one + u"Three" + I},
      {"kero.recommendsites", two + four},
      {"sakura.portalsites", four},
  };
  for (const CASE &c : cases) {
    send({"GET String SHIORI/2.0", "ID: " + c.id});
    EXPECT_EQ(r->rpl.status, u"200 OK") << c.id;
    EXPECT_EQ(r->rpl.string, c.list) << c.id;
  }
  // With no entries at all the list is not sent as an empty success.
  r->id_list.clear();
  send({"GET String SHIORI/2.0", "ID: sakura.portalsites"});
  EXPECT_EQ(r->rpl.status, u"204 No Content");
}

TEST_F(HandlersTest, StatusFigures) {
  const int32_t counts[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, INT32_MAX};
  std::copy(counts, counts + 12, r->status_counts);
  handle_status(*r);
  EXPECT_EQ(r->reply.status, u"200 OK");
  // The first six figures go out as they are; each of the last six has its partner from the first
  // half added: 7 + 1 = 8, 11 + 5 = 16. The last sum, 2147483647 + 6, wraps around to -2147483643.
  EXPECT_EQ(r->rpl.status_text, u"1,2,3,4,5,6,8,10,12,14,16,-2147483643");
}

TEST_F(HandlersTest, StatusWithoutTaughtEntriesRepeatsTheFigures) {
  load("\\ms,apple\n\\ms,pear\n\\re,hello,Hi.\n");
  send({"GET Status SHIORI/2.0"});
  std::u16string text = r->rpl.status_text;
  // Ends on the first character after the sixth comma, so half - 1 leaves that comma out of the
  // first part.
  size_t half = 0;
  for (int commas = 0; commas < 6; ++half)
    if (text[half] == u',') ++commas;
  EXPECT_EQ(text.substr(0, half - 1), text.substr(half));
  // Without this, a reply of nothing but zeros would pass the comparison above.
  EXPECT_NE(text.substr(0, 2), u"0,");
}

TEST_F(HandlersTest, Teach) {
  load("\\tc,name,\\h\\s[0]What is your name?\n"
       "\\tc,apple,\\h\\s[0]I know apples.\n"
       "\\tc,banana,\\h\\s[0]Learned.\\rk_tc[ms]\n"
       "\\tc,noref,\\h\\s[0]Tell me more.\n");
  struct CASE {
    uint32_t teach_mode;
    std::vector<std::string> headers;
    std::u16string status, sentence;
  };
  // An entry that stores the word with "\rk_tc" answers "200 OK"; one that only speaks answers
  // "311 Not Enough", asking for more. "cherry" has no entry of its own and falls to "noref", but
  // a sent Reference0 rules that out. A missing word is refused before any lookup, whether
  // teaching is on or off.
  const std::vector<CASE> cases = {
      {0, {"Word: apple"}, u"311 Not Enough", u"\\h\\s[0]I know apples."},
      {0, {"Word: banana"}, u"200 OK", u"\\h\\s[0]Learned."},
      // Without a first reference the "noref" entries answer too.
      {0, {"Word: cherry"}, u"311 Not Enough", u"\\h\\s[0]Tell me more."},
      {0, {"Word: cherry", "Reference0: x"}, u"204 No Content", u""},
      {0, {}, u"400 Bad Request", u""},
      {1, {}, u"400 Bad Request", u""},
      // While teaching is on, "name" is looked up whatever the word.
      {1, {"Word: apple"}, u"311 Not Enough", u"\\h\\s[0]What is your name?"},
  };
  for (const CASE &c : cases) {
    r->teach_mode = c.teach_mode;
    std::vector<std::string> lines = {"TEACH SHIORI/2.4"};
    lines.insert(lines.end(), c.headers.begin(), c.headers.end());
    send(lines);
    std::string label = c.headers.empty() ? "no word" : c.headers[0];
    EXPECT_EQ(r->rpl.status, c.status) << label << c.teach_mode;
    EXPECT_EQ(r->rpl.sentence, c.sentence) << label << c.teach_mode;
    // Each request ends the teaching round, the refused ones included, which is why the loop sets
    // the mode anew.
    EXPECT_EQ(r->teach_mode, 0u) << label;
  }
}

TEST_F(HandlersTest, TeachAdviceWhenNameIsUnknown) {
  load("\\tc,apple,\\h\\s[0]Apples again?\n");
  r->teach_mode = 1;
  send({"TEACH SHIORI/2.4", "Word: apple"});
  // With teaching on and no "name" entry, the word's own entry answers, and the status changes to
  // "312 Advice" to mark the difference.
  EXPECT_EQ(r->rpl.status, u"312 Advice");
  EXPECT_EQ(r->rpl.sentence, u"\\h\\s[0]Apples again?");
  EXPECT_EQ(r->teach_mode, 0u);
  // teach_mode is clear again: the word itself is looked up.
  send({"TEACH SHIORI/2.4", "Word: apple"});
  EXPECT_EQ(r->rpl.status, u"311 Not Enough");
}

// A free function, as the clock seam holds a plain function and not an object.
int64_t throwing_clock() { throw std::runtime_error("clock"); }

// An error while the chosen sentence is expanded still ends the teaching round.
TEST_F(HandlersTest, TeachClearsTeachModeWhenTheExpansionFails) {
  load("\\tc,name,\\h\\s[0]What is your name?\n");
  r->teach_mode = 1;
  r->req.word = u"apple";
  plat_seam().now = throwing_clock; // the expansion reads the local time
  // The handler is called directly so that the exception arrives here with nothing in between to
  // catch it.
  EXPECT_THROW(handle_teach(*r), std::runtime_error);
  // EXPECT_THROW does not leave the test when it fails, so the real clock is put back in either
  // case.
  plat_seam().now = nullptr;
  EXPECT_EQ(r->teach_mode, 0u);
}

TEST_F(HandlersTest, TeachStoresTheWord) {
  load("\\tc,banana,\\h\\s[0]Learned.\\rk_tc[ms]\n");
  send({"TEACH SHIORI/2.4", "Word: banana"});
  // The word is looked for in the file and not in memory, so it must have been written by the time
  // the reply is made.
  EXPECT_NE(read_file(ghost.path + "ai.teach.txt").find("banana"), std::string::npos);
}

} // namespace
