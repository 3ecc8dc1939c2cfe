// zip: the archives hosts install (.nar): stored members, fixed times, the order given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "messages.h"

struct ZIP_MEMBER {
  std::string name;  // UTF-8, "/" between folders
  std::string bytes; // the file's content
};

uint32_t zip_crc32(const std::string &bytes, uint32_t crc = 0);

// A name (UTF-8) in Shift_JIS, as hosts read the names of archives and update files; false
// when Shift_JIS cannot spell it.
bool shift_jis_name(const std::string &utf8, std::string &out);

// The archive of the members in the order given. Each name is written in Shift_JIS when it
// can be, else in UTF-8 with the archive's UTF-8 flag; every member gets the same time, so the
// same members give the same bytes. false (error set) when the archive would pass the limits
// of the format (4 GiB, 65535 members).
bool zip_archive(const std::vector<ZIP_MEMBER> &members, TOOL_LANG lang, std::string &out,
                 std::string &error);
