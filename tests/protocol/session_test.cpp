// A whole host session against a small ghost: every reply and every file the ghost writes,
// byte for byte. Each run happens in a child process so that it meets a freshly loaded
// library, as a host that starts up does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "host.h"

namespace fs = std::filesystem;

namespace {

const std::string SEPARATOR = "----\r\n";
const fs::path FIXTURES = fs::path(ROKUSHO_SOURCE_DIR) / "tests" / "fixtures";

std::string read_bytes(const fs::path &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> split(const std::string &text) {
  std::vector<std::string> parts;
  size_t start = 0, at;
  while ((at = text.find(SEPARATOR, start)) != std::string::npos) {
    parts.push_back(text.substr(start, at - start));
    start = at + SEPARATOR.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The same request with its header lines in reverse order.
std::string reverse_headers(const std::string &request) {
  std::vector<std::string> lines;
  size_t start = 0, at;
  while ((at = request.find("\r\n", start)) != std::string::npos && at != start) {
    lines.push_back(request.substr(start, at - start + 2));
    start = at + 2;
  }
  if (lines.size() > 1) std::reverse(lines.begin() + 1, lines.end());
  std::string out;
  for (const std::string &l : lines)
    out += l;
  return out + request.substr(start);
}

struct SessionTest : ::testing::Test {
  fs::path work;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rokusho-session-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    work = tmpl;
    fs::copy(FIXTURES / "session-ghost", work / "ghost");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(work, ec);
  }

  // Loads the ghost in a child process, sends the requests, and returns the replies
  // joined by the separator, a null reply written as "(null)".
  std::string run(const std::vector<std::string> &requests) {
    fs::path out = work / "replies.txt";
    pid_t child = fork();
    if (child == 0) {
      Host host;
      std::string replies;
      if (host.load((work / "ghost").string() + "/") != 1) _exit(3);
      for (size_t i = 0; i < requests.size(); ++i) {
        if (i) replies += SEPARATOR;
        std::string reply = host.request(requests[i]);
        replies += host.null_reply ? "(null)\r\n" : reply;
      }
      host.unload();
      std::ofstream(out, std::ios::binary) << replies;
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return read_bytes(out);
  }

  void expect_session(const std::string &replies) {
    const fs::path expected = FIXTURES / "host-session" / "expected";
    std::vector<std::string> got = split(replies),
                             want = split(read_bytes(expected / "replies.txt"));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(got[i], want[i]) << "reply " << i + 1;
    for (const char *name : {"ai.teach.txt", "rkconf.txt"})
      EXPECT_EQ(read_bytes(work / "ghost" / name), read_bytes(expected / name)) << name;
    EXPECT_FALSE(fs::exists(work / "ghost" / "rkvar.txt"));
  }
};

TEST_F(SessionTest, AsTheHostSendsIt) {
  expect_session(run(split(read_bytes(FIXTURES / "host-session" / "session.txt"))));
}

TEST_F(SessionTest, HeaderOrderDoesNotMatter) {
  std::vector<std::string> requests = split(read_bytes(FIXTURES / "host-session" / "session.txt"));
  for (std::string &r : requests)
    r = reverse_headers(r);
  expect_session(run(requests));
}

} // namespace
