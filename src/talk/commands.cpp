// Placeholder bodies until the unit is written.
#include "talk/commands.h"

#include "module/roku.h"
EXPAND_RESULT handle_command(ROKU &, std::u16string &, size_t) { return EXPAND_SKIP; }
