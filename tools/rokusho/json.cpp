/*
 * Joins compact json_text pieces with spaced separators, so nested values keep no spaces.
 */
#include "json.h"

std::string json_line(const JSON &object) {
  std::string out = "{";
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it != object.begin()) out += ", ";
    out += json_text(it.key()) + ": " + json_text(it.value());
  }
  return out + "}";
}
