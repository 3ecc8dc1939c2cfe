/*
 * Compiles the text of a condition into postfix tokens and checks such tokens for mistakes.
 * compile_condition splits the text at brackets, & and |, and turns each comparison into one token
 * of left side, operator and right side joined by SEPARATOR. check_conditions later takes those
 * tokens apart again at the same separators, logs what it finds and passes it to the diagnostic
 * sink when one is set. The small predicates between them classify a left side by its spelling or
 * its entry among the percent values.
 */
#include "dictionary/condition.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/loader.h"
#include "dictionary/percent.h"
#include "text/charset.h"
#include "text/log.h"
#include "text/trim.h"

namespace {

constexpr char16_t SEPARATOR = CONDITION_SEPARATOR;
// Searched in this order; the first that occurs anywhere decides, so ">=" wins over ">".
constexpr std::u16string_view COMPARISON_OPERATORS[] = {u">=", u"<=", u"<>", u">", u"<", u"="};

// On false, at and op keep their old values. On true, op views the constant table, so it outlives
// the operand.
bool find_comparison(const std::u16string &operand, size_t &at, std::u16string_view &op) {
  for (std::u16string_view candidate : COMPARISON_OPERATORS) {
    size_t p = operand.find(candidate);
    if (p != std::u16string::npos) {
      at = p;
      op = candidate;
      return true;
    }
  }
  return false;
}

// Both sides are trimmed and lowered, so " %UserName >= Bob" becomes "%username", ">=" and "bob"
// around two separators. Text without a comparison comes back unchanged, case included.
std::u16string normalise_operand(const std::u16string &operand) {
  size_t at = 0;
  std::u16string_view op;
  if (!find_comparison(operand, at, op)) return operand;
  std::u16string left = operand.substr(0, at);
  std::u16string middle(op);
  std::u16string right = operand.substr(at + op.size());
  trim_blanks(left);
  trim_blanks(middle);
  trim_blanks(right);
  to_lower_ascii(left);
  to_lower_ascii(right);
  return left + SEPARATOR + middle + SEPARATOR + right;
}

// Blank operands are dropped, so no token is ever empty. The buffer is cleared either way, ready
// for the next operand.
void end_operand(std::u16string &buffer, ARRAYSTR &tokens) {
  trim_blanks(buffer);
  if (!buffer.empty()) tokens.push_back(normalise_operand(buffer));
  buffer.clear();
}

// The "(" itself stays: a ")" pops it afterwards, while an operator still needs it as the floor of
// its group.
void move_operators_until_open(std::vector<std::u16string> &stack, ARRAYSTR &tokens) {
  while (!stack.empty() && stack.back() != u"(") {
    tokens.push_back(std::move(stack.back()));
    stack.pop_back();
  }
}

// A known value answers by its own flag; the search for "%rand" decides only for names the table
// lacks, and matches anywhere in the left side.
bool is_numeric_engine_value(std::u16string_view left) {
  const PERCENT_VALUE *v = find_percent_value(left);
  if (v) return v->numeric;
  return left.find(u"%rand") != std::u16string_view::npos;
}

std::u16string joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts)
    out += part;
  return out;
}

// What the check says of one token: its log message, or "" when the token is fine, and the
// finding's code and the parts the message names.
struct CHECK_RESULT {
  std::u16string message;
  const char *code = "";
  // Views into the checked token, so they hold only while that token lives; the message is a copy.
  std::vector<std::u16string_view> parts;
};

CHECK_RESULT checked(const char *code, std::initializer_list<std::u16string_view> message,
                     std::initializer_list<std::u16string_view> parts) {
  return CHECK_RESULT{joined(message), code, parts};
}

// Views into the token: a big ghost's check reads a million tokens, nearly all of them fine.
CHECK_RESULT check_token(const std::u16string &token) {
  const std::u16string_view t(token);
  size_t first = t.find(SEPARATOR);
  // Operators and plain text carry no separator and have nothing to check.
  if (first == std::u16string_view::npos) return {};
  size_t second = t.find(SEPARATOR, first + 1);
  if (second == std::u16string_view::npos) {
    // normalise_operand writes two separators, so a token with a single one did not get it there.
    const std::u16string_view l = t.substr(0, first), rest = t.substr(first + 1);
    return checked("condition-right-side",
                   {u"error: '", l, u" ", rest, u"' There is no right side."}, {l, rest});
  }
  const std::u16string_view l = t.substr(0, first), o = t.substr(first + 1, second - first - 1);
  std::u16string_view r = t.substr(second + 1);
  // A right side written as two quotes means the empty text.
  if (r == u"\"\"") r = {};
  if (r.find(u'%') != std::u16string_view::npos)
    return checked("condition-variable-right",
                   {u"warning: ", l, u" ", o, u" '", r, u"' Variable cannot be put on right side."},
                   {l, o, r});
  if (l.find(u'%') == std::u16string_view::npos)
    return checked("condition-no-variable",
                   {u"warning: '", l, u"' ", o, u" ", r, u" No variable on left side."}, {l, o, r});
  if (l == u"%ref")
    return checked("condition-ref", {u"error: '", l, u" ", o, u" ", r, u"' is invalid format."},
                   {l, o, r});
  if (is_numeric_engine_value(l) && !is_digits(r))
    return checked("condition-not-numeric",
                   {u"error: ", l, u" ", o, u" '", r, u"' is not numeric."}, {l, o, r});
  return {};
}

