// Requests and replies through the shared library, exactly as a host sends and reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host.h"

namespace fs = std::filesystem;

namespace {

// A literal with the zero bytes it holds.
template <size_t N> std::string with_zero(const char (&text)[N]) {
  // N counts the literal's closing zero, hence N - 1. Building the string from the pointer alone
  // would stop at the first zero byte inside.
  return std::string(text, N - 1);
}

// The end of a reply while the reply charset is Shift_JIS; the empty line closes the header block.
const std::string TAIL = "Charset: Shift_JIS\r\n\r\n";
const std::string BAD = "SHIORI/2.6 400 Bad Request\r\n" + TAIL;
const std::string OK = "SHIORI/2.6 200 OK\r\n" + TAIL;
const std::string NONE = "SHIORI/2.6 204 No Content\r\n" + TAIL;

// The lines of a request, each ended by CR LF.
std::string crlf_lines(const std::vector<std::string> &lines) {
  std::string bytes;
  for (const std::string &l : lines)
    bytes += l + "\r\n";
  return bytes;
}

// Ghost writes this as ai.txt. Each lookup in the tests has a single matching entry, so there is
// one exact reply to compare with.
const char *const DICTIONARY =
    "\\re,hello,\\h\\s[0]Hi there.\n"
    "\\ev,OnTestEvent,\\h\\s[0]Event answered.\n"
    "\\hl,Other,\\h\\s[0]Hello Other.\n"
    "\\id,greeting.text,\\h\\s[0]Hello string.\n"
    "\\id,sakura.portalsites,Portal http://p.example/ http://p.example/b.png\n"
    "\\tc,apple,\\h\\s[0]I know apples.\n"
    "\\ms,apple\n"
    "\\mp,tokyo\n";

struct Ghost {
  std::string path;
  Ghost() {
    std::string tmpl = (fs::temp_directory_path() / "rokusho-protocol-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and tmpl holds the
    // real name only after this call.
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl + "/";
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // host loads the directory.
    std::ofstream(path + "ai.txt", std::ios::binary) << DICTIONARY;
  }
  ~Ghost() {
    // With an error code, remove_all reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Members are destroyed in reverse order, so the host goes before the directory it loaded from.
struct RequestsTest : ::testing::Test {
  Ghost ghost;
  Host host;
  void SetUp() override {
    ASSERT_EQ(host.load(ghost.path), 1);
    // The reply charset outlasts the request that set it, as ReplyCharset shows. Starting from
    // Locale makes TAIL the right ending for each test's first reply.
    host.request(crlf_request({"GET Locale SHIORI/2.0"})); // replies in the system code page
  }
  void TearDown() override { EXPECT_EQ(host.unload(), 1); }
  // For requests that must get a real reply. The checks are EXPECT ones because a fatal ASSERT
  // cannot be used in a function that returns a value.
  std::string send(std::initializer_list<std::string> lines) {
    std::string reply = host.request(crlf_request(lines));
    EXPECT_FALSE(host.null_reply);
    EXPECT_EQ(host.reply_len, static_cast<long>(reply.size()));
    return reply;
  }
};

TEST_F(RequestsTest, RawBytes) {
  struct CASE {
    std::string bytes;
    std::string reply;
  };
  const std::string version = "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\n" + TAIL;
  // A zero byte ends the request. In the third row the Charset line behind it goes unread, so the
  // reply stays in Shift_JIS; in the fourth nothing is left in front of it, which is a bad request
  // like the empty one.
  const std::vector<CASE> cases = {
      {"", BAD},
      {"\r\n\r\n", BAD},
      {with_zero("GET Version SHIORI/2.0\r\n\0Charset: UTF-8\r\n\r\n"), version},
      {with_zero("\0GET Version SHIORI/2.0\r\n\r\n"), BAD},
      // LF alone ends lines too.
      {"GET Version SHIORI/2.0\n\n", version},
  };
  for (const CASE &c : cases) {
    EXPECT_EQ(host.request(c.bytes), c.reply);
    EXPECT_EQ(host.reply_len, static_cast<long>(c.reply.size()));
  }
}

TEST_F(RequestsTest, EveryRow) {
  struct CASE {
    std::vector<std::string> lines;
    std::string reply;
  };
  // The rows share one loaded ghost and run in order, so moving one can change another's reply.
  // "Ghost: Me" in the OwnerGhostName row supplies the "Sender: Me" of the later COMMUNICATE row,
  // whose Age goes from 4 to 5. Sentences gain a closing \e, while String replies come without it.
  // Commands are case-sensitive: "get sentence" is refused.
  const std::vector<CASE> cases = {
      {{"GET Sentence SHIORI/2.2", "Event: OnTestEvent"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Event answered.\\e\r\n" + TAIL},
      {{"GET Sentence SHIORI/2.2", "Event: OnTestEvent", "Reference0: test"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Event answered.\\e\r\n" + TAIL},
      {{"GET Sentence SHIORI/2.2", "Event: OnOther"}, NONE},
      {{"GET Sentence SHIORI/2.2", "Word: w"}, NONE},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hi there.\\e\r\n" + TAIL},
      {{"GET Sentence SHIORI/2.2"}, NONE},
      {{"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"}, OK},
      {{"NOTIFY SHIORI/2.0"}, OK},
      {{"NOTIFY OtherGhostName SHIORI/2.0"}, OK},
      {{"NOTIFY Unknown SHIORI/2.0"}, BAD},
      {{"TEST SHIORI/2.0"}, NONE},
      {{"GET Word SHIORI/2.0", "Type: \\ms"}, "SHIORI/2.6 200 OK\r\nWord: apple\r\n" + TAIL},
      {{"GET Word SHIORI/2.0", "Sentence: an apple in tokyo"},
       "SHIORI/2.6 200 OK\r\nWord: tokyo\x01\\mp\x02"
       "apple\x01\\ms\x02\r\n" +
           TAIL},
      {{"GET Word SHIORI/2.0"}, BAD},
      {{"COMMUNICATE Sentence SHIORI/2.2", "Sentence: hello", "Sender: Other", "Age: 4"},
       "SHIORI/2.6 200 OK\r\nSender: Me\r\nTo: Other\r\nAge: 5\r\n"
       "Sentence: \\h\\s[0]Hi there.\\e\r\n" +
           TAIL},
      {{"GET Version SHIORI/2.0"}, "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\n" + TAIL},
      {{"GET Locale SHIORI/2.0"}, OK},
      {{"GET String SHIORI/2.0", "ID: greeting.text"},
       "SHIORI/2.6 200 OK\r\nString: \\h\\s[0]Hello string.\r\n" + TAIL},
      {{"GET String SHIORI/2.0", "ID: sakura.portalsites"},
       "SHIORI/2.6 200 OK\r\nString: "
       "Portal\x01http://p.example/\x01http://p.example/b.png\x02\r\n" +
           TAIL},
      {{"GET String SHIORI/2.0", "ID: missing"}, NONE},
      {{"TEACH SHIORI/2.4", "Word: apple"},
       "SHIORI/2.6 311 Not Enough\r\nSentence: \\h\\s[0]I know apples.\\e\r\n" + TAIL},
      {{"TEACH SHIORI/2.4"}, BAD},
      {{"get sentence SHIORI/2.2"}, BAD},
  };
  for (const CASE &c : cases) {
    const std::string bytes = crlf_lines(c.lines);
    // crlf_lines ends the lines only; the empty line that closes the request is added here.
    std::string reply = host.request(bytes + "\r\n");
    EXPECT_EQ(reply, c.reply) << bytes;
    EXPECT_EQ(host.reply_len, static_cast<long>(reply.size()));
  }
}

TEST_F(RequestsTest, StatusWithoutTaughtWordsRepeatsItsFigures) {
  std::string reply = send({"GET Status SHIORI/2.0"});
  const std::string key = "Status: ";
  size_t start = reply.find(key);
  // Fatal, because adding the key's length to npos would wrap round to a meaningless position.
  ASSERT_NE(start, std::string::npos) << reply;
  start += key.size();
  std::string figures = reply.substr(start, reply.find("\r\n", start) - start);
  size_t sixth = 0;
  // Stops one past the sixth comma. For "1,2,3,4,5,6,1,2,3,4,5,6" that comma is at 11 and sixth
  // ends at 12, so the halves compared are the first 11 characters and everything from 12 on. With
  // fewer than six commas, at() throws and the test fails.
  for (int commas = 0; commas < 6; ++sixth)
    if (figures.at(sixth) == ',') ++commas;
  EXPECT_EQ(figures.substr(0, sixth - 1), figures.substr(sixth)) << figures;
}

TEST_F(RequestsTest, TestTalkGreetsTheOtherGhost) {
  send({"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"});
  // The literal is cut after each \x01 because a hex escape takes every hex digit that follows:
  // "\x010" would be read as one escape.
  send({"NOTIFY OtherGhostName SHIORI/2.0", "GhostEx: Other\x01"
                                            "0\x01"
                                            "10"});
  EXPECT_EQ(send({"TEST SHIORI/2.0"}), "SHIORI/2.6 200 OK\r\nSender: Me\r\nTo: Other\r\nAge: 0\r\n"
                                       "Sentence: \\h\\s[0]Hello Other.\\e\r\n" +
                                           TAIL);
  // Without a GhostEx line the list of other ghosts becomes empty, so the test talk has nobody to
  // greet and answers 204.
  send({"NOTIFY OtherGhostName SHIORI/2.0"});
  EXPECT_EQ(send({"TEST SHIORI/2.0"}), NONE);
}

TEST_F(RequestsTest, ReplyCharset) {
  const std::string sentence = "Sentence: \\h\\s[0]Hi there.\\e\r\n";
  struct STEP {
    std::vector<std::string> lines;
    std::string reply;
  };
  // The order matters, since each step starts with the charset the last one left. Version with
  // "Charset: UTF-8" switches the replies, later requests without a Charset line keep it, and
  // Locale goes back to Shift_JIS.
  const std::vector<STEP> steps = {
      // A UTF-8 request is not enough to get a UTF-8 reply.
      {{"GET Sentence SHIORI/2.2", "Charset: UTF-8", "Sentence: hello"},
       "SHIORI/2.6 200 OK\r\n" + sentence + TAIL},
      {{"GET Version SHIORI/2.0", "Charset: UTF-8"},
       "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\nCharset: UTF-8\r\n\r\n"},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"},
       "SHIORI/2.6 200 OK\r\n" + sentence + "Charset: UTF-8\r\n\r\n"},
      {{"GET Version SHIORI/2.0"},
       "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\nCharset: UTF-8\r\n\r\n"},
      {{"GET Locale SHIORI/2.0"}, OK},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"}, "SHIORI/2.6 200 OK\r\n" + sentence + TAIL},
  };
  for (const STEP &s : steps) {
    const std::string bytes = crlf_lines(s.lines);
    EXPECT_EQ(host.request(bytes + "\r\n"), s.reply) << bytes;
  }
}

TEST_F(RequestsTest, UnderscoreAliases) {
  // This host loads and unloads while the fixture's host is still loaded; TearDown afterwards
  // still expects 1 from its own unload.
  Host aliases(true);
  EXPECT_EQ(aliases.load(ghost.path), 1);
  EXPECT_EQ(aliases.request(crlf_request({"GET Version SHIORI/2.0"})),
            "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\n" + TAIL);
  EXPECT_FALSE(aliases.null_reply);
  EXPECT_EQ(aliases.unload(), 1);
}

} // namespace
