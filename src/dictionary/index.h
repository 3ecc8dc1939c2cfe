// index: where dictionary entries stand in their lists, by key and by event term.
// Built after every load and appended to when a word is taught. A lookup yields, in list
// order, every position whose entry can answer; callers still apply the full test to each, so
// results and their order are those of a scan over the whole list.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dictionary/records.h"

struct DICTIONARY;

using POSITIONS = std::vector<uint32_t>;

// Positions of a list as a bit each, with their count in all and in each block of
// BLOCK_WORDS words: marked in any order and as often as wanted, read back in list order, and
// by rank without counting the bits of every block before it.
struct POSITION_SET {
  static constexpr size_t BLOCK_WORDS = 64;
  std::vector<uint64_t> words;
  std::vector<uint32_t> block_counts;
  size_t count = 0;
  void clear(size_t list_size) {
    words.assign((list_size + 63) / 64, 0);
    block_counts.assign((words.size() + BLOCK_WORDS - 1) / BLOCK_WORDS, 0);
    count = 0;
  }
  void mark(uint32_t p) {
    uint64_t &word = words[p / 64];
    const uint64_t bit = uint64_t{1} << (p % 64);
    const bool added = (word & bit) == 0;
    word |= bit;
    count += added;
    block_counts[p / 64 / BLOCK_WORDS] += added;
  }
  bool holds(uint32_t p) const { return words[p / 64] >> (p % 64) & 1; }
};

// Consecutive positions, from start: a sorted list keeps the entries of one key list side by
// side, so the positions of a key come in long runs.
struct POSITION_RUN {
  uint32_t start = 0, length = 0;
};
using POSITION_RUNS = std::vector<POSITION_RUN>;

// An index answers only for the list it was built for, as long as that list has not changed
// behind its back (its storage and length are what the index saw); otherwise callers scan.
struct INDEXED_LIST {
  const void *data = nullptr;
  size_t size = 0;
  bool built = false;
};

// For each distinct key of an AAI list, the positions of the entries holding it.
struct KEY_INDEX {
  ARRAYSTR keys;                // distinct keys, ascending
  std::vector<POSITIONS> where; // for each key, ascending positions
  INDEXED_LIST list;
};

// For a response list: the entries with exactly one event term, by that term; the entries
// whose condition joins plain words by "&" and "|" only, by each of their words (such a
// condition holds only when one of its words occurs in the key); and the others.
struct EVENT_INDEX {
  ARRAYSTR terms;               // distinct single event terms, ascending
  std::vector<POSITIONS> where; // for each term, ascending positions
  // Distinct (offset of the first "On", length) of the terms: where a term can stand in a key
  // around each "On" the key holds.
  std::vector<std::pair<uint32_t, uint32_t>> anchors;
  ARRAYSTR words;                     // distinct words, trimmed and lowered, ascending
  std::vector<POSITIONS> word_where;  // for each word, ascending positions
  std::vector<uint32_t> word_lengths; // distinct lengths of the words
  POSITIONS others;                   // every other entry, ascending
  uint32_t mouse_end = 0;             // the first entry without a mouse event term
  // Entries of one event term whose condition joins its tests by "&" only hold only when
  // each test does: such an entry with a reference compared for equality, or with a plain
  // word, is filed under that test ("w" term SEP word, or "v" term SEP left SEP value key),
  // provided its other tests read nothing but references, the engine's counters and values
  // of the engine that change nothing as they are read (is_state_left): skipping them where
  // the filed test fails changes nothing. The other entries of each term are in unfiled.
  std::vector<POSITIONS> unfiled;                      // for each term, ascending
  std::unordered_map<std::u16string, POSITIONS> filed; // ascending positions
  ARRAYSTR filed_lefts;                                // distinct left sides filed under
  std::vector<uint32_t> filed_word_lengths;            // distinct lengths of filed words
  uint32_t filed_references = 0;                       // bit n: a filed entry reads "%refn"
  ARRAYSTR filed_states; // distinct values of the engine that filed entries read
  INDEXED_LIST list;
};

// A comparison's left side as the evaluation reads it (A to Z lowered), for a lookup that may
// use the filed entries.
using LEFT_VALUE = std::function<std::u16string(const std::u16string &left)>;
// What an equality compares: two values are equal exactly when their keys are.
std::u16string equality_key(const std::u16string &lowered);

// Texts by their first two code units (a text of one unit by that unit alone): the texts
// that occur in a sentence are among those listed under the places of the sentence. Empty
// texts, which no search finds, are not listed.
struct TEXTS_AT_START {
  POSITIONS whole;  // texts of no more units than the start: found wherever it stands
  POSITIONS longer; // the others, compared where it stands
};
using TEXT_STARTS = std::unordered_map<uint32_t, TEXTS_AT_START>;

