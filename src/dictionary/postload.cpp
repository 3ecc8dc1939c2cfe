#include "dictionary/postload.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "dictionary/condition.h"
#include "dictionary/dictionary.h"
#include "dictionary/index.h"
#include "platform/platform.h"
#include "text/log.h"

namespace {

bool same_entry(const AAI &a, const AAI &b) { return a.text == b.text && a.keys == b.keys; }

// A list sorts in two stages, both in place: its records are grouped by the rank of all that
// decides their order but the text (for entries the key list; for responses the mouse event
// term, the number of event terms and a single term), then each group is sorted by text.
// Text order goes through stand-ins, small and contiguous, four code units at a time:
// stand-ins whose texts agree so far are sorted again on their next four units, read from the
// records once per round rather than at every comparison (a ghost's responses share long
// beginnings such as "\h\s[0]").
constexpr size_t CHUNK_UNITS = 4;

struct SORT_ITEM {
  uint64_t chunk;    // four code units of the text from the current depth, a missing one as 0
  uint32_t position; // of the record in the list
  uint32_t left;     // units of the text from the current depth on, at most CHUNK_UNITS + 1
};

// Ordered as the texts are: at the first unit where two chunks differ, either both texts
// have that unit, or the one without it (a 0) ends there. Equal chunks order by left, and
// those with more than a chunk left are told apart at the next depth.
bool item_less(const SORT_ITEM &a, const SORT_ITEM &b) {
  return a.chunk != b.chunk ? a.chunk < b.chunk : a.left < b.left;
}

bool item_tie(const SORT_ITEM &a, const SORT_ITEM &b) {
  return a.chunk == b.chunk && a.left == b.left;
}

void read_chunk(SORT_ITEM &item, const std::u16string &text, size_t depth) {
  const size_t from = depth * CHUNK_UNITS;
  item.chunk = 0;
  for (size_t i = from; i < from + CHUNK_UNITS; ++i)
    item.chunk = item.chunk << 16 | (i < text.size() ? uint64_t(text[i]) : 0);
  item.left = static_cast<uint32_t>(std::min(text.size() - from, CHUNK_UNITS + 1));
}

template <class RECORD>
void sort_items(std::vector<SORT_ITEM> &items, const std::vector<RECORD> &list) {
  struct RANGE {
    size_t begin, end, depth;
  };
  std::vector<RANGE> ranges{{0, items.size(), 0}};
  while (!ranges.empty()) {
    const RANGE r = ranges.back();
    ranges.pop_back();
    std::sort(items.begin() + r.begin, items.begin() + r.end, item_less);
    for (size_t i = r.begin, j; i < r.end; i = j) {
      for (j = i + 1; j < r.end && item_tie(items[i], items[j]); ++j) {
      }
      if (j - i < 2 || items[i].left <= CHUNK_UNITS) continue; // alone, or equal texts
      for (size_t k = i; k < j; ++k)
        read_chunk(items[k], list[items[k].position].text, r.depth + 1);
      ranges.push_back(RANGE{i, j, r.depth + 1});
    }
  }
}

// Moves list[begin, begin + items.size()) into the order of its stand-ins in place, following
// the cycles of the order, so sorting needs no second list.
template <class RECORD>
void apply_order(std::vector<RECORD> &list, size_t begin, std::vector<SORT_ITEM> &items) {
  constexpr uint32_t DONE = UINT32_MAX;
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].position == DONE) continue;
    RECORD held = std::move(list[begin + k]);
    size_t to = k;
    for (;;) {
      const size_t from = items[to].position;
      items[to].position = DONE;
      if (from == begin + k) {
        list[begin + to] = std::move(held);
        break;
      }
      list[begin + to] = std::move(list[from]);
      to = from - begin;
    }
  }
}

// The rank of each entry's key list among the distinct key lists of the list. Lists are
// told apart by identity first (entries made from the same key text share theirs), and
// equal lists made apart get the same rank.
std::vector<uint32_t> key_list_ranks(const ARRAYAAI &list) {
  std::unordered_map<const ARRAYSTR *, uint32_t> ids;
  std::vector<const ARRAYSTR *> distinct;
  std::vector<uint32_t> id_of(list.size());
  for (size_t p = 0; p < list.size(); ++p) {
    const ARRAYSTR *keys = &list[p].keys.list();
    if (p > 0 && keys == &list[p - 1].keys.list()) {
      id_of[p] = id_of[p - 1];
      continue;
    }
    auto [it, added] = ids.try_emplace(keys, static_cast<uint32_t>(distinct.size()));
    if (added) distinct.push_back(keys);
    id_of[p] = it->second;
  }
  std::vector<uint32_t> order(distinct.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&distinct](uint32_t a, uint32_t b) { return *distinct[a] < *distinct[b]; });
  std::vector<uint32_t> rank(distinct.size());
  uint32_t r = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && *distinct[order[i]] != *distinct[order[i - 1]]) ++r;
    rank[order[i]] = r;
  }
  for (uint32_t &id : id_of)
    id = rank[id];
  return id_of;
}

