// scramble: the scrambled ".dtx" form of dictionaries and lists, read record by record.
#pragma once
#include <cstdint>
#include <string>

struct TEXT_FILE;

// Decodes the next record of file into out (10000 bytes, zero-terminated). 0 decoded,
// 1 end of file, -1 no record buffer. first resets the running offset.
int16_t read_scrambled_record(char *out, TEXT_FILE *file, bool first);

// Decodes one raw record (the characters between two "@") with a running offset.
struct SCRAMBLE_STATE {
  uint8_t offset;
};
void scramble_reset(SCRAMBLE_STATE &state);
std::string scramble_decode_record(SCRAMBLE_STATE &state, const std::string &raw);
// Encodes the bytes of one plain line (without its line end) as one record, "@" included.
std::string scramble_encode_record(SCRAMBLE_STATE &state, const std::string &line);
// Whole files: plain text to the scrambled form and back. encode fails (error set, with the
// line number) for a line that cannot be one record.
bool scramble_encode_file(const std::string &plain, std::string &scrambled, std::string &error);
std::string scramble_decode_file(const std::string &scrambled);
