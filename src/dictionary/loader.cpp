// Placeholder bodies until the unit is written.
#include "dictionary/loader.h"

#include "module/roku.h"
void load_dictionaries(ROKU &) {}
void load_ai_dictionaries(ROKU &) {}
void set_diagnostic_sink(DIAGNOSTIC_SINK) {}
