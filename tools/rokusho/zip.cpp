/*
 * Builds a stored (uncompressed) zip archive in memory, in one pass over the members. For each
 * member the local header, name and content go straight to the output, while a second string
 * gathers the matching central entry; that string and the end record follow after the loop. Both
 * headers take their shared fields from one helper, so they agree.
 */
#include "zip.h"

#include <array>

#include "platform/platform.h"

namespace {

// Entry n is byte n after eight steps of the reflected polynomial, so zip_crc32 needs one lookup
// per byte. For n = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256> CRC_TABLE = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Low byte first on every machine: 0x0403 goes out as 03 04. Higher bits are dropped.
void put16(std::string &out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void put32(std::string &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// 1980-01-01 00:00, the first moment the format can say.
constexpr uint32_t DOS_TIME = 0, DOS_DATE = (0 << 9) | (1 << 5) | 1;
constexpr uint32_t UTF8_FLAG = 1u << 11;
constexpr uint32_t VERSION = 20; // 2.0: folders in names; the upper byte 0 says MS-DOS
constexpr uint32_t ARCHIVE_BIT = 0x20;

struct NAME_BYTES {
  std::string bytes;
  uint32_t flags = 0;
};

// The UTF-16 of text within the Basic Multilingual Plane, the only one Shift_JIS draws from;
// false for anything beyond it and for what is not UTF-8.
bool plane_zero(const std::string &utf8, std::u16string &out) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // A stray continuation byte or a four-byte lead gives 0 and is refused.
    const size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > utf8.size()) return false;
    uint32_t unit = length == 1 ? b : length == 2 ? b & 0x1F : b & 0x0F;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // E3 81 82 goes 0x3, 0xC1, 0x3042.
      unit = (unit << 6) | (c & 0x3F);
    }
    out += char16_t(unit);
    i += length;
  }
  return true;
}

NAME_BYTES archive_name(const std::string &utf8) {
  NAME_BYTES n;
  if (shift_jis_name(utf8, n.bytes)) return n;
  // A fresh value, so nothing a failed conversion put in n.bytes gets into the archive.
  return NAME_BYTES{utf8, UTF8_FLAG};
}

// The fields a member's local header and its central-directory entry share.
void common_fields(std::string &out, const NAME_BYTES &name, const ZIP_MEMBER &m, uint32_t crc) {
  put16(out, VERSION); // needed to extract
  put16(out, name.flags);
  put16(out, 0); // stored
  put16(out, DOS_TIME);
  put16(out, DOS_DATE);
  put32(out, crc);
  // Stored data has the same compressed and uncompressed size, hence twice.
  put32(out, uint32_t(m.bytes.size()));
  put32(out, uint32_t(m.bytes.size()));
  put16(out, uint32_t(name.bytes.size()));
  put16(out, 0); // no extra field
}

} // namespace

bool shift_jis_name(const std::string &utf8, std::string &out) {
  std::u16string wide;
  return plane_zero(utf8, wide) && plat_wide_to_mb(PLAT_CP_JAPANESE, wide, out);
}

// The inversions at both ends cancel between calls, so passing the CRC of one piece as crc
// continues it over the next.
uint32_t zip_crc32(const std::string &bytes, uint32_t crc) {
  crc = ~crc;
  for (unsigned char b : bytes)
    crc = CRC_TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

bool zip_archive(const std::vector<ZIP_MEMBER> &members, TOOL_LANG lang, std::string &out,
                 std::string &error) {
  constexpr uint64_t LIMIT = 0xFFFFFFFFu;
  const std::string too_big = msg(lang, TOOL_MSG::zip_too_big);
  if (members.size() > 0xFFFF) {
    error = msg(lang, TOOL_MSG::zip_too_many);
    return false;
  }
  out.clear();
  std::string directory;
  for (const ZIP_MEMBER &m : members) {
    const NAME_BYTES name = archive_name(m.name);
    const uint32_t crc = zip_crc32(m.bytes);
    // 30 is the local header's fixed size. Testing before the casts keeps size and offset within
    // 32 bits; on failure out still holds the earlier members.
    if (out.size() + m.bytes.size() + name.bytes.size() + 30 > LIMIT) {
      error = too_big;
      return false;
    }
    // Taken before the header is written, as the central entry must point at its signature. After
    // a first member with a 1-byte name and 5 bytes of content, this is 36.
    const uint32_t offset = uint32_t(out.size());
    put32(out, 0x04034B50);
    common_fields(out, name, m, crc);
    out += name.bytes;
    out += m.bytes;
    put32(directory, 0x02014B50);
    put16(directory, VERSION); // made by
    common_fields(directory, name, m, crc);
    put16(directory, 0); // no comment
    put16(directory, 0); // disk
    put16(directory, 0); // internal attributes
    put32(directory, ARCHIVE_BIT);
    put32(directory, offset);
    directory += name.bytes;
  }
  // 22 is the end record without a comment.
  if (out.size() + directory.size() + 22 > LIMIT) {
    error = too_big;
    return false;
  }
  // Read before the directory is appended, or it would point past it.
  const uint32_t directory_offset = uint32_t(out.size());
  out += directory;
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, uint32_t(members.size()));
  put16(out, uint32_t(members.size()));
  put32(out, uint32_t(directory.size()));
  put32(out, directory_offset);
  put16(out, 0); // no comment
  return true;
}
