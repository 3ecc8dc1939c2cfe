// What a host and a ghost's author get for bad input: broken bytes, overlong lines, unclosed
// forms, loops, arithmetic at the edges, and files that are missing or cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host.h"

namespace fs = std::filesystem;

namespace {

// A literal with the zero bytes it holds.
template <size_t N> std::string with_zero(const char (&text)[N]) {
  return std::string(text, N - 1);
}

const std::string TAIL = "Charset: Shift_JIS\r\n\r\n";
const std::string NONE = "SHIORI/2.6 204 No Content\r\n" + TAIL;
const std::string SILENT = "SHIORI/2.6 200 OK\r\n" + TAIL; // an empty sentence
const std::string VERSION = "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\n" + TAIL;
const std::string MISSING = "\x81\x48"; // the full-width question mark in Shift_JIS

std::string said(const std::string &sentence) {
  return "SHIORI/2.6 200 OK\r\nSentence: " + sentence + "\\e\r\n" + TAIL;
}

std::string event(const std::string &name, const std::string &extra_header = "") {
  std::string bytes = "GET Sentence SHIORI/2.2\r\nEvent: " + name + "\r\n";
  if (!extra_header.empty()) bytes += extra_header + "\r\n";
  return bytes + "\r\n";
}

// The first piece of an overlong line holds 9,999 bytes: the entry's text is cut there, and
// the rest of the line is read as a line of its own, here an entry.
const std::string SPLIT_HEAD = "\\ev,OnSplit,";
const std::string SPLIT_TEXT(9999 - SPLIT_HEAD.size(), 'p');

// Each event shows one kind of bad input written by the ghost's author.
std::string dictionary() {
  return "\\ev,OnPing,pong\n"
         "\\ev,OnEcho,<%ref0>\n"
         "\\ev,OnBoth,<%ref0|%ref1>\n" +
         SPLIT_HEAD + SPLIT_TEXT + "\\ev,OnTail,tail\n" + with_zero("\\ev,OnZero,be\0fore\n") +
         "\\ev,OnBadSjis,x\x81\n"
         "\\ev,OnUnclosedSlot,a%[ms b\n"
         "\\ev,OnUnclosedGet,a%get[x b\n"
         "\\ev,OnUnclosedRand,a%rand[5 b\n"
         "\\ev,OnUnclosedJump,a\\rk_jp[x b\n"
         "\\ev,OnUnclosedSet,a\\set[x=1 b\n"
         "\\ev,OnUnclosedField,a[b,c\n"
         "\\ev,OnSelfSlot,%[self]\n"
         "\\[self],a%[self]b\n"
         "\\ev,OnSelfVariable,%get[loop]\n"
         "\\ev,OnSelfName,%username\n"
         "\\ev,OnJumpLoop,\\rk_jp[loop]\n"
         "\\ev,OnRKJumpEntry & %jpentry=loop,L\\rk_jp[loop]\n"
         "\\ev,OnJumpPair,\\rk_jp[p]\n"
         "\\ev,OnRKJumpEntry & %jpentry=p,P\\rk_jp[q]\n"
         "\\ev,OnRKJumpEntry & %jpentry=q,Q\\rk_jp[p]\n"
         "\\ev,OnIce,abc\\uabc\n"
         "\\ev,OnDivide,\\set[d=1/0]\\set[m=7\\0]%get[d] %get[m]\n"
         "\\ev,OnIntMin,\\set[a=-2147483648/-1]\\set[b=-2147483648\\-1]\\set[c=2147483647+1]"
         "\\set[e=-2147483648*-1]%get[a] %get[b] %get[c] %get[e]\n"
         "\\ev,OnRandMax,%rand[99999999999]\n"
         "\\ev,OnSet,\\set[kept=5]\n"
         "\\ev,OnGet,%get[kept]\n"
         "\\ev,OnStoreLong,\\set[long=%ref0]\n"
         "\\ev,OnShowLong,%get[long]|%get[tail]\n"
         "\\ev,OnTeach,\\rk_tc[mz]\n"
         "\\ev,OnTaught,%mz\n"
         "\\ev,OnLearnName,\\rk_tc[name]\n"
         "\\ev,OnName,%username\n"
         "\\ev,OnFrequency,\\rk_st[3]\n"
         "\\ev,OnRate,other\n"
         "\\ev,OnRate & %rk_st=3,three\n";
}

// A dictionary file declared UTF-8 whose sequences are cut short, at a line end and at the end
// of the file.
const std::string CUT_UTF8 = "#charset: UTF-8\n"
                             "\\ev,OnCut,ab\xE3\n"
                             "\\ev,OnAfterCut,ok\n"
                             "\\ev,OnEnd,end\xE3\x81";

struct Ghost {
  fs::path root;
  std::string path; // the ghost directory, ending with "/"
  Ghost() {
    std::string tmpl = (fs::temp_directory_path() / "rokusho-bad-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    path = tmpl + "/";
  }
  ~Ghost() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void file(const std::string &name, const std::string &bytes) const {
    std::ofstream(path + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string &name) const {
    std::ifstream f(path + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Every file and directory below the root, directories marked with a "/".
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root))
      out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return out;
  }
};

struct BadInput : ::testing::Test {
  Ghost ghost;
  Host host;
  void SetUp() override {
    ghost.file("ai.txt", dictionary());
    ghost.file("ai_utf8.txt", CUT_UTF8);
    ghost.file("ice1.lst", ",X\nb,B\n"); // an empty pattern, then a working entry
    ghost.file("rkvar.txt", "#charset: UTF-8\nloop,a%get[loop]\r\n");
    ghost.file("rkconf.txt", "#charset: UTF-8\nuser.name,%username\r\n");
    ASSERT_EQ(host.load(ghost.path), 1);
  }
  void TearDown() override { EXPECT_EQ(host.unload(), 1); }
};

struct EXCHANGE {
  const char *what;
  std::string request;
  std::string reply;
};

void expect_replies(Host &host, const std::vector<EXCHANGE> &exchanges) {
  for (const EXCHANGE &x : exchanges) {
    EXPECT_EQ(host.request(x.request), x.reply) << x.what;
    EXPECT_FALSE(host.null_reply) << x.what;
  }
}

TEST_F(BadInput, RequestBytes) {
  const std::string echo = "GET Sentence SHIORI/2.2\r\nEvent: OnEcho\r\n";
  const std::string utf8_echo = "GET Sentence SHIORI/2.2\r\nCharset: UTF-8\r\nEvent: OnEcho\r\n";
  const std::string long_reference(20000, 'r');
  const std::string huge_reference(2000000, 'h');
  expect_replies(
      host, {
                {"UTF-8 cut short at the end", utf8_echo + "Reference0: ab\xE3", said("<ab>")},
                // A lead byte that nothing continues is dropped alone.
                {"invalid UTF-8", utf8_echo + "Reference0: a\xE3z\xFFq\r\n\r\n", said("<azq>")},
                {"Shift_JIS lead byte before the line end", echo + "Reference0: a\x81\r\n\r\n",
                 said("<a>")},
                {"Shift_JIS lead byte at the end", echo + "Reference0: a\x81", said("<a>")},
                {"zero byte ends the request",
                 with_zero("GET Sentence SHIORI/2.2\r\nEvent: OnEcho\r\n"
                           "Reference0: a\0b\r\n\r\n"),
                 said("<a>")},
                {"header line over 9,999 bytes", event("OnEcho", "Reference0: " + long_reference),
                 said("<" + long_reference + ">")},
                {"reference of two million bytes", event("OnEcho", "Reference0: " + huge_reference),
                 said("<" + huge_reference + ">")},
                {"still served", event("OnPing"), said("pong")},
            });
}

// A UTF-8 lead byte takes the next bytes as its own without looking at them, so a character cut
// short at the end of a header line takes the line end with it today: the next header becomes
// part of the value (here the second reference, or the event itself).
TEST_F(BadInput, CharacterCutShortKeepsItsLineEnd) {
  const std::string utf8 = "GET Sentence SHIORI/2.2\r\nCharset: UTF-8\r\n";
  expect_replies(
      host,
      {
          {"three-byte lead", utf8 + "Event: OnBoth\r\nReference0: a\xE3\r\nReference1: b\r\n\r\n",
           said("<a|b>")},
          {"two-byte lead", utf8 + "Event: OnBoth\r\nReference0: a\xC3\r\nReference1: b\r\n\r\n",
           said("<a|b>")},
          {"before the event", utf8 + "Reference0: a\xE3\r\nEvent: OnBoth\r\n\r\n",
           said("<a|" + MISSING + ">")},
      });
}

TEST_F(BadInput, DictionaryEntries) {
  // 19 levels below the nesting limit, then 100 fills at the limit before the loop is cut.
  const std::string self_slot = std::string(119, 'a') + MISSING + std::string(119, 'b');
  expect_replies(
      host, {
                {"overlong line, first piece", event("OnSplit"), said(SPLIT_TEXT)},
                {"overlong line, the rest", event("OnTail"), said("tail")},
                {"zero byte ends the line", event("OnZero"), said("be")},
                {"Shift_JIS lead byte at the line end", event("OnBadSjis"), said("x")},
                {"UTF-8 cut short at a line end", event("OnCut"), said("ab")},
                {"loading goes on after it", event("OnAfterCut"), said("ok")},
                {"UTF-8 cut short at the end of the file", event("OnEnd"), said("end")},
                {"unclosed slot", event("OnUnclosedSlot"), said("a%[ms b")},
                {"unclosed %get[", event("OnUnclosedGet"), said("a%get[x b")},
                {"unclosed %rand[", event("OnUnclosedRand"), said("a%rand[5 b")},
                {"unclosed jump", event("OnUnclosedJump"), said("a")},
                {"unclosed assignment", event("OnUnclosedSet"), said("a")},
                {"unclosed bracket keeps the commas", event("OnUnclosedField"), said("a[b,c")},
                {"slot filled with itself", event("OnSelfSlot"), said(self_slot)},
                {"user name that names itself", event("OnSelfName"), said("%username")},
                {"jump to itself", event("OnJumpLoop"), said(std::string(19, 'L'))},
                {"two jumps into each other", event("OnJumpPair"), said("PQPQPQPQPQPQPQPQPQP")},
                {"empty ICE pattern", event("OnIce"), said("abc\\uaBc")},
            });
}

TEST_F(BadInput, ArithmeticEdgesReplyAndAreStored) {
  expect_replies(host,
                 {
                     {"division by zero", event("OnDivide"), said("1/0 7\\0")},
                     {"INT_MIN", event("OnIntMin"), said("-2147483648 0 -2147483648 -2147483648")},
                 });
  EXPECT_EQ(ghost.read("rkvar.txt"), "#charset: UTF-8\n"
                                     "loop,a%get[loop]\r\n"
                                     "d,1/0\r\n"
                                     "m,7\\0\r\n"
                                     "a,-2147483648\r\n"
                                     "b,0\r\n"
                                     "c,-2147483648\r\n"
                                     "e,-2147483648\r\n");
}

TEST_F(BadInput, SelfInsertingValuesAreBounded) {
  struct CASE {
    const char *what;
    std::string request;
    std::string start;
  };
  const std::vector<CASE> cases = {
      {"variable holding itself", event("OnSelfVariable"), "aaaa"},
      {"reference holding itself", event("OnEcho", "Reference0: x%ref0"), "<xxxx"},
      {"long reference holding itself",
       event("OnEcho", "Reference0: " + std::string(1000, 'x') + "%ref0"), "<xxxx"},
  };
  const std::string head = "SHIORI/2.6 200 OK\r\nSentence: ";
  for (const CASE &c : cases) {
    const std::string reply = host.request(c.request);
    EXPECT_EQ(reply.substr(0, head.size() + c.start.size()), head + c.start) << c.what;
    EXPECT_LT(reply.size(), 200000u) << c.what;
  }
}

TEST_F(BadInput, RandomRangeOverTheLimitIsCut) {
  const std::string reply = host.request(event("OnRandMax"));
  const std::string head = "SHIORI/2.6 200 OK\r\nSentence: ";
  ASSERT_EQ(reply.substr(0, head.size()), head);
  const int n = std::atoi(reply.c_str() + head.size());
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 999);
}

// A value longer than the line buffer is read back whole from the variables and settings files;
// a cut value would also read the rest of its line as an entry of its own ("...tail" = "1").
TEST_F(BadInput, LongValuesSurviveTheirFiles) {
  const std::string value = std::string(12000, 'v') + "tail,1";
  const std::string name(12000, 'n');
  expect_replies(host, {
                           {"set", event("OnStoreLong", "Reference0: " + value), SILENT},
                           {"reload", "TEST SHIORI/2.0\r\n\r\n", NONE},
                           {"variable", event("OnShowLong"), said(value + "|" + MISSING)},
                           {"teach the name", event("OnLearnName", "Word: " + name), SILENT},
                           {"user name", event("OnName"), said(name)},
                       });
}

// Each line "a,aa" of this partner list doubles the text it is given, so ten of them turn 5,000
// characters into five million, and twenty more exhaust the host's memory: the replacement
// lists must not grow a sentence without bound.
TEST(BadIceList, GrowthIsBounded) {
  Ghost ghost;
  ghost.file("ai.txt", "\\ev,OnGrow,\\u" + std::string(5000, 'a') + "\n");
  std::string list;
  for (int i = 0; i < 10; ++i)
    list += "a,aa\n";
  ghost.file("ice1.lst", list);
  Host host;
  ASSERT_EQ(host.load(ghost.path), 1);
  const std::string reply = host.request(event("OnGrow"));
  EXPECT_FALSE(host.null_reply);
  EXPECT_LT(reply.size(), size_t{1} << 20);
  EXPECT_EQ(host.unload(), 1);
}

// The teach file holds the word as it came, so a comma in it splits the word in two at the next
// load today ("red" and "green" fill the slot, never "red,green").
TEST_F(BadInput, TaughtWordWithACommaComesBackWhole) {
  expect_replies(host, {
                           {"teach", event("OnTeach", "Word: red,green"), SILENT},
                           {"before the reload", event("OnTaught"), said("red,green")},
                           {"reload", "TEST SHIORI/2.0\r\n\r\n", NONE},
                           {"after the reload", event("OnTaught"), said("red,green")},
                       });
}

// A taught word longer than a dictionary line could not come back whole: its line would be
// cut at the next load and the tail read as a line of its own, so a word whose tail is an
// entry would add that entry. Such a word is taught for this run only, as when the teach file
// cannot be written.
TEST_F(BadInput, LongTaughtWordIsKeptInMemoryOnlyAndAddsNoEntry) {
  const std::string head = "\\mz[__TEACH], "; // how the teach file begins the word's line
  const std::string word = std::string(9999 - head.size(), 'w') + "\\ev,OnBoot,injected";
  expect_replies(host, {
                           {"teach", event("OnTeach", "Word: " + word), SILENT},
                           {"word", event("OnTaught"), said(word)},
                           {"reload", "TEST SHIORI/2.0\r\n\r\n", NONE},
                           {"word gone", event("OnTaught"), said(MISSING)},
                           {"no entry", event("OnBoot"), NONE},
                       });
  EXPECT_EQ(ghost.read("ai.teach.txt"), "");
}

// The longest line the reader takes whole, the word's line end its last byte: written, and
// back whole from the next load.
TEST_F(BadInput, TaughtWordOfTheLongestLineIsWrittenAndComesBackWhole) {
  const std::string head = "\\mz[__TEACH], ";
  const std::string word(9999 - head.size() - 1, 'w');
  expect_replies(host, {
                           {"teach", event("OnTeach", "Word: " + word), SILENT},
                           {"reload", "TEST SHIORI/2.0\r\n\r\n", NONE},
                           {"word back", event("OnTaught"), said(word)},
                       });
  EXPECT_EQ(ghost.read("ai.teach.txt"), head + word + "\r\n");
}

// The ghost's own files are directories here, so every write to them fails (the tests run as
// root, where permissions would not stop a write).
struct UnwritableGhost : BadInput {
  void SetUp() override {
    for (const char *name : {"rkvar.txt", "rkconf.txt", "ai.teach.txt"})
      fs::create_directory(ghost.path + name);
    BadInput::SetUp();
  }
};

TEST_F(UnwritableGhost, ChangesHoldInMemoryOnly) {
  const std::set<std::string> before = ghost.names();
  expect_replies(host, {
                           {"assignment", event("OnSet"), SILENT},
                           {"variable kept", event("OnGet"), said("5")},
                           {"teach", event("OnTeach", "Word: kiwi"), SILENT},
                           {"word taught", event("OnTaught"), said("kiwi")},
                           // The frequency is read back from the file, which has none.
                           {"frequency", event("OnFrequency"), SILENT},
                           {"frequency not kept", event("OnRate"), said("other")},
                       });
  EXPECT_EQ(ghost.names(), before); // nothing new, not even a temporary file
}

TEST(BadGhostDirectory, LoadsAndAnswers) {
  struct CASE {
    const char *what;
    std::string dir;     // under a fresh directory
    std::string make;    // a plain file to create there first, if any
    std::string subdirs; // directories to create inside the ghost directory, comma-separated
  };
  const std::vector<CASE> cases = {
      {"missing directory", "none/", "", ""},
      {"empty directory", "ghost/", "", ""},
      {"parent is a plain file", "plain/ghost/", "plain", ""},
      {"every file is a directory", "ghost/", "",
       "ai.txt,ai.dtx,ice0.lst,ice0.dtx,ice1.lst,rkvar.txt,rkconf.txt"},
  };
  Host host;
  for (const CASE &c : cases) {
    Ghost root;
    if (!c.make.empty())
      root.file(c.make, "x");
    else if (c.dir != "none/")
      fs::create_directory(root.path + c.dir);
    std::stringstream subdirs(c.subdirs);
    for (std::string name; std::getline(subdirs, name, ',');)
      fs::create_directory(root.path + c.dir + name);
    const std::set<std::string> before = root.names();
    EXPECT_EQ(host.load(root.path + c.dir), 1) << c.what;
    EXPECT_EQ(host.request(event("OnBoot")), NONE) << c.what;
    EXPECT_EQ(host.request("TEST SHIORI/2.0\r\n\r\n"), NONE) << c.what;
    EXPECT_EQ(host.request("GET Version SHIORI/2.0\r\n\r\n"), VERSION) << c.what;
    EXPECT_EQ(host.unload(), 1) << c.what;
    EXPECT_EQ(root.names(), before) << c.what;
  }
}

} // namespace
