// lsp_text: the text of a ghost's file as the language server holds it: read from the bytes
// as the engine reads them, written back into the same encoding, edited at the protocol's
// positions (lines and UTF-16 code units), and named by URI.
#pragma once
#include <string>
#include <vector>

// How a file's bytes were written, so that its text goes back into the same form.
struct FILE_FORM {
  bool bom = false; // began with a UTF-8 byte-order mark
  bool crlf = true; // lines end with CR LF (else LF)
};

// The text of bytes read as the dictionary reader reads them: a byte-order mark turns UTF-8
// on, a "#charset:" line changes the character set of the lines after it, others are in the
// system code page. The active conversion is left as it was found.
std::u16string decode_file_text(const std::string &bytes, FILE_FORM &form);
// The bytes of text in the form and character sets decode_file_text read it in.
std::string encode_file_text(const std::u16string &text, const FILE_FORM &form);

// UTF-8 and UTF-16 in full, four-byte sequences as surrogate pairs, as the protocol's texts
// are (the engine's own conversion keeps 16 bits). Bytes that are no UTF-8 become U+FFFD.
std::u16string to_utf16(const std::string &utf8);
std::string to_utf8(const std::u16string &utf16);

// Lines without their line ends; LF, CR LF and a lone CR each end a line.
std::vector<std::u16string> text_lines(const std::u16string &text);
// The offset in text of a line and a UTF-16 position in it, clamped to the text.
size_t text_offset(const std::u16string &text, int line, int character);

// file:// URIs and UTF-8 paths; "" when the URI is no file's.
std::string uri_to_path(const std::string &uri);
std::string path_to_uri(const std::string &path);
