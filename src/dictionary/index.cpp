#include "dictionary/index.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "dictionary/condition.h"
#include "dictionary/dictionary.h"
#include "text/trim.h"

namespace {

// Compares only address and length. Sorting a list or editing an entry in place changes neither,
// so such a change needs a rebuild to be noticed.
bool in_step(const INDEXED_LIST &indexed, const void *data, size_t size) {
  return indexed.built && indexed.data == data && indexed.size == size;
}

void mark_built(INDEXED_LIST &indexed, const void *data, size_t size) {
  indexed = INDEXED_LIST{data, size, true};
}

// Puts the distinct strings (with their position lists) in ascending order.
void sort_by_string(ARRAYSTR &strings, std::vector<POSITIONS> &where) {
  // Sorts numbers instead of the strings, so that one order can be applied to both arrays and
  // strings[i] still belongs to where[i] afterwards. The comparison reads the strings, so nothing
  // may be moved out before the sort is done.
  std::vector<uint32_t> order(strings.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&strings](uint32_t a, uint32_t b) { return strings[a] < strings[b]; });
  ARRAYSTR sorted_strings;
  std::vector<POSITIONS> sorted_where;
  sorted_strings.reserve(order.size());
  sorted_where.reserve(order.size());
  for (uint32_t i : order) {
    sorted_strings.push_back(std::move(strings[i]));
    sorted_where.push_back(std::move(where[i]));
  }
  strings = std::move(sorted_strings);
  where = std::move(sorted_where);
}

// The position of a string in an ascending list, or npos.
size_t find_string(const ARRAYSTR &strings, std::u16string_view s) {
  auto it = std::lower_bound(strings.begin(), strings.end(), s,
                             [](const std::u16string &a, std::u16string_view b) { return a < b; });
  return it != strings.end() && *it == s ? static_cast<size_t>(it - strings.begin())
                                         : std::u16string::npos;
}

template <class KEYS_OF> void build_keys(KEY_INDEX &index, size_t size, KEYS_OF keys_of) {
  // keys_of must return a reference into the list itself, because the address of the previous key
  // list and views of its keys are kept between rounds. Positions are visited in ascending order,
  // which leaves each position list ascending without a sort; the set intersection and the binary
  // searches by position depend on that.
  index.keys.clear();
  index.where.clear();
  // Views into the list's own keys: the list does not change while the index is built.
  std::unordered_map<std::u16string_view, uint32_t> ids;
  const SHARED_LIST *previous = nullptr;
  std::vector<uint32_t> previous_ids;
  for (size_t p = 0; p < size; ++p) {
    const SHARED_LIST &keys = keys_of(p);
    // A sorted list holds long runs of one shared key list: look its keys up once per run.
    if (!previous || !keys.same_as(*previous)) {
      previous_ids.clear();
      for (const std::u16string &key : keys) {
        // The ids are places in the unsorted key array. They lose their meaning at the final
        // sort_by_string, so they must not be used after it.
        auto [it, added] = ids.try_emplace(key, static_cast<uint32_t>(index.keys.size()));
        if (added) {
          index.keys.push_back(key);
          index.where.emplace_back();
        }
        previous_ids.push_back(it->second);
      }
      previous = &keys;
    }
    for (uint32_t id : previous_ids)
      index.where[id].push_back(static_cast<uint32_t>(p));
  }
  sort_by_string(index.keys, index.where);
}

// The keys of an ascending list that begin with q, as a range of positions in it.
std::pair<size_t, size_t> prefix_range(const ARRAYSTR &keys, const std::u16string &q) {
  // Keys sharing a prefix stand side by side in ascending order, and the first key not below q
  // starts the run. With "ab", "abc" and "b", the prefix "ab" gives the range 0 to 2, end
  // excluded. An empty prefix covers all keys.
  auto lo = std::lower_bound(keys.begin(), keys.end(), q);
  auto hi = lo;
  while (hi != keys.end() && hi->compare(0, q.size(), q) == 0)
    ++hi;
  return {static_cast<size_t>(lo - keys.begin()), static_cast<size_t>(hi - keys.begin())};
}

// The first index from i on whose position is at least p: a gallop, then a binary search.
size_t gallop_to(const POSITIONS &list, size_t i, uint32_t p) {
  if (i >= list.size() || list[i] >= p) return i;
  size_t below = i, step = 1; // list[below] < p
  while (below + step < list.size() && list[below + step] < p) {
    below += step;
    step *= 2;
  }
  const size_t end = std::min(below + step, list.size());
  return static_cast<size_t>(std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(below + 1),
                                              list.begin() + static_cast<std::ptrdiff_t>(end), p) -
                             list.begin());
}

