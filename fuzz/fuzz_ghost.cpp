/*
 * Builds a throwaway ghost on disk and drives the engine through its exported load and request,
 * aborting as soon as a reply or the tracked-block count breaks a rule. A target either takes just
 * the directory and loads its own files, or calls fuzz_load_ghost once and fuzz_restore_ghost
 * before each input. The restore depends on the snapshot that the load took. Directory path,
 * snapshot and clock hooks are process-wide and unlocked, so inputs must run one after another.
 */
#include "fuzz_ghost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "module/roku.h"
#include "platform/platform.h"
#include "talk/events.h"
#include "text/tracked.h"

namespace fs = std::filesystem;

namespace {

// A small ghost that reaches every kind of entry: word classes, key lists, random talk with
// slots, a chain, news, events with conditions (mouse ones too), replies, greetings, strings,
// teaching, commands, variables and both ICE lists.
const char *const SMALL_DICTIONARY = R"(#charset: UTF-8
// words
\ms,apple,banana,cherry
\mz,cat,dog
\ms[fruit,red],strawberry
\[weather],rain,snow
\mp,Tokyo
\d,%ms is sweet
\k,%mz runs
\e,\h\s[0]Hello %username. %ms and %ms2.\e
\e,\h\s[0]It is %hour:%minute on %week.\u\s[10]%mz3 %[fruit,red].\e
\e,\h%ref0 %ref1 %rand2 %rand[6] %get[count]\e
/* a block comment
\ms,hidden
*/
\ch,\mz,cat,\ms,apple,pet
\ch,\mz,dog,\ms,banana
\nw,[2002 Spring] First,\h\s[0]News one about %ms.\e
\nw,[2002 Summer] Second,\h\s[0]News two.\e
\ev,OnBoot,\h\s[0]Booted, %username.\u\s[10]Hi.\e
\ev,OnClose,\h\s[0]Bye.\e
\ev,OnMouseMove & head,\h\s[0]Stroked %move times.\e
\ev,OnMouseDoubleClick & (head | face),\h\s[0]Ouch.\e
\ev,OnMouseClick & %move >= 3,\h\s[0]Enough.\e
\ev,OnRKRandomTalk,\h\s[0]Random %[weather] %mp.\e
\ev,OnRKRandomTalk & %hour >= 12,\h\s[0]Afternoon.\e
\ev,OnRKPastTimeChange,\h\s[0]Time passes.\e
\ev,OnRKMikireHappen & %mikire = 1,\h\s[0]Hidden!\e
\ev,OnRKMikireSolve,\h\s[0]Back.\e
\ev,OnRKKasanariHappen,\h\s[0]Overlap.\e
\ev,OnCount,\h\s[0]\set[count=%get[count]+1]Count %get[count].\e
\ev,OnFreq,\h\s[0]\rk_st[%ref0]Frequency set.\e
\ev,OnJump,\h\s[0]\rk_jp[a]\e
\ev,OnRKJumpEntry & %jpentry = a,Jumped to a.
\ev,OnNews,\h\rk_nw\rk_nr\e
\ev,OnTeachStart,\h\s[0]Teach me.\rk_tn\e
\ev,OnRefs,\rk_rf[a,,b]\rk_hl\h\s[0]Refs.\e
\ev,OnSurfaceChange,\h\s[0]%surf0 %surf1\e
\ev,OnFileDropped,\h%ref0\e
\ev,OnUpdateComplete,\h%ref1 done\e
\ev,nohit,\h\s[0]Nothing matched.\e
\re,hello,\h\s[0]Hello to you.\e
\re,bye,\h\s[0]Bye then.\rk_ce\e
\re,nohit,\h\s[0]Pardon?\e
\hl,Emily,\h\s[0]Hello Emily, %ghostname.\rk_hl\e
\id,sakura.recommendsites,Site http://example.invalid/ http://example.invalid/b.png
\id,sakura.recommendsites,Plain site
\id,version,1.0
\tc,name,\h\s[0]Your name is %word?\rk_tc[name]\e
\tc,nohit,\h\s[0]What is %word?\rk_tc[ms]\e
)";

// create_directory returns false for a name already taken as well as for an error, so both lead to
// another random name, up to 100 times. The closing slash matters because callers append file
// names directly.
std::string make_dir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("rokusho-fuzz-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p.string() + "/";
  }
  fuzz_fail("cannot create a temporary directory");
}