// Puts the records in ascending order of rank in place (an American flag sort): each record
// goes straight to the next free place of its rank, so the list is visited at one place per
// rank rather than at random, and no second list is needed. bounds gets where each rank's
// records begin, and the end.
template <class RECORD>
void group_by_rank(std::vector<RECORD> &list, std::vector<uint32_t> &ranks,
                   std::vector<size_t> &bounds) {
  const size_t count =
      ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + size_t(1);
  bounds.assign(count + 1, 0);
  for (uint32_t r : ranks)
    ++bounds[r + 1];
  std::partial_sum(bounds.begin(), bounds.end(), bounds.begin());
  std::vector<size_t> next(bounds.begin(), bounds.end() - 1);
  for (size_t b = 0; b < count; ++b) {
    while (next[b] < bounds[b + 1]) {
      const size_t i = next[b];
      const uint32_t r = ranks[i];
      if (r == b) {
        ++next[b];
        continue;
      }
      const size_t to = next[r]++;
      std::swap(list[i], list[to]);
      std::swap(ranks[i], ranks[to]);
    }
  }
}

// Sorts list[begin, end) by text in place: a group is small beside the list, so the moves
// stay near each other.
template <class RECORD>
void sort_range_by_text(std::vector<RECORD> &list, size_t begin, size_t end,
                        std::vector<SORT_ITEM> &items) {
  if (end - begin < 2) return;
  items.clear();
  for (size_t p = begin; p < end; ++p) {
    items.push_back(SORT_ITEM{0, static_cast<uint32_t>(p), 0});
    read_chunk(items.back(), list[p].text, 0);
  }
  sort_items(items, list);
  apply_order(list, begin, items);
}

// Sorts a list by rank (dense, from 0), then text.
template <class RECORD>
void sort_by_rank_and_text(std::vector<RECORD> &list, std::vector<uint32_t> ranks) {
  std::vector<size_t> bounds;
  group_by_rank(list, ranks, bounds);
  ranks = {};
  std::vector<SORT_ITEM> items;
  for (size_t b = 0; b + 1 < bounds.size(); ++b)
    sort_range_by_text(list, bounds[b], bounds[b + 1], items);
}

// Two entries that tie are the same entry twice (compressed next), so the order they end up
// in is of no consequence.
void sort_entries(DICTIONARY &dict) { sort_by_rank_and_text(dict.ai, key_list_ranks(dict.ai)); }

