// Prints what the platform layer makes of a code page, a directory or a text file, so the
// parity run can compare the POSIX stand-ins with the Windows calls entry by entry.
//   platform_probe codepage CP OUT
//   platform_probe find DIR PREFIX SUFFIX OUT
//   platform_probe text FILE BUFFER_SIZE OUT
//   platform_probe replace DIR OUT
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void dump_bytes(FILE *f, int cp) {
  for (int lead = 0; lead < 256; ++lead) {
    std::u16string wide;
    if (plat_mb_to_wide(cp, std::string(1, static_cast<char>(lead)), wide)) {
      std::fprintf(f, "%02X %04X\n", lead, static_cast<unsigned>(wide[0]));
      continue;
    }
    for (int trail = 0; trail < 256; ++trail) {
      std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (plat_mb_to_wide(cp, pair, wide))
        std::fprintf(f, "%02X%02X %04X\n", lead, trail, static_cast<unsigned>(wide[0]));
    }
  }
}

void dump_units(FILE *f, int cp) {
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    std::string bytes;
    if (!plat_wide_unit_to_mb(cp, static_cast<char16_t>(unit), bytes)) continue;
    std::fprintf(f, "U+%04X", unit);
    for (unsigned char b : bytes)
      std::fprintf(f, " %02X", b);
    std::fprintf(f, "\n");
  }
}

void dump_find(FILE *f, const std::string &dir, const std::string &prefix,
               const std::string &suffix) {
  for (const std::string &name : plat_find_files(dir, prefix, suffix))
    std::fprintf(f, "%s\n", name.c_str());
}

// Each read as hex between brackets, then the end-of-file flag.
void dump_text(FILE *f, const std::string &path, int buffer_size) {
  TEXT_FILE *t = plat_text_open(path);
  if (!t) {
    std::fprintf(f, "cannot open\n");
    return;
  }
  std::vector<char> buf(static_cast<size_t>(buffer_size));
  while (plat_text_gets(t, buf.data(), buffer_size)) {
    std::fprintf(f, "[");
    for (const char *p = buf.data(); *p; ++p)
      std::fprintf(f, "%02X", static_cast<unsigned char>(*p));
    std::fprintf(f, "] eof=%d\n", plat_text_eof(t) ? 1 : 0);
  }
  std::fprintf(f, "end eof=%d\n", plat_text_eof(t) ? 1 : 0);
  plat_text_close(t);
}

// What the directory holds when a replacement is about to be renamed over its file.
FILE *replace_out = nullptr;
std::string replace_dir;

void print_before_rename(const std::string &path) {
  std::fprintf(replace_out, "before the rename of %s:",
               path.substr(path.rfind(plat_path_separator()) + 1).c_str());
  for (const std::string &name : plat_find_files(replace_dir, "rkvar", ""))
    std::fprintf(replace_out, " %s", name.c_str());
  std::fprintf(replace_out, "\n");
}

// Replaces a file three times, then fails to write one in a missing directory: each write's
// result, the flushes and renames it made and the bytes it left. Both sides of the parity run
// use the same directory, so the file is there before the first replacement on each.
void dump_replace(FILE *f, const std::string &dir) {
  replace_out = f;
  replace_dir = dir;
  plat_write_file_atomic(dir + "rkvar.txt", "old");
  plat_seam().before_rename = print_before_rename;
  const std::string contents[] = {"#charset: UTF-8\na,1\r\n", "", std::string("x\0y\r\n", 5)};
  for (const std::string &path : {dir + "rkvar.txt", dir + "missing/rkvar.txt"}) {
    for (const std::string &bytes : contents) {
      PLAT_FILE_COUNTS before = plat_seam().file_counts;
      bool ok = plat_write_file_atomic(path, bytes);
      const PLAT_FILE_COUNTS &after = plat_seam().file_counts;
      std::fprintf(f, "write %zu bytes: %s, flushes %u, renames %u\n", bytes.size(),
                   ok ? "ok" : "failed", after.flushes - before.flushes,
                   after.renames - before.renames);
      TEXT_FILE *t = plat_text_open(path);
      if (!t) continue;
      std::fprintf(f, "file:");
      for (int c; (c = plat_text_getc(t)) >= 0;)
        std::fprintf(f, " %02X", static_cast<unsigned>(c));
      std::fprintf(f, "\n");
      plat_text_close(t);
    }
  }
  dump_find(f, dir, "rkvar", "");
  plat_seam().before_rename = nullptr;
}

int usage() {
  std::fprintf(stderr, "usage: platform_probe codepage CP OUT | find DIR PREFIX SUFFIX OUT |"
                       " text FILE BUFFER_SIZE OUT | replace DIR OUT\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  std::string what = argv[1];
  int want = what == "codepage"  ? 4
             : what == "find"    ? 6
             : what == "text"    ? 5
             : what == "replace" ? 4
                                 : 0;
  if (!want || argc != want) return usage();
  FILE *f = std::fopen(argv[argc - 1], "wb");
  if (!f) return 1;
  if (what == "codepage") {
    dump_bytes(f, std::atoi(argv[2]));
    dump_units(f, std::atoi(argv[2]));
  } else if (what == "find") {
    dump_find(f, argv[2], argv[3], argv[4]);
  } else if (what == "replace") {
    dump_replace(f, argv[2]);
  } else {
    int size = std::atoi(argv[3]);
    dump_text(f, argv[2], size > 1 ? size : 2);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}