// Empty until the directory exists, which also serves as the mark that setup has not run yet.
std::string ghost_dir_path;

// Runs at normal exit. The error_code overload keeps a failed removal from throwing inside an exit
// handler. After fuzz_fail the directory stays, because abort skips these handlers.
void remove_dir() {
  std::error_code ec;
  if (!ghost_dir_path.empty()) fs::remove_all(ghost_dir_path, ec);
}

int64_t fixed_now() { return 1041562800; } // a Friday, 03:00 UTC
// With a constant tick, the difference between two readings is 0, so no result depends on how fast
// an input runs.
uint32_t fixed_tick() { return 123456; }

} // namespace

// The detail is printed as a C string, so output stops at its first zero byte.
[[noreturn]] void fuzz_fail(const char *what, const std::string &detail) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Binary mode keeps line endings and fuzz bytes exactly as given; truncation drops what a longer
// earlier file held.
void fuzz_write_file(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fuzz_read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A missing file is no error here, so callers can remove without checking first.
void fuzz_remove_file(const std::string &path) {
  std::error_code ec;
  fs::remove(path, ec);
}

const std::string &fuzz_ghost_dictionary() {
  static const std::string text = SMALL_DICTIONARY;
  return text;
}

const std::string &fuzz_ghost_dir() {
  if (!ghost_dir_path.empty()) return ghost_dir_path;
  ghost_dir_path = make_dir();
  std::atexit(remove_dir);
  const std::string &d = ghost_dir_path;
  fuzz_write_file(d + "ai.txt", SMALL_DICTIONARY);
  // Shift_JIS: "ぼく" becomes "おいら" for the main character.
  fuzz_write_file(d + "ice0.lst", "\x82\xda\x82\xad,\x82\xa8\x82\xa2\x82\xe7\n"
                                  "apple,APPLE\n");
  // This list names its charset in the first line, and its last line has an empty pattern before
  // the comma.
  fuzz_write_file(d + "ice1.lst", "#charset: UTF-8\ncat,neko\n,empty pattern\n");
  fuzz_write_file(d + "rkvar.txt", "#charset: UTF-8\ncount,0\r\ngreeting,hello\r\n");
  fuzz_write_file(d + "rkconf.txt",
                  "#charset: UTF-8\nspeech.frequency,3\r\nuser.name,Taro\r\nnews.index,0\r\n");
  fuzz_write_file(d + "SHIORI.log", "");
  PLAT_SEAM &seam = plat_seam();
  seam.now = fixed_now;
  seam.tick = fixed_tick;
  seam.host_exe_path = d + "host.exe";
  return ghost_dir_path;
}

// Acts on call 1024, 2048 and so on, to spare most inputs a file operation. A failed resize is
// ignored and the next round tries again.
void fuzz_trim_log() {
  static unsigned calls = 0;
  if (++calls % 1024 != 0) return;
  std::error_code ec;
  fs::resize_file(fuzz_ghost_dir() + "SHIORI.log", 0, ec);
}

// The length travels separately, so no terminator is written. The block is not freed here: by the
// SHIORI convention the module called takes it over.
int fuzz_load(const std::string &dir) {
  char *block = static_cast<char *>(std::malloc(dir.size() + 1));
  std::memcpy(block, dir.data(), dir.size());
  return load(block, static_cast<long>(dir.size()));
}

namespace {
// Null until fuzz_load_ghost runs, then kept for the life of the process.
ROKU *loaded_state = nullptr;
std::string saved_variables, saved_settings;
} // namespace

void fuzz_load_ghost() {
  const std::string &dir = fuzz_ghost_dir();
  // Both files are read before the load, so the saved bytes are the original ones even if the
  // engine rewrites them later.
  saved_variables = fuzz_read_file(dir + "rkvar.txt");
  saved_settings = fuzz_read_file(dir + "rkconf.txt");
  if (fuzz_load(dir) != 1) fuzz_fail("load of the small ghost failed");
  loaded_state = new ROKU(roku());
}

// Requires an earlier fuzz_load_ghost, as the snapshot is dereferenced unchecked.
void fuzz_restore_ghost() {
  const std::string &dir = fuzz_ghost_dir();
  roku() = *loaded_state;
  // Events and seed are set after the assignment, so nothing copied from the snapshot overrides
  // them.
  roku().events = EVENT_STATE{};
  roku().rnd.seed(1);
  fuzz_write_file(dir + "rkvar.txt", saved_variables);
  fuzz_write_file(dir + "rkconf.txt", saved_settings);
  fuzz_remove_file(dir + "ai.teach.txt");
}

namespace {

bool known_status(const std::string &reply) {
  // Position 11 is just past "SHIORI/2.6 ". The caller checks that prefix first, which also keeps
  // compare from throwing on a shorter reply. The line end in each text rejects a status with
  // anything added.
  for (const char *status : {"200 OK\r\n", "204 No Content\r\n", "311 Not Enough\r\n",
                             "312 Advice\r\n", "400 Bad Request\r\n"})
    if (reply.compare(11, std::strlen(status), status) == 0) return true;
  return false;
}

// Whether every line feed of the reply ends a line that a carriage return ends.
bool lines_framed(const std::string &reply) {
  // Testing for position 0 first avoids reading before the start of the reply.
  for (size_t p = reply.find('\n'); p != std::string::npos; p = reply.find('\n', p + 1))
    if (p == 0 || reply[p - 1] != '\r') return false;
  return true;
}

} // namespace

std::string fuzz_request(const std::string &bytes, bool host_only) {
  int32_t before = tracked_outstanding();
  char *block = static_cast<char *>(std::malloc(bytes.size() + 1));
  std::memcpy(block, bytes.data(), bytes.size());
  long len = static_cast<long>(bytes.size());
  char *reply = request(block, &len);
  if (!reply) fuzz_fail("request returned a null handle (an error escaped a handler)", bytes);
  // request has replaced len with the reply's length. Copying by length keeps zero bytes in the
  // string, where the check below can find them.
  std::string out(reply, static_cast<size_t>(len));
  std::free(reply);
  if (out.rfind("SHIORI/2.6 ", 0) != 0) fuzz_fail("reply does not start with SHIORI/2.6", out);
  if (out.size() < 4 || out.compare(out.size() - 4, 4, "\r\n\r\n") != 0)
    fuzz_fail("reply does not end with an empty line", out);
  if (!known_status(out)) fuzz_fail("reply status is none of the five", out);
  if (out.find('\0') != std::string::npos) fuzz_fail("reply holds a zero byte", out);
  // Values from the host never end a reply line early: no header can be injected.
  if (host_only && !lines_framed(out)) fuzz_fail("reply holds a bare line feed", out);
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked by a request", bytes);
  return out;
}

void fuzz_expect_alive() {
  std::string reply = fuzz_request("GET Version SHIORI/2.6\r\n\r\n");
  if (reply.rfind("SHIORI/2.6 200 OK\r\n", 0) != 0)
    fuzz_fail("GET Version no longer answers", reply);
}

// Decodes sequences of up to three bytes, so each result fits one unit: E3 81 82 gives 3, then
// 193, then 12354. A four-byte lead gets length 0 and passes through byte by byte.
std::u16string fuzz_wide(const uint8_t *data, size_t size) {
  std::u16string out;
  size_t i = 0;
  while (i < size) {
    uint8_t c = data[i];
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
    // A sequence cut off by the end of the input fails here, before its missing bytes would be
    // read.
    bool ok = len > 0 && i + len <= size;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : (c & 0x0F);
    for (int k = 1; ok && k < len; ++k) {
      ok = (data[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (data[i + k] & 0x3F);
    }
    // Only the lead byte is consumed, so the next one gets its own chance: C3 41 becomes U+00C3
    // followed by "A".
    if (!ok) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    out += static_cast<char16_t>(cp);
    i += len;
  }
  return out;
}

std::u16string fuzz_wide(const std::string &bytes) {
  return fuzz_wide(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

bool scrambles_cleanly(const std::string &text) {
  if (text.empty() || text.back() != '\n') return false;
  size_t line = 0;
  for (char c : text) {
    if (c == '\r' || c == '\x1a' || c == '\0') return false;
    // Counts bytes, not characters, since the last line feed: a line of 4000 passes and one of
    // 4001 fails.
    line = c == '\n' ? 0 : line + 1;
    if (line > 4000) return false;
  }
  return true;
}