void compress_entries(DICTIONARY &dict) {
  dict.ai.erase(std::unique(dict.ai.begin(), dict.ai.end(), same_entry), dict.ai.end());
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

// Where a main-list entry counts, which depends on its key list alone.
struct MAIN_FIGURE {
  int group;      // 0 or TAUGHT
  int figure;     // WORDS, DIGIT, KANA or OTHER
  int32_t amount; // added to that figure
  bool complex;   // more than two keys
};

MAIN_FIGURE main_figure(const AAI &e, const GRAPH_QUERIES &q) {
  MAIN_FIGURE f{match_key_list(e, q.teach, false) ? TAUGHT : 0, OTHER, 1, e.key_count() > 2};
  if (match_key_list(e, q.word_class, true) || match_key_list(e, q.dms, false))
    f.figure = WORDS;
  else if (match_key_list(e, q.digit, false))
    f = MAIN_FIGURE{f.group, DIGIT, 4, f.complex};
  else if (match_key_list(e, q.kana, false))
    f = MAIN_FIGURE{f.group, KANA, 4, f.complex};
  return f;
}

void count_main_entry(const MAIN_FIGURE &f, int32_t *counts) {
  counts[f.group + f.figure] = wrap_add(counts[f.group + f.figure], f.amount);
  if (f.complex) counts[f.group + COMPLEXITY] = wrap_add(counts[f.group + COMPLEXITY], 1);
}

void count_random_entry(const AAI &e, const GRAPH_QUERIES &q, int32_t *counts) {
  int group = match_key_list(e, q.teach, false) ? TAUGHT : 0;
  counts[group + WORDS] = wrap_add(counts[group + WORDS], 6);
  counts[group + DIGIT] = wrap_add(counts[group + DIGIT], 14);
  counts[group + KANA] = wrap_add(counts[group + KANA], 12);
  counts[group + OTHER] = wrap_add(counts[group + OTHER], 5);
  if (e.key_count() > 2) counts[group + COMPLEXITY] = wrap_add(counts[group + COMPLEXITY], 3);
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

void calculate_graph(DICTIONARY &dict) {
  int32_t counts[12] = {};
  GRAPH_QUERIES queries;
  // The sorted list holds long runs of one shared key list: classify each run once.
  const AAI *previous = nullptr;
  MAIN_FIGURE figure{};
  for (const AAI &e : dict.ai) {
    if (!previous || !e.keys.same_as(previous->keys)) figure = main_figure(e, queries);
    previous = &e;
    count_main_entry(figure, counts);
  }
  for (const AAI &e : dict.ai_random)
    count_random_entry(e, queries, counts);
  counts[COMPLEXITY] = wrap_add(counts[COMPLEXITY],
                                2 * static_cast<int64_t>(dict.chain_count) + dict.response_count);
  scale_figures(counts);
  for (int group : {0, static_cast<int>(TAUGHT)}) {
    int32_t total = 0;
    for (int i = WORDS; i <= OTHER; ++i)
      total = wrap_add(total, counts[group + i]);
    counts[group + TOTAL] = total;
  }
  for (int i = 0; i < 12; ++i)
    dict.status_counts[i] = std::min(counts[i], 1500);
}

// The rank of each single event term among the distinct ones (0 for other records).
std::vector<uint32_t> event_term_ranks(const ARRAYRESIMP &list) {
  std::unordered_map<std::u16string_view, uint32_t> ids;
  std::vector<std::u16string_view> terms;
  std::vector<uint32_t> ranks(list.size(), 0);
  for (size_t p = 0; p < list.size(); ++p) {
    if (list[p].event_term_count != 1) continue;
    auto [it, added] = ids.try_emplace(list[p].event_term, static_cast<uint32_t>(terms.size()));
    if (added) terms.push_back(list[p].event_term);
    ranks[p] = it->second;
  }
  std::vector<uint32_t> order(terms.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&terms](uint32_t a, uint32_t b) { return terms[a] < terms[b]; });
  std::vector<uint32_t> rank_of(terms.size());
  for (size_t r = 0; r < order.size(); ++r)
    rank_of[order[r]] = static_cast<uint32_t>(r);
  for (size_t p = 0; p < list.size(); ++p)
    if (list[p].event_term_count == 1) ranks[p] = rank_of[ranks[p]];
  return ranks;
}

uint64_t response_group(const RESIMP &r, uint32_t term_rank) {
  uint64_t group = uint64_t(r.mouse_event ? 0 : 1) << 63;
  group |= uint64_t(static_cast<uint32_t>(r.event_term_count)) << 32;
  return group | (r.event_term_count == 1 ? term_rank : 0);
}

void sort_events(DICTIONARY &dict) {
  ARRAYRESIMP &list = dict.ev_list;
  std::vector<uint32_t> ranks = event_term_ranks(list);
  std::vector<uint64_t> groups(list.size());
  for (size_t p = 0; p < list.size(); ++p)
    groups[p] = response_group(list[p], ranks[p]);
  // Few distinct groups (about one per event term): each record's rank among them.
  std::vector<uint64_t> distinct = groups;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (size_t p = 0; p < list.size(); ++p)
    ranks[p] = static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), groups[p]) -
                                     distinct.begin());
  sort_by_rank_and_text(list, std::move(ranks));
}

void check_response_lists(DICTIONARY &dict) {
  check_conditions(dict, dict.ev_list);
  check_conditions(dict, dict.re_list);
  check_conditions(dict, dict.hl_list);
  check_conditions(dict, dict.tc_list);
}

struct STEP {
  const char *title;
  void (*run)(DICTIONARY &);
};

} // namespace

void process_loaded_dictionaries(DICTIONARY &dict) {
  static const STEP steps[] = {
      {">AI DICTIONARY SORT", sort_entries},      {">AI DICTIONARY COMPRESS", compress_entries},
      {">AI GRAPH CALCULATION", calculate_graph}, {">EVENT SORT", sort_events},
      {">HANTEI CHECK", check_response_lists},
  };
  log_line(u"");
  for (const STEP &step : steps) {
    log_line_bytes(step.title);
    uint32_t start = plat_tick();
    step.run(dict);
    log_elapsed(start);
  }
  // After the sorts: the indexes hold positions in the final order.
  build_dictionary_index(dict);
}
