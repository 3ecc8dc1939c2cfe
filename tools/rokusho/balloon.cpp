#include "balloon.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PART {
  int scope = 0;
  std::string text;
};

struct RENDER {
  std::vector<PART> parts;
  PART current;
  TOOL_LANG lang = TOOL_LANG::en; // of the marks it writes ("[surface N]")
};

void flush_part(RENDER &r) {
  std::string &t = r.current.text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n'))
    t.pop_back();
  size_t lead = t.find_first_not_of('\n');
  t.erase(0, lead == std::string::npos ? t.size() : lead);
  if (!t.empty()) r.parts.push_back(r.current);
  r.current = PART{};
}

// Switching to the character already speaking goes on in the same balloon, as in a host.
void switch_scope(RENDER &r, int scope) {
  if (scope == r.current.scope) return;
  flush_part(r);
  r.current.scope = scope;
}

// The bracketed argument starting at s[p] == '[': its text, "\]" kept as "]"; p moves past "]".
std::string bracket_arg(const std::string &s, size_t &p) {
  std::string arg;
  size_t i = p + 1;
  for (; i < s.size() && s[i] != ']'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == ']') ++i;
    arg += s[i];
  }
  p = i < s.size() ? i + 1 : i;
  return arg;
}

// Skips an optional bracketed argument.
void skip_optional_arg(const std::string &s, size_t &p) {
  if (p < s.size() && s[p] == '[') bracket_arg(s, p);
}

void append_utf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

void append_text(RENDER &r, const std::string &text) { r.current.text += text; }

std::string choice_text(const std::string &title, const std::string &id) {
  return id.empty() ? "[" + title + "]" : "[" + title + " \u2192 " + id + "]";
}

// "\q[title,id]", "\q[title][id]" and the older "\qN[id][title]"; p is past "\q".
std::string choice(const std::string &s, size_t &p) {
  if (p < s.size() && s[p] >= '0' && s[p] <= '9') {
    ++p;
    std::string id = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
    std::string title = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
    return choice_text(title, id);
  }
  if (p >= s.size() || s[p] != '[') return "\\q";
  std::string arg = bracket_arg(s, p);
  size_t comma = arg.find(',');
  if (comma != std::string::npos) return choice_text(arg.substr(0, comma), arg.substr(comma + 1));
  std::string id = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
  return choice_text(arg, id);
}

// "\_..." forms; p is past "\_". Returns false when the form is unknown (kept as written).
bool underscore(RENDER &r, const std::string &s, size_t &p) {
  auto at = [&](const char *t) { return s.compare(p, std::char_traits<char>::length(t), t) == 0; };
  if (at("_q[")) { // the choice form "\__q[id]title\__q"
    size_t q = p + 2;
    std::string id = bracket_arg(s, q);
    size_t end = s.find("\\__q", q);
    std::string title = s.substr(q, end == std::string::npos ? std::string::npos : end - q);
    p = end == std::string::npos ? s.size() : end + 4;
    append_text(r, choice_text(title, id));
    return true;
  }
  if (at("_t")) { // the teach input box
    p += 2;
    append_text(r, "[teach box]");
    return true;
  }
  if (at("_w[") || at("w[")) {
    p += s[p] == '_' ? 2 : 1;
    bracket_arg(s, p);
    return true;
  }
  if (at("q") || at("s")) {
    p += 1;
    skip_optional_arg(s, p);
    return true;
  }
  if (at("u[") || at("m[")) {
    size_t q = p + 1;
    std::string code = bracket_arg(s, q);
    char *end = nullptr;
    unsigned long cp = std::strtoul(code.c_str(), &end, 16);
    if (end == code.c_str() || *end != '\0' || cp > 0xFFFF) return false;
    p = q;
    append_utf8(r.current.text, uint32_t(cp));
    return true;
  }
  return false;
}

