// settings: the settings file "rkconf.txt" (speech frequency, user name, news index).
#pragma once
#include <cstdint>
#include <string>

// dir is the ghost's directory.
void load_settings(const std::string &dir, int16_t &frequency, std::u16string &name,
                   int32_t &index);
void save_settings(const std::string &dir, int16_t frequency, const std::u16string &name,
                   int32_t index);
