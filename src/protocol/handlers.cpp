// Placeholder bodies until the unit is written.
#include "protocol/handlers.h"

#include "module/roku.h"
void handle_communication(ROKU &) {}
void handle_word_by_type(ROKU &) {}
void handle_word_by_class(ROKU &) {}
void handle_string(ROKU &) {}
void handle_status(ROKU &) {}
void handle_teach(ROKU &) {}
