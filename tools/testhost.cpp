// A small host for the parity run: loads the engine library, sends a file of requests and
// writes every reply to a file, as a desktop-mascot host would drive it.
//
//   HOST LIBRARY GHOSTDIR REQUESTS OUT [--mutex-at N NAME] [--close-at M NAME]
//                                      [--window-at N] [--window-close-at M] [--underscore]
//
// Requests in REQUESTS and replies in OUT are separated by a line "----" CR LF; a null reply
// is the line "(null)". In REQUESTS, "{NUL}" stands for a zero byte, a request ends at
// "{END}" (so that it can end without a line end), and a request that is only the line
// "{EMPTY}" is sent as no bytes at all. N and M count requests from 1: the action happens
// before request N. --underscore calls the exports under their names with a leading
// underscore. The loader and the presence helpers differ by system; everything else is
// shared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#endif

namespace {

const char SEPARATOR[] = "----\r\n";

[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "testhost: %s\n", message.c_str());
  std::exit(2);
}

struct ACTION {
  int at = 0;
  enum { MUTEX_OPEN, MUTEX_CLOSE, WINDOW_OPEN, WINDOW_CLOSE } kind = MUTEX_OPEN;
  std::string name;
};

struct OPTIONS {
  std::string library, ghost_dir, requests, out;
  std::vector<ACTION> actions;
  bool underscore = false;
};

int to_index(const char *text) {
  char *end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (!*text || *end || n < 1) fail(std::string("not a request number: ") + text);
  return static_cast<int>(n);
}

OPTIONS parse_options(int argc, char **argv) {
  OPTIONS o;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto need = [&](int count) {
      if (i + count >= argc) fail("missing value after " + arg);
    };
    if (arg == "--mutex-at" || arg == "--close-at") {
      need(2);
      ACTION a;
      a.kind = arg == "--mutex-at" ? ACTION::MUTEX_OPEN : ACTION::MUTEX_CLOSE;
      a.at = to_index(argv[++i]);
      a.name = argv[++i];
      o.actions.push_back(a);
    } else if (arg == "--window-at" || arg == "--window-close-at") {
      need(1);
      ACTION a;
      a.kind = arg == "--window-at" ? ACTION::WINDOW_OPEN : ACTION::WINDOW_CLOSE;
      a.at = to_index(argv[++i]);
      o.actions.push_back(a);
    } else if (arg == "--underscore") {
      o.underscore = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      fail("unknown option " + arg);
    } else {
      plain.push_back(arg);
    }
  }
  if (plain.size() != 4) fail("usage: testhost LIBRARY GHOSTDIR REQUESTS OUT [options]");
  o.library = plain[0], o.ghost_dir = plain[1], o.requests = plain[2], o.out = plain[3];
  return o;
}

std::string read_all(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) fail("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The bytes a request of the requests file stands for.
std::string unescape(std::string request) {
  if (request == "{EMPTY}\r\n" || request == "{EMPTY}\n") return {};
  size_t end = request.find("{END}");
  if (end != std::string::npos) request.erase(end);
  const std::string nul = "{NUL}";
  for (size_t at; (at = request.find(nul)) != std::string::npos;)
    request.replace(at, nul.size(), 1, '\0');
  return request;
}

std::vector<std::string> split_requests(const std::string &text) {
  std::vector<std::string> requests(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    if (line == SEPARATOR || line == "----\n" || line == "----")
      requests.emplace_back();
    else
      requests.back() += line;
    pos = end;
  }
  if (requests.back().empty()) requests.pop_back();
  for (std::string &r : requests)
    r = unescape(r);
  return requests;
}

// ---- the library and the programs the engine watches for ----

#ifdef _WIN32
using LOAD_FN = BOOL(__cdecl *)(HGLOBAL, long);
using REQUEST_FN = HGLOBAL(__cdecl *)(HGLOBAL, long *);
using UNLOAD_FN = BOOL(__cdecl *)(void);
#else
using LOAD_FN = int (*)(char *, long);
using REQUEST_FN = char *(*)(char *, long *);
using UNLOAD_FN = int (*)(void);
#endif

struct LIBRARY {
  LOAD_FN load = nullptr;
  REQUEST_FN request = nullptr;
  UNLOAD_FN unload = nullptr;
};

#ifdef _WIN32

const char PATH_SEPARATOR = '\\';

void check_system() {
  if (GetACP() != 932) fail("the ANSI code page is " + std::to_string(GetACP()) + ", not 932");
}

LIBRARY open_library(const std::string &path, const std::string &prefix) {
  HMODULE m = LoadLibraryA(path.c_str());
  if (!m) fail("cannot load " + path + " (error " + std::to_string(GetLastError()) + ")");
  auto find = [&](const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(m, (prefix + name).c_str()));
  };
  LIBRARY lib;
  lib.load = reinterpret_cast<LOAD_FN>(find("load"));
  lib.request = reinterpret_cast<REQUEST_FN>(find("request"));
  lib.unload = reinterpret_cast<UNLOAD_FN>(find("unload"));
  return lib;
}

