// evaluate: conditions and assigned expressions, evaluated with the engine's values.
#include "talk/evaluate.h"

#include <algorithm>
#include <string>

#include "dictionary/condition.h"
#include "talk/engine.h"
#include "talk/expand.h"
#include "text/trim.h"
#include "variables/expression.h"
#include "variables/values.h"

namespace {

// Decides conditions given as postfix token lists, and works out the values assigned to variables.
// A word token is looked for in the prepared context, a comparison token weighs its left side
// against its right; both leave 0 or 1 on a stack that "&" and "|" combine. Assignment puts values
// in place of names, tries the result as arithmetic and otherwise keeps the text. Both paths may
// call expand_sentence on the engine, so evaluating can itself change state.
constexpr char16_t SEPARATOR = CONDITION_SEPARATOR;

struct COMPARISON {
  std::u16string left, op, right;
};

// Splits a token with two or more separators; false for a token with fewer.
bool split_comparison(const std::u16string &token, COMPARISON &out) {
  size_t first = token.find(SEPARATOR);
  if (first == std::u16string::npos) return false;
  size_t second = token.find(SEPARATOR, first + 1);
  if (second == std::u16string::npos) return false;
  out.left = token.substr(0, first);
  out.op = token.substr(first + 1, second - first - 1);
  // Any further separators stay in the right side.
  out.right = token.substr(second + 1);
  return true;
}

bool is_empty_quotes(const std::u16string &s) { return s == u"\"\""; }

// Names must match whole and in lower case; any other left side is expanded in a copy, which may
// have effects on the engine.
std::u16string engine_value(ROKU &roku, const std::u16string &left) {
  if (left == u"%move") return int_text(roku.move_count);
  if (left == u"%mikire") return int_text(roku.mikire_count);
  if (left == u"%kasanari") return int_text(roku.kasanari_count);
  if (left == u"%age") return roku.req.age;
  if (left == u"%rk_st") return int_text(roku.speech_frequency);
  std::u16string expanded = left;
  expand_sentence(roku, expanded);
  return expanded;
}

// An unknown operator makes the comparison false rather than skipping it.
bool relation_holds(const std::u16string &op, int order) {
  if (op == u">=") return order >= 0;
  if (op == u"<=") return order <= 0;
  if (op == u"<>") return order != 0;
  if (op == u">") return order > 0;
  if (op == u"<") return order < 0;
  if (op == u"=") return order == 0;
  return false;
}

// A reference is read once per lookup when its text changes nothing as it expands.
const std::u16string *remembered_value(ROKU &roku, const std::u16string &left,
                                       CONDITION_MEMO &memo) {
  // The form is tested first, since left[4] is used as a reference index.
  if (!is_reference_left(left) || !is_inert_reference(roku.req.references[left[4] - u'0']))
    return nullptr;
  for (const auto &[name, value] : memo.values)
    if (name == left) return &value;
  memo.values.emplace_back(left, engine_value(roku, left));
  return &memo.values.back().second;
}

// Two sides of digits compare as numbers, others by code units: "10" is above "9", but below "9a"
// because '1' sorts before '9'.
int32_t compare_sides(COMPARISON c, ROKU &roku, CONDITION_MEMO *memo) {
  // Two quotes are how a condition writes the empty text; only the right side is read so.
  if (is_empty_quotes(c.right)) c.right.clear();
  c.left = condition_left_value(roku, c.left, memo);
  to_lower_ascii(c.right);
  int order;
  if (is_digits(c.left) && is_digits(c.right)) {
    int32_t l = text_to_int(c.left), r = text_to_int(c.right);
    order = l < r ? -1 : (l > r ? 1 : 0);
  } else {
    order = c.left.compare(c.right);
  }
  return relation_holds(c.op, order) ? 1 : 0;
}

// Whether the word (trimmed, A to Z lowered, as a key is read) occurs in the prepared context,
// found without a lowered copy of it.
bool word_occurs(const std::u16string &haystack, const std::u16string &token) {
  size_t from = 0, to = token.size();
  while (from < to && is_blank(token[from]))
    ++from;
  while (to > from && is_blank(token[to - 1]))
    --to;
  if (from == to) return true; // the empty word occurs everywhere
  auto same = [](char16_t h, char16_t w) {
    // Only the word's letter is lowered, so the haystack must come from condition_context: a
    // capital A to Z left in it would never match.
    return h == (w >= u'A' && w <= u'Z' ? static_cast<char16_t>(w + 0x20) : w);
  };
  return std::search(haystack.begin(), haystack.end(), token.begin() + from, token.begin() + to,
                     same) != haystack.end();
}

bool is_expression_operator(char16_t c) {
  return c == u'(' || c == u')' || c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'\\';
}

// The value a token of an expression stands for.
std::u16string resolve_token(ROKU &roku, const std::u16string &token) {
  std::u16string out = token;
  if (token[0] == u'%') {
    expand_sentence(roku, out);
  } else if (!is_number(token)) {
    const VALUE *v = find_variable(roku.values, token);
    // Ends the whole substitution; set_variable catches it and stores the original text.
    if (!v) throw EXPRESSION_ERROR("invalid");
    out = v->value;
  }
  return out;
}

// Whether a value of the engine (is_state_left) is read now without changing anything: the
// texts among them are searched again for slots and commands once they replace their name.
bool state_inert(const ROKU &roku, std::u16string_view left) {
  if (left == u"%username") return is_inert_reference(roku.user_name);
  const std::u16string_view name = variable_of_left(left);
  if (name.empty()) return true; // a number
  const VALUE *v = find_variable(roku.values, std::u16string(name));
  return !v || is_inert_reference(v->value);
}

} // namespace

