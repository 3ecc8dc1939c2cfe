/*
 * Reads a host's script markup into parts, one for each stretch of a character's speech, and
 * renders them as console text. balloon_parts walks the script once with a position that each
 * helper moves past what it has read, while a RENDER collects the pieces of the part being spoken.
 * A change of character or the end of the script trims that part and stores it if anything is
 * left. render_balloons works on these finished parts, so both give the same reading of a script.
 */
#include "balloon.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using KIND = BALLOON_PIECE_KIND;

// The parts already finished, and the one still taking pieces; current enters parts only through
// flush_part.
struct RENDER {
  std::vector<BALLOON_PART> parts;
  BALLOON_PART current;
};

// Blanks and line breaks at a part's end, and line breaks at its start, show nothing.
void trim_part(std::vector<BALLOON_PIECE> &pieces) {
  // Works backwards until a piece that shows something: "Hi \n " loses its last blank, the break
  // and the blank after "Hi". Blanks before a surface change stay, since that piece ends the loop.
  while (!pieces.empty()) {
    BALLOON_PIECE &last = pieces.back();
    if (last.kind == KIND::text)
      while (!last.text.empty() && last.text.back() == ' ')
        last.text.pop_back();
    if (last.kind != KIND::line_break && !(last.kind == KIND::text && last.text.empty())) break;
    pieces.pop_back();
  }
  size_t lead = 0;
  while (lead < pieces.size() && pieces[lead].kind == KIND::line_break)
    ++lead;
  pieces.erase(pieces.begin(), pieces.begin() + lead);
}

// Leaves a fresh part of scope 0 behind, so switch_scope sets the new scope only after this call.
void flush_part(RENDER &r) {
  trim_part(r.current.pieces);
  if (!r.current.pieces.empty()) r.parts.push_back(r.current);
  r.current = BALLOON_PART{};
}

// Switching to the character already speaking goes on in the same balloon, as in a host.
void switch_scope(RENDER &r, int scope) {
  if (scope == r.current.scope) return;
  flush_part(r);
  r.current.scope = scope;
}

void append_piece(RENDER &r, KIND kind, const std::string &text, const std::string &id = "") {
  r.current.pieces.push_back(BALLOON_PIECE{kind, text, id});
}

// Text that follows text joins the same piece. The caller adds it byte by byte, and this keeps a
// multibyte character together.
void append_text(RENDER &r, const std::string &text) {
  std::vector<BALLOON_PIECE> &pieces = r.current.pieces;
  if (pieces.empty() || pieces.back().kind != KIND::text) append_piece(r, KIND::text, "");
  pieces.back().text += text;
}

// The bracketed argument starting at s[p] == '[': its text, "\]" kept as "]"; p moves past "]".
std::string bracket_arg(const std::string &s, size_t &p) {
  std::string arg;
  size_t i = p + 1;
  for (; i < s.size() && s[i] != ']'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == ']') ++i;
    arg += s[i];
  }
  // Without a closing bracket the argument takes the rest of the script and p stops at its end.
  p = i < s.size() ? i + 1 : i;
  return arg;
}

// Skips an optional bracketed argument.
void skip_optional_arg(const std::string &s, size_t &p) {
  if (p < s.size() && s[p] == '[') bracket_arg(s, p);
}

// Three bytes are enough because the caller refuses anything above 0xFFFF. 0x3042 becomes E3 81
// 82.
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

// "\q[title,id]", "\q[title][id]" and the older "\qN[id][title]"; p is past "\q".
void choice(RENDER &r, const std::string &s, size_t &p) {
  // The digit is skipped and has no effect. In this form the id comes before the title, the
  // reverse of the forms below.
  if (p < s.size() && s[p] >= '0' && s[p] <= '9') {
    ++p;
    std::string id = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
    std::string title = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
    append_piece(r, KIND::choice, title, id);
    return;
  }
  if (p >= s.size() || s[p] != '[') {
    append_text(r, "\\q");
    return;
  }
  std::string arg = bracket_arg(s, p);
  // Split at the first comma only: "Yes,OnYes,1" gives the title "Yes" and the id "OnYes,1".
  size_t comma = arg.find(',');
  if (comma != std::string::npos) {
    append_piece(r, KIND::choice, arg.substr(0, comma), arg.substr(comma + 1));
    return;
  }
  std::string id = p < s.size() && s[p] == '[' ? bracket_arg(s, p) : "";
  append_piece(r, KIND::choice, arg, id);
}

