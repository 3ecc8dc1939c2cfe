// Placeholder bodies until the unit is written.
#include "variables/settings.h"

#include "module/roku.h"
void load_settings(ROKU &, int16_t &frequency, std::u16string &, int32_t &) { frequency = 1; }
void save_settings(ROKU &, int16_t, const std::u16string &, int32_t) {}
