// script_text: the text of a run script as an author's editor saved it, in UTF-8.
#pragma once
#include <string>

#include "messages.h"

// UTF-8 (a byte-order mark dropped) or Shift_JIS (converted) into utf8; false (error set)
// for text in neither, which would be misread line by line.
bool script_text(const std::string &bytes, TOOL_LANG lang, std::string &utf8, std::string &error);
