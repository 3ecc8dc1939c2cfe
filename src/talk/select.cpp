// select: choosing a response from a response list for a key (priority, fallbacks, draw).
#include "talk/select.h"

#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "dictionary/index.h"
#include "talk/commands.h"
#include "talk/engine.h"
#include "talk/evaluate.h"
#include "talk/expand.h"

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

// What a gathering's shortcuts read besides the key: reference values depend on the event,
// and the counters. A condition whose expansion runs a command (a jump, "\rk_cr", "\rk_st[")
// may change them for the conditions after it.
struct READ_STATE {
  std::u16string event;
  int32_t mikire_count, kasanari_count, move_count;
  int16_t speech_frequency;
};

READ_STATE read_state(const ROKU &roku) {
  return {roku.event, roku.mikire_count, roku.kasanari_count, roku.move_count,
          roku.speech_frequency};
}

bool state_unchanged(const ROKU &roku, const READ_STATE &s) {
  return roku.event == s.event && roku.mikire_count == s.mikire_count &&
         roku.kasanari_count == s.kasanari_count && roku.move_count == s.move_count &&
         roku.speech_frequency == s.speech_frequency;
}

} // namespace

void charge_plain_budget(ROKU &roku, uint64_t units) {
  PLAIN_BUDGET &budget = roku.plain_budget;
  if (budget.evaluations == 0) return;
  budget.used += units;
  if (budget.used < budget.evaluations) return;
  budget.spent = true;
  throw std::length_error("plain budget spent");
}

int16_t gather_candidates(ROKU &roku, CANDIDATES &candidates, const std::u16string &key,
                          const ARRAYRESIMP &list) {
  candidates.clear();
  if (roku.trace) trace_lookup(roku, list, key);
  int16_t count = 0;
  int32_t best = 0;
  const bool mouse_key = contains(key, MOUSE_MARK);
  const std::u16string haystack = condition_context(key);
  // Outside an expansion a reference or a counter reads the same for every entry, and
  // evaluating it changes nothing.
  CONDITION_MEMO memo;
  CONDITION_MEMO *once = roku.shortcuts && expansion_depth(roku) == 0 ? &memo : nullptr;
  // Entries with the same condition text share one compiled condition; when it changes
  // nothing as it is evaluated, they share its truth.
  // Such entries often stand side by side: the last one is kept apart.
  std::unordered_map<const ARRAYSTR *, bool> known;
  const ARRAYSTR *last = nullptr;
  bool last_holds = false;
  // When a condition changes what they read, the values and truths kept so far are dropped.
  READ_STATE state;
  if (once) state = read_state(roku);
  bool state_changed = false;
  auto holds = [&](const RESIMP &entry) {
    const ARRAYSTR *tokens = &entry.condition.list();
    if (tokens == last) return last_holds;
    if (auto it = known.find(tokens); it != known.end()) return it->second;
    charge_plain_budget(roku, 1);
    start_descent_when_outermost(roku.commands);
    const bool result = evaluate_prepared_condition(roku, haystack, *tokens, once);
    if (!once) return result;
    if (condition_changes_nothing(roku, *tokens)) {
      known.emplace(tokens, result);
      last = tokens;
      last_holds = result;
    } else if (!state_unchanged(roku, state)) {
      known.clear();
      last = nullptr;
      memo.values.clear();
      state = read_state(roku);
      state_changed = true;
    }
    return result;
  };
  // False ends the visit.
  // An index lists an entry of one event term only under a term that the key holds.
  bool terms_found = false;
  // traced is std::true_type while a trace is attached: the visits without one test nothing.
  auto visit = [&](const RESIMP &entry, auto traced) {
    // Mouse entries lead the list, so a mouse key never reaches the rest.
    if (mouse_key && !entry.mouse_event) return false;
    if (entry.event_term_count == 1 && !terms_found && !contains(key, entry.event_term))
      return true;
    const bool held = holds(entry);
    if constexpr (decltype(traced)::value) trace_entry(roku, entry, held);
    if (!held) return true;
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
  // The index skips only entries that the two tests above would pass over, or whose
  // condition is false and would change nothing as it is evaluated, and keeps the list order,
  // so the same conditions are evaluated in the same order.
  POSITIONS positions;
  const EVENT_INDEX *index = event_index_of(roku, list);
  const LEFT_VALUE left_value = [&roku, once](const std::u16string &left) {
    return condition_left_value(roku, left, once);
  };
  const bool filed = once && index && references_inert(roku, index->filed_references);
  terms_found = index && event_index_lookup(*index, list, key, mouse_key, positions,
                                            filed ? &left_value : nullptr);
  // Filed entries were chosen by the values read before the visit: once a condition has
  // changed them, the rest of the list is visited whole.
  auto visit_all = [&](auto traced) {
    size_t rest = 0;
    if (terms_found) {
      for (uint32_t p : positions) {
        if (!visit(list[p], traced)) return;
        if (state_changed && filed) {
          rest = p + 1;
          terms_found = false;
          break;
        }
      }
      if (terms_found) return;
    }
    for (size_t p = rest; p < list.size(); ++p)
      if (!visit(list[p], traced)) return;
  };
  if (roku.trace)
    visit_all(std::true_type{});
  else
    visit_all(std::false_type{});
  return count;
}

void select_response(ROKU &roku, std::u16string &out, std::u16string key, const ARRAYRESIMP &list,
                     bool quiet, bool noref) {
  // The list, not the 16-bit count, tells whether anything matched: the count wraps to 0 on
  // a huge list.
  CANDIDATES candidates;
  {
    LOOKUP_IN_PROGRESS lookup(roku.commands);
    gather_candidates(roku, candidates, key, list);
    if (candidates.empty() && noref) widen_and_gather(roku, candidates, key, list, u"noref");
    if (candidates.empty()) widen_and_gather(roku, candidates, key, list, u"nohit");
  }
  if (candidates.empty()) {
    if (roku.trace) trace_nothing(roku);
    out = quiet ? std::u16string() : std::u16string(PLACEHOLDER);
    return;
  }
  const int32_t count = static_cast<int32_t>(candidates.size());
  const int32_t drawn = roku.rnd.index_below(count);
  if (roku.trace) trace_choice(roku, *candidates[drawn], drawn, count);
  out = candidates[drawn]->text;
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
