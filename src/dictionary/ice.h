// ice: the per-character replacement lists "ice0" and "ice1", and their application.
#pragma once
#include <string>
#include <vector>

struct DICTIONARY;

struct ICE {
  std::u16string pattern;
  std::u16string replacement;
};
using ARRAYICE = std::vector<ICE>;

// Reads the list name (".dtx", else ".lst") of the dictionary's ghost directory into list.
void load_ice_list(DICTIONARY &dict, const std::string &name, ARRAYICE &list);
void apply_ice(const ARRAYICE &list, std::u16string &segment);
// Each character's part of the sentence with that character's list.
void apply_scope_ice(const DICTIONARY &dict, std::u16string &sentence);
