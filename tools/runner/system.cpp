/*
 * Gives the runner one set of calls over two systems: each half of the #ifdef defines the same
 * constants and functions, and the code after the #endif is shared. The shared presence functions
 * keep name and handle pairs in PRESENCE and reach the system through create_mutex and
 * release_mutex, so both halves must agree that a null handle means failure. Whatever is opened in
 * a PRESENCE stays open until it is closed by name or by presence_close_all; PRESENCE has no
 * destructor that would do it.
 */
#include "system.h"

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <iconv.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#endif

#ifdef _WIN32

// The extern declarations in system.h give these constants external linkage; a const defined
// without one would be private to this file.
const char PATH_SEPARATOR = '\\';
const bool WINDOWS_SYSTEM = true;
const char SIDE[] = "wine";

bool system_check(std::string &error) {
  if (GetACP() == 932) return true;
  error = "the ANSI code page is " + std::to_string(GetACP()) + ", not 932";
  return false;
}

std::string own_executable() {
  // The extra zeroed byte keeps the path terminated even when the call fills all MAX_PATH bytes.
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string &arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  // Backslashes are held back until the next character is known, because they are special only
  // before a quote. One backslash and a quote become three backslashes and the quote; "a b\" gets
  // its last backslash doubled, or it would escape the closing quote.
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

} // namespace

int run_program(const std::string &program, const std::vector<std::string> &args) {
  std::string line = quoted(program);
  for (const std::string &a : args)
    line += " " + quoted(a);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The line starts with the program itself, since the child takes its first word as argv[0]. It
  // must be a writable buffer, hence data(), and TRUE lets the child inherit handles.
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

bool cp932_to_utf8(const std::string &bytes, std::string &out) {
  out.clear();
  // A length of 0 makes MultiByteToWideChar fail, which would read as invalid input below.
  if (bytes.empty()) return true;
  int n = static_cast<int>(bytes.size());
  // The first call only measures, and the flag makes it return 0 on an invalid byte instead of
  // substituting a character. Lengths are passed explicitly, so zero bytes are converted like
  // others.
  int wide_len = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
  if (wide_len == 0) return false;
  std::wstring wide(static_cast<size_t>(wide_len), L'\0');
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), n, wide.data(), wide_len);
  int len = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(len));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, out.data(), len, nullptr, nullptr);
  return true;
}

namespace {
void *create_mutex(const std::string &name) { return CreateMutexA(nullptr, FALSE, name.c_str()); }
void release_mutex(const std::string &, void *handle) { CloseHandle(handle); }
} // namespace

void presence_forget_stale(const std::string &) {}

bool presence_open_window(PRESENCE &p, std::string &error) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TfmActWin";
  // The result is ignored: when a window is opened again after a close, the class is already
  // registered and can be used as it is.
  RegisterClassA(&wc);
  // The title in code page 932.
  const char title[] = "\x83\x79\x83\x8b\x83\x5c\x83\x69\x83\x45\x83\x46\x83\x41";
  p.window = CreateWindowExA(0, "TfmActWin", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (p.window) return true;
  error = "cannot create the window (error " + std::to_string(GetLastError()) + ")";
  return false;
}

void presence_close_window(PRESENCE &p) {
  // DestroyWindow works only on the thread that created the window. The reset to null lets
  // presence_close_all call this after a case has closed the window itself.
  if (p.window) DestroyWindow(static_cast<HWND>(p.window));
  p.window = nullptr;
}

#else

const char PATH_SEPARATOR = '/';
const bool WINDOWS_SYSTEM = false;
const char SIDE[] = "native";

bool system_check(std::string &) { return true; }

std::string own_executable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

int run_program(const std::string &program, const std::vector<std::string> &args) {
  std::vector<char *> argv{const_cast<char *>(program.c_str())};
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit code and counts as -1.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool cp932_to_utf8(const std::string &bytes, std::string &out) {
  out.clear();
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // One input byte can grow to three: the half-width katakana byte 0xB1 becomes EF BD B1.
  std::string buffer(bytes.size() * 3 + 1, '\0');
  char *in = const_cast<char *>(bytes.data()), *to = buffer.data();
  size_t in_left = bytes.size(), out_left = buffer.size();
  // Invalid bytes and a pair cut off at the end both give -1, and out then stays empty.
  bool ok = iconv(cd, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (ok) out.assign(buffer.data(), buffer.size() - out_left);
  return ok;
}

namespace {
void *create_mutex(const std::string &name) {
  // O_CREAT without O_EXCL also opens a semaphore that already exists.
  sem_t *s = sem_open(("/" + name).c_str(), O_CREAT, 0600, 0);
  return s == SEM_FAILED ? nullptr : s;
}

void release_mutex(const std::string &name, void *handle) {
  // Closing frees only this process's handle; the name stays visible to others until it is
  // unlinked.
  sem_close(static_cast<sem_t *>(handle));
  sem_unlink(("/" + name).c_str());
}
} // namespace

void presence_forget_stale(const std::string &name) { sem_unlink(("/" + name).c_str()); }

bool presence_open_window(PRESENCE &, std::string &error) {
  error = "no windows here: --window-at is for the Windows host";
  return false;
}

void presence_close_window(PRESENCE &) {}

#endif

bool presence_open_mutex(PRESENCE &p, const std::string &name, std::string &error) {
  void *h = create_mutex(name);
  if (!h) {
    error = "cannot create mutex " + name;
    return false;
  }
  p.mutexes.emplace_back(name, h);
  return true;
}

void presence_close_mutex(PRESENCE &p, const std::string &name) {
  for (auto it = p.mutexes.begin(); it != p.mutexes.end(); ++it)
    if (it->first == name) {
      // name may refer into this very entry, as presence_close_all passes front().first, so it is
      // used before the erase and not after. Only the first entry of that name goes; an unknown
      // name does nothing.
      release_mutex(name, it->second);
      p.mutexes.erase(it);
      return;
    }
}

bool read_file(const std::string &path, std::string &out) {
  // Binary mode keeps CR LF as it is. out is left untouched when the open fails, so a caller that
  // passes an empty string still has one.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

bool write_file(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bool(f);
}

void presence_close_all(PRESENCE &p) {
  // Each pass removes at least the front entry, whose own name is searched for, so the loop ends.
  while (!p.mutexes.empty())
    presence_close_mutex(p, p.mutexes.front().first);
  presence_close_window(p);
}
