// explain: a trace of the engine (talk/trace.h) told as plain text, why the ghost said that.
#include "explain.h"

#include "console.h"
#include "messages.h"
#include "text/charset.h"

namespace {

// UTF-8 with the separators and line breaks a value may hold made visible.
std::string shown(const std::u16string &text) {
  // Working on UTF-16 units is enough because every replaced character is a single unit, so
  // surrogate pairs pass through side by side and encode correctly. Replacing line breaks also
  // keeps each step on one line of the explanation.
  std::u16string visible;
  for (char16_t c : text) {
    if (c == u'\u0001')
      visible += u" + ";
    else if (c == u'\u0002')
      visible += u" ; ";
    else if (c == u'\r' || c == u'\n')
      visible += c == u'\n' ? u"\\n" : u"\\r";
    else
      visible += c;
  }
  std::string out;
  utf8_encode(out, visible);
  return out;
}

// Quotes inside the text are not escaped: the result is for reading, not for parsing back.
std::string quoted(const std::u16string &text) { return "\"" + shown(text) + "\""; }

std::string number(int32_t n) { return std::to_string(n); }

// "1 entry", "3 entries".
std::string counted(int32_t n, TOOL_LANG lang, TOOL_MSG one, TOOL_MSG many) {
  // Only exactly 1 takes the singular, so 0 is worded like 2 or more.
  return msg(lang, n == 1 ? one : many, {number(n)});
}

std::string entries(int32_t n, TOOL_LANG lang) {
  return counted(n, lang, TOOL_MSG::entries_one, TOOL_MSG::entries_many);
}

std::string place(const TRACE_STEP &step) {
  // An empty result means the step has no source file; step_line tests for that to leave out the
  // position and its brackets.
  return step.file.empty() ? "" : engine_name_text(step.file) + ":" + number(step.line);
}

std::string key_text(const std::u16string &key) {
  // Each part between U+0001 separators gets its own quotes, so a key of a, U+0001, b reads "a" +
  // "b". An empty key still gives one empty pair of quotes, and a trailing separator gives an
  // empty last part.
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t separator = key.find(u'\u0001', from);
    out +=
        quoted(key.substr(from, separator == std::u16string::npos ? separator : separator - from));
    if (separator == std::u16string::npos) return out;
    out += " + ";
    from = separator + 1;
  }
}

std::string request_lines(const TRACE_REQUEST &r, TOOL_LANG lang) {
  std::string request = shown(r.command);
  if (!r.version.empty()) request += " " + shown(r.version);
  if (!r.event.empty()) request += msg(lang, TOOL_MSG::explain_event, {shown(r.event)});
  if (!r.id.empty()) request += msg(lang, TOOL_MSG::explain_id, {shown(r.id)});
  std::string out = msg(lang, TOOL_MSG::explain_request, {request}) + "\n";
  std::string references;
  // Empty references are skipped but the others keep their own numbers: with only 0 and 3 set, the
  // list shows 0 and 3, not 0 and 1.
  for (int i = 0; i < 8; ++i)
    if (!r.references[i].empty())
      references += (references.empty() ? "" : ", ") + number(i) + " " + quoted(r.references[i]);
  if (!references.empty()) out += msg(lang, TOOL_MSG::explain_references, {references});
  std::string headers;
  for (const auto &[name, value] : r.headers)
    headers += (headers.empty() ? "" : ", ") + shown(name) + " " + quoted(value);
  if (!headers.empty()) out += msg(lang, TOOL_MSG::explain_headers, {headers});
  return out;
}

