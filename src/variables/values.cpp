// Placeholder bodies until the unit is written.
#include "variables/values.h"

#include "module/roku.h"
void set_variable(ROKU &, const std::u16string &, std::u16string) {}
void get_variable(ROKU &, const std::u16string &, std::u16string &out) { out = u"\uFF1F"; }
void substitute_variables(ROKU &, std::u16string &) {}
void load_variables(ROKU &) {}
