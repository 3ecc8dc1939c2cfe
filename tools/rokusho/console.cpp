#include "console.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <streambuf>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/platform.h"
#else
#include <sys/select.h>
#include <unistd.h>
#ifdef ROKUSHO_LIBEDIT
#include <editline/readline.h>
#endif
#endif

namespace fs = std::filesystem;

namespace {
// Set by the handler of Ctrl-C (a signal handler, or the console's handler thread on Windows).
volatile std::sig_atomic_t ctrl_c_pressed = 0;
} // namespace

fs::path tool_path(const std::string &utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_text(const fs::path &path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32

namespace {

std::wstring wide_of(const std::string &utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
  return wide;
}

std::string utf8_of(const wchar_t *wide, size_t length) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, int(length), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

bool in_system_codepage(const std::wstring &wide, std::string &out) {
  return plat_wide_to_mb(PLAT_CP_SYSTEM, std::u16string(wide.begin(), wide.end()), out);
}

// A line typed into the console, as the UTF-16 the console holds: its code page (even 65001)
// garbles or drops the Japanese of a narrow read.
enum class CONSOLE_READ { line, ended, ctrl_c };

// A read that the console ends without a line end: Ctrl-C, which the console answers by
// dropping what was typed (Ctrl-Z comes as a character of its own).
CONSOLE_READ read_console_line(HANDLE console, std::string &line) {
  std::wstring typed;
  wchar_t buffer[512];
  while (typed.empty() || typed.back() != L'\n') {
    DWORD n = 0;
    if (!ReadConsoleW(console, buffer, DWORD(std::size(buffer)), &n, nullptr) || n == 0)
      return CONSOLE_READ::ctrl_c;
    typed.append(buffer, n);
  }
  // Ctrl-Z at the start of a line ends the input, as it does for the runtime's reads.
  if (typed[0] == L'\x1a') return CONSOLE_READ::ended;
  while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r'))
    typed.pop_back();
  line = utf8_of(typed.data(), typed.size());
  return CONSOLE_READ::line;
}

// The length of s without a UTF-8 sequence cut short at its end, which waits for the rest.
size_t complete_length(const std::string &s) {
  const size_t n = s.size();
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    unsigned char c = static_cast<unsigned char>(s[n - back]);
    if ((c & 0xC0) == 0x80) continue;
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? n - back : n;
  }
  return n;
}

// UTF-8 written to a console as UTF-16: bytes through the console's code page, even 65001,
// come out garbled on consoles that draw them byte by byte.
class CONSOLE_BUFFER : public std::streambuf {
public:
  explicit CONSOLE_BUFFER(HANDLE console) : console(console) {}

protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending.push_back(char(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    pending.append(s, size_t(n));
    return n;
  }
  int sync() override {
    size_t end = complete_length(pending);
    std::wstring wide = wide_of(pending.substr(0, end));
    pending.erase(0, end);
    for (size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      DWORD part = DWORD(std::min<size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(console, wide.data() + done, part, &written, nullptr) || written == 0)
        return -1;
      done += written;
    }
    return 0;
  }

private:
  HANDLE console;
  std::string pending;
};

void write_to_console(std::ostream &stream, DWORD which) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return; // a file or a pipe takes the bytes
  // Lives as long as the stream, which is flushed at exit.
  stream.rdbuf(new CONSOLE_BUFFER(handle));
  stream.setf(std::ios::unitbuf); // shown as it is written, as the prompts need
}

} // namespace

void console_output_open() {
  std::cout.flush();
  std::cerr.flush();
  write_to_console(std::cout, STD_OUTPUT_HANDLE);
  write_to_console(std::cerr, STD_ERROR_HANDLE);
}

std::vector<std::string> console_arguments(int argc, char **argv) {
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i)
    arguments.push_back(utf8_of(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}

bool engine_path(const std::string &utf8, std::string &out) {
  std::wstring wide = wide_of(utf8);
  if (in_system_codepage(wide, out)) return true;
  DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return false;
  std::wstring short_name(n, L'\0');
  n = GetShortPathNameW(wide.c_str(), short_name.data(), n);
  short_name.resize(n);
  return n > 0 && in_system_codepage(short_name, out);
}

std::string engine_name_text(const std::string &name) {
  std::u16string wide;
  if (!plat_mb_to_wide(PLAT_CP_SYSTEM, name, wide)) return name;
  return utf8_of(reinterpret_cast<const wchar_t *>(wide.data()), wide.size());
}

namespace {
BOOL WINAPI on_console_control(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  ctrl_c_pressed = 1;
  return TRUE;
}
} // namespace

LINE_INPUT line_input_open(TOOL_LANG lang, bool polled) {
  LINE_INPUT in;
  in.lang = lang;
  in.polled = polled;
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) in.console = handle; // the console edits and keeps history
  // Only the reads that look at Ctrl-C take it over; a plain read from a pipe is stopped by it.
  if (in.console || polled) SetConsoleCtrlHandler(on_console_control, TRUE);
  return in;
}

#else

void console_output_open() {}

std::vector<std::string> console_arguments(int argc, char **argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool engine_path(const std::string &utf8, std::string &out) {
  out = utf8;
  return true;
}

std::string engine_name_text(const std::string &name) { return name; }

namespace {
void on_ctrl_c(int) { ctrl_c_pressed = 1; }
} // namespace

LINE_INPUT line_input_open(TOOL_LANG lang, bool polled) {
  LINE_INPUT in;
  in.lang = lang;
  in.polled = polled;
  // Ctrl-C is held back except while the input is awaited (wait_for_input), where it comes
  // as an answer rather than as an end of the tool.
  struct sigaction action {};
  action.sa_handler = on_ctrl_c;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigprocmask(SIG_BLOCK, &held, nullptr);
#ifdef ROKUSHO_LIBEDIT
  in.editing = isatty(fileno(stdin)) && isatty(fileno(stderr));
  if (in.editing) {
    rl_instream = stdin;
    rl_outstream = stderr; // the prompt and the echo stay off the ghost's output
    rl_catch_signals = 0;  // Ctrl-C is the tool's to answer
    using_history();
  }
#endif
  return in;
}

#endif

namespace {

constexpr int POLL_MS = 250;

bool take_ctrl_c() {
  const bool pressed = ctrl_c_pressed != 0;
  ctrl_c_pressed = 0;
  return pressed;
}

// A Ctrl-C where the typed line cannot be seen: the first drops it, the second in a row ends
// the input.
bool ctrl_c_ends(LINE_INPUT &in) {
  if (in.ctrl_c_once) {
    in.interrupted = true;
    return true;
  }
  in.ctrl_c_once = true;
  std::cerr << "\n" << msg(in.lang, TOOL_MSG::ctrl_c_note) << std::flush;
  return false;
}

enum class WAIT { input, timeout, ctrl_c };

#ifdef _WIN32
// More of the input, when some comes within wait_ms (forever when negative).
WAIT read_some(LINE_INPUT &in, int wait_ms) {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (GetFileType(h) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    const bool peeked = PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr);
    if (!peeked && GetLastError() == ERROR_BROKEN_PIPE) {
      in.ended = true; // the writer has gone
      return WAIT::input;
    }
    // A pipe that cannot be peeked at (wine's from a POSIX shell) is read as it comes.
    if (peeked && available == 0) {
      Sleep(DWORD(wait_ms < 0 ? POLL_MS : wait_ms));
      return take_ctrl_c() ? WAIT::ctrl_c : WAIT::timeout;
    }
  }
  char buffer[4096];
  DWORD n = 0;
  if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr) || n == 0)
    in.ended = true;
  else
    in.pending.append(buffer, n);
  return WAIT::input;
}

