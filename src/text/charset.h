// charset: conversion between bytes and wide text, the active conversion, "#charset:" lines.
#pragma once
#include <cstddef>
#include <string>

// Returns the code units read; a zero code unit gives no byte.
size_t utf8_encode(std::string &out, const std::u16string &text);
// Returns the bytes decoded: a sequence cut short by the end of bytes is dropped, not counted.
size_t utf8_decode(std::u16string &out, const std::string &bytes);
void bytes_to_wide(std::u16string &out, std::string bytes);
void wide_to_bytes(std::string &out, const std::u16string &text);
void escape_unrepresentable(std::u16string &text);

// ".ocp", "Shift_JIS", "EUC-KR" in any case; other names change nothing.
void select_charset(std::string name);
// The active conversion by a name select_charset takes back.
std::string active_charset();

// The "#charset:" rule shared by the dictionary and ICE list readers, one state per file.
struct CHARSET_STATE {
  bool utf8 = false;
};
// A file was opened: system code page active, UTF-8 off.
void charset_file_opened(CHARSET_STATE &state);
// For a raw line whose first byte is "#": applies a declaration, if it is one. Returns true
// when it was a declaration and then sets declared to the line trimmed and lower-cased.
bool charset_hash_line(CHARSET_STATE &state, const std::string &raw_line, std::string &declared);
// Converts a content line with the file's character set.
void charset_convert_line(const CHARSET_STATE &state, std::u16string &out, const std::string &raw);
