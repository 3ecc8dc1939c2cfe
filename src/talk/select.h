// select: choosing a response from a response list for a key (priority, fallbacks, draw).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/records.h"

struct ROKU;

using CANDIDATES = std::vector<const RESIMP *>;

int16_t gather_candidates(ROKU &roku, CANDIDATES &candidates, const std::u16string &key,
                          const ARRAYRESIMP &list);
// Counts units of work against the plain budget, if any; throws once it is spent.
void charge_plain_budget(ROKU &roku, uint64_t units);
void select_response(ROKU &roku, std::u16string &out, std::u16string key, const ARRAYRESIMP &list,
                     bool quiet, bool noref);

void reply_lookup(ROKU &roku, std::u16string &out, const std::u16string &key);
void event_lookup(ROKU &roku, std::u16string &out, const std::u16string &key);
void greeting_lookup(ROKU &roku, std::u16string &out, const std::u16string &key);
void string_lookup(ROKU &roku, std::u16string &out, const std::u16string &key);
void teach_lookup(ROKU &roku, std::u16string &out, const std::u16string &key, bool noref);
