// Placeholder bodies until the unit is written.
#include "text/log.h"

#include "module/roku.h"
void log_line(std::u16string, std::u16string, int32_t) {}
void log_line_bytes(std::string, std::string, int32_t) {}
uint32_t log_elapsed(uint32_t start) { return start; }
std::FILE *log_open(std::u16string) { return nullptr; }
std::FILE *log_open_bytes(std::string) { return nullptr; }
bool log_enabled() { return false; }
void log_reset_probe() {}
