// lint_encoding: what the bytes of a dictionary or list file do to its reading: a byte-order
// mark, "#charset:" lines the engine does not take, UTF-8 read as another character set,
// bytes invalid in the file's character set, line ends that join lines.
#pragma once
#include <string>

#include "lint_finding.h"

// bytes: the file as the engine reads it (descrambled for the scrambled form).
void check_encoding(const std::string &path, const std::string &bytes, LINT_FINDINGS &out);