// A key pressed at the console within wait_ms; the console's other events are dropped.
bool console_key_waiting(HANDLE console, int wait_ms) {
  if (WaitForSingleObject(console, DWORD(wait_ms)) != WAIT_OBJECT_0) return false;
  INPUT_RECORD record;
  DWORD n = 0;
  while (PeekConsoleInputW(console, &record, 1, &n) && n == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
    ReadConsoleInputW(console, &record, 1, &n);
  }
  return false;
}
#else
// Waits up to wait_ms (forever when negative) for input on fd. Ctrl-C is let through only
// inside the wait, so that none comes between a look at the flag and the wait.
WAIT wait_for_input(int fd, int wait_ms) {
  sigset_t during;
  sigprocmask(SIG_BLOCK, nullptr, &during);
  sigdelset(&during, SIGINT);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(fd, &readable);
  const timespec limit{wait_ms / 1000, long(wait_ms % 1000) * 1000000L};
  const int n =
      pselect(fd + 1, &readable, nullptr, nullptr, wait_ms < 0 ? nullptr : &limit, &during);
  if (take_ctrl_c()) return WAIT::ctrl_c;
  return n > 0 ? WAIT::input : WAIT::timeout;
}

WAIT read_some(LINE_INPUT &in, int wait_ms) {
  const WAIT waited = wait_for_input(STDIN_FILENO, wait_ms);
  if (waited != WAIT::input) return waited;
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0)
    in.ended = true;
  else
    in.pending.append(buffer, size_t(n));
  return WAIT::input;
}
#endif

// Shows what idle has to say, then the prompt again.
void show_idle(const LINE_IDLE &idle, const char *prompt) {
  const std::string said = idle ? idle() : "";
  if (said.empty()) return;
  std::cout << said << std::flush;
  std::cerr << prompt << std::flush;
}

