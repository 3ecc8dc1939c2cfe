#include "dictionary/condition.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "dictionary/loader.h"
#include "module/roku.h"
#include "talk/expand.h"
#include "text/charset.h"
#include "text/log.h"
#include "text/trim.h"

namespace {

constexpr char16_t SEPARATOR = u'\u0001';
// Searched in this order; the first that occurs anywhere decides, so ">=" wins over ">".
constexpr std::u16string_view COMPARISON_OPERATORS[] = {u">=", u"<=", u"<>", u">", u"<", u"="};

struct COMPARISON {
  std::u16string left, op, right;
};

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

void end_operand(std::u16string &buffer, ARRAYSTR &tokens) {
  trim_blanks(buffer);
  if (!buffer.empty()) tokens.push_back(normalise_operand(buffer));
  buffer.clear();
}

void move_operators_until_open(std::vector<std::u16string> &stack, ARRAYSTR &tokens) {
  while (!stack.empty() && stack.back() != u"(") {
    tokens.push_back(std::move(stack.back()));
    stack.pop_back();
  }
}

// Splits a token with two or more separators; false for a token with fewer.
bool split_comparison(const std::u16string &token, COMPARISON &out) {
  size_t first = token.find(SEPARATOR);
  if (first == std::u16string::npos) return false;
  size_t second = token.find(SEPARATOR, first + 1);
  if (second == std::u16string::npos) return false;
  out.left = token.substr(0, first);
  out.op = token.substr(first + 1, second - first - 1);
  out.right = token.substr(second + 1);
  return true;
}

bool is_empty_quotes(const std::u16string &s) { return s == u"\"\""; }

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

bool relation_holds(const std::u16string &op, int order) {
  if (op == u">=") return order >= 0;
  if (op == u"<=") return order <= 0;
  if (op == u"<>") return order != 0;
  if (op == u">") return order > 0;
  if (op == u"<") return order < 0;
  if (op == u"=") return order == 0;
  return false;
}

int32_t compare_sides(COMPARISON c, ROKU &roku) {
  if (is_empty_quotes(c.right)) c.right.clear();
  if (!c.left.empty() && c.left[0] == u'%') c.left = engine_value(roku, c.left);
  to_lower_ascii(c.left);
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

bool is_numeric_engine_value(std::u16string_view left) {
  static const char16_t *const names[] = {
      u"%year",        u"%month",        u"%day",     u"%hour",    u"%minute",  u"%second",
      u"%screenwidth", u"%screenheight", u"%exh",     u"%surf0",   u"%surf1",   u"%rk_st",
      u"%cpunum",      u"%cpufam",       u"%cpumdl",  u"%cpustp",  u"%winbld",  u"%winmem",
      u"%winphyt",     u"%winphya",      u"%winpagt", u"%winpaga", u"%winvirt", u"%winvira"};
  for (const char16_t *name : names)
    if (left == name) return true;
  return left.find(u"%rand") != std::u16string_view::npos;
}

std::u16string joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts)
    out += part;
  return out;
}

// The check's message for one token, or "" when the token is fine. Views into the token: a
// big ghost's check reads a million tokens, nearly all of them fine.
std::u16string check_message(const std::u16string &token) {
  const std::u16string_view t(token);
  size_t first = t.find(SEPARATOR);
  if (first == std::u16string_view::npos) return {};
  size_t second = t.find(SEPARATOR, first + 1);
  if (second == std::u16string_view::npos)
    return joined(
        {u"error: '", t.substr(0, first), u" ", t.substr(first + 1), u"' There is no right side."});
  const std::u16string_view l = t.substr(0, first), o = t.substr(first + 1, second - first - 1);
  std::u16string_view r = t.substr(second + 1);
  if (r == u"\"\"") r = {};
  if (r.find(u'%') != std::u16string_view::npos)
    return joined({u"warning: ", l, u" ", o, u" '", r, u"' Variable cannot be put on right side."});
  if (l.find(u'%') == std::u16string_view::npos)
    return joined({u"warning: '", l, u"' ", o, u" ", r, u" No variable on left side."});
  if (l == u"%ref") return joined({u"error: '", l, u" ", o, u" ", r, u"' is invalid format."});
  if (is_numeric_engine_value(l) && !is_digits(r))
    return joined({u"error: ", l, u" ", o, u" '", r, u"' is not numeric."});
  return {};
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
    return h == (w >= u'A' && w <= u'Z' ? static_cast<char16_t>(w + 0x20) : w);
  };
  return std::search(haystack.begin(), haystack.end(), token.begin() + from, token.begin() + to,
                     same) != haystack.end();
}

} // namespace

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
      ++operators;
    } else if (c == u'(') {
      stack.emplace_back(u"(");
      in_operand = false;
    } else if (c == u')') {
      end_operand(operand, tokens);
      move_operators_until_open(stack, tokens);
      if (!stack.empty()) stack.pop_back();
    } else {
      operand += c;
      in_operand = true;
    }
  }
  return operators;
}

std::u16string condition_context(const std::u16string &context) {
  std::u16string haystack = context;
  trim_blanks(haystack);
  to_lower_ascii(haystack);
  return haystack;
}

bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens) {
  return evaluate_prepared_condition(roku, condition_context(context), tokens);
}

bool evaluate_prepared_condition(ROKU &roku, const std::u16string &haystack,
                                 const ARRAYSTR &tokens) {
  // Truth values (0 or 1) in a string: a short stack needs no heap block, and a lookup
  // evaluates thousands of conditions.
  std::string stack;
  for (const std::u16string &token : tokens) {
    if (token == u"&" || token == u"|") {
      if (stack.size() < 2) return false;
      char b = stack.back();
      stack.pop_back();
      char a = stack.back();
      stack.pop_back();
      stack.push_back(token == u"&" ? (a == 1 && b == 1) : (a == 1 || b == 1));
    } else if (token.empty()) {
      continue;
    } else if (token.find(SEPARATOR) == std::u16string::npos) {
      stack.push_back(word_occurs(haystack, token) ? 1 : 0);
    } else {
      COMPARISON c;
      if (!split_comparison(token, c)) continue;
      stack.push_back(static_cast<char>(compare_sides(std::move(c), roku)));
    }
  }
  return stack.size() == 1 && stack.back() == 1;
}

void check_conditions(ROKU &, const ARRAYRESIMP &list) {
  for (const RESIMP &record : list) {
    for (const std::u16string &token : record.condition) {
      std::u16string message = check_message(token);
      if (message.empty()) continue;
      log_line(message);
      if (diagnostic_sink_set()) {
        std::string utf8;
        utf8_encode(utf8, message);
        report_record_diagnostic(record.origin, message.compare(0, 6, u"error:") == 0, utf8);
      }
    }
  }
}
