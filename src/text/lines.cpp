#include "text/lines.h"

#include <cstring>

#include "platform/platform.h"

bool read_piece(LINE_READER &r) {
  const bool read = r.scrambled ? read_scrambled_record(r.scramble, r.buffer, r.file) == 0
                                : plat_text_gets(r.file, r.buffer, LINE_BUFFER_SIZE);
  if (!read) r.buffer[0] = 0;
  return read;
}

bool read_whole_line(LINE_READER &r, std::string &line) {
  line.clear();
  bool read = false;
  while (read_piece(r)) {
    read = true;
    const size_t length = std::strlen(r.buffer);
    line.append(r.buffer, length);
    // Only a piece that filled the buffer without reaching a line end goes on.
    if (length + 1 < static_cast<size_t>(LINE_BUFFER_SIZE) || r.buffer[length - 1] == '\n')
      return true;
  }
  return read;
}

bool read_declaration(LINE_READER &r, std::string &declared) {
  return charset_hash_line(r.charset, r.buffer, declared);
}

void piece_text(LINE_READER &r, std::u16string &out) {
  r.raw.assign(r.buffer);
  charset_convert_line(r.charset, out, r.raw);
}
