// lines: the reader of a ghost's text files, plain or scrambled, piece by piece or line by line.
#pragma once
#include <string>

#include "text/charset.h"
#include "text/scramble.h"

struct TEXT_FILE;

// Every file is read through a buffer of this many bytes; a longer line comes in pieces.
inline constexpr int LINE_BUFFER_SIZE = 10000;

struct LINE_READER {
  TEXT_FILE *file;
  bool scrambled;
  char *buffer;              // LINE_BUFFER_SIZE bytes, the caller's
  SCRAMBLE_STATE scramble;   // the running offset, from the start of the file
  CHARSET_STATE charset;     // as declared so far in the file
  std::string raw;           // serves every piece of the file
  bool at_file_start = true; // no piece read yet: a byte-order mark may come
};

// Fills the buffer with the next piece of a line, zero-terminated: up to and including its
// line end, or as much as the buffer holds; a scrambled record is one whole line. False at
// the end of the file, the buffer then empty. A UTF-8 byte-order mark at the very start of
// the file is dropped and turns UTF-8 on, as a first line "#charset: UTF-8" would.
bool read_piece(LINE_READER &r);
// The next line, whole however long (a zero byte ends the text of its piece); false at the
// end of the file.
bool read_whole_line(LINE_READER &r, std::string &line);
// For a piece that begins with "#": applies it when it is a "#charset:" declaration, and then
// returns true with declared set to the line trimmed and lower-cased.
bool read_declaration(LINE_READER &r, std::string &declared);
// The piece as text, in the character set the file declared.
void piece_text(LINE_READER &r, std::u16string &out);

// How a line added at the end of a file is read back: with the character set in force there,
// and after the file's last line, unless that line has no line end yet.
struct FILE_END {
  CHARSET_STATE charset;     // UTF-8 from a declaration or a byte-order mark
  std::string code_page;     // otherwise: the conversion, by a name select_charset takes
  bool line_open = false;    // the last line ends without a line break
};
// Reads a plain text file to its end as the dictionary reader would, and leaves the active
// conversion as it found it. False when the file cannot be opened (end is then a new file's).
bool read_file_end(const std::string &path, FILE_END &end);
