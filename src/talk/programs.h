// programs: other desktop programs (kinoko, nekodorif, Are) coming and going.
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

enum WATCHED { WATCH_KINOKO = 0, WATCH_NEKODORIF = 1, WATCH_ARE = 2 };

int32_t program_present(ROKU &roku, WATCHED program);
// Sets derived to the program's come or gone event when its presence changed.
void come_and_gone_check(ROKU &roku, WATCHED program, std::u16string &derived);
