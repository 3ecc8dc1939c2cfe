// ice: the per-character replacement lists "ice0" and "ice1", and their application.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DICTIONARY;

struct ICE {
  std::u16string pattern;
  std::u16string replacement;
};
using ARRAYICE = std::vector<ICE>;

// The entries an application replaced, for a trace: the list (0 or 1), the entry, how often.
struct ICE_REPLACED {
  int list;
  const ICE *entry;
  int32_t count;
};
struct ICE_APPLIED {
  std::vector<ICE_REPLACED> replaced;
};

// Reads the list name (".dtx", else ".lst") of the dictionary's ghost directory into list.
void load_ice_list(DICTIONARY &dict, const std::string &name, ARRAYICE &list);
void apply_ice(const ARRAYICE &list, std::u16string &segment);
// Each character's part of the sentence with that character's list; what was replaced is
// added to *applied when given.
void apply_scope_ice(const DICTIONARY &dict, std::u16string &sentence,
                     ICE_APPLIED *applied = nullptr);