// One markup form at s[p] == '\\'; p moves past it. Returns false at the end mark "\e".
bool markup(RENDER &r, const std::string &s, size_t &p) {
  size_t start = p++;
  if (p >= s.size()) {
    append_text(r, "\\");
    return true;
  }
  char c = s[p++];
  switch (c) {
  case '\\':
  case '%':
    append_text(r, std::string(1, c));
    return true;
  case 'h':
  case '0':
    switch_scope(r, 0);
    return true;
  case 'u':
  case '1':
    switch_scope(r, 1);
    return true;
  case 'p':
    if (p < s.size() && s[p] == '[') {
      switch_scope(r, std::atoi(bracket_arg(s, p).c_str()));
      return true;
    }
    if (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      switch_scope(r, s[p++] - '0');
      return true;
    }
    break;
  case 's':
    if (p < s.size() && s[p] == '[') {
      append_text(r, msg(r.lang, TOOL_MSG::balloon_surface, {bracket_arg(s, p)}));
      return true;
    }
    if (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      append_text(r, msg(r.lang, TOOL_MSG::balloon_surface, {std::string(1, s[p++])}));
      return true;
    }
    break;
  case 'n':
    skip_optional_arg(s, p);
    append_text(r, "\n");
    return true;
  case 'w':
    if (p < s.size() && s[p] >= '1' && s[p] <= '9') {
      ++p;
      return true;
    }
    break;
  case 'e':
    return false;
  case '-':
    append_text(r, "[exit]");
    return true;
  case 'q':
    append_text(r, choice(s, p));
    return true;
  case 't':
  case 'x':
  case 'c':
  case '*':
  case '4':
  case '5':
  case 'b':
  case 'i':
  case 'f':
    if (c == 'b' && p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
    skip_optional_arg(s, p);
    return true;
  case '_':
    if (underscore(r, s, p)) return true;
    break;
  default:
    break;
  }
  // Unknown to us: shown as written, with its bracketed argument if any.
  p = start + 2;
  std::string kept = s.substr(start, 2);
  if (p < s.size() && s[p] == '[') {
    size_t q = p;
    bracket_arg(s, q);
    kept += s.substr(p, q - p);
    p = q;
  }
  append_text(r, kept);
  return true;
}

// "%username", "%selfname" or "%keroname" at s[p] == '%'; p moves past it.
bool host_word(RENDER &r, const std::string &s, size_t &p, const BALLOON_NAMES &names) {
  const std::pair<const char *, const std::string *> words[] = {
      {"%username", &names.user}, {"%selfname", &names.sakura}, {"%keroname", &names.kero}};
  for (const auto &[word, value] : words) {
    size_t n = std::char_traits<char>::length(word);
    if (s.compare(p, n, word) != 0) continue;
    append_text(r, *value);
    p += n;
    return true;
  }
  return false;
}

const std::string &scope_name(int scope, const BALLOON_NAMES &names, std::string &other) {
  if (scope == 0) return names.sakura;
  if (scope == 1) return names.kero;
  other = "char " + std::to_string(scope);
  return other;
}

} // namespace

size_t display_width(const std::string &utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = utf8[i];
    uint32_t cp = b;
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (n > 1) {
      cp = b & (0x3F >> (n - 1));
      for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
        cp = (cp << 6) | (utf8[i + k] & 0x3F);
    }
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x1F300;
    width += wide ? 2 : 1;
    i += n;
  }
  return width;
}

std::string render_balloons(const std::string &script, const BALLOON_NAMES &names, TOOL_LANG lang) {
  RENDER r;
  r.lang = lang;
  for (size_t p = 0; p < script.size();) {
    if (script[p] == '\\') {
      if (!markup(r, script, p)) break;
    } else if (script[p] == '\r' || script[p] == '\n') {
      ++p; // raw line ends are not line breaks in a script
    } else if (script[p] != '%' || !host_word(r, script, p, names)) {
      r.current.text += script[p++];
    }
  }
  flush_part(r);

  std::string out, other;
  for (const PART &part : r.parts) {
    const std::string &name = scope_name(part.scope, names, other);
    std::string indent(display_width(name) + 2, ' ');
    out += name + ": ";
    for (char c : part.text) {
      out += c;
      if (c == '\n') out += indent;
    }
    out += '\n';
  }
  return out;
}

std::string status_meaning(const std::string &status, TOOL_LANG lang) {
  const std::pair<const char *, TOOL_MSG> meanings[] = {
      {"204", TOOL_MSG::status_204},
      {"311", TOOL_MSG::status_311},
      {"312", TOOL_MSG::status_312},
      {"400", TOOL_MSG::status_400},
  };
  for (const auto &[code, meaning] : meanings)
    if (status.compare(0, 3, code) == 0) return msg(lang, meaning);
  return "";
}

std::string render_items(const std::string &value) {
  std::string out, line;
  for (char c : value) {
    if (c == '\x01') {
      line += " | ";
    } else if (c == '\x02') {
      out += line + '\n';
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out += line + '\n';
  return out;
}
