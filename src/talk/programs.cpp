// Placeholder bodies until the unit is written.
#include "talk/programs.h"

#include "module/roku.h"
int32_t program_present(ROKU &, WATCHED) { return 0; }
void come_and_gone_check(ROKU &, WATCHED, std::u16string &) {}
