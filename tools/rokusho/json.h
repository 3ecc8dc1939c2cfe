// json: the tool's JSON, through nlohmann/json. Text that is not valid UTF-8 (a file name
// in another code page) is written with replacement characters rather than refused.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

using JSON = nlohmann::ordered_json;

// Compact JSON, keys in the order they were added.
inline std::string json_text(const JSON &value) {
  return value.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

// An object on one line with a space after each colon and comma: {"a": 1, "b": "x"}.
std::string json_line(const JSON &object);
