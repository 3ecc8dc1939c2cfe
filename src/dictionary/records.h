// records: dictionary entries in memory (AAI, CHAIN, NEWS, RESIMP), key lists and matching.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using ARRAYSTR = std::vector<std::u16string>;

struct AAI {
  ARRAYSTR keys; // normal form: sorted, no duplicates
  std::u16string text;
  int32_t key_count = 0;

  AAI() = default;
  AAI(const std::u16string &key_text, std::u16string text);
};
using ARRAYAAI = std::vector<AAI>;

struct CHAIN {
  AAI first;
  AAI second;
  std::u16string cue;

  CHAIN() = default;
  CHAIN(const std::u16string &key1, std::u16string text1, const std::u16string &key2,
        std::u16string text2, std::u16string cue);
};
using ARRAYCHAIN = std::vector<CHAIN>;

struct NEWS {
  std::u16string label;
  std::u16string text;

  NEWS() = default;
  NEWS(const std::u16string &label_field, std::u16string text);
};
using ARRAYNEWS = std::vector<NEWS>;

struct RESIMP {
  ARRAYSTR condition; // postfix tokens
  int32_t priority = 0;
  std::u16string text;
  bool mouse_event = false;
  int32_t event_term_count = 0;
  std::u16string event_term;
  int32_t origin = -1; // where the loader found it, kept only while a diagnostic sink is set

  RESIMP() = default;
  RESIMP(const std::u16string &condition_text, std::u16string response_text);
};
using ARRAYRESIMP = std::vector<RESIMP>;

int32_t parse_key_list(const std::u16string &key_text, ARRAYSTR &list);
bool match_keys(const AAI &aai, const std::u16string &query, bool prefix);
// The same with a query already in normal form (parse_key_list), for callers that match
// one query against many entries.
bool match_key_list(const AAI &aai, const ARRAYSTR &query, bool prefix);
bool text_occurs_in(const AAI &aai, const std::u16string &sentence);
