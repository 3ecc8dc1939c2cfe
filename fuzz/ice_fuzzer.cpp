// ICE list bytes through load_ice_list, then the list applied to fixed sentences and to the
// list's own patterns. The first byte chooses the plain form, the same text scrambled (which
// must give the same list), or the bytes taken as a scrambled file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/ice.h"
#include "fuzz_ghost.h"
#include "module/roku.h"
#include "text/scramble.h"
#include "text/tracked.h"

namespace {

std::unique_ptr<ROKU> engine;

void load_list(ARRAYICE &list) {
  int32_t before = tracked_outstanding();
  load_ice_list(*engine, "ice0", list);
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked by load_ice_list");
}

bool same_list(const ARRAYICE &a, const ARRAYICE &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].pattern != b[i].pattern || a[i].replacement != b[i].replacement) return false;
  return true;
}


} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  engine = std::make_unique<ROKU>();
  engine->ghost_dir = fuzz_ghost_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string &dir = engine->ghost_dir;
  std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  ARRAYICE &list = engine->ice[0];
  switch (data[0] % 3) {
  case 0:
    fuzz_remove_file(dir + "ice0.dtx");
    fuzz_write_file(dir + "ice0.lst", text);
    load_list(list);
    break;
  case 1: {
    std::string encoded, error;
    if (!scramble_encode_file(text, encoded, error) || !scrambles_cleanly(text)) return 0;
    fuzz_remove_file(dir + "ice0.dtx");
    fuzz_write_file(dir + "ice0.lst", text);
    load_list(list);
    ARRAYICE from_plain = list;
    fuzz_write_file(dir + "ice0.dtx", encoded);
    load_list(list);
    if (!same_list(list, from_plain))
      fuzz_fail("the scrambled list reads differently from the plain one", text);
    break;
  }
  default:
    fuzz_write_file(dir + "ice0.dtx", text);
    load_list(list);
    break;
  }
  // Each entry may multiply the text by its growth; a few entries of bounded growth keep the
  // replacement itself in view without measuring only memory.
  ARRAYICE applied;
  for (const ICE &e : list)
    if (applied.size() < 4 && e.replacement.size() <= e.pattern.size() + 8) applied.push_back(e);
  engine->ice[0] = applied;
  engine->ice[1] = applied;
  std::u16string sentence = u"\\h\\s[0]abc \u307c\u304f\\u\\s[10]xyz\\0again\\1and\\e";
  apply_scope_ice(*engine, sentence);
  for (const ICE &e : applied) {
    std::u16string segment = e.pattern + e.replacement + e.pattern;
    apply_ice(applied, segment);
  }
  return 0;
}
