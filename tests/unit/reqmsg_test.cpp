/*
 * Checks both ends of the message protocol: request bytes parsed into fields, and reply fields
 * built back into bytes. Most parse tests feed a fresh engine one request, while the stateful ones
 * send several through the same engine, because the owner name, the ghost list and the random
 * generator live on between requests. The reply tests fill a record and compare the complete
 * bytes, so header order and line ends count too. Both directions depend on the active character
 * conversion, which outlives a test, so a test that changes it has to set it back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "module/roku.h"
#include "test_support.h"
#include "text/charset.h"
#include "text/tracked.h"

namespace {

// The same character as the \x01 bytes in the GhostEx values, in the UTF-16 form that parsed
// fields have.
const std::u16string SEP = u"\u0001";

// Hands back the whole engine, not just the request, so that a test can parse again with the same
// kept ghosts and generator.
std::unique_ptr<ROKU> parsed(const std::string &bytes) {
  auto r = std::make_unique<ROKU>();
  reqmsg_parse(r->req, bytes, r->rnd);
  return r;
}

TEST(ReqmsgParse, RequestLine) {
  struct CASE {
    std::string bytes;
    std::u16string command, version;
  };
  // The version is what follows the last space, so "GET Sentence SHIORI/2.2" gives a command of
  // two words. Blank lines before the request line are passed over, and spaces around it are
  // dropped.
  const std::vector<CASE> cases = {
      {"GET Sentence SHIORI/2.2\r\n\r\n", u"GET Sentence", u"SHIORI/2.2"},
      {"NOTIFY SHIORI/2.0\r\n", u"NOTIFY", u"SHIORI/2.0"},
      {"\r\n\nGET Version SHIORI/2.0\r\n", u"GET Version", u"SHIORI/2.0"},
      // A line without a space is no request line; the next one is tried.
      {"GARBAGE\r\nTEACH SHIORI/2.4\r\n", u"TEACH", u"SHIORI/2.4"},
      {"  GET Word SHIORI/2.0  \r\n", u"GET Word", u"SHIORI/2.0"},
      {"", u"", u""},
      {"\r\n\r\n\r\n", u"", u""},
      {"NOSPACE", u"", u""},
      // The text after the last line feed is a line too.
      {"TEACH SHIORI/2.4", u"TEACH", u"SHIORI/2.4"},
  };
  for (const CASE &c : cases) {
    auto r = parsed(c.bytes);
    EXPECT_EQ(r->req.command, c.command) << c.bytes;
    EXPECT_EQ(r->req.version, c.version) << c.bytes;
  }
}

TEST(ReqmsgParse, Headers) {
  struct CASE {
    std::string header;
    // A pointer to member lets each row name the one field its header should fill.
    std::u16string REQMSG::*field;
    std::u16string expected;
  };
  // Exactly one space after the colon belongs to the separator: with two, the second stays in the
  // value, and with none the line sets nothing. Trailing spaces go, and header names match only
  // with their case.
  const std::vector<CASE> cases = {
      {"Sender: Foo", &REQMSG::sender, u"Foo"},
      {"Sender:  Foo", &REQMSG::sender, u" Foo"},
      {"Sender:Foo", &REQMSG::sender, u""},
      {"Sender: Foo   ", &REQMSG::sender, u"Foo"},
      {"sender: Foo", &REQMSG::sender, u""},
      {"Word: w", &REQMSG::word, u"w"},
      {"Sentence: hello there", &REQMSG::sentence, u"hello there"},
      {"Type: %mz", &REQMSG::type, u"%mz"},
      {"Charset: Shift_JIS", &REQMSG::charset, u"Shift_JIS"},
      {"Age: 3", &REQMSG::age, u"3"},
      {"Event: OnBoot", &REQMSG::event, u"OnBoot"},
      {"X-RK-Time: 12", &REQMSG::x_time, u"12"},
      {"ID: sakura.portalsites", &REQMSG::id, u"sakura.portalsites"},
      {"SecurityLevel: local", &REQMSG::security_level, u"local"},
      // Ghost: counts only under NOTIFY OwnerGhostName.
      {"Ghost: Someone", &REQMSG::owner_ghost, u""},
  };
  for (const CASE &c : cases) {
    auto r = parsed("GET Sentence SHIORI/2.2\r\n" + c.header + "\r\n\r\n");
    EXPECT_EQ(r->req.*c.field, c.expected) << c.header;
  }
}

TEST(ReqmsgParse, LaterHeaderReplacesEarlier) {
  auto r = parsed("GET Sentence SHIORI/2.2\r\nWord: one\r\nWord: two\r\n");
  EXPECT_EQ(r->req.word, u"two");
  // Also when the later one is a last line without a line end.
  r = parsed("GET Sentence SHIORI/2.2\r\nWord: one\r\nWord: two");
  EXPECT_EQ(r->req.word, u"two");
}

// There are eight slots, 0 to 7. Reference8 must be dropped without disturbing the others, the
// lower-case name is not recognised, and the order of the lines does not matter.
TEST(ReqmsgParse, References) {
  auto r = parsed("GET Sentence SHIORI/2.2\r\nReference0: zero\r\nreference1: no\r\n"
                  "Reference7: seven\r\nReference8: eight\r\nReference3: three\r\n");
  const std::u16string expected[8] = {u"zero", u"", u"", u"three", u"", u"", u"", u"seven"};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(r->req.references[i], expected[i]) << i;
  // The engine is still alive here, so the parse itself must have returned every tracked block it
  // took.
  EXPECT_EQ(tracked_outstanding(), 0);
}

// The order of requests matters: the first two store the owner and a ghost, the third fills
// ordinary fields, and the fourth, which has no headers, shows which of them survive.
TEST(ReqmsgParse, PerRequestFieldsResetButOwnerAndGhostsKept) {
  auto r = std::make_unique<ROKU>();
  reqmsg_parse(r->req, "NOTIFY OwnerGhostName SHIORI/2.0\r\nGhost: Me\r\n", r->rnd);
  // The literal is broken after each \x01 because a hex escape takes in all hex digits that
  // follow; "\x010" would be read as a single escape.
  reqmsg_parse(r->req,
               "NOTIFY OtherGhostName SHIORI/2.0\r\nGhostEx: A\x01"
               "0\x01"
               "10\r\n",
               r->rnd);
  reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\nSentence: hi\r\nReference2: r\r\nWord: w\r\n",
               r->rnd);
  reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\n", r->rnd);
  EXPECT_EQ(r->req.sentence, u"");
  EXPECT_EQ(r->req.word, u"");
  EXPECT_EQ(r->req.references[2], u"");
  EXPECT_EQ(r->req.owner_ghost, u"Me");
  // This name is chosen anew from the kept list on each parse; with one ghost known it can only be
  // A.
  EXPECT_EQ(r->req.other_ghost, u"A");
  EXPECT_EQ(r->req.ghost_count, 1);
  // Without a Ghost: header the owner stays.
  reqmsg_parse(r->req, "NOTIFY OwnerGhostName SHIORI/2.0\r\n", r->rnd);
  EXPECT_EQ(r->req.owner_ghost, u"Me");
}

TEST(ReqmsgParse, GhostEx) {
  struct CASE {
    std::string value;
    int count;
    std::u16string name, surface0, surface1;
  };
  // A ghost needs two separators. Whatever follows the second belongs to surface1, further
  // separators included, so "2", SEP, "3" stays together. Empty parts are accepted: two bare
  // separators still make one ghost.
  const std::vector<CASE> cases = {
      {"A\x01"
       "0\x01"
       "10",
       1, u"A", u"0", u"10"},
      {"A\x01"
       "0",
       0, u"", u"", u""},
      {"A", 0, u"", u"", u""},
      {"B\x01"
       "1\x01"
       "2\x01"
       "3",
       1, u"B", u"1", u"2" + SEP + u"3"},
      {"\x01\x01", 1, u"", u"", u""},
  };
  for (const CASE &c : cases) {
    auto r = parsed("NOTIFY OtherGhostName SHIORI/2.0\r\nGhostEx: " + c.value + "\r\n");
    // Fatal checks, because the code below reads ghosts[0], which does not exist if the list came
    // out empty.
    ASSERT_EQ(r->req.ghost_count, c.count) << c.value;
    ASSERT_EQ(r->req.ghosts.size(), static_cast<size_t>(c.count));
    if (!c.count) continue;
    EXPECT_EQ(r->req.ghosts[0].name, c.name);
    EXPECT_EQ(r->req.ghosts[0].surface0, c.surface0);
    EXPECT_EQ(r->req.ghosts[0].surface1, c.surface1);
  }
}

TEST(ReqmsgParse, GhostExOnlyUnderItsNotify) {
  auto r = parsed("GET Sentence SHIORI/2.2\r\nGhostEx: A\x01"
                  "0\x01"
                  "10\r\n");
  EXPECT_EQ(r->req.ghost_count, 0);
  EXPECT_EQ(r->req.other_ghost, u"");
}

// Each such NOTIFY replaces the list instead of adding to it, so one without GhostEx lines leaves
// nothing to choose from, and the next request has an empty other_ghost.
TEST(ReqmsgParse, NotifyOtherGhostNameWithoutGhostsEmptiesTheList) {
  auto r = parsed("NOTIFY OtherGhostName SHIORI/2.0\r\nGhostEx: A\x01"
                  "0\x01"
                  "10\r\n"
                  "GhostEx: B\x01"
                  "1\x01"
                  "11\r\n");
  EXPECT_EQ(r->req.ghost_count, 2);
  reqmsg_parse(r->req, "NOTIFY OtherGhostName SHIORI/2.0\r\n", r->rnd);
  EXPECT_EQ(r->req.ghost_count, 0);
  EXPECT_TRUE(r->req.ghosts.empty());
  reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\n", r->rnd);
  EXPECT_EQ(r->req.other_ghost, u"");
}

TEST(ReqmsgParse, OtherGhostDrawnPerRequest) {
  auto r = parsed("NOTIFY OtherGhostName SHIORI/2.0\r\nGhostEx: A\x01"
                  "0\x01"
                  "10\r\n"
                  "GhostEx: B\x01"
                  "1\x01"
                  "11\r\n");
  r->rnd.seed(7);
  bool seen[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\n", r->rnd);
    ASSERT_TRUE(r->req.other_ghost == u"A" || r->req.other_ghost == u"B");
    bool a = r->req.other_ghost == u"A";
    // The surfaces must come from the same ghost as the name: A goes with 0 and 10, B with 1 and
    // 11.
    EXPECT_EQ(r->req.other_surface0, a ? u"0" : u"1");
    EXPECT_EQ(r->req.other_surface1, a ? u"10" : u"11");
    seen[a ? 0 : 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// The parse takes one number from the generator when ghosts are known, none otherwise.
TEST(ReqmsgParse, DrawsOncePerRequestOnlyWithGhosts) {
  auto r = std::make_unique<ROKU>();
  r->rnd.seed(3);
  // A copy with the same state, advanced by hand for each draw the parse should make.
  RANDOM expected = r->rnd;
  reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\n", r->rnd);
  reqmsg_parse(r->req,
               "NOTIFY OtherGhostName SHIORI/2.0\r\nGhostEx: A\x01"
               "0\x01"
               "10\r\n",
               r->rnd);
  // The NOTIFY already draws, since its own GhostEx line has filled the list by then. The GET
  // before it drew nothing, and a list of one ghost still costs a number.
  expected.uniform();
  reqmsg_parse(r->req, "GET Sentence SHIORI/2.2\r\n", r->rnd);
  expected.uniform();
  EXPECT_EQ(r->rnd.uniform(), expected.uniform());
}

TEST(ReqmsgParse, DecodingChoice) {
  const std::string a_utf8 = "\xE3\x81\x82"; // HIRAGANA A
  const std::string a_sjis = SJIS(a_utf8);
  struct CASE {
    std::string bytes;
    std::u16string sentence;
  };
  const std::vector<CASE> cases = {
      {"Charset: UTF-8\r\nSentence: " + a_utf8, u"\u3042"},
      {"Charset: Shift_JIS\r\nSentence: " + a_sjis, u"\u3042"},
      // "UTF-8" anywhere decides, even against the Charset: header.
      {"Charset: Shift_JIS\r\nSentence: UTF-8 " + a_utf8, u"UTF-8 \u3042"},
      // The search is case-sensitive.
      {"Charset: utf-8\r\nSentence: " + a_sjis, u"\u3042"},
  };
  for (const CASE &c : cases) {
    auto r = parsed("GET Sentence SHIORI/2.2\r\n" + c.bytes + "\r\n\r\n");
    EXPECT_EQ(r->req.sentence, c.sentence) << c.bytes;
  }
  // A UTF-8 sequence cut short by the end of the request is dropped; the rest stays.
  auto r = parsed("GET Sentence SHIORI/2.2\r\nCharset: UTF-8\r\nSentence: " + a_utf8 +
                  a_utf8.substr(0, 2));
  // The two leftover bytes, E3 81, leave no replacement character behind.
  EXPECT_EQ(r->req.sentence, u"\u3042");
}

// Without "UTF-8" a request is read in the conversion a dictionary left active.
TEST(ReqmsgParse, DecodedInTheActiveConversion) {
  // The bytes C7 D1 are the syllable U+D55C in EUC-KR, so the result shows which conversion was
  // used.
  select_charset("EUC-KR");
  auto r = parsed("GET Sentence SHIORI/2.2\r\nSentence: \xC7\xD1\r\n\r\n");
  // Set back at once, as the selection is shared and later tests expect the default.
  select_charset(".ocp");
  EXPECT_EQ(r->req.sentence, u"\uD55C");
}

// Takes the record by non-const reference because building also stores the result in its text and
// bytes.
std::string built(RPLMSG &rpl, const std::u16string &charset) { return rplmsg_build(rpl, charset); }

TEST(RplmsgBuild, StatusOnly) {
  RPLMSG rpl;
  rpl.status = u"204 No Content";
  EXPECT_EQ(built(rpl, u""), "SHIORI/2.6 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
  // An empty status still leaves the space after the version.
  RPLMSG empty;
  EXPECT_EQ(built(empty, u""), "SHIORI/2.6 \r\nCharset: Shift_JIS\r\n\r\n");
}

TEST(RplmsgBuild, SentenceGetsEndMark) {
  RPLMSG rpl;
  rpl.status = u"200 OK";
  rpl.sentence = u"\\h\\s[0]Hello";
  EXPECT_EQ(built(rpl, u""),
            "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hello\\e\r\nCharset: Shift_JIS\r\n\r\n");
  // The text member keeps the same reply as UTF-16, end mark included.
  EXPECT_EQ(rpl.text,
            u"SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hello\\e\r\nCharset: Shift_JIS\r\n\r\n");
}

// The order is fixed by the builder, not by the calls: Reference3 is set first but follows
// Reference0. References left empty get no line.
TEST(RplmsgBuild, EveryFieldInOrder) {
  RPLMSG rpl;
  rpl.status = u"200 OK";
  rpl.version = u"V";
  rpl.status_text = u"S";
  rpl.sender = u"Se";
  rpl.to = u"T";
  rpl.age = u"1";
  rpl.word = u"W";
  rpl.sentence = u"X";
  rplmsg_set_reference(rpl, 3, u"r3");
  rplmsg_set_reference(rpl, 0, u"r0");
  rpl.string = u"Str";
  EXPECT_EQ(built(rpl, u"UTF-8"), "SHIORI/2.6 200 OK\r\nVersion: V\r\nStatus: S\r\nSender: Se\r\n"
                                  "To: T\r\nAge: 1\r\nWord: W\r\nSentence: X\\e\r\n"
                                  "Reference0: r0\r\nReference3: r3\r\nString: Str\r\n"
                                  "Charset: UTF-8\r\n\r\n");
}

TEST(RplmsgBuild, SetReferenceIgnoresOutOfRange) {
  RPLMSG rpl;
  rplmsg_set_reference(rpl, 8, u"x");
  rplmsg_set_reference(rpl, -1, u"x");
  rplmsg_set_reference(rpl, 7, u"seven");
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(rpl.references[i], u"");
  EXPECT_EQ(rpl.references[7], u"seven");
}

TEST(RplmsgBuild, ResetClearsHeadersOnly) {
  RPLMSG rpl;
  rpl.status = u"200 OK";
  rpl.word = u"w";
  rpl.references[5] = u"r";
  rpl.string = u"s";
  rplmsg_build(rpl, u"");
  // Copied now because the next build overwrites rpl.bytes.
  std::string bytes = rpl.bytes;
  rplmsg_reset(rpl);
  EXPECT_EQ(built(rpl, u""), "SHIORI/2.6 \r\nCharset: Shift_JIS\r\n\r\n");
  EXPECT_NE(bytes, rpl.bytes);
}

// Only the exact name "UTF-8" switches the reply to UTF-8; other spellings and other charsets fall
// back to Shift_JIS. There U+00E9 has no code and is written as \_u[0x00e9], while UTF-8 carries
// it directly as C3 A9.
TEST(RplmsgBuild, Charsets) {
  struct CASE {
    std::u16string charset;
    std::string bytes;
  };
  const std::string head = "SHIORI/2.6 200 OK\r\nSentence: ";
  const std::vector<CASE> cases = {
      {u"UTF-8", head + "\xE3\x81\x82\xC3\xA9\\e\r\nCharset: UTF-8\r\n\r\n"},
      {u"", head + SJIS("\xE3\x81\x82") + "\\_u[0x00e9]\\e\r\nCharset: Shift_JIS\r\n\r\n"},
      {u"utf-8", head + SJIS("\xE3\x81\x82") + "\\_u[0x00e9]\\e\r\nCharset: Shift_JIS\r\n\r\n"},
      {u"EUC-KR", head + SJIS("\xE3\x81\x82") + "\\_u[0x00e9]\\e\r\nCharset: Shift_JIS\r\n\r\n"},
  };
  for (const CASE &c : cases) {
    RPLMSG rpl;
    rpl.status = u"200 OK";
    rpl.sentence = u"\u3042\u00e9";
    EXPECT_EQ(built(rpl, c.charset), c.bytes) << U8(c.charset);
  }
}

// What the system code page lacks is escaped; the rest goes out in the active conversion.
TEST(RplmsgBuild, EscapedForTheSystemCodePageEncodedInTheActiveConversion) {
  RPLMSG rpl;
  rpl.status = u"200 OK";
  // EUC-KR could encode U+D55C, yet it is escaped, because the check asks the system code page.
  // U+3042 passes that check and then becomes AA A2, its EUC-KR form.
  rpl.sentence = u"\uD55C\u3042";
  select_charset("EUC-KR");
  const std::string bytes = built(rpl, u"");
  select_charset(".ocp");
  EXPECT_EQ(bytes, "SHIORI/2.6 200 OK\r\nSentence: \\_u[0xd55c]\xAA\xA2\\e\r\n"
                   "Charset: Shift_JIS\r\n\r\n");
}

// Escaping happens before the text is stored, and it covers Word as well as Sentence.
TEST(RplmsgBuild, EscapeShowsInTheTextToo) {
  RPLMSG rpl;
  rpl.status = u"200 OK";
  rpl.word = u"caf\u00e9";
  rplmsg_build(rpl, u"");
  EXPECT_NE(rpl.text.find(u"Word: caf\\_u[0x00e9]\r\n"), std::u16string::npos);
}

} // namespace