HGLOBAL host_block(const std::string &bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, bytes.size() ? bytes.size() : 1);
  if (!h) fail("out of memory");
  std::memcpy(reinterpret_cast<void *>(h), bytes.data(), bytes.size());
  return h;
}

bool call_request(const LIBRARY &lib, const std::string &bytes, std::string &reply) {
  long len = static_cast<long>(bytes.size());
  HGLOBAL r = lib.request(host_block(bytes), &len);
  if (!r) return false;
  // The block holds the reply and nothing more.
  if (GlobalSize(r) != static_cast<SIZE_T>(len))
    fail("a reply of " + std::to_string(len) + " bytes came in a block of " +
         std::to_string(GlobalSize(r)));
  reply.assign(reinterpret_cast<const char *>(r), static_cast<size_t>(len));
  GlobalFree(r);
  return true;
}

int call_load(const LIBRARY &lib, const std::string &dir) {
  return lib.load(host_block(dir), static_cast<long>(dir.size()));
}

struct PRESENCE {
  std::vector<std::pair<std::string, HANDLE>> mutexes;
  HWND window = nullptr;
};

void open_mutex(PRESENCE &p, const std::string &name) {
  HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
  if (!h) fail("cannot create mutex " + name);
  p.mutexes.emplace_back(name, h);
}

void close_mutex(PRESENCE &p, const std::string &name) {
  for (auto it = p.mutexes.begin(); it != p.mutexes.end(); ++it)
    if (it->first == name) {
      CloseHandle(it->second);
      p.mutexes.erase(it);
      return;
    }
}

void open_window(PRESENCE &p) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TfmActWin";
  RegisterClassA(&wc);
  // The title in code page 932.
  const char title[] = "\x83\x79\x83\x8b\x83\x5c\x83\x69\x83\x45\x83\x46\x83\x41";
  p.window = CreateWindowExA(0, "TfmActWin", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (!p.window) fail("cannot create the window (error " + std::to_string(GetLastError()) + ")");
}

void close_window(PRESENCE &p) {
  if (p.window) DestroyWindow(p.window);
  p.window = nullptr;
}

void close_all(PRESENCE &p) {
  while (!p.mutexes.empty())
    close_mutex(p, p.mutexes.front().first);
  close_window(p);
}

// A mutex dies with the process that held it.
void forget_stale(const std::vector<ACTION> &) {}

#else

const char PATH_SEPARATOR = '/';

void check_system() {}

LIBRARY open_library(const std::string &path, const std::string &prefix) {
  void *h = dlopen(path.c_str(), RTLD_NOW);
  if (!h) fail("cannot load " + path + ": " + dlerror());
  LIBRARY lib;
  lib.load = reinterpret_cast<LOAD_FN>(dlsym(h, (prefix + "load").c_str()));
  lib.request = reinterpret_cast<REQUEST_FN>(dlsym(h, (prefix + "request").c_str()));
  lib.unload = reinterpret_cast<UNLOAD_FN>(dlsym(h, (prefix + "unload").c_str()));
  return lib;
}

