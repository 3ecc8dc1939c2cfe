/*
 * Turns each byte into two characters and back, under an offset that both directions advance in
 * the same steps. Only the low four bits of a character carry data, which leaves the encoder free
 * to choose upper bits that keep the output printable. Both the in-memory decoder and the reader
 * of an open file cut their input with collect_record and pass it to decode_into. Records have to
 * be decoded in file order with one state, because the offset runs on from each to the next.
 */
#include "text/scramble.h"

#include "platform/platform.h"
#include "text/tracked.h"

namespace {

// The running offset only matters modulo 16 to the decoder; the encoder uses the full value
// to vary the upper bits of the characters it writes.
constexpr uint8_t start_offset = SCRAMBLE_START_OFFSET;
constexpr uint8_t first_step = 7;
constexpr uint8_t second_step = 13;
constexpr uint8_t wrap_bound = 233; // wrap_bound - 1 + both steps stays below 256

constexpr size_t record_chars_max = 9999;
constexpr size_t line_bytes_max = record_chars_max / 2;
constexpr size_t record_buffer_size = 10000;
constexpr int record_end = '@';
constexpr int end_of_text = 0x1A;

// A pair moves the offset by 20 in all, so from 53 it runs 73, 93 and so on to 213; the next sum,
// 233, reaches the bound and returns it to 53.
void advance_second(SCRAMBLE_STATE &state) {
  state.offset = static_cast<uint8_t>(state.offset + second_step);
  if (state.offset >= wrap_bound) state.offset = start_offset;
}

// The second character is undone first, with the offset as it stood before the first step. It
// holds bits 0-1 and 6-7 of the byte, the first character bits 2-5. From offset 0x35, "Lj" gives b
// = 0x35 and a = 0x10, hence 0x01 | 0x00 | 0x40, which is "A".
unsigned char decode_pair(SCRAMBLE_STATE &state, unsigned char c0, unsigned char c1) {
  const uint8_t b = static_cast<uint8_t>(c1 - state.offset);
  state.offset = static_cast<uint8_t>(state.offset + first_step);
  const uint8_t a = static_cast<uint8_t>(c0 - state.offset);
  advance_second(state);
  return static_cast<unsigned char>((b & 0x03) | ((a & 0x0F) << 2) | ((b & 0x0C) << 4));
}

// A printable character whose low four bits are low_bits; salt picks the upper ones.
char printable_with(uint8_t low_bits, unsigned salt) {
  unsigned c = (2 + salt % 6) << 4 | low_bits;
  // Both replacements keep the low four bits, so the decoded byte is the same: "@" becomes "0" and
  // 0x7F becomes "?".
  if (c == '@' || c == 0x7F) c = 0x30 | low_bits;
  return static_cast<char>(c);
}

// Collects one raw record: up to "@" (dropped), 9999 characters, or the end. next() gives a
// character or -1. Returns false when the end came before any character.
template <typename NEXT> bool collect_record(NEXT next, char *raw, size_t &len) {
  len = 0;
  while (len < record_chars_max) {
    const int c = next();
    if (c == record_end) return true;
    if (c < 0) return len > 0;
    raw[len++] = static_cast<char>(c);
  }
  // The longest line the encoder accepts makes 9998 characters, so its "@" is still read inside
  // the loop.
  return true;
}

void decode_into(SCRAMBLE_STATE &state, const char *raw, size_t len, std::string &out) {
  for (size_t i = 0; 2 * i < len; ++i) {
    const auto c0 = static_cast<unsigned char>(raw[2 * i]);
    // An odd last character is paired with 0 and still gives a byte.
    const auto c1 = 2 * i + 1 < len ? static_cast<unsigned char>(raw[2 * i + 1]) : 0;
    out += static_cast<char>(decode_pair(state, c0, c1));
  }
}

} // namespace

void scramble_reset(SCRAMBLE_STATE &state) { state.offset = start_offset; }

std::string scramble_decode_record(SCRAMBLE_STATE &state, const std::string &raw) {
  std::string out;
  decode_into(state, raw.data(), raw.size(), out);
  return out;
}

std::string scramble_encode_record(SCRAMBLE_STATE &state, const std::string &line) {
  std::string out;
  for (char ch : line) {
    const auto x = static_cast<unsigned char>(ch);
    const uint8_t b = static_cast<uint8_t>((x & 0x03) | ((x >> 4) & 0x0C));
    const uint8_t a = static_cast<uint8_t>((x >> 2) & 0x0F);
    const uint8_t salt = state.offset;
    const char c1 = printable_with((b + state.offset) & 0x0F, salt + x);
    state.offset = static_cast<uint8_t>(state.offset + first_step);
    const char c0 = printable_with((a + state.offset) & 0x0F, salt * 3u + x);
    advance_second(state);
    // c1 was computed first, under the earlier offset, yet goes out second, the order decode_pair
    // relies on.
    out += c0;
    out += c1;
  }
  out += static_cast<char>(record_end);
  return out;
}

bool scramble_encode_file(const std::string &plain, std::string &scrambled, std::string &error) {
  scrambled.clear();
  error.clear();
  SCRAMBLE_STATE state;
  scramble_reset(state);
  size_t line_number = 0;
  for (size_t start = 0; start < plain.size();) {
    ++line_number;
    const size_t lf = plain.find('\n', start);
    const size_t end = lf == std::string::npos ? plain.size() : lf + 1;
    if (end - start > line_bytes_max) {
      error = "line " + std::to_string(line_number) + " is longer than " +
              std::to_string(line_bytes_max) + " bytes with its line end";
      scrambled.clear();
      return false;
    }
    scrambled += scramble_encode_record(state, plain.substr(start, end - start));
    start = end;
  }
  return true;
}

std::string scramble_decode_file(const std::string &scrambled) {
  size_t pos = 0;
  auto next = [&]() -> int {
    if (pos >= scrambled.size()) return -1;
    int c = static_cast<unsigned char>(scrambled[pos++]);
    if (c == '\r' && pos < scrambled.size() && scrambled[pos] == '\n') c = scrambled[pos++];
    if (c == end_of_text) {
      // A partial record is returned before the end is reported, so next() is called again; moving
      // to the end keeps that call from reading past the mark.
      pos = scrambled.size();
      return -1;
    }
    return c;
  };
  SCRAMBLE_STATE state;
  scramble_reset(state);
  std::string plain;
  char raw[record_chars_max];
  size_t len = 0;
  while (collect_record(next, raw, len))
    decode_into(state, raw, len, plain);
  return plain;
}

int16_t read_scrambled_record(SCRAMBLE_STATE &state, char *out, TEXT_FILE *file) {
  auto *raw = static_cast<char *>(tracked_alloc("scramble", __LINE__, record_buffer_size));
  if (!raw) return -1;
  size_t len = 0;
  if (!collect_record([file] { return plat_text_getc(file); }, raw, len)) {
    tracked_free("scramble", __LINE__, raw);
    return 1;
  }
  std::string line;
  decode_into(state, raw, len, line);
  line.copy(out, line.size());
  out[line.size()] = 0;
  tracked_free("scramble", __LINE__, raw);
  return 0;
}
