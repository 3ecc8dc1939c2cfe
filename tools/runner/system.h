// system: what the case runner asks of the operating system, once for POSIX and once for
// Windows.
#pragma once
#include <string>
#include <utility>
#include <vector>

extern const char PATH_SEPARATOR;
extern const bool WINDOWS_SYSTEM;
// The side of a comparison this system stands for: "native", or "wine" for Windows.
extern const char SIDE[];

// false (error set) when the system is not the one the cases expect: Windows must have the
// ANSI code page 932.
bool system_check(std::string &error);
// The running program's own file.
std::string own_executable();
// Runs the program and waits for it; its output goes where ours goes. Its exit code, or -1
// when it did not start or did not end by itself.
int run_program(const std::string &program, const std::vector<std::string> &args);
// A whole file's bytes; false when it cannot be read.
bool read_file(const std::string &path, std::string &out);
// false when the file cannot be written whole.
bool write_file(const std::string &path, const std::string &bytes);
// Code page 932 bytes as UTF-8; false when the bytes are not code page 932.
bool cp932_to_utf8(const std::string &bytes, std::string &out);

// Programs the engine watches for: named mutexes (on POSIX a named semaphore "/" + name, as
// the engine's stand-in looks for) and one window, which only Windows has.
struct PRESENCE {
  std::vector<std::pair<std::string, void *>> mutexes;
  void *window = nullptr;
};
bool presence_open_mutex(PRESENCE &p, const std::string &name, std::string &error);
void presence_close_mutex(PRESENCE &p, const std::string &name);
// A semaphore outlives a host that was killed; a mutex dies with its process.
void presence_forget_stale(const std::string &mutex_name);
bool presence_open_window(PRESENCE &p, std::string &error);
void presence_close_window(PRESENCE &p);
void presence_close_all(PRESENCE &p);
