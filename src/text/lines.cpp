#include "text/lines.h"

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t BYTE_ORDER_MARK_SIZE = sizeof BYTE_ORDER_MARK - 1;

// Many editors save UTF-8 with the mark; left in place it would hide a first "#charset:"
// line or the backslash of a first entry.
void skip_byte_order_mark(LINE_READER &r) {
  if (std::strncmp(r.buffer, BYTE_ORDER_MARK, BYTE_ORDER_MARK_SIZE) != 0) return;
  std::memmove(r.buffer, r.buffer + BYTE_ORDER_MARK_SIZE,
               std::strlen(r.buffer + BYTE_ORDER_MARK_SIZE) + 1);
  r.charset.utf8 = true;
}

} // namespace

bool read_piece(LINE_READER &r) {
  const bool read = r.scrambled ? read_scrambled_record(r.scramble, r.buffer, r.file) == 0
                                : plat_text_gets(r.file, r.buffer, LINE_BUFFER_SIZE);
  if (!read) r.buffer[0] = 0;
  if (read && r.at_file_start) skip_byte_order_mark(r);
  r.at_file_start = false;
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

bool read_file_end(const std::string &path, FILE_END &end) {
  const std::string saved = active_charset();
  end = FILE_END{};
  charset_file_opened(end.charset);
  end.code_page = active_charset();
  TEXT_FILE *file = plat_text_open(path);
  if (!file) {
    select_charset(saved);
    return false;
  }
  std::string buffer(LINE_BUFFER_SIZE, '\0');
  LINE_READER r{file, false, buffer.data(), {}, end.charset, {}};
  std::string declared;
  while (read_piece(r)) {
    if (r.buffer[0] == '#') read_declaration(r, declared);
    const size_t length = std::strlen(r.buffer);
    // A zero byte hides the rest of its piece; then a line break too many is the safe guess.
    end.line_open = length == 0 || r.buffer[length - 1] != '\n';
  }
  plat_text_close(file);
  end.charset = r.charset;
  end.code_page = active_charset();
  select_charset(saved);
  return true;
}

void piece_text(LINE_READER &r, std::u16string &out) {
  r.raw.assign(r.buffer);
  charset_convert_line(r.charset, out, r.raw);
}
