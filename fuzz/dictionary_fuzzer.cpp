// A dictionary file's bytes through load: the first byte chooses plain text, the same text
// scrambled (which must load exactly as the plain file does), or the bytes taken as a
// scrambled file. A few requests then use what was loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_ghost.h"
#include "module/roku.h"
#include "talk/events.h"
#include "text/scramble.h"
#include "text/tracked.h"

namespace {

// Byte 1 closes each key, 2 the key list and 3 the text: keys a and b with text c become a 1 b 1 2
// c 3. A key split in two therefore compares as different from the joined one.
void append_aai(std::u16string &out, const AAI &a) {
  for (const auto &k : a.keys)
    out += k + u'\x01';
  out += u'\x02' + a.text + u'\x03';
}

void append_resimp(std::u16string &out, const ARRAYRESIMP &list) {
  for (const RESIMP &r : list) {
    for (const auto &t : r.condition)
      out += t + u'\x01';
    out += u'\x02' + r.text + u'\x03';
  }
  // This mark ends the list even when it is empty, so an entry that lands in the neighbouring list
  // changes the result.
  out += u'\x04';
}

// Everything loading produced, in a form that compares.
std::u16string loaded_lists(const ROKU &r) {
  std::u16string out;
  for (const AAI &a : r.ai)
    append_aai(out, a);
  out += u'\x04';
  for (const AAI &a : r.ai_random)
    append_aai(out, a);
  out += u'\x04';
  for (const CHAIN &c : r.chains)
    append_aai(out, c.first), append_aai(out, c.second), out += c.cue;
  out += u'\x04';
  for (const NEWS &n : r.news)
    out += n.label + u'\x01' + n.text + u'\x03';
  for (const ARRAYRESIMP *list : {&r.re_list, &r.hl_list, &r.ev_list, &r.id_list, &r.tc_list})
    append_resimp(out, *list);
  // One unit per count, taken from its low 16 bits.
  for (int32_t n : r.status_counts)
    out += std::u16string(1, static_cast<char16_t>(n & 0xFFFF));
  return out;
}


// Loading may use tracked blocks only while it runs: the count must return to its earlier value
// even though a new dictionary is now held.
void load_ghost(const std::string &dir) {
  int32_t before = tracked_outstanding();
  if (fuzz_load(dir) != 1) fuzz_fail("load did not return 1");
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked by load");
}

// The replies are dropped because fuzz_request itself aborts on a malformed one. host_only stays
// false, as the reply text here comes from fuzzed dictionaries.
void use_loaded_ghost() {
  fuzz_request("GET Status SHIORI/2.0\r\n\r\n");
  fuzz_request("GET Sentence SHIORI/2.2\r\nEvent: OnBoot\r\nReference0: head\r\n\r\n");
  fuzz_request("GET Sentence SHIORI/2.2\r\nEvent: OnMouseMove\r\nReference3: 0\r\n"
               "Reference4: head\r\n\r\n");
  fuzz_request("GET Sentence SHIORI/2.2\r\n\r\n");
  fuzz_request("COMMUNICATE Sentence SHIORI/2.0\r\nSentence: hello\r\n\r\n");
  fuzz_request("GET Word SHIORI/2.0\r\nSentence: apple cat Tokyo\r\n\r\n");
  fuzz_request("GET String SHIORI/2.5\r\nID: sakura.recommendsites\r\n\r\n");
}

} // namespace

// Prepares the directory and clock but loads nothing, since each input brings its own dictionary.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_ghost_dir();
  return 0;
}

// The first byte modulo 3 picks the case and the rest is the file: 4 gives case 1, which loads the
// text in both forms.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string &dir = fuzz_ghost_dir();
  const std::string plain = dir + "ai.txt", scrambled = dir + "ai.dtx";
  std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  // The engine outlives an input, so the generator, event state and taught words are reset to make
  // a crash repeatable from its input alone.
  roku().rnd.seed(1);
  roku().events = EVENT_STATE{};
  fuzz_remove_file(dir + "ai.teach.txt");
  switch (data[0] % 3) {
  case 0:
    fuzz_remove_file(scrambled);
    fuzz_write_file(plain, text);
    load_ghost(dir);
    break;
  case 1: {
    std::string encoded, error;
    // Texts that cannot be compared leave before any dictionary file is touched.
    if (!scramble_encode_file(text, encoded, error) || !scrambles_cleanly(text)) return 0;
    fuzz_remove_file(scrambled);
    fuzz_write_file(plain, text);
    load_ghost(dir);
    // Must be taken before the second load, which replaces these lists.
    std::u16string from_plain = loaded_lists(roku());
    fuzz_remove_file(plain);
    fuzz_write_file(scrambled, encoded);
    load_ghost(dir);
    if (loaded_lists(roku()) != from_plain)
      fuzz_fail("the scrambled form loads differently from the plain text", text);
    break;
  }
  default:
    fuzz_remove_file(plain);
    fuzz_write_file(scrambled, text);
    load_ghost(dir);
    break;
  }
  use_loaded_ghost();
  fuzz_expect_alive();
  fuzz_trim_log();
  return 0;
}