std::u16string condition_context(const std::u16string &context) {
  std::u16string haystack = context;
  trim_blanks(haystack);
  to_lower_ascii(haystack);
  return haystack;
}

bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens) {
  return evaluate_prepared_condition(roku, condition_context(context), tokens);
}

// A left side without a leading "%" stands for itself. The memo may be null, and lowering works on
// a copy, so remembered values keep their case.
std::u16string condition_left_value(ROKU &roku, const std::u16string &left, CONDITION_MEMO *memo) {
  std::u16string value = left;
  if (!left.empty() && left[0] == u'%') {
    const std::u16string *known = memo ? remembered_value(roku, left, *memo) : nullptr;
    value = known ? *known : engine_value(roku, left);
  }
  to_lower_ascii(value);
  return value;
}

// Bit n of the mask selects reference n: mask 5 checks references 0 and 2, mask 0 is true.
bool references_inert(const ROKU &roku, uint32_t mask) {
  for (int n = 0; n < 8; ++n)
    if ((mask >> n & 1) && !is_inert_reference(roku.req.references[n])) return false;
  return true;
}

bool states_inert(const ROKU &roku, const ARRAYSTR &lefts) {
  for (const std::u16string &left : lefts)
    if (!state_inert(roku, left)) return false;
  return true;
}

CONDITION_READS condition_reads(const ROKU &roku, const ARRAYSTR &tokens) {
  CONDITION_READS reads = CONDITION_READS::LOOKUP_CONSTANTS;
  for (const std::u16string &token : tokens) {
    if (token.empty() || token[0] != u'%') continue;
    const size_t first = token.find(SEPARATOR);
    if (first == std::u16string::npos) continue; // a word
    const std::u16string_view left = std::u16string_view(token).substr(0, first);
    if (is_counter_left(left)) continue;
    if (is_reference_left(left) && is_inert_reference(roku.req.references[left[4] - u'0']))
      continue;
    if (!is_state_left(left) || !state_inert(roku, left)) return CONDITION_READS::ANYTHING;
    reads = CONDITION_READS::STATES;
  }
  return reads;
}

bool evaluate_prepared_condition(ROKU &roku, const std::u16string &haystack,
                                 const ARRAYSTR &tokens, CONDITION_MEMO *memo) {
  // Truth values (0 or 1) in a string: a short stack needs no heap block, and a lookup
  // evaluates thousands of conditions.
  std::string stack;
  for (const std::u16string &token : tokens) {
    if (token == u"&" || token == u"|") {
      // An operator short of operands fails the whole condition.
      if (stack.size() < 2) return false;
      char b = stack.back();
      stack.pop_back();
      char a = stack.back();
      stack.pop_back();
      // Both operands were evaluated before this, so "&" and "|" never spare an expansion.
      stack.push_back(token == u"&" ? (a == 1 && b == 1) : (a == 1 || b == 1));
    } else if (token.empty()) {
      continue;
    } else if (token.find(SEPARATOR) == std::u16string::npos) {
      stack.push_back(word_occurs(haystack, token) ? 1 : 0);
    } else {
      COMPARISON c;
      // A token with one separator pushes nothing, which can leave a later operator short.
      if (!split_comparison(token, c)) continue;
      stack.push_back(static_cast<char>(compare_sides(std::move(c), roku, memo)));
    }
  }
  // Exactly one value must remain: an empty list is false, and so are two words with no operator.
  return stack.size() == 1 && stack.back() == 1;
}

void set_variable(ROKU &roku, const std::u16string &name, std::u16string value) {
  try {
    std::u16string computed = value;
    substitute_variables(roku, computed);
    value = int_text(evaluate_expression(computed));
  } catch (const EXPRESSION_ERROR &) {
    // Not an expression: the text is stored as written.
  }
  if (roku.trace) trace_assign(roku, name, value);
  store_variable(roku.values, roku.ghost_dir, name, value);
}

// Operators and the end of the text close a token. With a = 12 and b = 3, "a*b" turns into "12*b",
// then "12*3".
void substitute_variables(ROKU &roku, std::u16string &text) {
  size_t start = 0;
  for (size_t i = 0;; ++i) {
    if (i < text.size() && !is_expression_operator(text[i])) continue;
    // Nothing stands between adjacent operators, so resolve_token never gets an empty token.
    if (i > start) {
      std::u16string value = resolve_token(roku, text.substr(start, i - start));
      text.replace(start, i - start, value);
      i = start + value.size(); // inserted values are not scanned again
    }
    if (i >= text.size()) return;
    start = i + 1;
  }
}
