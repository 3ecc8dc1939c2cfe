// settings: the settings file "rkconf.txt" (speech frequency, user name, news index).
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

void load_settings(ROKU &roku, int16_t &frequency, std::u16string &name, int32_t &index);
void save_settings(ROKU &roku, int16_t frequency, const std::u16string &name, int32_t index);
