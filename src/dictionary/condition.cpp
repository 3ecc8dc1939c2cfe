// Placeholder bodies until the unit is written.
#include "dictionary/condition.h"

#include "module/roku.h"
int32_t compile_condition(const std::u16string &, ARRAYSTR &tokens) { tokens.clear(); return 0; }
bool evaluate_condition(ROKU &, const std::u16string &, const ARRAYSTR &) { return false; }
void check_conditions(ROKU &, const ARRAYRESIMP &) {}
