/*
 * Makes replies and logs readable and comparable. readable decodes the replies one by one to
 * UTF-8, without_facts blanks values that differ between systems, and normalised_log adds the
 * date, the elapsed times and the ghost directory to that. The last two work on raw bytes, before
 * any decoding, so a log keeps its own encoding. lines_of is the common base: it strips the line
 * feed but leaves a carriage return on the line, which the comparisons here have to allow for.
 */
#include "text.h"

#include "system.h"

namespace {

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Code page 932 as UTF-8, dropping each character the code page lacks.
std::string cp932_lossy(const std::string &bytes) {
  std::string out;
  if (cp932_to_utf8(bytes, out)) return out;
  out.clear();
  for (size_t i = 0; i < bytes.size();) {
    // A lead byte without a valid trail byte is tried alone, so in 0x81 followed by a line feed
    // the line feed is looked at separately and survives.
    size_t n =
        is_lead_byte(bytes[i]) && i + 1 < bytes.size() && is_trail_byte(bytes[i + 1]) ? 2 : 1;
    std::string one;
    if (cp932_to_utf8(bytes.substr(i, n), one)) out += one;
    i += n;
  }
  return out;
}

// How many continuation bytes follow a UTF-8 lead byte; -1 when the byte leads nothing.
int continuation_count(unsigned char c) {
  if (c < 0x80) return 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF4) return 3;
  return -1;
}

std::string without_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

bool has_line(const std::vector<std::string> &lines, const std::string &line) {
  for (const std::string &l : lines)
    if (l == line) return true;
  return false;
}

bool has_line_starting(const std::vector<std::string> &lines, const std::string &start) {
  for (const std::string &l : lines)
    if (l.starts_with(start)) return true;
  return false;
}

std::string readable_reply(const std::string &reply) {
  std::vector<std::string> lines = lines_of(reply);
  // The header decides first. Without any Charset line, bytes that are valid UTF-8 are taken as
  // such; with another charset named, they go through code page 932 even if they would pass as
  // UTF-8.
  if (has_line(lines, "Charset: UTF-8\r")) return without_returns(reply);
  if (!has_line_starting(lines, "Charset: ") && is_utf8(reply)) return without_returns(reply);
  return without_returns(cp932_lossy(reply));
}

// Each "[label:...]" within one line gets "*" for its contents.
std::string without_fact(std::string text, const std::string &label) {
  const std::string open = "[" + label + ":";
  for (size_t at = 0; (at = text.find(open, at)) != std::string::npos;) {
    // A line feed before the bracket means the label is not closed on its line, and the text stays
    // as it is.
    size_t close = text.find_first_of("]\n", at + open.size());
    if (close == std::string::npos || text[close] != ']') {
      ++at;
      continue;
    }
    text.replace(at, close + 1 - at, open + "*]");
    // Steps over the replacement: "[os:" is 4 long and "[os:*]" is 6. Searching from the same
    // place again would find it without end.
    at += open.size() + 2;
  }
  return text;
}

// "> [Nms]" with N a whole number, perhaps negative.
bool is_elapsed_line(const std::string &line) {
  if (!line.starts_with("> [") || !line.ends_with("ms]")) return false;
  // In "> [15ms]" i is 3 and end is 5, which leaves the characters "15".
  size_t i = 3, end = line.size() - 3;
  if (i < end && line[i] == '-') ++i;
  for (; i < end; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

} // namespace

// A final line feed adds no empty line: "a\n" and "a" both give one line, while "a\n\nb" gives
// three.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

bool is_utf8(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = bytes[i];
    int n = continuation_count(c);
    // The lead byte and its n followers must all be there, which keeps bytes[i + k] in range.
    if (n < 0 || bytes.size() - i <= size_t(n)) return false;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for n = 1, 2 or 3. E3 81 82 gives 3,
    // then 0xC1, then 0x3042.
    unsigned long code = n ? c & (0x3F >> n) : c;
    for (int k = 1; k <= n; ++k) {
      unsigned char t = bytes[i + k];
      if ((t & 0xC0) != 0x80) return false;
      code = code << 6 | (t & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond U+10FFFF are not UTF-8.
    if ((n == 2 && code < 0x800) || (n == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::string readable(const std::string &replies) {
  // A reply ends after its separator line.
  std::string text, reply;
  // Each reply is decoded by itself, since its charset may differ from its neighbour's. The last
  // one has no separator after it and is handled after the loop.
  for (const std::string &line : lines_of(replies)) {
    reply += line + "\n";
    if (line == "----\r") {
      text += readable_reply(reply);
      reply.clear();
    }
  }
  return text + readable_reply(reply);
}

std::string without_facts(const std::string &text) {
  return without_fact(without_fact(without_fact(text, "host"), "os"), "mem");
}

std::string normalised_log(const std::string &log, const std::string &ghost_dir) {
  std::vector<std::string> lines = lines_of(without_facts(log));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string &line = lines[i];
    // The second line is replaced unseen, so a check of the date needs the raw log.
    if (i == 1) line = "{date}";
    if (is_elapsed_line(line)) line = "> [*ms]";
    // An empty directory would match everywhere and never finish. The step of 7 is the length of
    // "{ghost}". ghost_dir is matched with its final separator when the caller passes one, so that
    // goes too.
    for (size_t at = 0; !ghost_dir.empty() && (at = line.find(ghost_dir, at)) != std::string::npos;
         at += 7)
      line.replace(at, ghost_dir.size(), "{ghost}");
    out += line;
    // lines_of hides whether the log ended in a line feed, so the log itself is asked.
    if (i + 1 < lines.size() || log.ends_with('\n')) out += '\n';
  }
  return out;
}

std::string shown(const std::string &text) {
  std::vector<std::string> lines = lines_of(text);
  std::string out;
  for (size_t i = 0; i < lines.size() && i < 80; ++i)
    out += "    " + lines[i] + "\n";
  if (lines.size() > 80) out += "    ...\n";
  return out;
}

std::string unmet_expectation(const std::string &text, const std::vector<std::string> &expected) {
  size_t from = 0;
  for (const std::string &line : expected) {
    if (line.empty()) continue;
    if (line[0] == '!') {
      // A forbidden line is searched for in the whole text, whatever has been matched so far, and
      // does not move from.
      if (text.find(line.substr(1)) != std::string::npos)
        return "'" + line.substr(1) + "' should not be there";
      continue;
    }
    size_t at = text.find(line, from);
    if (at == std::string::npos) return "'" + line + "' missing (or out of order)";
    // The next search starts behind this match, so a line expected twice must occur twice: "ab"
    // and "ab" in "ab ab" match at 0 and 3. A match may be part of a longer line.
    from = at + line.size();
  }
  return "";
}