// The main list's entries by their texts.
struct TEXT_INDEX {
  TEXT_STARTS starts; // ascending positions
  INDEXED_LIST list;
};

// Texts by their starts, as TEXT_STARTS keeps them, in flat arrays for a list that never
// changes: the distinct starts ascending, and the items of starts[i] in items[begin[i],
// begin[i + 1]), those from longer_from[i] on being the texts longer than the start.
struct TEXT_TABLE {
  std::vector<uint32_t> starts, begin, longer_from;
  POSITIONS items;
};

// For each key of a chain half, the texts that make the half answer, the cue and the other
// half's text, by their starts. Item 4p + 2h + t is chain p's half h (0 the first, 1 the
// second), answered by the cue (t = 0) or by the other half's text (t = 1).
struct CHAIN_TEXT_INDEX {
  ARRAYSTR keys;                  // ascending
  std::vector<TEXT_TABLE> tables; // for each key
  INDEXED_LIST list;
};

// Searches of one sentence for texts while its part before settled stays as it is (settled
// never moves back): what a search found wholly there holds for good, and where it found
// nothing it need not look again, so the next search for the same text goes on from where the
// settled part may still hold it. A text is told by where it is stored, which must not move
// while the searches are kept.
struct SETTLED_SEARCHES {
  size_t settled = 0;
  std::unordered_map<const char16_t *, size_t> resume_at; // npos: found in the settled part
  bool occurs(std::u16string_view sentence, std::u16string_view text);
};

struct DICTIONARY_INDEX {
  KEY_INDEX ai, ai_random;
  KEY_INDEX chain_first, chain_second; // the two halves of the chain list
  TEXT_INDEX ai_texts;
  CHAIN_TEXT_INDEX chain_texts; // what makes a chain half answer
  EVENT_INDEX re, hl, ev, id, tc;
};

void build_dictionary_index(DICTIONARY &dict);
// The main list's entries by their texts, built at its first use rather than at each load:
// a ghost is loaded at every start, and only "GET Word" asks for them.
const TEXT_INDEX &text_index_of(DICTIONARY &dict);
void clear_dictionary_index(DICTIONARY &dict);
// Appends a taught entry to the main AI list and keeps its index in step.
void append_ai_entry(DICTIONARY &dict, AAI entry);

void build_key_index(KEY_INDEX &index, const ARRAYAAI &list);
void build_event_index(EVENT_INDEX &index, const ARRAYRESIMP &list);

// False when the index does not answer for the list (the caller scans it instead). Otherwise
// out holds, ascending, every position of an entry that matches the query (in normal form);
// when *exactly comes back true it holds no other, else the caller tests each.
bool key_index_lookup(const KEY_INDEX &index, const void *data, size_t size, const ARRAYSTR &query,
                      bool prefix, POSITIONS &out, bool *exactly = nullptr);
// The positions of the entries holding every key of an exact query of one key or more, as
// ascending runs, without listing them one by one; false when the index does not answer for
// the list or for the query (a prefix query, or none).
bool key_index_runs(const KEY_INDEX &index, const void *data, size_t size, const ARRAYSTR &query,
                    bool prefix, POSITION_RUNS &out);
// The positions of the entries holding the one key of an exact query, as the index keeps
// them, or nullptr when the index does not answer so (the list changed, a prefix query, none
// or several keys): a caller draws among them without gathering them.
const POSITIONS *key_index_positions(const KEY_INDEX &index, const void *data, size_t size,
                                     const ARRAYSTR &query, bool prefix);
// The ascending positions of the main list's entries whose texts occur in the sentence;
// false when the index does not answer for the list.
bool text_index_lookup(const TEXT_INDEX &index, const ARRAYAAI &list,
                       const std::u16string &sentence, POSITIONS &out);
// The chains whose first half, and those whose second half, holds the key and has its cue or
// other text occurring in the sentence, marked in firsts and seconds (cleared for the chain
// list first); false when the index does not answer for the list. Given the searches kept for
// the sentence, a text searched for on its own is searched for through them.
bool chain_text_lookup(const CHAIN_TEXT_INDEX &index, const ARRAYCHAIN &chains,
                       const std::u16string &key, const std::u16string &sentence,
                       POSITION_SET &firsts, POSITION_SET &seconds,
                       SETTLED_SEARCHES *searches = nullptr);
// The same for a response list and a key: the entries a gathering visits and whose event
// term test passes, ascending; a mouse key gets only entries before mouse_end. Given the
// values of the left sides, filed entries come only under the tests that hold.
bool event_index_lookup(const EVENT_INDEX &index, const ARRAYRESIMP &list,
                        const std::u16string &key, bool mouse_key, POSITIONS &out,
                        const LEFT_VALUE *left_value = nullptr);
// The index of one of the dictionary's response lists, or nullptr for any other list.
const EVENT_INDEX *event_index_of(const DICTIONARY &dict, const ARRAYRESIMP &list);
