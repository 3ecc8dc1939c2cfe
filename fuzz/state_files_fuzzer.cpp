// Variables and settings file bytes through their loaders. What a loader reads must survive
// the engine's own rewrite of the file: variables and settings that the file format can hold
// come back unchanged after a save and a fresh load.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_ghost.h"
#include "module/roku.h"
#include "text/tracked.h"
#include "text/trim.h"
#include "variables/settings.h"
#include "variables/values.h"
#include "talk/evaluate.h"

namespace {

std::unique_ptr<ROKU> engine;

bool is_blank(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000';
}

// Text that one line of the file holds exactly: no controls, no surrogates, no blank at an end,
// well inside the longest line a loader reads whole.
bool storable(const std::u16string &s, bool may_hold_comma) {
  if (s.size() > 3000) return false;
  for (char16_t c : s)
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF ||
        (!may_hold_comma && c == u','))
      return false;
  return s.empty() || (!is_blank(s.front()) && !is_blank(s.back()));
}

void check_tracked(int32_t before, const char *what) {
  if (tracked_outstanding() != before) fuzz_fail(what);
}

void fuzz_variables(const std::string &bytes) {
  const std::string path = engine->ghost_dir + "rkvar.txt";
  fuzz_write_file(path, bytes);
  engine->values.clear();
  int32_t before = tracked_outstanding();
  load_variables(engine->values, engine->ghost_dir);
  check_tracked(before, "tracked blocks leaked by load_variables");
  for (size_t i = 0; i < engine->values.size(); ++i)
    for (size_t j = i + 1; j < engine->values.size(); ++j)
      if (engine->values[i].name == engine->values[j].name)
        fuzz_fail("a variable name occurs twice after load_variables", bytes);
  VALUES loaded = engine->values;
  set_variable(*engine, u"fuzz.marker", u"1");
  save_changed_variables(engine->values);
  engine->values.clear();
  load_variables(engine->values, engine->ghost_dir);
  // Names come back as one line of the file holds them, trimmed: another name that differs only
  // by blanks or line-breaking characters at its ends meets this one there, and the later wins.
  auto file_name = [](const VALUE &v) {
    std::u16string name = line_safe(v.name);
    return trim_blanks(name);
  };
  auto shares_its_name = [&](const VALUE &v) {
    for (const VALUE &other : loaded)
      if (&other != &v && file_name(other) == file_name(v)) return true;
    return false;
  };
  for (const VALUE &v : loaded) {
    if (v.name.empty() || v.name[0] == u'_' || v.name == u"fuzz.marker" ||
        !storable(v.name, false) || !storable(v.value, true) || shares_its_name(v))
      continue;
    std::u16string back;
    get_variable(engine->values, v.name, back);
    if (back != v.value) fuzz_fail("a variable changed through a save and a load", bytes);
  }
}

void fuzz_settings(const std::string &bytes) {
  fuzz_write_file(engine->ghost_dir + "rkconf.txt", bytes);
  int16_t frequency = 0;
  std::u16string name;
  int32_t index = 0;
  int32_t before = tracked_outstanding();
  load_settings(engine->ghost_dir, frequency, name, index);
  check_tracked(before, "tracked blocks leaked by load_settings");
  save_settings(engine->ghost_dir, frequency, name, index);
  int16_t frequency2 = 0;
  std::u16string name2;
  int32_t index2 = 0;
  load_settings(engine->ghost_dir, frequency2, name2, index2);
  int16_t expected = frequency < 0 || frequency > 999 ? 1 : frequency;
  if (frequency2 != expected || index2 != index)
    fuzz_fail("a number setting changed through a save and a load", bytes);
  if (storable(name, true) && name2 != name)
    fuzz_fail("the user name changed through a save and a load", bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  engine = std::make_unique<ROKU>();
  engine->ghost_dir = fuzz_ghost_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    fuzz_variables(bytes);
  else
    fuzz_settings(bytes);
  return 0;
}
