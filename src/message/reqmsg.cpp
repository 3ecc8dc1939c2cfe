/*
 * Turns the bytes of a request into a REQMSG and an RPLMSG into the bytes of a reply. The parser
 * decodes the whole text first, then takes lines as the request line until one sets the command,
 * and the rest as headers. The command decides which ghost headers count, so it has to come before
 * them. The ghost list and the owner ghost outlive a request, while the other parsed fields are
 * cleared at the start of each parse. The reply is first built as wide text and converted in one
 * go at the end.
 */
#include "message/reqmsg.h"

#include <cstdio>
#include <cstring>

#include "environment/random.h"
#include "text/charset.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

const char16_t GHOST_SEPARATOR = u'\u0001';

// Splits name, surface0 and surface1 at the first two separators; a value with fewer is dropped.
// With separators at 3 and 5, the name is the first three units and surface0 is the one at 4.
// ghost_count must grow along with the list, as the draw relies on it.
void store_ghost_ex(REQMSG &req, const std::u16string &value) {
  size_t first = value.find(GHOST_SEPARATOR);
  if (first == std::u16string::npos) return;
  size_t second = value.find(GHOST_SEPARATOR, first + 1);
  if (second == std::u16string::npos) return;
  GHOST ghost;
  ghost.name = value.substr(0, first);
  ghost.surface0 = value.substr(first + 1, second - first - 1);
  ghost.surface1 = value.substr(second + 1);
  req.ghosts.push_back(ghost);
  ++req.ghost_count;
}

bool equals_ascii(const std::u16string &key, const char *ascii) {
  size_t n = std::strlen(ascii);
  if (key.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (key[i] != static_cast<unsigned char>(ascii[i])) return false;
  return true;
}

// The reference keys are formatted one by one, as the header arrives, in a tracked block.
// Nothing between taking and giving back the block allocates, so an exhausted heap cannot
// leave it outstanding.
void store_reference(REQMSG &req, const std::u16string &key, const std::u16string &value) {
  // "Reference7:" takes 11 bytes and the terminating zero, so 16 are enough.
  const size_t size = 16;
  char *formatted = static_cast<char *>(tracked_alloc("reqmsg", __LINE__, size));
  if (!formatted) return;
  int found = -1;
  for (int i = 0; i < 8 && found < 0; ++i) {
    std::snprintf(formatted, size, "Reference%1d:", i);
    if (equals_ascii(key, formatted)) found = i;
  }
  tracked_free("reqmsg", __LINE__, formatted);
  // The assignment may allocate, so it waits until the block is given back. A key that matched
  // nothing is dropped here.
  if (found >= 0) req.references[found] = value;
}

// Keys match exactly, with case and colon. The result points into req; null sends the caller on to
// the reference keys.
std::u16string *plain_header_field(REQMSG &req, const std::u16string &key) {
  struct FIELD {
    const char16_t *key;
    std::u16string REQMSG::*field;
  };
  static const FIELD fields[] = {
      {u"Word:", &REQMSG::word},       {u"Sentence:", &REQMSG::sentence},
      {u"Sender:", &REQMSG::sender},   {u"Type:", &REQMSG::type},
      {u"Charset:", &REQMSG::charset}, {u"Age:", &REQMSG::age},
      {u"Event:", &REQMSG::event},     {u"X-RK-Time:", &REQMSG::x_time},
      {u"ID:", &REQMSG::id},           {u"SecurityLevel:", &REQMSG::security_level},
  };
  for (const FIELD &f : fields)
    if (key == f.key) return &(req.*f.field);
  return nullptr;
}

void parse_request_line(REQMSG &req, const std::u16string &line) {
  // The last space divides the line, because the command itself may contain spaces: "GET Sentence
  // SHIORI/2.6" gives "GET Sentence" and "SHIORI/2.6". A line without a space leaves the command
  // empty, so the next line is tried.
  size_t space = line.rfind(u' ');
  if (space == std::u16string::npos) return;
  req.command = line.substr(0, space);
  req.version = line.substr(space + 1);
  // The old list goes as soon as the command is known, so the GhostEx headers that follow build a
  // new one.
  if (req.command == u"NOTIFY OtherGhostName") reqmsg_clear_ghosts(req);
}

void parse_header(REQMSG &req, const std::u16string &line) {
  // The first space divides here, so the value may contain more of them, and the key keeps its
  // colon.
  size_t space = line.find(u' ');
  if (space == std::u16string::npos) return;
  std::u16string key = line.substr(0, space);
  std::u16string value = line.substr(space + 1);
  if (key == u"Ghost:") {
    if (req.command == u"NOTIFY OwnerGhostName") req.owner_ghost = value;
  } else if (key == u"GhostEx:") {
    if (req.command == u"NOTIFY OtherGhostName") store_ghost_ex(req, value);
  } else if (std::u16string *field = plain_header_field(req, key)) {
    *field = value;
  } else {
    store_reference(req, key, value);
  }
}

void draw_other_ghost(REQMSG &req, RANDOM &rnd) {
  if (req.ghost_count == 0) {
    req.other_ghost.clear();
    req.other_surface0.clear();
    req.other_surface1.clear();
    return;
  }
  // index_below gives 0 to ghost_count - 1, which is in range only while ghost_count equals the
  // size of ghosts.
  const GHOST &ghost = req.ghosts[static_cast<size_t>(rnd.index_below(req.ghost_count))];
  req.other_ghost = ghost.name;
  req.other_surface0 = ghost.surface0;
  req.other_surface1 = ghost.surface1;
}

} // namespace

