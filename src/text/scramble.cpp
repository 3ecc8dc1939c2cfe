// Placeholder bodies until the unit is written.
#include "text/scramble.h"

#include "module/roku.h"
int16_t read_scrambled_record(char *, TEXT_FILE *, bool) { return 1; }
void scramble_reset(SCRAMBLE_STATE &state) { state.offset = 0; }
std::string scramble_decode_record(SCRAMBLE_STATE &, const std::string &) { return {}; }
std::string scramble_encode_record(SCRAMBLE_STATE &, const std::string &) { return {}; }
bool scramble_encode_file(const std::string &, std::string &, std::string &error) { error = "not built"; return false; }
std::string scramble_decode_file(const std::string &) { return {}; }
