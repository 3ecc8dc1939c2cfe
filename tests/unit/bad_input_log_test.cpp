// What the log shows for bad input given to the exported functions: files that are missing or
// cannot be read, and sentences that would insert or jump into themselves without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "module/roku.h"
#include "exports.h"
#include "test_support.h"

namespace {

// Three loops: a jump whose OnRKJumpEntry sentence holds the same jump, a slot whose word holds
// that slot again, and an event that echoes reference 0, which the request below fills with %ref0
// itself.
const char *const LOOPS = "\\ev,OnJumpLoop,\\rk_jp[x]\n"
                          "\\ev,OnRKJumpEntry,L\\rk_jp[x]\n"
                          "\\ev,OnSelfSlot,%[self]\n"
                          "\\[self],a%[self]b\n"
                          "\\ev,OnEcho,%ref0\n";

TEST(BadInputLog, WhatEachLoadAndRequestLogs) {
  struct CASE {
    const char *what;
    std::vector<std::string> files; // "ai2.txt" gets the dictionary above
    std::vector<std::string> dirs;
    std::string request;
    std::vector<std::string> lines; // "GHOST/" stands for the ghost directory
  };
  const std::string jump = "GET Sentence SHIORI/2.2\r\nEvent: OnJumpLoop\r\n\r\n";
  // An expected text may span two log lines, which then must follow each other directly. With
  // ai.txt a directory, for example, the failure must be followed at once by the load of ai2.txt.
  const std::vector<CASE> cases = {
      {"no file at all",
       {},
       {},
       "",
       {">ai*.dtx not found!\n>ai*.txt not found!\n", ">cannot load ice: GHOST/ice0.lst\n",
        ">cannot load ice: GHOST/ice1.lst\n"}},
      {"files that are directories",
       {"ai2.txt"},
       {"ai.txt", "ice0.dtx", "ice0.lst"},
       "",
       {">cannot load ai: GHOST/ai.txt\n>load ai: GHOST/ai2.txt\n",
        ">cannot load ice: GHOST/ice0.lst\n"}},
      {"jump to itself", {"ai2.txt"}, {}, jump, {">change count over\n"}},
      {"slot filled with itself",
       {"ai2.txt"},
       {},
       "GET Sentence SHIORI/2.2\r\nEvent: OnSelfSlot\r\n\r\n",
       {">change count over\n"}},
      {"reference holding itself",
       {"ai2.txt"},
       {},
       "GET Sentence SHIORI/2.2\r\nEvent: OnEcho\r\nReference0: x%ref0\r\n\r\n",
       {">replace count over\n"}},
  };
  for (const CASE &c : cases) {
    // Made before the load, whose messages are part of what is checked; each case starts with an
    // empty log.
    HostLog log;
    TempDir ghost;
    for (const std::string &name : c.files)
      write_file(ghost.path + name, LOOPS);
    for (const std::string &name : c.dirs)
      std::filesystem::create_directory(ghost.path + name);
    // Loading succeeds even with no dictionary at all or with unreadable files; the log alone
    // tells of them.
    ASSERT_EQ(load_directory(ghost.path), 1) << c.what;
    if (!c.request.empty()) {
      // A sentence that loops must still end in a reply.
      EXPECT_NE(request_bytes(c.request), "(null)") << c.what;
    }
    EXPECT_EQ(unload(), 1);
    const std::string text = log.text();
    for (std::string line : c.lines) {
      // The line is a copy, so the real path, which also ends with "/", can replace the six
      // characters of "GHOST/".
      for (size_t at; (at = line.find("GHOST/")) != std::string::npos;)
        line.replace(at, 6, ghost.path);
      EXPECT_NE(text.find(line), std::string::npos) << c.what << ": " << line << "\n" << text;
    }
    // Holds for every case, also those stopped by a count limit.
    EXPECT_EQ(text.find("OOPS!"), std::string::npos) << c.what;
  }
}

} // namespace
