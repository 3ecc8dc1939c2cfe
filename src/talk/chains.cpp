// chains: filling sentence slots from chains and the main AI list.
#include "talk/chains.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "dictionary/index.h"
#include "dictionary/records.h"
#include "talk/engine.h"
#include "talk/expand.h"
#include "text/log.h"
#include "text/trim.h"

namespace {

const int PICK_COUNT = 10;
const char16_t *const MISSING = u"\uFF1F";

struct SLOT_QUERY {
  ARRAYSTR keys;
  bool prefix = false;
};

SLOT_QUERY slot_query(const std::u16string &token) {
  SLOT_QUERY query;
  query.prefix = token == u"%m?"; // any word class beginning with "%m"
  parse_key_list(query.prefix ? u"%m" : token, query.keys);
  return query;
}

// The sentence a slot is filled in, with the code units it holds, gathered at the first search:
// most slots have no chain with their keys, and a long sentence is filled slot by slot. The
// searches kept for it by its expansion, when given, spare going over its settled part again.
struct SENTENCE {
  const std::u16string &text;
  SETTLED_SEARCHES *searches;
  bool shortcuts;
  mutable std::optional<UNIT_SET> units;
  SENTENCE(const std::u16string &s, SETTLED_SEARCHES *kept, bool on)
      : text(s), searches(kept), shortcuts(on) {}
  bool may_hold(const std::u16string &t) const {
    if (!shortcuts) return true;
    if (!units) units.emplace(text);
    return units->may_hold(t);
  }
};

// An empty cue or text never makes a half answer.
bool occurs(const std::u16string &text, const SENTENCE &sentence) {
  if (text.empty() || !sentence.may_hold(text)) return false;
  if (sentence.searches) return sentence.searches->occurs(sentence.text, text);
  return sentence.text.find(text) != std::u16string::npos;
}

// The chain halves that answer, a bit per chain for each half, counted as they are marked; in
// list order a chain's first half comes before its second.
struct CHAIN_HALVES {
  POSITION_SET firsts, seconds;
  void clear(size_t chain_count) {
    firsts.clear(chain_count);
    seconds.clear(chain_count);
  }
  size_t size() const { return firsts.count + seconds.count; }
};

// What a slot may take, in list order. Where an index answers, it is counted without being
// listed: chain halves by their marks, the main list's entries of one key by the index's
// positions, those of several keys by runs of positions. Otherwise they are gathered one by
// one, as a scan of the whole list finds them: chain halves where they stay, main-list
// entries by position.
struct CANDIDATES {
  enum SOURCE { CHAIN_LISTED, CHAIN_MARKS, AI_LISTED, AI_POSITIONS, AI_RUNS } source = CHAIN_LISTED;
  std::vector<const AAI *> halves;
  POSITIONS listed;
  CHAIN_HALVES marks;
  const POSITIONS *positions = nullptr;
  POSITION_RUNS runs;
  size_t run_total = 0;
  size_t size() const {
    if (source == CHAIN_MARKS) return marks.size();
    if (source == AI_LISTED) return listed.size();
    if (source == AI_POSITIONS) return positions->size();
    return source == AI_RUNS ? run_total : halves.size();
  }
};

// A chain half answers when its partner's text or the cue already stands in the sentence.
template <class FOUND>
void gather_chain(const CHAIN &chain, bool first_fits, bool second_fits, const SENTENCE &sentence,
                  FOUND found) {
  if (!first_fits && !second_fits) return; // spares the sentence searches below
  bool cued = occurs(chain.cue, sentence);
  if (first_fits && (cued || occurs(chain.second.text, sentence))) found(0);
  if (second_fits && (cued || occurs(chain.first.text, sentence))) found(1);
}

template <class FOUND>
void gather_chain(const CHAIN &chain, const SLOT_QUERY &query, const SENTENCE &sentence,
                  FOUND found) {
  gather_chain(chain, match_key_list(chain.first, query.keys, query.prefix),
               match_key_list(chain.second, query.keys, query.prefix), sentence, found);
}

// Both ascending position lists in step, as one pass in list order: visit(p, in_firsts,
// in_seconds) for each position either holds.
template <class VISIT>
void in_list_order(const POSITIONS &firsts, const POSITIONS &seconds, VISIT visit) {
  size_t i = 0, j = 0;
  while (i < firsts.size() || j < seconds.size()) {
    uint32_t p = std::min(i < firsts.size() ? firsts[i] : UINT32_MAX,
                          j < seconds.size() ? seconds[j] : UINT32_MAX);
    bool in_firsts = i < firsts.size() && firsts[i] == p;
    bool in_seconds = j < seconds.size() && seconds[j] == p;
    i += in_firsts;
    j += in_seconds;
    visit(p, in_firsts, in_seconds);
  }
}

// Marks the chains whose halves have the slot's keys, as the index gives them; false when
// the indexes do not answer for the chain list.
bool gather_indexed_chains(ROKU &roku, const SLOT_QUERY &query, const SENTENCE &sentence,
                           CHAIN_HALVES &found) {
  const DICTIONARY_INDEX &index = roku.index;
  const CHAIN *data = roku.chains.data();
  const size_t size = roku.chains.size();
  POSITIONS firsts, seconds;
  bool exactly = false;
  if (!key_index_lookup(index.chain_first, data, size, query.keys, query.prefix, firsts,
                        &exactly) ||
      !key_index_lookup(index.chain_second, data, size, query.keys, query.prefix, seconds))
    return false;
  found.clear(size);
  in_list_order(firsts, seconds, [&](uint32_t p, bool in_firsts, bool in_seconds) {
    auto mark = [&found, p](int half) { (half == 0 ? found.firsts : found.seconds).mark(p); };
    if (exactly)
      gather_chain(roku.chains[p], in_firsts, in_seconds, sentence, mark);
    else
      gather_chain(roku.chains[p], query, sentence, mark);
  });
  return true;
}

// For a slot of one key: only the chains whose cue or other text the sentence holds, found by
// the starts of the sentence; false when the indexes do not answer so.
bool gather_cued_chains(ROKU &roku, const SLOT_QUERY &query, const SENTENCE &sentence,
                        CHAIN_HALVES &found) {
  if (query.prefix || query.keys.size() != 1) return false;
  return chain_text_lookup(roku.index.chain_texts, roku.chains, query.keys[0], sentence.text,
                           found.firsts, found.seconds, sentence.searches);
}

void gather_chains(ROKU &roku, const SLOT_QUERY &query, const std::u16string &text,
                   SETTLED_SEARCHES *searches, CANDIDATES &found) {
  const SENTENCE sentence(text, searches, roku.shortcuts);
  found.source = CANDIDATES::CHAIN_MARKS;
  if (gather_cued_chains(roku, query, sentence, found.marks)) return;
  if (gather_indexed_chains(roku, query, sentence, found.marks)) return;
  found.source = CANDIDATES::CHAIN_LISTED;
  for (const CHAIN &chain : roku.chains)
    gather_chain(chain, query, sentence, [&found, &chain](int half) {
      found.halves.push_back(half == 0 ? &chain.first : &chain.second);
    });
}

void gather_ai(ROKU &roku, const SLOT_QUERY &query, CANDIDATES &found) {
  const void *data = roku.ai.data();
  const size_t size = roku.ai.size();
  found.positions = key_index_positions(roku.index.ai, data, size, query.keys, query.prefix);
  if (found.positions) {
    found.source = CANDIDATES::AI_POSITIONS;
    return;
  }
  if (key_index_runs(roku.index.ai, data, size, query.keys, query.prefix, found.runs)) {
    found.source = CANDIDATES::AI_RUNS;
    for (const POSITION_RUN &run : found.runs)
      found.run_total += run.length;
    return;
  }
  found.source = CANDIDATES::AI_LISTED;
  POSITIONS positions;
  bool exactly = false;
  if (key_index_lookup(roku.index.ai, data, size, query.keys, query.prefix, positions, &exactly)) {
    for (uint32_t p : positions)
      if (exactly || match_key_list(roku.ai[p], query.keys, query.prefix)) found.listed.push_back(p);
    return;
  }
  for (size_t p = 0; p < roku.ai.size(); ++p)
    if (match_key_list(roku.ai[p], query.keys, query.prefix))
      found.listed.push_back(static_cast<uint32_t>(p));
}

// A pick and the rank of its candidate in list order.
struct WANTED {
  size_t rank;
  int pick;
};
// Where a pick's entry is: chain halves stay where they are while a sentence is expanded, but
// the main list grows when a pick teaches a word, and may move, so its entries go by position.
struct ORIGIN {
  const AAI *chain_half = nullptr;
  size_t ai_position = 0;
};
using PICKED = ORIGIN[PICK_COUNT];

// The chain halves at the wanted ranks (ascending), in one pass over the marks that skips
// the blocks before each rank by their counts.
void chain_halves_at(const ARRAYCHAIN &chains, const CHAIN_HALVES &found,
                     const std::vector<WANTED> &wanted, PICKED &out) {
  const POSITION_SET &firsts = found.firsts, &seconds = found.seconds;
  const size_t block_words = POSITION_SET::BLOCK_WORDS;
  size_t next = 0, before = 0; // the wanted rank to find, the candidates passed
  auto take = [&](const AAI &half) {
    for (; next < wanted.size() && wanted[next].rank == before; ++next)
      out[wanted[next].pick].chain_half = &half;
    ++before;
  };
  for (size_t block = 0; block < firsts.block_counts.size() && next < wanted.size(); ++block) {
    const size_t in_block = firsts.block_counts[block] + seconds.block_counts[block];
    if (wanted[next].rank >= before + in_block) {
      before += in_block;
      continue;
    }
    const size_t end = std::min(firsts.words.size(), (block + 1) * block_words);
    for (size_t w = block * block_words; w < end && next < wanted.size(); ++w) {
      const uint64_t a = firsts.words[w], b = seconds.words[w];
      const size_t in_word = static_cast<size_t>(std::popcount(a) + std::popcount(b));
      if (wanted[next].rank >= before + in_word) {
        before += in_word;
        continue;
      }
      for (uint64_t bits = a | b; bits; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        const CHAIN &chain = chains[w * 64 + static_cast<size_t>(bit)];
        if (a >> bit & 1) take(chain.first);
        if (b >> bit & 1) take(chain.second);
      }
    }
  }
}

// The candidates at the wanted ranks (ascending).
void candidates_at(const ROKU &roku, const CANDIDATES &found, const std::vector<WANTED> &wanted,
                   PICKED &out) {
  if (found.source == CANDIDATES::CHAIN_MARKS)
    return chain_halves_at(roku.chains, found.marks, wanted, out);
  size_t run = 0, before = 0; // the run holding the rank, the candidates in the runs before it
  for (const WANTED &w : wanted) {
    if (found.source == CANDIDATES::CHAIN_LISTED) {
      out[w.pick].chain_half = found.halves[w.rank];
    } else if (found.source == CANDIDATES::AI_LISTED) {
      out[w.pick].ai_position = found.listed[w.rank];
    } else if (found.source == CANDIDATES::AI_POSITIONS) {
      out[w.pick].ai_position = (*found.positions)[w.rank];
    } else {
      for (; w.rank >= before + found.runs[run].length; ++run)
        before += found.runs[run].length;
      out[w.pick].ai_position = found.runs[run].start + (w.rank - before);
    }
  }
}

// Names that expansion reads before it takes their first letters as a slot: "%k" inside
// "%keroname" or "%d" inside "%day" is that variable, not the slot, and stays as it is.
const char16_t *const NAMES_BEFORE_SLOTS[] = {u"%minute", u"%month", u"%username",
                                              u"%day",    u"%dms",   u"%keroname"};

bool names_another_variable(const std::u16string &sentence, size_t p, const std::u16string &token) {
  for (const char16_t *name : NAMES_BEFORE_SLOTS)
    if (token != name && sentence.compare(p, std::char_traits<char16_t>::length(name), name) == 0)
      return true;
  return false;
}

// The next occurrence of the slot at or after from.
size_t find_slot(const std::u16string &sentence, const std::u16string &token, size_t from) {
  size_t p = sentence.find(token, from);
  while (p != std::u16string::npos && names_another_variable(sentence, p, token))
    p = sentence.find(token, p + 1);
  return p;
}

bool is_pick_digit(const std::u16string &sentence, size_t p) {
  return p < sentence.size() && sentence[p] >= u'2' && sentence[p] <= u'9';
}

// No candidate: every occurrence, with its pick digit, becomes the missing mark. Each
// replacement shortens the sentence, so the search always ends. The text before the mark held
// no occurrence, so the next one starts at most a token's length before it: searching from
// there finds what a search from the start finds, without going over the sentence again.
// Returns where the first mark went.
size_t mark_missing(std::u16string &sentence, const std::u16string &token, size_t from) {
  size_t first = std::u16string::npos;
  for (size_t p = find_slot(sentence, token, from); p != std::u16string::npos;) {
    size_t length = token.size() + (is_pick_digit(sentence, p + token.size()) ? 1 : 0);
    sentence.replace(p, length, MISSING);
    first = std::min(first, p);
    p = find_slot(sentence, token, p + 1 > token.size() ? p + 1 - token.size() : 0);
  }
  return first;
}

// The picks the sentence as it stands asks for: each search there goes on after the text it
// replaced, and whether a place holds the slot depends only on what follows it.
void picks_used(const std::u16string &sentence, const std::u16string &token, size_t from,
                bool (&used)[PICK_COUNT]) {
  for (size_t p = find_slot(sentence, token, from); p != std::u16string::npos;) {
    size_t after = p + token.size();
    bool numbered = is_pick_digit(sentence, after);
    used[numbered ? sentence[after] - u'1' : 0] = true;
    p = find_slot(sentence, token, after + (numbered ? 1 : 0));
  }
}

// The ten picks of a slot: where each comes from and its text, found and copied for those the
// sentence asks for when they are drawn, and for the others when a slot that a pick made with
// the text beside it asks for one.
struct PICKS {
  PICKS(const CANDIDATES &c, const SLOT_QUERY &q) : candidates(c), query(q) {}
  const CANDIDATES &candidates;
  const SLOT_QUERY &query;
  int32_t draws[PICK_COUNT] = {};
  size_t ai_size = 0; // the main list's at the draw
  ORIGIN origin[PICK_COUNT];
  bool placed[PICK_COUNT] = {};
  std::u16string text[PICK_COUNT];
  bool copied[PICK_COUNT] = {};
  bool expanded[PICK_COUNT] = {};
  bool at_limit[PICK_COUNT] = {}; // came back unexpanded from the nesting limit, maybe with slots
};

// Finds where the picks are, k and the ranks of their candidates ascending.
void place_picks(const ROKU &roku, PICKS &picks, std::vector<WANTED> &wanted) {
  std::sort(wanted.begin(), wanted.end(),
            [](const WANTED &a, const WANTED &b) { return a.rank < b.rank; });
  PICKED found;
  candidates_at(roku, picks.candidates, wanted, found);
  for (const WANTED &w : wanted) {
    picks.origin[w.pick] = found[w.pick];
    picks.placed[w.pick] = true;
  }
}

// A pick found late: the index positions the candidates point into move when a pick has
// taught a word since the draw. The main list grows only at its end, so the candidates are
// still its first matching entries.
void place_late(const ROKU &roku, PICKS &picks, int k) {
  const size_t rank = static_cast<size_t>(picks.draws[k]);
  if (picks.candidates.source != CANDIDATES::AI_POSITIONS || roku.ai.size() == picks.ai_size) {
    std::vector<WANTED> wanted = {{rank, k}};
    return place_picks(roku, picks, wanted);
  }
  for (size_t p = 0, seen = 0; p < picks.ai_size; ++p)
    if (match_key_list(roku.ai[p], picks.query.keys, picks.query.prefix) && seen++ == rank) {
      picks.origin[k].ai_position = p;
      break;
    }
  picks.placed[k] = true;
}

// The entry a placed pick took, where it stands now.
const AAI &picked_entry(const ROKU &roku, const PICKS &picks, int k) {
  const ORIGIN &o = picks.origin[k];
  return o.chain_half ? *o.chain_half : roku.ai[o.ai_position];
}

std::u16string &pick_text(const ROKU &roku, PICKS &picks, int k) {
  if (!picks.copied[k]) {
    if (!picks.placed[k]) place_late(roku, picks, k);
    picks.text[k] = picked_entry(roku, picks, k).text;
    picks.copied[k] = true;
  }
  return picks.text[k];
}

bool may_hold_slots(const std::u16string &pick) { return pick.find(u'%') != std::u16string::npos; }

// A pick whose expansion the nesting limit refuses comes back as it is, and the expansion
// that called us scans it again at the same depth, filling the slots it holds there. Only a
// loop of slots keeps doing so; past the bound of such insertions a pick that may hold slots
// is given up like a slot without candidates, at any depth (several slots per pick would
// otherwise multiply the work at every level). True when the pick came back so.
bool expand_pick(ROKU &roku, std::u16string &pick) {
  if (roku.expansion.fills_at_limit > FILLS_AT_LIMIT_MAX && may_hold_slots(pick)) {
    pick = MISSING;
    return false;
  }
  bool refused = expansion_depth(roku) >= EXPANSION_LIMIT;
  expand_sentence(roku, pick); // logs ">change count over" when refused
  return refused && may_hold_slots(pick);
}

// Counts the insertion of a pick that came back from the limit; past the bound it is given up.
void count_fill_at_limit(ROKU &roku, PICKS &picks, int k) {
  if (!picks.at_limit[k] || ++roku.expansion.fills_at_limit <= FILLS_AT_LIMIT_MAX) return;
  picks.text[k] = MISSING;
  picks.at_limit[k] = false;
}

// Where an inserted pick stands, from start to end.
struct PLACE {
  size_t start, end;
};

// The places after [at, at + length) was replaced by inserted characters. What is replaced is
// never wholly inside a place, so a place that held part of it keeps the part before or the
// part after it. Places that end before from, where no search goes again, are dropped.
void move_places(std::vector<PLACE> &places, size_t at, size_t length, size_t inserted,
                 size_t from) {
  size_t kept = 0;
  for (PLACE place : places) {
    if (place.start >= at + length) { // after it (unsigned: wraps back when the text shrinks)
      place.start += inserted - length;
      place.end += inserted - length;
    } else if (place.end > at + length) { // its start was replaced
      place.start = at + inserted;
      place.end += inserted - length;
    } else if (place.end > at) { // its end was replaced
      place.end = at;
    }
    if (place.start < place.end && place.end > from) places[kept++] = place;
  }
  places.resize(kept);
}

// The next occurrence of the slot at or after from that does not lie wholly inside a pick.
size_t find_fillable(const std::u16string &sentence, const std::u16string &token, size_t from,
                     const std::vector<PLACE> &places) {
  for (size_t p = find_slot(sentence, token, from); p != std::u16string::npos;
       p = find_slot(sentence, token, p + 1)) {
    auto inside = [&](const PLACE &place) {
      return place.start <= p && p + token.size() <= place.end;
    };
    if (std::none_of(places.begin(), places.end(), inside)) return p;
  }
  return std::u16string::npos;
}

// Where the search goes on after a pick of size inserted went in at p: an occurrence begins
// with "%", so one the pick makes with the text before it, or one inside it, begins at a "%"
// of the pick or of the text just before it.
size_t resume_at(const std::u16string &sentence, const std::u16string &token, size_t p,
                 size_t inserted, size_t from) {
  const size_t back = std::max(from, p + 1 > token.size() ? p + 1 - token.size() : 0);
  const size_t end = p + inserted;
  return std::find(sentence.begin() + back, sentence.begin() + end, u'%') ==
                 sentence.begin() + end
             ? end
             : back;
}

// Plain occurrences take pick 0, an occurrence followed by a digit 2 to 9 the pick before
// that digit. Each search starts again where an occurrence may begin that the last pick makes
// with the text before it, so occurrences a pick makes with the text beside it are filled like
// the others. One that lies wholly inside a pick (its expansion ended early, as after the
// update-complete reference, and left the token in it) is not: it would be filled into itself
// without end. Returns where the first pick went.
size_t insert_picks(ROKU &roku, std::u16string &sentence, const std::u16string &token,
                    size_t from, PICKS &picks) {
  size_t first = std::u16string::npos;
  std::vector<PLACE> places; // of the picks that hold the token
  for (size_t p = find_fillable(sentence, token, from, places); p != std::u16string::npos;) {
    size_t after = p + token.size();
    bool numbered = is_pick_digit(sentence, after);
    int k = numbered ? sentence[after] - u'1' : 0;
    // A pick the sentence asks for only now is copied, and traced, now.
    const bool late = !picks.copied[k];
    std::u16string &pick = pick_text(roku, picks, k);
    if (late && roku.trace)
      trace_pick(roku, token, k, picks.draws[k], picked_entry(roku, picks, k));
    if (!picks.expanded[k]) {
      picks.at_limit[k] = expand_pick(roku, pick);
      picks.expanded[k] = true;
    }
    count_fill_at_limit(roku, picks, k);
    const size_t length = token.size() + (numbered ? 1 : 0);
    sentence.replace(p, length, pick);
    first = std::min(first, p);
    // Many occurrences of one slot multiply a big pick: each insertion counts.
    if (expansion_over_budget(roku, sentence)) break;
    const size_t next = resume_at(sentence, token, p, pick.size(), from);
    move_places(places, p, length, pick.size(), next);
    if (may_hold_slots(pick) && pick.find(token) != std::u16string::npos)
      places.push_back({p, p + pick.size()});
    p = find_fillable(sentence, token, next, places);
  }
  return first;
}

} // namespace

