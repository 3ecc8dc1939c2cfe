// ice: the per-character replacement lists "ice0" and "ice1", and their application.
#pragma once
#include <string>
#include <vector>

struct ROKU;

struct ICE {
  std::u16string pattern;
  std::u16string replacement;
};
using ARRAYICE = std::vector<ICE>;

void load_ice_list(ROKU &roku, const std::string &name, ARRAYICE &list);
void apply_ice(const ARRAYICE &list, std::u16string &segment);
void apply_scope_ice(ROKU &roku, std::u16string &sentence);