// Leaves owner_ghost, ghosts and ghost_count alone, since later requests still need them.
void reqmsg_clear_request(REQMSG &req) {
  req.command.clear();
  req.version.clear();
  req.other_ghost.clear();
  req.other_surface0.clear();
  req.other_surface1.clear();
  req.word.clear();
  req.sentence.clear();
  req.type.clear();
  req.sender.clear();
  req.charset.clear();
  req.age.clear();
  req.event.clear();
  req.id.clear();
  req.security_level.clear();
  req.x_time.clear();
  for (std::u16string &r : req.references)
    r.clear();
}

void reqmsg_clear_ghosts(REQMSG &req) {
  req.ghosts.clear();
  req.ghost_count = 0;
}

// The Charset header cannot be read before decoding, so the raw bytes are searched for "UTF-8"
// anywhere in the request, values included.
int reqmsg_parse(REQMSG &req, std::string bytes, RANDOM &rnd) {
  // Must come first: an empty command is what marks the next line as the request line.
  reqmsg_clear_request(req);
  if (bytes.find("UTF-8") != std::string::npos)
    utf8_decode(req.text, bytes);
  else
    bytes_to_wide(req.text, bytes);

  size_t start = 0;
  // The last line needs no line feed: end becomes the text size and start one more, which ends the
  // loop.
  while (start <= req.text.size()) {
    size_t end = req.text.find(u'\n', start);
    if (end == std::u16string::npos) end = req.text.size();
    std::u16string line = req.text.substr(start, end - start);
    start = end + 1;
    // A line holding just a CR gets past this test, but both parsers ignore it for want of a
    // space.
    if (line.empty()) continue;
    trim_blanks(line);
    if (req.command.empty())
      parse_request_line(req, line);
    else
      parse_header(req, line);
  }
  // Drawn after the last line, so that ghosts listed in this same request can be chosen.
  draw_other_ghost(req, rnd);
  return 1;
}

// text is not cleared because rplmsg_build starts it afresh.
void rplmsg_reset(RPLMSG &rpl) {
  rpl.status.clear();
  rpl.version.clear();
  rpl.status_text.clear();
  rpl.sender.clear();
  rpl.to.clear();
  rpl.age.clear();
  rpl.word.clear();
  rpl.sentence.clear();
  for (std::u16string &r : rpl.references)
    r.clear();
  rpl.string.clear();
}

void rplmsg_set_reference(RPLMSG &rpl, int16_t index, const std::u16string &value) {
  // An index outside 0 to 7 is ignored, which keeps the write inside the array.
  if (index >= 0 && index < 8) rpl.references[index] = value;
}

namespace {

const char16_t *const CRLF = u"\r\n";

void append_header(std::u16string &text, const char16_t *key, const std::u16string &value) {
  // An empty value leaves out the whole line, key included.
  if (value.empty()) return;
  text += key;
  text += u' ';
  text += value;
  text += CRLF;
}

} // namespace

// The result refers to rpl.bytes, so it changes with the next build and lives no longer than rpl.
const std::string &rplmsg_build(RPLMSG &rpl, const std::u16string &reply_charset) {
  std::u16string &text = rpl.text;
  text = u"SHIORI/2.6 ";
  text += rpl.status;
  text += CRLF;
  append_header(text, u"Version:", rpl.version);
  append_header(text, u"Status:", rpl.status_text);
  append_header(text, u"Sender:", rpl.sender);
  append_header(text, u"To:", rpl.to);
  append_header(text, u"Age:", rpl.age);
  append_header(text, u"Word:", rpl.word);
  // A sentence is closed with a backslash and an e, which append_header cannot add before the line
  // end.
  if (!rpl.sentence.empty()) {
    text += u"Sentence: ";
    text += rpl.sentence;
    text += u"\\e";
    text += CRLF;
  }
  for (int i = 0; i < 8; ++i) {
    if (rpl.references[i].empty()) continue;
    std::u16string digit;
    text += u"Reference";
    text += int_to_text(i, digit);
    text += u": ";
    text += rpl.references[i];
    text += CRLF;
  }
  append_header(text, u"String:", rpl.string);
  // Charset goes last because its literal also carries the blank line that ends the headers. Any
  // name other than exactly "UTF-8" takes the other branch.
  if (reply_charset == u"UTF-8") {
    text += u"Charset: UTF-8\r\n\r\n";
    utf8_encode(rpl.bytes, text);
  } else {
    text += u"Charset: Shift_JIS\r\n\r\n";
    // Has to run before the conversion, which works on the text as this call leaves it.
    escape_unrepresentable(text);
    wide_to_bytes(rpl.bytes, text);
  }
  return rpl.bytes;
}