// "\_..." forms; p is past "\_". Returns false when the form is unknown (kept as written).
bool underscore(RENDER &r, const std::string &s, size_t &p) {
  // Compares at p without moving it. p may equal the script's length, where compare still works
  // and nothing matches.
  auto at = [&](const char *t) { return s.compare(p, std::char_traits<char>::length(t), t) == 0; };
  if (at("_q[")) { // the choice form "\__q[id]title\__q"
    size_t q = p + 2;
    std::string id = bracket_arg(s, q);
    // Without a closing "\__q" the title runs to the end of the script. The title is taken as it
    // stands, so markup inside it is not read.
    size_t end = s.find("\\__q", q);
    std::string title = s.substr(q, end == std::string::npos ? std::string::npos : end - q);
    p = end == std::string::npos ? s.size() : end + 4;
    append_piece(r, KIND::choice, title, id);
    return true;
  }
  if (at("_t")) { // the teach input box
    p += 2;
    append_piece(r, KIND::mark, "[teach box]");
    return true;
  }
  // Waits show nothing; p is moved to the "[" so that bracket_arg can skip the time.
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
    // Read through a copy of the position, so p has not moved when the code turns out to be no
    // number.
    size_t q = p + 1;
    std::string code = bracket_arg(s, q);
    char *end = nullptr;
    unsigned long cp = std::strtoul(code.c_str(), &end, 16);
    // Refuses an empty argument, one with something after the hex digits and a value above 0xFFFF;
    // markup then shows the form as written.
    if (end == code.c_str() || *end != '\0' || cp > 0xFFFF) return false;
    p = q;
    std::string character;
    append_utf8(character, uint32_t(cp));
    append_text(r, character);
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
      // atoi gives 0 for an argument that is no number, which means the main character.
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
      append_piece(r, KIND::surface, bracket_arg(s, p));
      return true;
    }
    if (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      // Takes a single digit: "\s10" is surface 1 followed by the text "0".
      append_piece(r, KIND::surface, std::string(1, s[p++]));
      return true;
    }
    break;
  case 'n':
    skip_optional_arg(s, p);
    append_piece(r, KIND::line_break, "");
    return true;
  case 'w':
    // Only 1 to 9 make a wait; "\w" followed by anything else is shown as written.
    if (p < s.size() && s[p] >= '1' && s[p] <= '9') {
      ++p;
      return true;
    }
    break;
  case 'e':
    return false;
  case '-':
    append_piece(r, KIND::mark, "[exit]");
    return true;
  case 'q':
    choice(r, s, p);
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
    // "\b2" has its digit outside the brackets, and without this step the 2 would show as text.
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
  // A copied position finds the closing bracket, and the argument is then cut from the script
  // itself, so an escaped "\]" keeps its backslash.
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
    // Matches the start only, so "%usernames" gives the user's name followed by "s".
    if (s.compare(p, n, word) != 0) continue;
    append_text(r, *value);
    p += n;
    return true;
  }
  return false;
}

// The result may refer to other, so it must be copied before the next call changes it;
// balloon_parts copies it straight into speaker.
const std::string &scope_name(int scope, const BALLOON_NAMES &names, std::string &other) {
  if (scope == 0) return names.sakura;
  if (scope == 1) return names.kero;
  other = "char " + std::to_string(scope);
  return other;
}

// A piece as the console shows it; a line break goes on under the text, past the name.
std::string piece_text(const BALLOON_PIECE &piece, const std::string &indent, TOOL_LANG lang) {
  switch (piece.kind) {
  case KIND::surface:
    return msg(lang, TOOL_MSG::balloon_surface, {piece.text});
  case KIND::choice:
    return piece.id.empty() ? "[" + piece.text + "]"
                            : "[" + piece.text + " \u2192 " + piece.id + "]";
  case KIND::line_break:
    return "\n" + indent;
  default:
    return piece.text;
  }
}

} // namespace

size_t display_width(const std::string &utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = utf8[i];
    uint32_t cp = b;
    // The lead byte tells the length, and the mask below keeps its payload bits. E3 81 82 is three
    // bytes: 3, then 0xC1, then 0x3042, which lies in a wide range and counts two columns.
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

std::vector<BALLOON_PART> balloon_parts(const std::string &script, const BALLOON_NAMES &names) {
  RENDER r;
  for (size_t p = 0; p < script.size();) {
    if (script[p] == '\\') {
      // "\e" ends the reading, and whatever follows it in the script is dropped.
      if (!markup(r, script, p)) break;
    } else if (script[p] == '\r' || script[p] == '\n') {
      ++p; // raw line ends are not line breaks in a script
    } else if (script[p] != '%' || !host_word(r, script, p, names)) {
      append_text(r, std::string(1, script[p++]));
    }
  }
  // The last part has no change of character after it to store it.
  flush_part(r);
  std::string other;
  for (BALLOON_PART &part : r.parts)
    part.speaker = scope_name(part.scope, names, other);
  return r.parts;
}

std::string render_balloons(const std::string &script, const BALLOON_NAMES &names, TOOL_LANG lang) {
  std::string out;
  for (const BALLOON_PART &part : balloon_parts(script, names)) {
    // Two more columns for the ": " after the name: "sakura" gives an indent of 8. Counted in
    // columns and not bytes, so lines also line up under a Japanese name.
    std::string indent(display_width(part.speaker) + 2, ' ');
    out += part.speaker + ": ";
    for (const BALLOON_PIECE &piece : part.pieces)
      out += piece_text(piece, indent, lang);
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
  // Only the first three characters count, so "204 No Content" finds "204"; a shorter or empty
  // status matches nothing.
  for (const auto &[code, meaning] : meanings)
    if (status.compare(0, 3, code) == 0) return msg(lang, meaning);
  return "";
}

// "a\x01b\x02c" gives "a | b" and "c" on lines of their own. An empty item that has its end mark
// still gives an empty line.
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
  // A last item without its end mark is kept, while a value that ends with the mark gets no extra
  // line.
  if (!line.empty()) out += line + '\n';
  return out;
}
