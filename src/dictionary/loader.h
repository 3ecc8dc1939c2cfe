// loader: finds and reads the AI dictionaries; the load driver of everything in a ghost.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct ROKU;

void load_dictionaries(ROKU &roku);
void load_ai_dictionaries(ROKU &roku);
// Frees every list the AI dictionaries filled, and their indexes.
void clear_dictionary_lists(ROKU &roku);

// Optional witness of what loading skipped or found suspicious, for the author's lint.
// Absent by default; the engine's behaviour and log are the same with or without it.
struct DIAGNOSTIC {
  std::string file; // path as opened
  int line = 0;     // physical line (record, for scrambled files) where the entry began
  bool error = false;
  std::string message; // UTF-8
};
using DIAGNOSTIC_SINK = std::function<void(const DIAGNOSTIC &)>;
void set_diagnostic_sink(DIAGNOSTIC_SINK sink); // empty function removes it
bool diagnostic_sink_set();
// Reports a finding about a file line to the sink, if one is set.
void report_diagnostic(const std::string &file, int line, bool error, const std::string &message);
// Reports a finding about a record by its origin (RESIMP::origin; -1 gives no location).
void report_record_diagnostic(int32_t origin, bool error, const std::string &message);
