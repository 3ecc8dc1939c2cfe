// Placeholder bodies until the unit is written.
#include "talk/expand.h"

#include "module/roku.h"
void expand_sentence(ROKU &, std::u16string &) {}
void finish_sentence(ROKU &, std::u16string &) {}
int32_t expansion_depth() { return 0; }
