// Placeholder bodies until the unit is written.
#include "dictionary/records.h"

#include "module/roku.h"
AAI::AAI(const std::u16string &key_text, std::u16string t) : text(std::move(t)) { key_count = parse_key_list(key_text, keys); }
CHAIN::CHAIN(const std::u16string &key1, std::u16string text1, const std::u16string &key2, std::u16string text2, std::u16string c)
    : first(key1, std::move(text1)), second(key2, std::move(text2)), cue(std::move(c)) {}
NEWS::NEWS(const std::u16string &, std::u16string t) : text(std::move(t)) {}
RESIMP::RESIMP(const std::u16string &, std::u16string t) : text(std::move(t)) {}
int32_t parse_key_list(const std::u16string &key_text, ARRAYSTR &list) { list.assign(1, key_text); return 1; }
bool match_keys(const AAI &, const std::u16string &, bool) { return false; }
bool match_key_list(const AAI &, const ARRAYSTR &, bool) { return false; }
bool text_occurs_in(const AAI &aai, const std::u16string &sentence) { return sentence.find(aai.text) != std::u16string::npos; }
