// Placeholder bodies until the unit is written.
#include "dictionary/ice.h"

#include "module/roku.h"
void load_ice_list(ROKU &, const std::string &, ARRAYICE &list) { list.clear(); }
void apply_ice(const ARRAYICE &, std::u16string &) {}
void apply_scope_ice(ROKU &, std::u16string &) {}
