// Shared helpers for unit tests: temporary ghost directories, files, text literals, the seam.
#pragma once
#include <cstdint>
#include <set>
#include <string>

// A fresh directory under the system's temporary directory, removed with its content.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string path; // ends with "/"
};

// Logging on: a temporary host directory holding an empty log file ("SHIORI.log" by
// default), installed as the host's through the seam; text() reads the log back.
struct HostLog {
  explicit HostLog(const std::string &file_name = "SHIORI.log");
  ~HostLog();
  HostLog(const HostLog &) = delete;
  HostLog &operator=(const HostLog &) = delete;
  std::string text() const;
  TempDir dir;
  std::string path;
};

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path); // "" when missing
bool file_exists(const std::string &path);

// UTF-8 to wide and back, for writing expectations readably.
std::u16string W(const std::string &utf8);
std::string U8(const std::u16string &wide);
// UTF-8 to Shift_JIS (code page 932) bytes, for fixtures.
std::string SJIS(const std::string &utf8);

// The placeholders a message names: "{1}", "{2}", ...
std::set<char> placeholders(const char *text);

// A controllable clock and tick for the platform seam; set_fake_time installs it.
void set_fake_time(int64_t seconds_since_epoch);
void advance_fake_time(int64_t seconds);
void set_fake_tick(uint32_t ms);
void clear_fakes();

// The generator written out plainly, as a reference: an LCG behind a 197-entry shuffle table
// whose index starts at 196 and is left alone by seeding.
struct GENERATOR_MODEL {
  uint32_t x = 0;
  double table[197] = {};
  int index = 196;
  double step() {
    x = x * 1566083941u + 1u;
    return x / 4294967296.0;
  }
  void seed(uint32_t s) {
    x = s;
    for (double &t : table)
      t = step();
  }
  double uniform() {
    index = static_cast<int>(table[index] * 197);
    const double r = table[index];
    table[index] = step();
    return r;
  }
  // An engine's index after earlier draws is unknown: find it from the value a draw gave.
  // False when no entry holds that value: the engine's table is not this one.
  bool sync_after_first_draw(double drawn) {
    for (index = 0; index < 197 && table[index] != drawn; ++index) {
    }
    if (index == 197) return false;
    table[index] = step();
    return true;
  }
};
