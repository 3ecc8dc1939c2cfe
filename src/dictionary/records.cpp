/*
 * Builds the dictionary records and matches their keys. Stored keys and queries both pass through
 * parse_key_list, which trims, lowers, sorts and drops repeats, and match_key_list depends on that
 * order for its single scan. Conditions go through compile_condition instead, and their tokens are
 * then searched for event terms. Both kinds of list end in a SHARED_LIST, a counted block that the
 * last holder deletes.
 */
#include "dictionary/records.h"

#include <algorithm>

#include "dictionary/condition.h"
#include "text/trim.h"

namespace {

void append_normal_key(std::u16string key, ARRAYSTR &list) {
  trim_blanks(key);
  to_lower_ascii(key);
  list.push_back(std::move(key));
}

// The items between "[" and the bound, separated by commas, each trimmed and lowered.
void append_bracket_items(const std::u16string &text, size_t from, size_t bound, ARRAYSTR &list) {
  // Empty items are kept as empty keys: "a,,b" gives "a", "" and "b".
  for (;;) {
    size_t comma = text.find(u',', from);
    if (comma == std::u16string::npos || comma >= bound) {
      append_normal_key(text.substr(from, bound - from), list);
      return;
    }
    append_normal_key(text.substr(from, comma - from), list);
    from = comma + 1;
  }
}

const ARRAYSTR no_strings; // what every empty shared list holds

bool contains(const std::u16string &s, const char16_t *part) {
  return s.find(part) != std::u16string::npos;
}

} // namespace

SHARED_LIST::SHARED_LIST(ARRAYSTR strings) : shared(new SHARED{1, std::move(strings)}) {}

const ARRAYSTR &SHARED_LIST::list() const { return shared ? shared->strings : no_strings; }

void SHARED_LIST::release() {
  if (shared && --shared->references == 0) delete shared;
  shared = nullptr;
}

// Each call makes a new block, even for equal text; records share one only when the returned list
// is copied.
SHARED_LIST make_key_list(const std::u16string &key_text) {
  ARRAYSTR keys;
  parse_key_list(key_text, keys);
  return SHARED_LIST(std::move(keys));
}

AAI::AAI(const std::u16string &key_text, std::u16string t)
    : AAI(make_key_list(key_text), std::move(t)) {}

AAI::AAI(SHARED_LIST k, std::u16string t) : keys(std::move(k)), text(std::move(t)) {}

CHAIN::CHAIN(const std::u16string &key1, std::u16string text1, const std::u16string &key2,
             std::u16string text2, std::u16string c)
    : first(key1, std::move(text1)), second(key2, std::move(text2)), cue(std::move(c)) {}

CHAIN::CHAIN(AAI f, AAI s, std::u16string c)
    : first(std::move(f)), second(std::move(s)), cue(std::move(c)) {}

NEWS::NEWS(const std::u16string &label_field, std::u16string t) : text(std::move(t)) {
  size_t open = label_field.find(u'[');
  size_t close = label_field.find(u']');
  if (open == std::u16string::npos || close == std::u16string::npos) return;
  // A "]" before the "[" leaves the label running to the end of the field.
  size_t end = close > open ? close : label_field.size();
  label = label_field.substr(open + 1, end - open - 1);
  trim_blanks(label);
  to_lower_ascii(label);
}

RESIMP::RESIMP(const std::u16string &condition_text, std::u16string response_text) {
  ARRAYSTR tokens;
  // Compiled in a statement of its own, because call arguments have no fixed order and the tokens
  // could be moved out first.
  int32_t operators = compile_condition(condition_text, tokens);
  *this = RESIMP(SHARED_LIST(std::move(tokens)), operators, std::move(response_text));
}

RESIMP::RESIMP(SHARED_LIST c, int32_t p, std::u16string response_text)
    : condition(std::move(c)), text(std::move(response_text)), priority(p) {
  // Walks the member, since c has been moved from, and by reference, so that event_term views the
  // shared string and not a passing copy.
  for (const std::u16string &token : condition) {
    if (!contains(token, u"On")) continue;
    ++event_term_count;
    event_term = token;
    if (contains(token, u"OnMouse")) mouse_event = true;
  }
}

// Returns the number of distinct keys, at least 1, as even empty text gives one empty key. "\ms[b,
// A,b]" yields "%ms", "b", "a", "b", then "%ms", "a", "b", so 3.
int32_t parse_key_list(const std::u16string &key_text, ARRAYSTR &list) {
  list.clear();
  size_t open = key_text.find(u'[');
  size_t close = key_text.find(u']');
  if (open == std::u16string::npos || close == std::u16string::npos) {
    std::u16string key = key_text;
    if (!key.empty() && key[0] == u'\\') key[0] = u'%';
    append_normal_key(std::move(key), list);
  } else {
    // A single character before the bracket is dropped, so "\[a]" holds only "a"; with nothing
    // before it, an empty key is added.
    if (open != 1) {
      std::u16string lead = key_text.substr(0, open);
      if (!lead.empty()) lead[0] = u'%';
      append_normal_key(std::move(lead), list);
    }
    // A "]" before the "[" leaves the items running to the end of the text.
    size_t bound = close > open ? close : key_text.size();
    append_bracket_items(key_text, open + 1, bound, list);
  }
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return static_cast<int32_t>(list.size());
}

bool match_key_list(const AAI &aai, const ARRAYSTR &query, bool prefix) {
  // Both lists are sorted: a key skipped for one query item can hit no later item, so the
  // scan position only moves forward.
  size_t k = 0;
  // k stays on a key that hit, so with prefix the key "abc" answers both "a" and "ab". An empty
  // query list matches every entry.
  for (const std::u16string &q : query) {
    bool hit = false;
    for (; k < aai.keys.size(); ++k) {
      const std::u16string &key = aai.keys[k];
      int order = prefix ? key.compare(0, q.size(), q) : key.compare(q);
      if (order == 0 && key.size() >= q.size()) {
        hit = true;
        break;
      }
      if (order > 0) break;
    }
    if (!hit) return false;
  }
  return true;
}

bool match_keys(const AAI &aai, const std::u16string &query, bool prefix) {
  ARRAYSTR list;
  parse_key_list(query, list);
  return match_key_list(aai, list, prefix);
}

bool text_occurs_in(const AAI &aai, const std::u16string &sentence) {
  // An empty entry text is found in every sentence.
  return sentence.find(aai.text) != std::u16string::npos;
}