std::string step_line(const TRACE_STEP &s, TOOL_LANG lang) {
  using M = TOOL_MSG;
  const std::string at = place(s);
  // The same position in two forms: at opens an entry's line, while from, with its leading space
  // and brackets, follows other text and vanishes when there is no file.
  const std::string from = at.empty() ? "" : " (" + at + ")";
  switch (s.kind) {
  case TRACE_TALK_DUE:
    return msg(lang, M::explain_talk_due);
  case TRACE_TICK_EVENT:
    return msg(lang, M::explain_tick_event, {shown(s.name)});
  case TRACE_NEWS:
    // Indexes count from 0 in the trace and from 1 in the text, so index 0 of 3 is told as 1 of 3.
    return msg(lang, M::explain_news, {number(s.index + 1), number(s.count), shown(s.name)});
  case TRACE_LOOKUP:
    return msg(lang, M::explain_lookup, {shown(s.name), key_text(s.text), entries(s.count, lang)});
  case TRACE_ENTRY:
    // The priority is told only for an entry that holds; a failing one gets an empty string in its
    // place.
    return msg(lang, s.held ? M::explain_holds : M::explain_fails,
               {at.empty() ? "" : at + " ", shown(s.text),
                s.held ? msg(lang, M::explain_priority, {number(s.priority)}) : ""});
  case TRACE_CHOICE:
    return msg(lang, M::explain_chosen,
               {entries(s.count, lang), number(s.priority), number(s.index + 1), number(s.count),
                from, shown(s.text)});
  case TRACE_NOTHING:
    return msg(lang, M::explain_nothing);
  case TRACE_DRAW: {
    // For a draw, held tells talk from words, not whether a condition was met.
    const std::string draw =
        msg(lang, s.held ? M::explain_draw_talk : M::explain_draw_words, {shown(s.name)});
    // With a count of 0 nothing was drawn, so index and text are left out.
    if (s.count == 0) return msg(lang, M::explain_draw_none, {draw});
    return msg(lang, M::explain_draw,
               {draw, number(s.index + 1), number(s.count), from, shown(s.text)});
  }
  case TRACE_WORD:
    return msg(lang, M::explain_word, {shown(s.text), shown(s.name), from});
  case TRACE_SLOT:
    if (s.count == 0) return msg(lang, M::explain_slot_none, {shown(s.name)});
    // Here text is a tag that selects the wording and is not itself printed.
    return msg(lang, s.text == u"chains" ? M::explain_slot_chains : M::explain_slot_words,
               {shown(s.name), counted(s.count, lang, M::candidates_one, M::candidates_many)});
  case TRACE_PICK:
    return "  " + shown(s.name) + " = " + number(s.index + 1) + from + ": " + shown(s.text);
  case TRACE_COMMAND: {
    std::string command = shown(s.name);
    // A name ending in an opening bracket is completed with its argument: a name of x[ and a text
    // of 5 give x[5]. For other names the text is not shown.
    if (!command.empty() && command.back() == '[') command += shown(s.text) + "]";
    return msg(lang, s.held ? M::explain_command : M::explain_command_external, {command});
  }
  case TRACE_ASSIGN:
    return msg(lang, M::explain_assigned, {shown(s.name), quoted(s.text)});
  case TRACE_ICE:
    return msg(lang, M::explain_ice,
               {s.index == 1 ? "1" : "0", quoted(s.name), quoted(s.text),
                s.count > 1 ? msg(lang, M::explain_ice_times, {number(s.count)}) : ""});
  }
  // A kind without a case gives an empty string, and explain_text still writes its indent and line
  // end.
  return "";
}

} // namespace

std::string explain_text(const TRACE &trace, TOOL_LANG lang) {
  // Steps follow the request in trace order. Depth 0 is indented by 2 spaces and depth 2 by 6.
  std::string out = msg(lang, TOOL_MSG::explain_why) + request_lines(trace.request, lang);
  for (const TRACE_STEP &step : trace.steps)
    out += std::string(2 + 2 * static_cast<size_t>(step.depth), ' ') + step_line(step, lang) + "\n";
  if (trace.steps.empty()) out += msg(lang, TOOL_MSG::explain_nothing_looked_up);
  return out;
}