char *host_block(const std::string &bytes) {
  char *p = static_cast<char *>(std::malloc(bytes.size() ? bytes.size() : 1));
  if (!p) fail("out of memory");
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

bool call_request(const LIBRARY &lib, const std::string &bytes, std::string &reply) {
  long len = static_cast<long>(bytes.size());
  char *r = lib.request(host_block(bytes), &len);
  if (!r) return false;
  reply.assign(r, static_cast<size_t>(len));
  std::free(r);
  return true;
}

int call_load(const LIBRARY &lib, const std::string &dir) {
  return lib.load(host_block(dir), static_cast<long>(dir.size()));
}

// A named mutex stands for a POSIX named semaphore "/" + name.
struct PRESENCE {
  std::vector<std::pair<std::string, sem_t *>> mutexes;
};

void open_mutex(PRESENCE &p, const std::string &name) {
  sem_t *s = sem_open(("/" + name).c_str(), O_CREAT, 0600, 0);
  if (s == SEM_FAILED) fail("cannot create semaphore " + name);
  p.mutexes.emplace_back(name, s);
}

void close_mutex(PRESENCE &p, const std::string &name) {
  for (auto it = p.mutexes.begin(); it != p.mutexes.end(); ++it)
    if (it->first == name) {
      sem_close(it->second);
      sem_unlink(("/" + name).c_str());
      p.mutexes.erase(it);
      return;
    }
}

// A semaphore outlives a host that was killed; the watched programs start absent.
void forget_stale(const std::vector<ACTION> &actions) {
  for (const ACTION &a : actions)
    if (a.kind == ACTION::MUTEX_OPEN) sem_unlink(("/" + a.name).c_str());
}

void open_window(PRESENCE &) { fail("no windows here: --window-at is for the Windows host"); }
void close_window(PRESENCE &) {}

void close_all(PRESENCE &p) {
  while (!p.mutexes.empty())
    close_mutex(p, p.mutexes.front().first);
}

#endif

void run_actions(const OPTIONS &o, PRESENCE &p, int index) {
  for (const ACTION &a : o.actions) {
    if (a.at != index) continue;
    switch (a.kind) {
    case ACTION::MUTEX_OPEN:
      open_mutex(p, a.name);
      break;
    case ACTION::MUTEX_CLOSE:
      close_mutex(p, a.name);
      break;
    case ACTION::WINDOW_OPEN:
      open_window(p);
      break;
    case ACTION::WINDOW_CLOSE:
      close_window(p);
      break;
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  OPTIONS o = parse_options(argc, argv);
  check_system();
  std::vector<std::string> requests = split_requests(read_all(o.requests));
  LIBRARY lib = open_library(o.library, o.underscore ? "_" : "");
  if (!lib.load || !lib.request || !lib.unload) fail("the library lacks load, request or unload");

  std::string dir = o.ghost_dir;
  if (dir.empty() || dir.back() != PATH_SEPARATOR) dir += PATH_SEPARATOR;
  if (call_load(lib, dir) != 1) std::fprintf(stderr, "testhost: load returned 0\n");

  std::string out;
  forget_stale(o.actions);
  PRESENCE presence;
  for (size_t i = 0; i < requests.size(); ++i) {
    run_actions(o, presence, static_cast<int>(i + 1));
    std::string reply;
    if (!call_request(lib, requests[i], reply)) reply = "(null)\r\n";
    if (i) out += SEPARATOR;
    out += reply;
    if (reply.empty() || reply.back() != '\n') out += "\r\n";
  }
  close_all(presence);
  lib.unload();

  std::ofstream f(o.out, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f) fail("cannot write " + o.out);
  return 0;
}
