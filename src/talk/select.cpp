// select: choosing a response from a response list for a key (priority, fallbacks, draw).
#include "talk/select.h"

#include <string_view>

#include "dictionary/index.h"
#include "talk/engine.h"
#include "talk/evaluate.h"

namespace {

constexpr std::u16string_view MOUSE_MARK = u"OnMouse";
constexpr std::u16string_view PLACEHOLDER = u"\u2025\u2025\u2025";

bool contains(const std::u16string &text, std::u16string_view part) {
  return text.find(part) != std::u16string::npos;
}

// Gathers again with the key widened by one fallback word.
void widen_and_gather(ROKU &roku, CANDIDATES &candidates, std::u16string &key,
                      const ARRAYRESIMP &list, const char16_t *word) {
  key += u'\u0001';
  key += word;
  gather_candidates(roku, candidates, key, list);
}

} // namespace

int16_t gather_candidates(ROKU &roku, CANDIDATES &candidates, const std::u16string &key,
                          const ARRAYRESIMP &list) {
  candidates.clear();
  int16_t count = 0;
  int32_t best = 0;
  const bool mouse_key = contains(key, MOUSE_MARK);
  const std::u16string haystack = condition_context(key);
  // False ends the visit.
  auto visit = [&](const RESIMP &entry) {
    // Mouse entries lead the list, so a mouse key never reaches the rest.
    if (mouse_key && !entry.mouse_event) return false;
    if (entry.event_term_count == 1 && !contains(key, entry.event_term)) return true;
    if (!evaluate_prepared_condition(roku, haystack, entry.condition)) return true;
    if (entry.priority > best) {
      best = entry.priority;
      candidates.clear();
      count = 0;
    }
    if (entry.priority == best) {
      candidates.push_back(&entry);
      ++count;
    }
    return true;
  };
  // The index skips only entries that the two tests above would pass over, and keeps the
  // list order, so the same conditions are evaluated in the same order.
  POSITIONS positions;
  const EVENT_INDEX *index = event_index_of(roku, list);
  if (index && event_index_lookup(*index, list, key, mouse_key, positions)) {
    for (uint32_t p : positions)
      if (!visit(list[p])) break;
  } else {
    for (const RESIMP &entry : list)
      if (!visit(entry)) break;
  }
  return count;
}

void select_response(ROKU &roku, std::u16string &out, std::u16string key, const ARRAYRESIMP &list,
                     bool quiet, bool noref) {
  // The list, not the 16-bit count, tells whether anything matched: the count wraps to 0 on
  // a huge list.
  CANDIDATES candidates;
  gather_candidates(roku, candidates, key, list);
  if (candidates.empty() && noref) widen_and_gather(roku, candidates, key, list, u"noref");
  if (candidates.empty()) widen_and_gather(roku, candidates, key, list, u"nohit");
  if (candidates.empty()) {
    out = quiet ? std::u16string() : std::u16string(PLACEHOLDER);
    return;
  }
  out = candidates[roku.rnd.index_below(static_cast<int32_t>(candidates.size()))]->text;
}

void reply_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) {
  select_response(roku, out, key, roku.re_list, false, false);
}

void event_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) {
  select_response(roku, out, key, roku.ev_list, true, false);
}

void greeting_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) {
  select_response(roku, out, key, roku.hl_list, true, false);
}

void string_lookup(ROKU &roku, std::u16string &out, const std::u16string &key) {
  select_response(roku, out, key, roku.id_list, true, false);
}

void teach_lookup(ROKU &roku, std::u16string &out, const std::u16string &key, bool noref) {
  select_response(roku, out, key, roku.tc_list, true, noref);
}