size_t fill_slot(ROKU &roku, std::u16string &sentence, std::u16string token,
                 SETTLED_SEARCHES *searches) {
  if (token.empty()) return std::u16string::npos;
  // No slot stands in the settled part: the searches for it start after that part.
  const size_t from = searches ? searches->settled : 0;
  SLOT_QUERY query = slot_query(token);
  CANDIDATES candidates;
  gather_chains(roku, query, sentence, searches, candidates);
  const bool chained = candidates.size() != 0;
  if (chained) {
    log_line_bytes("**Chained Sentence.");
  } else {
    candidates = CANDIDATES{};
    gather_ai(roku, query, candidates);
  }
  if (roku.trace) trace_slot(roku, token, chained, static_cast<int32_t>(candidates.size()));
  if (candidates.size() == 0) return mark_missing(sentence, token, from);
  PICKS picks(candidates, query);
  roku.rnd.draw_distinct(picks.draws, PICK_COUNT, static_cast<int32_t>(candidates.size()));
  picks.ai_size = roku.ai.size();
  // The picks the sentence asks for are copied before any of them is expanded.
  bool used[PICK_COUNT] = {};
  picks_used(sentence, token, from, used);
  std::vector<WANTED> wanted;
  for (int k = 0; k < PICK_COUNT; ++k)
    if (used[k]) wanted.push_back({static_cast<size_t>(picks.draws[k]), k});
  place_picks(roku, picks, wanted);
  for (const WANTED &w : wanted)
    pick_text(roku, picks, w.pick);
  if (roku.trace)
    for (int k = 0; k < PICK_COUNT; ++k)
      if (used[k]) trace_pick(roku, token, k, picks.draws[k], picked_entry(roku, picks, k));
  return insert_picks(roku, sentence, token, from, picks);
}
