// scramble: the scrambled ".dtx" form of dictionaries and lists, read record by record.
//
// A scrambled file is a run of records, each ended by "@". A record encodes the bytes of one
// physical line of the plain file INCLUDING its line end ("\n", or "\r\n" as it stood), two
// characters per byte, under a running offset that starts afresh with each file and advances
// across records. A final plain line without a line end is a record too, so decoding an
// encoded file gives back exactly the plain bytes. The encoder writes only printable ASCII,
// never "@", CR, LF, 0x1A or NUL, so the text-mode reader sees exactly what was written. A
// record holds at most 9999 characters, so a line of more than 4999 bytes with its line end
// cannot be one record and the encoder refuses it. Characters after the last "@" of a file
// are decoded as a last record.
#pragma once
#include <cstdint>
#include <string>

struct TEXT_FILE;

// The running offset of one scrambled text; a reader of a file holds one from its start.
inline constexpr uint8_t SCRAMBLE_START_OFFSET = 0x35;
struct SCRAMBLE_STATE {
  uint8_t offset = SCRAMBLE_START_OFFSET;
};

// Decodes the next record of file into out (10000 bytes, zero-terminated) with the file's
// running offset. 0 decoded, 1 end of file, -1 no record buffer.
int16_t read_scrambled_record(SCRAMBLE_STATE &state, char *out, TEXT_FILE *file);

// Decodes one raw record (the characters between two "@") with a running offset.
void scramble_reset(SCRAMBLE_STATE &state);
std::string scramble_decode_record(SCRAMBLE_STATE &state, const std::string &raw);
// Encodes the bytes of one plain line (with its line end, at most 4999 bytes) as one record,
// "@" included.
std::string scramble_encode_record(SCRAMBLE_STATE &state, const std::string &line);
// Whole files: plain bytes to the scrambled form and back. encode fails (error set, naming the
// line number counted from 1) for a line that cannot be one record. decode reads the text as
// the engine does in text mode (CR LF as LF, 0x1A ends it).
bool scramble_encode_file(const std::string &plain, std::string &scrambled, std::string &error);
std::string scramble_decode_file(const std::string &scrambled);