std::string utf8_text(std::u16string_view text) {
  std::string out;
  utf8_encode(out, std::u16string(text));
  return out;
}

DIAGNOSTIC diagnostic(const CHECK_RESULT &c) {
  // The message's own prefix sets the error flag, so the wording in check_token must keep "error:"
  // at its start.
  DIAGNOSTIC d{"", 0, c.message.compare(0, 6, u"error:") == 0, utf8_text(c.message), c.code,
               "", {}};
  for (std::u16string_view part : c.parts)
    d.args.push_back(utf8_text(part));
  return d;
}

} // namespace

// Exactly %ref0 to %ref7; %ref8 and %ref10 fail. The length test comes first and keeps left[4] in
// range.
bool is_reference_left(std::u16string_view left) {
  return left.size() == 5 && left.substr(0, 4) == u"%ref" && left[4] >= u'0' && left[4] <= u'7';
}

bool is_counter_left(std::u16string_view left) {
  const PERCENT_VALUE *v = find_percent_value(left);
  return v && v->read_by_condition;
}

// Empty text counts as inert too.
bool is_inert_reference(std::u16string_view text) {
  return text.find_first_of(u"%\\") == std::u16string_view::npos;
}

// "%get[a]" gives "a"; "%get[]" is too short and gives an empty view, as does any other form. The
// result points into left.
std::u16string_view variable_of_left(std::u16string_view left) {
  constexpr std::u16string_view OPEN = u"%get[";
  if (left.size() <= OPEN.size() + 1 || left.substr(0, OPEN.size()) != OPEN || left.back() != u']')
    return {};
  // The value replaces the whole left side only when its name holds no other "]".
  const std::u16string_view name = left.substr(OPEN.size(), left.size() - OPEN.size() - 1);
  return name.find(u']') == std::u16string_view::npos ? name : std::u16string_view{};
}

bool is_state_left(std::u16string_view left) {
  if (left == u"%username" || !variable_of_left(left).empty()) return true;
  const PERCENT_VALUE *v = find_percent_value(left);
  return v && is_engine_number(*v);
}

// & and | have equal rank and group from left to right: "a=1&b=2|c=3" yields a=1, b=2, &, c=3, |
// and returns 2. The added outer brackets make the last ")" flush the final operand and operators.
int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens) {
  tokens.clear();
  std::u16string text = u"(" + condition_text + u")";
  std::vector<std::u16string> stack;
  std::u16string operand;
  bool in_operand = false;
  int32_t operators = 0;
  for (char16_t c : text) {
    if (c == u'&' || c == u'|') {
      if (in_operand) {
        end_operand(operand, tokens);
        move_operators_until_open(stack, tokens);
        stack.emplace_back(1, c);
      } else {
        operand += c; // an operator without a left operand is text
      }
      in_operand = false;
      // Counted even when the character became text: "a&&b" yields a, "&b", & and returns 2.
      ++operators;
    } else if (c == u'(') {
      stack.emplace_back(u"(");
      in_operand = false;
    } else if (c == u')') {
      end_operand(operand, tokens);
      move_operators_until_open(stack, tokens);
      // A surplus ")" in the text already removed the added "(", so the stack may be empty here.
      if (!stack.empty()) stack.pop_back();
    } else {
      operand += c;
      in_operand = true;
    }
  }
  return operators;
}

void check_conditions(const DICTIONARY &dict, const ARRAYRESIMP &list) {
  // Entries with the same condition text share one compiled condition: one found clean
  // stays clean, and a big ghost repeats a few conditions thousands of times.
  std::unordered_set<const ARRAYSTR *> clean;
  for (const RESIMP &record : list) {
    // The address of the shared list identifies the condition, which avoids comparing texts.
    const ARRAYSTR *condition = &record.condition.list();
    if (dict.shortcuts && clean.count(condition)) continue;
    bool found = false;
    for (const std::u16string &token : record.condition) {
      const CHECK_RESULT result = check_token(token);
      if (result.message.empty()) continue;
      found = true;
      log_line(result.message);
      if (diagnostic_sink_set(dict))
        report_record_diagnostic(dict, record.origin, diagnostic(result));
    }
    // A condition with findings is left out, so it is reported again for each record that uses it,
    // with that record's origin.
    if (dict.shortcuts && !found) clean.insert(condition);
  }
}