// How many positions from i on follow each other without a gap. A position less its index
// never falls along an ascending list, so the run ends where it first grows.
size_t run_from(const POSITIONS &list, size_t i) {
  auto in_run = [&list, i](size_t x) { return size_t{list[x] - list[i]} == x - i; };
  size_t last = i, step = 1; // in_run(last)
  while (last + step < list.size() && in_run(last + step)) {
    last += step;
    step *= 2;
  }
  size_t lo = last + 1, hi = std::min(last + step, list.size());
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (in_run(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - i;
}

void append_runs(const POSITIONS &list, POSITION_RUNS &out) {
  for (size_t i = 0; i < list.size();) {
    const size_t length = run_from(list, i);
    out.push_back({list[i], static_cast<uint32_t>(length)});
    i += length;
  }
}

// The positions of the runs that the list holds too, as runs.
POSITION_RUNS intersect_runs(const POSITION_RUNS &runs, const POSITIONS &list) {
  POSITION_RUNS both;
  size_t j = 0;
  for (const POSITION_RUN &run : runs) {
    const uint64_t end = uint64_t{run.start} + run.length;
    for (j = gallop_to(list, j, run.start); j < list.size() && list[j] < end;) {
      const size_t length = std::min<uint64_t>(run_from(list, j), end - list[j]);
      both.push_back({list[j], static_cast<uint32_t>(length)});
      j += length;
    }
  }
  return both;
}

// Every query key must be held: start from the rarest and keep what the others hold too, run
// by run, so that the cost follows the runs rather than the entries.
void exact_runs(const KEY_INDEX &index, const ARRAYSTR &query, POSITION_RUNS &out) {
  out.clear();
  std::vector<const POSITIONS *> lists;
  for (const std::u16string &q : query) {
    size_t at = find_string(index.keys, q);
    if (at == std::u16string::npos) return;
    lists.push_back(&index.where[at]);
  }
  std::sort(lists.begin(), lists.end(),
            [](const POSITIONS *a, const POSITIONS *b) { return a->size() < b->size(); });
  append_runs(*lists[0], out);
  for (size_t i = 1; i < lists.size() && !out.empty(); ++i)
    out = intersect_runs(out, *lists[i]);
}

void lookup_exact(const KEY_INDEX &index, const ARRAYSTR &query, POSITIONS &out) {
  POSITION_RUNS runs;
  exact_runs(index, query, runs);
  for (const POSITION_RUN &run : runs)
    for (uint32_t p = run.start; p - run.start < run.length; ++p)
      out.push_back(p);
}

// Uses only the query item with the fewest positions. An entry that satisfies the whole query must
// be among them, so for several items the result may hold too much but misses nothing, and
// key_index_lookup reports it as inexact. The query must not be empty, or the starting SIZE_MAX
// would reach reserve.
void lookup_prefix(const KEY_INDEX &index, const ARRAYSTR &query, POSITIONS &out) {
  std::pair<size_t, size_t> best{0, 0};
  size_t best_total = SIZE_MAX;
  for (const std::u16string &q : query) {
    auto range = prefix_range(index.keys, q);
    size_t total = 0;
    for (size_t k = range.first; k < range.second; ++k)
      total += index.where[k].size();
    if (total < best_total) {
      best = range;
      best_total = total;
    }
  }
  out.reserve(best_total);
  for (size_t k = best.first; k < best.second; ++k)
    out.insert(out.end(), index.where[k].begin(), index.where[k].end());
  // One key's list is already in order. Several keys may hold the same entry, for instance one
  // with both "ab" and "abc", so their joined lists need sorting and thinning.
  if (best.second - best.first > 1) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
}

size_t first_on(const std::u16string &term) { return term.find(u"On"); }

// The words of a condition made only of plain words, "&" and "|", as the evaluation compares
// them (trimmed, lowered); false for any other condition. Without negation such a condition
// is false, whatever it joins, when none of its words occurs in the key.
bool plain_words(const RESIMP &entry, ARRAYSTR &words) {
  words.clear();
  for (const std::u16string &token : entry.condition) {
    if (token == u"&" || token == u"|") continue;
    // A separator marks a comparison, whose outcome does not depend on words found in the key.
    if (token.empty() || token.find(u'\u0001') != std::u16string::npos) return false;
    std::u16string word = token;
    trim_blanks(word);
    to_lower_ascii(word);
    if (word.empty()) return false; // occurs in every key
    words.push_back(std::move(word));
  }
  // Sorting and thinning lists the entry once under a word that its condition repeats.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return !words.empty();
}

// The id of s among the distinct strings, adding it (with an empty position list) if new.
uint32_t string_id(ARRAYSTR &strings, std::vector<POSITIONS> &where,
                   std::unordered_map<std::u16string, uint32_t> &ids, std::u16string_view s) {
  auto [it, added] = ids.try_emplace(std::u16string(s), static_cast<uint32_t>(strings.size()));
  if (added) {
    strings.emplace_back(s);
    where.emplace_back();
  }
  return it->second;
}

constexpr char16_t SEPARATOR = CONDITION_SEPARATOR;

std::u16string lowered(std::u16string_view s) {
  std::u16string out(s);
  to_lower_ascii(out);
  return out;
}

// The leading "w" keeps word keys apart from the "v" keys in the same map, and the separator stops
// the end of a term from running into the word. Term "OnBoot" with word "foo" gives "wOnBoot", the
// separator, then "foo".
std::u16string word_key(std::u16string_view term, std::u16string_view word) {
  std::u16string key = u"w";
  key.append(term).push_back(SEPARATOR);
  return key.append(word);
}

std::u16string value_key(std::u16string_view term, std::u16string_view left,
                         const std::u16string &value) {
  // The value goes through equality_key on both sides, when an entry is filed and when it is
  // looked up. The two must stay the same function, or equal values would miss each other.
  std::u16string key = u"v";
  key.append(term).push_back(SEPARATOR);
  key.append(left).push_back(SEPARATOR);
  return key.append(equality_key(value));
}

// What an entry of one event term is filed under (see EVENT_INDEX), or "" when it is not:
// a reference compared for equality is preferred to a word, and the term itself, which the
// key holds anyway, is no filter.
struct FILING {
  // left is set only for an entry filed under a reference value, and word_length is nonzero only
  // for one filed under a word. Bit n of references means that the condition tests "%ref" followed
  // by n.
  std::u16string key, left;
  uint32_t word_length = 0;
  uint32_t references = 0;
};

// A word as the evaluation compares it: trimmed; lowered by the caller.
std::u16string_view trimmed_view(std::u16string_view s) {
  while (!s.empty() && is_blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Folds only A to Z, as to_lower_ascii is used for the stored side; the second text must already
// be lowered.
bool same_lowered(std::u16string_view word, std::u16string_view lowered_text) {
  if (word.size() != lowered_text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = word[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    if (c != lowered_text[i]) return false;
  }
  return true;
}

// Views into the entry's tokens: a big ghost files a hundred thousand entries at each load.
bool file_entry(const RESIMP &entry, std::u16string_view term, std::u16string_view lowered_term,
                FILING &out) {
  // Picks one test that must hold for the whole condition to hold. For term "OnBoot", the tokens
  // "OnBoot", "%ref0" = "12" and "&" are filed under the value "12" of "%ref0". An entry with
  // neither a usable word nor an equality on a reference gets an empty key and stays unfiled.
  out = FILING{};
  std::u16string_view word, value_left, value_right;
  for (const std::u16string &token : entry.condition) {
    // With "|" a condition can hold although one of its tests fails, so no single test may rule
    // the entry out.
    if (token == u"|") return false;
    if (token == u"&" || token.empty()) continue;
    const size_t first = token.find(SEPARATOR);
    if (first == std::u16string::npos) {
      std::u16string_view w = trimmed_view(token);
      if (word.empty() && !w.empty() && !same_lowered(w, lowered_term)) word = w;
      continue;
    }
    const size_t second = token.find(SEPARATOR, first + 1);
    if (second == std::u16string::npos) continue; // the evaluation passes over it
    const std::u16string_view t(token);
    const std::u16string_view left = t.substr(0, first);
    const bool reference = is_reference_left(left);
    // Only references and the listed counters may be read once for all conditions. An entry that
    // tests another variable stays unfiled, so it is a candidate whenever its term occurs.
    if (!left.empty() && left[0] == u'%' && !reference && !is_counter_left(left)) return false;
    if (!reference) continue;
    out.references |= 1u << (left[4] - u'0');
    // Only "=" fixes the value to look up. Other operators still set the reference bit above but
    // give no key, and the first equality wins over later ones.
    if (t.substr(first + 1, second - first - 1) != u"=" || !value_left.empty()) continue;
    value_left = left;
    value_right = t.substr(second + 1);
    // Two quotes stand for an empty value, as they do in the condition check.
    if (value_right == u"\"\"") value_right = {};
  }
  if (!value_left.empty()) {
    out.left = value_left;
    out.key = value_key(term, value_left, lowered(value_right));
  } else if (!word.empty()) {
    out.word_length = static_cast<uint32_t>(word.size());
    out.key = word_key(term, lowered(word));
  }
  return !out.key.empty();
}

void add_distinct(std::vector<uint32_t> &values, uint32_t v) {
  if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
}

void file_term_entries(EVENT_INDEX &index, const ARRAYRESIMP &list) {
  // Runs after the terms are sorted, because unfiled is parallel to terms and uses the same
  // numbers. Each entry of a term ends up either in unfiled or under exactly one key in filed.
  index.unfiled.assign(index.terms.size(), POSITIONS{});
  FILING filing;
  for (size_t t = 0; t < index.terms.size(); ++t) {
    const std::u16string lowered_term = lowered(index.terms[t]);
    for (uint32_t p : index.where[t]) {
      if (!file_entry(list[p], index.terms[t], lowered_term, filing)) {
        index.unfiled[t].push_back(p);
        continue;
      }
      index.filed[filing.key].push_back(p);
      // Gathers which references, left sides and word lengths occur at all, so a lookup can limit
      // itself to keys that may exist.
      index.filed_references |= filing.references;
      if (filing.word_length) add_distinct(index.filed_word_lengths, filing.word_length);
      if (!filing.left.empty() && std::find(index.filed_lefts.begin(), index.filed_lefts.end(),
                                            filing.left) == index.filed_lefts.end())
        index.filed_lefts.push_back(filing.left);
    }
  }
}

// The position lists of the filed entries of a term whose tests hold for the key.
void filed_hits(const EVENT_INDEX &index, const std::u16string &term, std::u16string_view haystack,
                const LEFT_VALUE &left_value, std::vector<const POSITIONS *> &hits) {
  // Collects pointers into the index, which stay good only while it is unchanged. left_value has
  // to return lowered text, since the filed values were lowered; the haystack must be trimmed and
  // lowered for the same reason.
  auto look = [&](const std::u16string &key) {
    auto it = index.filed.find(key);
    if (it != index.filed.end()) hits.push_back(&it->second);
  };
  for (const std::u16string &left : index.filed_lefts)
    look(value_key(term, left, left_value(left)));
  // Tries each stretch of the haystack that has the length of some filed word. For "abcd" and
  // length 3 these are "abc" and "bcd"; a word longer than the haystack is never tried.
  for (uint32_t length : index.filed_word_lengths)
    for (size_t from = 0; from + length <= haystack.size(); ++from)
      look(word_key(term, haystack.substr(from, length)));
}

// Packs the first two code units into one number, with 0 as the second for a single unit: "ab"
// gives 0x00610062 and "a" gives 0x00610000. The text must not be empty.
uint32_t start_of(std::u16string_view text) {
  return static_cast<uint32_t>(text[0]) << 16 | (text.size() > 1 ? text[1] : 0);
}

void list_text(TEXT_STARTS &starts, std::u16string_view text, uint32_t item) {
  // An empty text is not listed, so lookups by text never return its entry.
  if (text.empty()) return;
  TEXTS_AT_START &at = starts[start_of(text)];
  (text.size() <= 2 ? at.whole : at.longer).push_back(item);
}

// Calls found(item) for each item listed under a place of the sentence whose text, given by
// text_of(item), stands there.
template <class TEXT_OF, class FOUND>
void find_texts(const TEXT_STARTS &starts, std::u16string_view sentence, TEXT_OF text_of,
                FOUND found) {
  // Each place is tried with one unit and with two, because a text of one unit is filed under a
  // different start than a longer one. Texts of up to two units are settled by the start alone;
  // longer ones are compared in full. An item is reported for each place where it stands, so
  // callers must remove repeats.
  if (starts.empty()) return;
  auto visit = [&](uint32_t start, size_t at) {
    auto it = starts.find(start);
    if (it == starts.end()) return;
    for (uint32_t item : it->second.whole)
      found(item);
    for (uint32_t item : it->second.longer) {
      std::u16string_view text = text_of(item);
      if (sentence.substr(at, text.size()) == text) found(item);
    }
  };
  for (size_t at = 0; at < sentence.size(); ++at) {
    visit(static_cast<uint32_t>(sentence[at]) << 16, at);
    if (at + 1 < sentence.size()) visit(start_of(sentence.substr(at, 2)), at);
  }
}

void sort_unique(POSITIONS &positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

void build_text_index(TEXT_INDEX &index, const ARRAYAAI &list) {
  index = TEXT_INDEX{};
  for (size_t p = 0; p < list.size(); ++p)
    list_text(index.starts, list[p].text, static_cast<uint32_t>(p));
  mark_built(index.list, list.data(), list.size());
}

// Item 4p + 2h + t of the chain index, as the lookup marks it.
uint32_t chain_item(size_t p, int half, int by_other_text) {
  return static_cast<uint32_t>(4 * p + 2 * static_cast<size_t>(half) +
                               static_cast<size_t>(by_other_text));
}

std::u16string_view chain_item_text(const ARRAYCHAIN &chains, uint32_t item) {
  const CHAIN &chain = chains[item / 4];
  if (item % 2 == 0) return chain.cue;
  return item / 2 % 2 == 0 ? chain.second.text : chain.first.text;
}

// One (start, longer than the start, item) for each text a key's table lists.
struct LISTED_TEXT {
  uint32_t start;
  bool longer;
  uint32_t item;
  auto operator<=>(const LISTED_TEXT &) const = default;
};

void append_listed(std::vector<LISTED_TEXT> &listed, std::u16string_view text, uint32_t item) {
  if (!text.empty()) listed.push_back({start_of(text), text.size() > 2, item});
}

TEXT_TABLE text_table(std::vector<LISTED_TEXT> &listed) {
  std::sort(listed.begin(), listed.end());
  TEXT_TABLE table;
  table.items.reserve(listed.size());
  for (const LISTED_TEXT &text : listed) {
    if (table.starts.empty() || table.starts.back() != text.start) {
      table.starts.push_back(text.start);
      table.begin.push_back(static_cast<uint32_t>(table.items.size()));
      table.longer_from.push_back(static_cast<uint32_t>(table.items.size()));
    }
    if (!text.longer) table.longer_from.back() = static_cast<uint32_t>(table.items.size() + 1);
    table.items.push_back(text.item);
  }
  table.begin.push_back(static_cast<uint32_t>(table.items.size()));
  return table;
}

void build_chain_text_index(CHAIN_TEXT_INDEX &index, const ARRAYCHAIN &chains) {
  index = CHAIN_TEXT_INDEX{};
  if (chains.size() > UINT32_MAX / 4) return; // items would not fit: lookups scan
  // Views into the chains' own keys: the list does not change while the index is built.
  std::unordered_map<std::u16string_view, uint32_t> ids;
  std::vector<std::vector<LISTED_TEXT>> listed;
  for (size_t p = 0; p < chains.size(); ++p) {
    const CHAIN &chain = chains[p];
    for (int half = 0; half < 2; ++half) {
      const AAI &own = half == 0 ? chain.first : chain.second;
      const AAI &other = half == 0 ? chain.second : chain.first;
      for (const std::u16string &key : own.keys) {
        auto [it, added] = ids.try_emplace(key, static_cast<uint32_t>(index.keys.size()));
        if (added) {
          index.keys.push_back(key);
          listed.emplace_back();
        }
        append_listed(listed[it->second], chain.cue, chain_item(p, half, 0));
        append_listed(listed[it->second], other.text, chain_item(p, half, 1));
      }
    }
  }
  std::vector<uint32_t> order(index.keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&index](uint32_t a, uint32_t b) { return index.keys[a] < index.keys[b]; });
  ARRAYSTR keys;
  for (uint32_t id : order) {
    keys.push_back(std::move(index.keys[id]));
    index.tables.push_back(text_table(listed[id]));
    std::vector<LISTED_TEXT>().swap(listed[id]);
  }
  index.keys = std::move(keys);
  mark_built(index.list, chains.data(), chains.size());
}

// The places of the sentence by the starts that stand there, (start << 32 | place) ascending:
// a start that stands at several places is looked up once.
std::vector<uint64_t> starts_in(std::u16string_view sentence) {
  std::vector<uint64_t> places;
  places.reserve(2 * sentence.size());
  for (size_t at = 0; at < sentence.size(); ++at) {
    places.push_back(uint64_t{start_of(sentence.substr(at, 1))} << 32 | at);
    if (at + 1 < sentence.size())
      places.push_back(uint64_t{start_of(sentence.substr(at, 2))} << 32 | at);
  }
  std::sort(places.begin(), places.end());
  return places;
}

// Calls found(item) for each item of the table whose text stands at a place of the sentence.
// Sorting the starts of a sentence costs about log2 of its length passes over it, searching
// it for a text one pass: a table of fewer texts than that (a small ghost, a sentence grown
// long by slots filled on at the nesting limit) has each text searched for instead.
template <class TEXT_OF, class FOUND>
void find_table_texts(const TEXT_TABLE &table, std::u16string_view sentence, TEXT_OF text_of,
                      SETTLED_SEARCHES *searches, FOUND found) {
  if (table.items.size() <= static_cast<size_t>(std::bit_width(sentence.size()))) {
    for (uint32_t item : table.items) {
      const std::u16string_view text = text_of(item);
      if (searches ? searches->occurs(sentence, text)
                   : sentence.find(text) != std::u16string_view::npos)
        found(item);
    }
    return;
  }
  const std::vector<uint64_t> places = starts_in(sentence);
  size_t at_start = 0;
  for (size_t i = 0; i < places.size();) {
    const uint32_t start = static_cast<uint32_t>(places[i] >> 32);
    size_t end = i + 1;
    while (end < places.size() && places[end] >> 32 == start)
      ++end;
    at_start = gallop_to(table.starts, at_start, start);
    if (at_start == table.starts.size()) return;
    if (table.starts[at_start] == start) {
      const uint32_t *items = table.items.data();
      for (uint32_t k = table.begin[at_start]; k < table.longer_from[at_start]; ++k)
        found(items[k]);
      for (uint32_t k = table.longer_from[at_start]; k < table.begin[at_start + 1]; ++k) {
        const std::u16string_view text = text_of(items[k]);
        for (size_t place = i; place < end; ++place)
          if (sentence.substr(static_cast<uint32_t>(places[place]), text.size()) == text) {
            found(items[k]);
            break;
          }
      }
    }
    i = end;
  }
}

} // namespace

bool text_index_lookup(const TEXT_INDEX &index, const ARRAYAAI &list,
                       const std::u16string &sentence, POSITIONS &out) {
  out.clear();
  // The index stores positions and not texts, and the longer texts are read from the list during
  // the search. A list that has changed must therefore be refused before anything is looked up.
  if (!in_step(index.list, list.data(), list.size())) return false;
  find_texts(
      index.starts, sentence,
      [&list](uint32_t p) -> std::u16string_view { return list[p].text; },
      [&out](uint32_t p) { out.push_back(p); });
  sort_unique(out);
  return true;
}

bool chain_text_lookup(const CHAIN_TEXT_INDEX &index, const ARRAYCHAIN &chains,
                       const std::u16string &key, const std::u16string &sentence,
                       POSITION_SET &firsts, POSITION_SET &seconds,
                       SETTLED_SEARCHES *searches) {
  firsts.clear(chains.size());
  seconds.clear(chains.size());
  if (!in_step(index.list, chains.data(), chains.size())) return false;
  const size_t at = find_string(index.keys, key);
  if (at == std::u16string::npos) return true;
  // Many chains are found, several times over: marked, each counts once.
  find_table_texts(
      index.tables[at], sentence,
      [&chains](uint32_t item) { return chain_item_text(chains, item); }, searches,
      [&firsts, &seconds](uint32_t item) {
        (item / 2 % 2 == 0 ? firsts : seconds).mark(item / 4);
      });
  return true;
}

bool SETTLED_SEARCHES::occurs(std::u16string_view sentence, std::u16string_view text) {
  constexpr size_t FOUND = std::u16string_view::npos;
  size_t &from = resume_at.try_emplace(text.data(), 0).first->second;
  if (from == FOUND) return true;
  const size_t at = sentence.find(text, from);
  // An occurrence that starts before this ends in the settled part, and stays.
  const size_t settled_starts = settled >= text.size() ? settled - text.size() + 1 : 0;
  if (at < settled_starts) {
    from = FOUND;
    return true;
  }
  from = std::max(from, settled_starts);
  return at != std::u16string_view::npos;
}

// The leading sign keeps numbers and texts apart: digits "12" give "#12", while the text "#12"
// gives "=#12". The argument has to be lowered already.
std::u16string equality_key(const std::u16string &lowered) {
  // Two texts of digits compare as numbers, any other pair as texts.
  return is_digits(lowered) ? u"#" + int_text(text_to_int(lowered)) : u"=" + lowered;
}

void build_key_index(KEY_INDEX &index, const ARRAYAAI &list) {
  build_keys(index, list.size(), [&list](size_t p) -> const SHARED_LIST & { return list[p].keys; });
  mark_built(index.list, list.data(), list.size());
}

void build_event_index(EVENT_INDEX &index, const ARRAYRESIMP &list) {
  // Each entry goes to one of three places: under its term if it has exactly one, under its words
  // if it has no term and only plain words, or into others, which each lookup returns. An entry
  // that fits neither of the first two must go to others, or it could never be found.
  index = EVENT_INDEX{};
  std::unordered_map<std::u16string, uint32_t> term_ids;
  ARRAYSTR words;
  // Words are many and mostly distinct: sorted once as (word, position) pairs rather than
  // looked up one by one.
  std::vector<std::pair<std::u16string, uint32_t>> word_positions;
  // The list size stands for "no entry without mouse_event seen yet"; the first such entry sets
  // the real limit. This expects the mouse entries at the front of the list, because a mouse
  // lookup cuts everything from mouse_end on.
  index.mouse_end = static_cast<uint32_t>(list.size());
  // The sorted \ev list holds the entries of one event term side by side: look each run's
  // term up once.
  std::u16string_view last_term;
  uint32_t last_term_id = 0;
  for (size_t p = 0; p < list.size(); ++p) {
    const RESIMP &entry = list[p];
    const uint32_t at = static_cast<uint32_t>(p);
    if (!entry.mouse_event && index.mouse_end == list.size()) index.mouse_end = at;
    if (entry.event_term_count == 1) {
      if (last_term.empty() || entry.event_term != last_term) {
        last_term = entry.event_term;
        last_term_id = string_id(index.terms, index.where, term_ids, last_term);
      }
      index.where[last_term_id].push_back(at);
    } else if (entry.event_term_count == 0 && plain_words(entry, words)) {
      for (std::u16string &word : words)
        word_positions.emplace_back(std::move(word), at);
    } else {
      index.others.push_back(at);
    }
  }
  // Terms must be in their final order before file_term_entries numbers its lists by them. The ids
  // in term_ids belong to the order before this sort and are not used again.
  sort_by_string(index.terms, index.where);
  file_term_entries(index, list);
  // Sorting the pairs brings equal words together with their positions ascending, so the loop
  // below only compares with the last word added and its position lists need no sort of their own.
  std::sort(word_positions.begin(), word_positions.end());
  for (auto &[word, at] : word_positions) {
    if (index.words.empty() || index.words.back() != word) {
      index.words.push_back(std::move(word));
      index.word_where.emplace_back();
    }
    index.word_where.back().push_back(at);
  }
  for (const std::u16string &term : index.terms) {
    size_t at = first_on(term);
    if (at == std::u16string::npos) continue; // an event term holds "On" by its definition
    // Keeps only where "On" begins in a term and how long the term is: "OnBoot" gives (0, 6).
    // Terms of the same shape share one pair, so a lookup tries a few shapes instead of each term.
    index.anchors.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(term.size()));
  }
  std::sort(index.anchors.begin(), index.anchors.end());
  index.anchors.erase(std::unique(index.anchors.begin(), index.anchors.end()), index.anchors.end());
  for (const std::u16string &word : index.words)
    index.word_lengths.push_back(static_cast<uint32_t>(word.size()));
  std::sort(index.word_lengths.begin(), index.word_lengths.end());
  index.word_lengths.erase(std::unique(index.word_lengths.begin(), index.word_lengths.end()),
                           index.word_lengths.end());
  mark_built(index.list, list.data(), list.size());
}

bool key_index_lookup(const KEY_INDEX &index, const void *data, size_t size, const ARRAYSTR &query,
                      bool prefix, POSITIONS &out, bool *exactly) {
  out.clear();
  if (!in_step(index.list, data, size)) return false;
  // In prefix mode one key of an entry may answer several query items, which the range of one
  // item cannot tell.
  if (exactly) *exactly = !prefix || query.size() <= 1;
  // An empty query asks for nothing, so every entry meets it and all positions are returned.
  if (query.empty()) {
    out.resize(size);
    std::iota(out.begin(), out.end(), 0);
  } else if (prefix) {
    lookup_prefix(index, query, out);
  } else {
    lookup_exact(index, query, out);
  }
  return true;
}

bool key_index_runs(const KEY_INDEX &index, const void *data, size_t size, const ARRAYSTR &query,
                    bool prefix, POSITION_RUNS &out) {
  out.clear();
  if (prefix || query.empty() || !in_step(index.list, data, size)) return false;
  exact_runs(index, query, out);
  return true;
}

const POSITIONS *key_index_positions(const KEY_INDEX &index, const void *data, size_t size,
                                     const ARRAYSTR &query, bool prefix) {
  // Spares copying the positions in the simplest case, one exact key. A null result means this way
  // cannot answer and says nothing about matches, while a pointer to the empty list means that no
  // entry holds the key. The pointer is good until the index changes.
  static const POSITIONS none;
  if (prefix || query.size() != 1 || !in_step(index.list, data, size)) return nullptr;
  size_t at = find_string(index.keys, query[0]);
  return at == std::u16string::npos ? &none : &index.where[at];
}

bool event_index_lookup(const EVENT_INDEX &index, const ARRAYRESIMP &list,
                        const std::u16string &key, bool mouse_key, POSITIONS &out,
                        const LEFT_VALUE *left_value) {
  out.clear();
  if (!in_step(index.list, list.data(), list.size())) return false;
  // A term occurs in the key where its first "On" meets one of the key's.
  std::vector<uint32_t> found;
  const std::u16string_view k(key);
  for (size_t on = k.find(u"On"); on != std::u16string_view::npos; on = k.find(u"On", on + 1)) {
    for (auto [offset, length] : index.anchors) {
      // The first test keeps on - offset from going below zero, and the second keeps the stretch
      // inside the key. In "xOnBoot" the "On" is at 1, so the pair (0, 6) picks the stretch from 1
      // to 6, "OnBoot".
      if (offset > on || on - offset + length > k.size()) continue;
      size_t at = find_string(index.terms, k.substr(on - offset, length));
      if (at != std::u16string::npos) found.push_back(static_cast<uint32_t>(at));
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The words that occur in the key as the evaluation reads it.
  std::vector<uint32_t> found_words;
  // Terms were matched against the key as given, while words are stored trimmed and lowered and so
  // need a key treated in the same way.
  std::u16string haystack = key;
  trim_blanks(haystack);
  to_lower_ascii(haystack);
  const std::u16string_view h(haystack);
  if (!index.words.empty()) {
    for (uint32_t length : index.word_lengths) {
      for (size_t from = 0; from + length <= h.size(); ++from) {
        size_t at = find_string(index.words, h.substr(from, length));
        if (at != std::u16string::npos) found_words.push_back(static_cast<uint32_t>(at));
      }
    }
    std::sort(found_words.begin(), found_words.end());
    found_words.erase(std::unique(found_words.begin(), found_words.end()), found_words.end());
  }
  const uint32_t end = mouse_key ? index.mouse_end : static_cast<uint32_t>(list.size());
  size_t lists_appended = 0;
  auto append_below_end = [&out, end, &lists_appended](const POSITIONS &positions) {
    // Positions are ascending, so everything from end on can be cut off in one step. Lists with
    // nothing below end are not counted, which lets more lookups skip the final sort.
    auto stop = std::lower_bound(positions.begin(), positions.end(), end);
    if (stop == positions.begin()) return;
    out.insert(out.end(), positions.begin(), stop);
    ++lists_appended;
  };
  append_below_end(index.others);
  std::vector<const POSITIONS *> hits;
  for (uint32_t term : found) {
    // Without a way to read left sides, no filed test can be checked, so all entries of the term
    // are candidates. With one, the unfiled entries always join and the filed ones only when their
    // test holds.
    if (!left_value) {
      append_below_end(index.where[term]);
      continue;
    }
    append_below_end(index.unfiled[term]);
    filed_hits(index, index.terms[term], h, *left_value, hits);
  }
  // A word occurring twice in the key finds its entries twice.
  std::sort(hits.begin(), hits.end());
  // The order of the pointers has no meaning; the sort only brings equal ones together.
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  for (const POSITIONS *positions : hits)
    append_below_end(*positions);
  for (uint32_t word : found_words)
    append_below_end(index.word_where[word]);
  if (lists_appended <= 1) return true; // one ascending list alone is in order
  // Only entries listed under words can appear twice here, since any other entry stands in a
  // single list. That is why the thinning is tied to found_words.
  std::sort(out.begin(), out.end());
  // An entry of several words is listed under each that occurs.
  if (!found_words.empty()) out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

const EVENT_INDEX *event_index_of(const DICTIONARY &dict, const ARRAYRESIMP &list) {
  const DICTIONARY_INDEX &index = dict.index;
  // Lists are told apart by address, not by content, so a copy of one of them gets a null pointer.
  if (&list == &dict.ev_list) return &index.ev;
  if (&list == &dict.re_list) return &index.re;
  if (&list == &dict.hl_list) return &index.hl;
  if (&list == &dict.id_list) return &index.id;
  if (&list == &dict.tc_list) return &index.tc;
  return nullptr;
}

void build_dictionary_index(DICTIONARY &dict) {
  // Without shortcuts no index answers, so every lookup scans its whole list.
  if (!dict.shortcuts) return clear_dictionary_index(dict);
  DICTIONARY_INDEX &index = dict.index;
  build_key_index(index.ai, dict.ai);
  build_key_index(index.ai_random, dict.ai_random);
  const ARRAYCHAIN &chains = dict.chains;
  build_keys(index.chain_first, chains.size(),
             [&chains](size_t p) -> const SHARED_LIST & { return chains[p].first.keys; });
  mark_built(index.chain_first.list, chains.data(), chains.size());
  build_keys(index.chain_second, chains.size(),
             [&chains](size_t p) -> const SHARED_LIST & { return chains[p].second.keys; });
  mark_built(index.chain_second.list, chains.data(), chains.size());
  build_text_index(index.ai_texts, dict.ai);
  build_chain_text_index(index.chain_texts, chains);
  build_event_index(index.re, dict.re_list);
  build_event_index(index.hl, dict.hl_list);
  build_event_index(index.ev, dict.ev_list);
  build_event_index(index.id, dict.id_list);
  build_event_index(index.tc, dict.tc_list);
}

void clear_dictionary_index(DICTIONARY &dict) { dict.index = DICTIONARY_INDEX{}; }

void set_shortcuts(DICTIONARY &dict, bool on) {
  dict.shortcuts = on;
  build_dictionary_index(dict);
}

void append_ai_entry(DICTIONARY &dict, AAI entry) {
  KEY_INDEX &index = dict.index.ai;
  TEXT_INDEX &texts = dict.index.ai_texts;
  // Both checks have to come before push_back, which changes the size and may move the storage.
  // The two indexes are checked separately, as one may be current when the other is not.
  const bool was_in_step = in_step(index.list, dict.ai.data(), dict.ai.size());
  const bool texts_in_step = in_step(texts.list, dict.ai.data(), dict.ai.size());
  dict.ai.push_back(std::move(entry));
  const uint32_t p = static_cast<uint32_t>(dict.ai.size() - 1);
  if (texts_in_step) {
    list_text(texts.starts, dict.ai.back().text, p);
    mark_built(texts.list, dict.ai.data(), dict.ai.size());
  }
  // An index that had already fallen behind is left without a new stamp. Stamping it would make
  // lookups accept an index that lacks earlier entries.
  if (!was_in_step) return;
  for (const std::u16string &key : dict.ai.back().keys) {
    auto it = std::lower_bound(index.keys.begin(), index.keys.end(), key);
    // Taken as a number before the insertion, which invalidates the iterator. A new key and its
    // empty position list go in at the same place, so the two arrays stay parallel.
    size_t at = static_cast<size_t>(it - index.keys.begin());
    if (it == index.keys.end() || *it != key) {
      index.keys.insert(it, key);
      index.where.insert(index.where.begin() + static_cast<std::ptrdiff_t>(at), POSITIONS{});
    }
    // The new entry has the highest position in the list, so adding it at the end keeps the order
    // ascending.
    index.where[at].push_back(p);
  }
  mark_built(index.list, dict.ai.data(), dict.ai.size());
}

namespace {

template <typename LIST>
void rebind(INDEXED_LIST &indexed, const LIST &original, const LIST &copy) {
  // The copied index still carries the stamp of the original's storage, so it is tested against
  // the original. Positions are plain numbers and hold for the copy as well; only the stamp has to
  // change. An index that was behind becomes unbuilt.
  if (in_step(indexed, original.data(), original.size()))
    mark_built(indexed, copy.data(), copy.size());
  else
    indexed = INDEXED_LIST{};
}

void rebind_index(DICTIONARY &copy, const DICTIONARY &original) {
  DICTIONARY_INDEX &index = copy.index;
  rebind(index.ai.list, original.ai, copy.ai);
  rebind(index.ai_random.list, original.ai_random, copy.ai_random);
  rebind(index.chain_first.list, original.chains, copy.chains);
  rebind(index.chain_second.list, original.chains, copy.chains);
  rebind(index.ai_texts.list, original.ai, copy.ai);
  rebind(index.chain_texts.list, original.chains, copy.chains);
  rebind(index.re.list, original.re_list, copy.re_list);
  rebind(index.hl.list, original.hl_list, copy.hl_list);
  rebind(index.ev.list, original.ev_list, copy.ev_list);
  rebind(index.id.list, original.id_list, copy.id_list);
  rebind(index.tc.list, original.tc_list, copy.tc_list);
}

} // namespace

DICTIONARY::DICTIONARY(const DICTIONARY &other)
    : DICTIONARY_LISTS(other), shortcuts(other.shortcuts), index(other.index),
      diagnostics(other.diagnostics) {
  rebind_index(*this, other);
}

DICTIONARY &DICTIONARY::operator=(const DICTIONARY &other) {
  if (this == &other) return *this;
  DICTIONARY_LISTS::operator=(other);
  shortcuts = other.shortcuts;
  index = other.index;
  diagnostics = other.diagnostics;
  rebind_index(*this, other);
  return *this;
}
