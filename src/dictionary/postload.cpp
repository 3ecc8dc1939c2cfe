// Placeholder bodies until the unit is written.
#include "dictionary/postload.h"

#include "module/roku.h"
void process_loaded_dictionaries(ROKU &) {}
