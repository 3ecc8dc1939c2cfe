// explain: a trace of the engine (talk/trace.h) told as plain text, why the ghost said that.
#include "explain.h"

#include "console.h"
#include "text/charset.h"

namespace {

// UTF-8 with the separators and line breaks a value may hold made visible.
std::string shown(const std::u16string &text) {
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

std::string quoted(const std::u16string &text) { return "\"" + shown(text) + "\""; }

std::string number(int32_t n) { return std::to_string(n); }

// "1 entry", "3 entries".
std::string counted(int32_t n, const char *one, const char *many) {
  return number(n) + " " + (n == 1 ? one : many);
}

std::string place(const TRACE_STEP &step) {
  return step.file.empty() ? "" : engine_name_text(step.file) + ":" + number(step.line);
}

std::string key_text(const std::u16string &key) {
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

std::string request_lines(const TRACE_REQUEST &r) {
  std::string out = "  request: " + shown(r.command);
  if (!r.version.empty()) out += " " + shown(r.version);
  if (!r.event.empty()) out += ", event " + shown(r.event);
  if (!r.id.empty()) out += ", ID " + shown(r.id);
  out += "\n";
  std::string references;
  for (int i = 0; i < 8; ++i)
    if (!r.references[i].empty())
      references += (references.empty() ? "" : ", ") + number(i) + " " + quoted(r.references[i]);
  if (!references.empty()) out += "    references: " + references + "\n";
  std::string headers;
  for (const auto &[name, value] : r.headers)
    headers += (headers.empty() ? "" : ", ") + shown(name) + " " + quoted(value);
  if (!headers.empty()) out += "    headers: " + headers + "\n";
  return out;
}

std::string step_line(const TRACE_STEP &s) {
  const std::string at = place(s);
  const std::string from = at.empty() ? "" : " (" + at + ")";
  switch (s.kind) {
  case TRACE_NOTE:
    return shown(s.text);
  case TRACE_LOOKUP:
    return "lookup in " + shown(s.name) + " for " + key_text(s.text) + ", " +
           counted(s.count, "entry", "entries") + " in the list";
  case TRACE_ENTRY:
    return std::string(s.held ? "  holds " : "  fails ") + (at.empty() ? "" : at + " ") + "[" +
           shown(s.text) + "]" + (s.held ? ", priority " + number(s.priority) : "");
  case TRACE_CHOICE:
    return "  chosen: " + counted(s.count, "entry", "entries") + " of priority " +
           number(s.priority) + ", drew " + number(s.index + 1) + " of " + number(s.count) + from +
           ": " + shown(s.text);
  case TRACE_NOTHING:
    return "  no entry holds";
  case TRACE_DRAW: {
    const std::string draw =
        "draw for " + shown(s.name) + (s.held ? " from the random talk" : " from the words");
    if (s.count == 0) return draw + ": no entry";
    return draw + ": " + number(s.index + 1) + " of " + number(s.count) + from + ": " +
           shown(s.text);
  }
  case TRACE_WORD:
    return "word in the sentence: " + shown(s.text) + ", of the class " + shown(s.name) + from;
  case TRACE_SLOT:
    if (s.count == 0) return "slot " + shown(s.name) + ": no candidate, it becomes \"？\"";
    return "slot " + shown(s.name) + ": " + counted(s.count, "candidate", "candidates") +
           " from the " + shown(s.text);
  case TRACE_PICK:
    return "  " + shown(s.name) + " = " + number(s.index + 1) + from + ": " + shown(s.text);
  case TRACE_COMMAND: {
    std::string command = shown(s.name);
    if (!command.empty() && command.back() == '[') command += shown(s.text) + "]";
    return "command " + command + (s.held ? "" : ": not run, the request is external");
  }
  case TRACE_ASSIGN:
    return "assigned " + shown(s.name) + " = " + quoted(s.text);
  case TRACE_ICE:
    return std::string("replaced by ice") + (s.index == 1 ? "1" : "0") + ": " + quoted(s.name) +
           " -> " + quoted(s.text) + (s.count > 1 ? ", " + number(s.count) + " times" : "");
  }
  return "";
}

} // namespace

std::string explain_text(const TRACE &trace) {
  std::string out = "why:\n" + request_lines(trace.request);
  for (const TRACE_STEP &step : trace.steps)
    out += std::string(2 + 2 * static_cast<size_t>(step.depth), ' ') + step_line(step) + "\n";
  if (trace.steps.empty()) out += "  (the engine looked nothing up)\n";
  return out;
}