bool read_polled_line(LINE_INPUT &in, const char *prompt, std::string &line,
                      const LINE_IDLE &idle) {
  std::cerr << prompt << std::flush;
  for (;;) {
    const size_t end = in.pending.find('\n');
    if (end != std::string::npos) {
      line = in.pending.substr(0, end);
      in.pending.erase(0, end + 1);
      in.ctrl_c_once = false;
      return true;
    }
    if (in.ended) {
      line = in.pending;
      in.pending.clear();
      return !line.empty();
    }
    const WAIT waited = read_some(in, idle ? POLL_MS : -1);
    if (waited == WAIT::timeout) show_idle(idle, prompt);
    if (waited != WAIT::ctrl_c) continue;
    in.pending.clear(); // the part of a line read so far
    if (ctrl_c_ends(in)) return false;
    std::cerr << prompt << std::flush;
  }
}

#ifdef ROKUSHO_LIBEDIT
// libedit edits multibyte text in the user's locale; the engine keeps the C locale it runs
// in everywhere else.
struct USER_LOCALE {
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  USER_LOCALE() { std::setlocale(LC_CTYPE, ""); }
  ~USER_LOCALE() { std::setlocale(LC_CTYPE, before.c_str()); }
};

// The line libedit's callback hands over; the callback takes no context of its own.
struct EDITED_LINE {
  std::string text;
  bool done = false, ended = false;
};
EDITED_LINE *edited_line = nullptr;

void take_edited_line(char *text) {
  edited_line->done = true;
  edited_line->ended = text == nullptr;
  if (text) edited_line->text = text;
  std::free(text);
  rl_callback_handler_remove();
}

void start_edited_line(const char *prompt) {
  USER_LOCALE user;
  rl_callback_handler_install(prompt, take_edited_line);
}

// A line edited key by key, so that Ctrl-C and idle come between keys. Ctrl-C drops the
// line typed so far; at a prompt where nothing was typed it ends the input.
bool read_edited_line(LINE_INPUT &in, const char *prompt, bool remember, std::string &line,
                      const LINE_IDLE &idle) {
  EDITED_LINE edited;
  edited_line = &edited;
  start_edited_line(prompt);
  bool typed = false; // a key since the prompt; libedit's own line buffer lags behind
  while (!edited.done) {
    const WAIT waited = wait_for_input(fileno(rl_instream), idle ? POLL_MS : -1);
    if (waited == WAIT::input) {
      typed = true;
      USER_LOCALE user;
      rl_callback_read_char();
      continue;
    }
    if (waited == WAIT::ctrl_c) {
      const bool empty = !typed;
      typed = false;
      rl_replace_line("", 0);
      rl_callback_handler_remove();
      std::cerr << "\n" << std::flush;
      if (empty) {
        edited_line = nullptr;
        in.interrupted = true;
        return false;
      }
      start_edited_line(prompt);
      continue;
    }
    const std::string said = idle ? idle() : "";
    if (said.empty()) continue;
    std::cerr << "\r\033[K" << std::flush; // the prompt and the line typed so far come back below
    std::cout << said << std::flush;
    USER_LOCALE user;
    rl_forced_update_display();
  }
  edited_line = nullptr;
  if (edited.ended) return false;
  line = edited.text;
  if (remember && line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
  return true;
}
#endif

} // namespace

bool line_input_read(LINE_INPUT &in, const char *prompt, bool remember, std::string &line,
                     const LINE_IDLE &idle) {
  if (in.interrupted) return false;
#ifdef ROKUSHO_LIBEDIT
  if (in.editing) return read_edited_line(in, prompt, remember, line, in.polled ? idle : nullptr);
#else
  (void)remember;
#endif
#ifdef _WIN32
  if (in.console) {
    HANDLE console = static_cast<HANDLE>(in.console);
    for (;;) {
      std::cerr << prompt << std::flush;
      while (in.polled && !ctrl_c_pressed && !console_key_waiting(console, POLL_MS))
        show_idle(idle, prompt);
      const CONSOLE_READ read =
          ctrl_c_pressed ? CONSOLE_READ::ctrl_c : read_console_line(console, line);
      if (read != CONSOLE_READ::ctrl_c) {
        in.ctrl_c_once = false;
        return read == CONSOLE_READ::line;
      }
      // The console calls its handler on a thread of its own, maybe after the read returned:
      // its flag is waited for, so that it does not count as a second Ctrl-C.
      for (int wait = 0; wait < 50 && !ctrl_c_pressed; ++wait)
        Sleep(10);
      take_ctrl_c();
      FlushConsoleInputBuffer(console); // what was typed is dropped, also where it stayed
      if (ctrl_c_ends(in)) return false;
    }
  }
  if (!in.polled) {
    std::cerr << prompt << std::flush;
    return bool(std::getline(std::cin, line));
  }
#endif
  return read_polled_line(in, prompt, line, in.polled ? idle : nullptr);
}
