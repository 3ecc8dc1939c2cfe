// Placeholder bodies until the unit is written.
#include "talk/chains.h"

#include "module/roku.h"
void fill_slot(ROKU &, std::u16string &, std::u16string) {}
