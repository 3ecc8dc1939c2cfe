// The files the engine writes survive the host being killed at any moment: a child process
// assigns variables, changes the talk frequency and teaches words through real requests in a
// tight loop and is killed with SIGKILL at random moments, or kills itself once a replacement
// file is written and flushed (the child checks that the flush was made) but not yet renamed;
// after each kill "rkvar.txt" and "rkconf.txt" must each be one whole version and
// "ai.teach.txt" only whole lines.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "module/roku.h"
#include "platform/platform.h"
#include "exports.h"
#include "test_support.h"

namespace {

const std::string PAD_LETTERS = "abcdefghijklmnopqrstuvwxyz";
const size_t PAD_SIZE = 3000;
const std::string USER_NAME = "Taro" + std::string(2000, 'n');

// Each request assigns three variables (a, then pad, then b), written together when it ends,
// rewrites the settings file and appends one taught word, so a kill often falls inside a
// write.
const std::string DICTIONARY = "\\ev,OnStore,\\set[a=%ref0]\\set[pad=%ref1]\\set[b=%ref0]"
                               "\\rk_st[%ref2]\\rk_tc[ms]\\h\\s[0]stored\\e\n";

std::string store_request(long n) {
  std::string pad(PAD_SIZE, PAD_LETTERS[static_cast<size_t>(n) % PAD_LETTERS.size()]);
  return "GET Sentence SHIORI/2.2\r\nEvent: OnStore\r\nReference0: " + std::to_string(n) +
         "\r\nReference1: " + pad + "\r\nReference2: " + std::to_string(n % 999 + 1) +
         "\r\nWord: w" + std::to_string(n) + "\r\n\r\n";
}

// Replacements the child lets through before it kills itself at the next one; 0: never.
int renames_before_kill = 0;
// The flushes counted when the last replacement reached its rename.
uint32_t flushes_before = 0;
const int UNFLUSHED_EXIT = 5;

// Each replacement reaches its rename once its temporary, and only it, was flushed.
void kill_before_rename(const std::string &) {
  const uint32_t flushes = plat_seam().file_counts.flushes;
  if (flushes != flushes_before + 1) _exit(UNFLUSHED_EXIT);
  flushes_before = flushes;
  if (renames_before_kill > 0 && --renames_before_kill == 0) raise(SIGKILL);
}

// The child: load the ghost, store once, say so (the kill then lands inside the loop, however
// slow the disk), then store without end.
[[noreturn]] void run_child(const std::string &dir, long first, int ready_fd) {
  plat_seam().host_exe_path = dir + "host"; // no log file there
  plat_seam().before_rename = kill_before_rename;
  flushes_before = plat_seam().file_counts.flushes;
  load_directory(dir);
  for (long n = first;; ++n) {
    if (request_bytes(store_request(n)) == "(null)") _exit(4);
    char byte = 1;
    if (n == first && write(ready_fd, &byte, 1) != 1) _exit(3);
  }
}

bool is_number(const std::string &s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Splits "k,v\r\n" lines after the header; false when the text is not exactly that shape.
bool parse_state_file(const std::string &text,
                      std::vector<std::pair<std::string, std::string>> &out) {
  const std::string header = "#charset: UTF-8\n";
  if (text.compare(0, header.size(), header) != 0) return false;
  size_t pos = header.size();
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) return false;
    std::string line = text.substr(pos, end - pos);
    size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    pos = end + 2;
  }
  return true;
}

// A whole variables file: the three variables in order of first assignment, the pad one run
// of one letter, and b from the same request as a.
std::string variables_fault(const std::string &text) {
  std::vector<std::pair<std::string, std::string>> vars;
  if (!parse_state_file(text, vars)) return "not whole";
  if (vars.size() != 3 || vars[0].first != "a" || vars[1].first != "pad" || vars[2].first != "b")
    return "unexpected variables";
  const std::string &a = vars[0].second, &pad = vars[1].second, &b = vars[2].second;
  if (!is_number(a) || !is_number(b)) return "a or b not a number";
  if (a != b) return "a and b from different requests";
  if (pad.size() != PAD_SIZE || pad.find_first_not_of(pad[0]) != std::string::npos)
    return "pad mixed or cut";
  return "";
}

std::string settings_fault(const std::string &text) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!parse_state_file(text, entries)) return "not whole";
  if (entries.size() != 3 || entries[0].first != "speech.frequency" ||
      entries[1].first != "user.name" || entries[2].first != "news.index")
    return "unexpected entries";
  if (!is_number(entries[0].second) || std::stol(entries[0].second) > 999)
    return "frequency not a stored value";
  if (entries[1].second != USER_NAME) return "user name cut";
  if (entries[2].second != "0") return "news index changed";
  return "";
}

// Whole taught lines only: "\ms[__TEACH], wN" each ended by CR LF (text mode).
std::string teach_fault(const std::string &text) {
  const std::string prefix = "\\ms[__TEACH], w";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) return "a line without its end";
    std::string line = text.substr(pos, end - pos);
    if (line.compare(0, prefix.size(), prefix) != 0 || !is_number(line.substr(prefix.size())))
      return "a cut or mixed line: " + line.substr(0, 40);
    pos = end + 2;
  }
  return "";
}

TEST(CrashSafety, FilesStayWholeWhenTheHostIsKilled) {
  TempDir ghost;
  write_file(ghost.path + "ai.txt", DICTIONARY);
  write_file(ghost.path + "rkvar.txt",
             "#charset: UTF-8\na,0\r\npad," + std::string(PAD_SIZE, 'a') + "\r\nb,0\r\n");
  write_file(ghost.path + "rkconf.txt", "#charset: UTF-8\nspeech.frequency,1\r\nuser.name," +
                                            USER_NAME + "\r\nnews.index,0\r\n");
  std::mt19937 draw(20021218);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  // The first request replaces two files; a kill before a rename comes after it.
  std::uniform_int_distribution<int> renames_let_through(3, 40);
  long next = 1;
  for (int kill_round = 0; kill_round < 200; ++kill_round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Every other child kills itself between a write and its rename.
    bool at_a_rename = kill_round % 2 == 1;
    renames_before_kill = at_a_rename ? renames_let_through(draw) : 0;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      run_child(ghost.path, next, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    const bool stored = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (stored && !at_a_rename) {
      usleep(static_cast<useconds_t>(delay_us(draw)));
      kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == UNFLUSHED_EXIT)
        << "a replacement reached its rename without its flush";
    ASSERT_TRUE(stored) << "the child did not load and store";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    std::string variables = read_file(ghost.path + "rkvar.txt");
    ASSERT_EQ(variables_fault(variables), "") << "round " << kill_round << ":\n"
                                              << variables.substr(0, 200);
    next = std::stol(variables.substr(variables.find("\na,") + 3));
    std::string settings = read_file(ghost.path + "rkconf.txt");
    ASSERT_EQ(settings_fault(settings), "") << "round " << kill_round;
    ASSERT_EQ(teach_fault(read_file(ghost.path + "ai.teach.txt")), "") << "round " << kill_round;
  }
  // Every child taught at least one word before it was killed.
  std::string taught = read_file(ghost.path + "ai.teach.txt");
  size_t lines = 0;
  for (size_t p = taught.find('\n'); p != std::string::npos; p = taught.find('\n', p + 1))
    ++lines;
  EXPECT_GE(lines, 200u);
  // A write cut short by a kill may leave its temporary file, but each file has only one,
  // which the next save writes over: they never pile up.
  size_t leftovers = 0;
  for (const auto &entry : std::filesystem::directory_iterator(ghost.path))
    leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_LE(leftovers, 2u);
}

} // namespace
