// loader: finds and reads the AI dictionaries into the dictionary's lists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DICTIONARY;

// Clears the lists, then reads every "ai*.dtx" and "ai*.txt" of the ghost's directory.
void load_ai_dictionaries(DICTIONARY &dict);
// Frees every list the AI dictionaries filled, and their indexes.
void clear_dictionary_lists(DICTIONARY &dict);

// Optional witness of what loading skipped or found suspicious, for the author's lint.
// Absent by default; the engine's behaviour and log are the same with or without it.
struct DIAGNOSTIC {
  std::string file; // path as opened
  int line = 0;     // physical line (record, for scrambled files) where the entry began
  bool error = false;
  std::string message; // UTF-8
};
using DIAGNOSTIC_SINK = std::function<void(const DIAGNOSTIC &)>;

// The sink, and while it is set the place of every response record made by the last load
// (indexed by RESIMP::origin).
struct RECORD_ORIGIN {
  std::string file;
  int line;
};
struct LOAD_DIAGNOSTICS {
  DIAGNOSTIC_SINK sink;
  std::vector<RECORD_ORIGIN> origins;
};

void set_diagnostic_sink(DICTIONARY &dict, DIAGNOSTIC_SINK sink); // empty function removes it
bool diagnostic_sink_set(const DICTIONARY &dict);
// Reports a finding about a file line to the sink, if one is set.
void report_diagnostic(const DICTIONARY &dict, const std::string &file, int line, bool error,
                       const std::string &message);
// Reports a finding about a record by its origin (RESIMP::origin; -1 gives no location).
void report_record_diagnostic(const DICTIONARY &dict, int32_t origin, bool error,
                              const std::string &message);
