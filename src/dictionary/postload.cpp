#include "dictionary/postload.h"

#include <algorithm>

#include "dictionary/condition.h"
#include "dictionary/index.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "text/log.h"

namespace {

bool entry_before(const AAI &a, const AAI &b) {
  // Item by item; a proper prefix sorts first.
  if (auto order = a.keys <=> b.keys; order != 0) return order < 0;
  return a.text < b.text;
}

bool same_entry(const AAI &a, const AAI &b) { return a.text == b.text && a.keys == b.keys; }

void sort_entries(ROKU &roku) { std::sort(roku.ai.begin(), roku.ai.end(), entry_before); }

void compress_entries(ROKU &roku) {
  roku.ai.erase(std::unique(roku.ai.begin(), roku.ai.end(), same_entry), roku.ai.end());
}

// Indexes into status_counts; the taught half is the built-in index + TAUGHT.
enum { TOTAL = 0, WORDS = 1, KANA = 2, DIGIT = 3, OTHER = 4, COMPLEXITY = 5, TAUGHT = 6 };

int32_t wrap_add(int32_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct GRAPH_QUERIES {
  ARRAYSTR teach, word_class, dms, digit, kana;
  GRAPH_QUERIES() {
    parse_key_list(u"__TEACH", teach);
    parse_key_list(u"%m", word_class);
    parse_key_list(u"%dms", dms);
    parse_key_list(u"%d", digit);
    parse_key_list(u"%k", kana);
  }
};

void count_main_entry(const AAI &e, const GRAPH_QUERIES &q, int32_t *counts) {
  int group = match_key_list(e, q.teach, false) ? TAUGHT : 0;
  if (match_key_list(e, q.word_class, true) || match_key_list(e, q.dms, false))
    counts[group + WORDS] = wrap_add(counts[group + WORDS], 1);
  else if (match_key_list(e, q.digit, false))
    counts[group + DIGIT] = wrap_add(counts[group + DIGIT], 4);
  else if (match_key_list(e, q.kana, false))
    counts[group + KANA] = wrap_add(counts[group + KANA], 4);
  else
    counts[group + OTHER] = wrap_add(counts[group + OTHER], 1);
  if (e.key_count > 2) counts[group + COMPLEXITY] = wrap_add(counts[group + COMPLEXITY], 1);
}

void count_random_entry(const AAI &e, const GRAPH_QUERIES &q, int32_t *counts) {
  int group = match_key_list(e, q.teach, false) ? TAUGHT : 0;
  counts[group + WORDS] = wrap_add(counts[group + WORDS], 6);
  counts[group + DIGIT] = wrap_add(counts[group + DIGIT], 14);
  counts[group + KANA] = wrap_add(counts[group + KANA], 12);
  counts[group + OTHER] = wrap_add(counts[group + OTHER], 5);
  if (e.key_count > 2) counts[group + COMPLEXITY] = wrap_add(counts[group + COMPLEXITY], 3);
}

void scale_figures(int32_t *counts) {
  static const int32_t divisors[] = {0, 8, 4, 4, 6, 4};
  for (int group : {0, static_cast<int>(TAUGHT)}) {
    for (int i = WORDS; i <= COMPLEXITY; ++i) {
      int32_t &figure = counts[group + i];
      if (figure > 0) figure = std::max(figure / divisors[i], 1);
    }
  }
}

void calculate_graph(ROKU &roku) {
  int32_t counts[12] = {};
  GRAPH_QUERIES queries;
  for (const AAI &e : roku.ai)
    count_main_entry(e, queries, counts);
  for (const AAI &e : roku.ai_random)
    count_random_entry(e, queries, counts);
  counts[COMPLEXITY] = wrap_add(counts[COMPLEXITY],
                                2 * static_cast<int64_t>(roku.chain_count) + roku.response_count);
  scale_figures(counts);
  for (int group : {0, static_cast<int>(TAUGHT)}) {
    int32_t total = 0;
    for (int i = WORDS; i <= OTHER; ++i)
      total = wrap_add(total, counts[group + i]);
    counts[group + TOTAL] = total;
  }
  for (int i = 0; i < 12; ++i)
    roku.status_counts[i] = std::min(counts[i], 1500);
}

// The event lookup stops at the first record without a mouse event term, so those come first.
bool response_before(const RESIMP &a, const RESIMP &b) {
  if (a.mouse_event != b.mouse_event) return a.mouse_event;
  if (a.event_term_count != b.event_term_count) return a.event_term_count < b.event_term_count;
  if (a.event_term_count == 1 && a.event_term != b.event_term) return a.event_term < b.event_term;
  return a.text < b.text;
}

void sort_events(ROKU &roku) {
  std::sort(roku.ev_list.begin(), roku.ev_list.end(), response_before);
}

void check_response_lists(ROKU &roku) {
  check_conditions(roku, roku.ev_list);
  check_conditions(roku, roku.re_list);
  check_conditions(roku, roku.hl_list);
  check_conditions(roku, roku.tc_list);
}

struct STEP {
  const char *title;
  void (*run)(ROKU &);
};

} // namespace

void process_loaded_dictionaries(ROKU &roku) {
  static const STEP steps[] = {
      {">AI DICTIONARY SORT", sort_entries},      {">AI DICTIONARY COMPRESS", compress_entries},
      {">AI GRAPH CALCULATION", calculate_graph}, {">EVENT SORT", sort_events},
      {">HANTEI CHECK", check_response_lists},
  };
  log_line(u"");
  for (const STEP &step : steps) {
    log_line_bytes(step.title);
    uint32_t start = plat_tick();
    step.run(roku);
    log_elapsed(start);
  }
  // After the sorts: the indexes hold positions in the final order.
  build_dictionary_index(roku);
}
