// lint_encoding: what the bytes of a dictionary or list file do to its reading: a byte-order
// mark, "#charset:" lines the engine does not take, UTF-8 read as another character set,
// bytes invalid in the file's character set, line ends that join lines.
#pragma once
#include <string>

#include "lint_finding.h"

// Valid UTF-8, and valid UTF-8 with text beyond ASCII in written characters (not bytes of
// another character set that happen to form UTF-8).
bool is_valid_utf8(const std::string &bytes);
// The text with each byte that is no part of valid UTF-8 (as a file name may hold on POSIX)
// made U+FFFD, so that every format's text is UTF-8.
std::string valid_utf8(const std::string &bytes);
bool text_is_utf8(const std::string &bytes);
// Every byte part of a valid Shift_JIS character.
bool is_valid_shift_jis(const std::string &bytes);
// A UTF-16 byte-order mark, or ASCII text in UTF-16.
bool looks_utf16(const std::string &bytes);

// bytes: the file as the engine reads it (descrambled for the scrambled form, whose records
// have no line limit). False when the file is no text the engine can read (UTF-16, binary):
// its other findings would only repeat that.
struct ENCODING_CHECK {
  bool scrambled = false;
  bool note_code_page = false; // a note when text beyond ASCII is read in the system code page
};
bool check_encoding(const std::string &path, const std::string &bytes, const ENCODING_CHECK &kind,
                    LINT_FINDINGS &out);
