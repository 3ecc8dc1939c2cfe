// md5: the digest network updates name each file by.
#pragma once
#include <string>

// The MD5 of bytes as 32 lower-case hexadecimal digits.
std::string md5_hex(const std::string &bytes);
