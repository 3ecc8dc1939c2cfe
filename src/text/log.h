// log: the opt-in trace file beside the host program ("SHIORI.log" or "SHIORI_U.log").
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

void log_line(std::u16string label, std::u16string text = std::u16string(), int32_t number = -1);
void log_line_bytes(std::string label, std::string text = std::string(), int32_t number = -1);
uint32_t log_elapsed(uint32_t start);
std::FILE *log_open(std::u16string label);
std::FILE *log_open_bytes(std::string label);
bool log_enabled(); // probes if needed

// Forgets the probe so the next entry probes again (tests only: the engine probes once).
void log_reset_probe();
