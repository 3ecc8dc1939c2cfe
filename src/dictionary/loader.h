// loader: finds and reads the AI dictionaries into the dictionary's lists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dictionary/records.h"

struct DICTIONARY;

// Clears the lists, then reads every "ai*.dtx" and "ai*.txt" of the ghost's directory.
void load_ai_dictionaries(DICTIONARY &dict);
// Frees every list the AI dictionaries filled, and their indexes.
void clear_dictionary_lists(DICTIONARY &dict);
// Whether a plain entry with this key (as written) goes to the random-talk list.
bool is_random_talk_key(const std::u16string &key);

// Optional witness of what loading skipped or found suspicious, for the author's lint.
// Absent by default; the engine's behaviour and log are the same with or without it.
struct DIAGNOSTIC {
  std::string file; // path as opened
  int line = 0;     // physical line (record, for scrambled files) where the entry began
  bool error = false;
  std::string message; // UTF-8, as the log would say it
  // Which finding it is, for the lint's table of findings: its code, which of the code's
  // messages ("" for the first), and what the message names.
  std::string code;
  std::string variant;
  std::vector<std::string> args;
};
using DIAGNOSTIC_SINK = std::function<void(const DIAGNOSTIC &)>;

// The sink, and while it is set (or origins are kept for a trace) the place of every record
// made by the last load: responses by RESIMP::origin, the words, chain halves and random talk
// by their texts, in a table beside the lists rather than in each record, since a big ghost's
// records are most of its memory.
struct RECORD_ORIGIN {
  std::string file;
  int line;
};
struct LOAD_DIAGNOSTICS {
  DIAGNOSTIC_SINK sink;
  bool keep_origins = false;
  std::vector<RECORD_ORIGIN> origins;
  std::unordered_map<std::u16string, std::vector<std::pair<SHARED_LIST, int32_t>>> entry_origins;
};

void set_diagnostic_sink(DICTIONARY &dict, DIAGNOSTIC_SINK sink); // empty function removes it
bool diagnostic_sink_set(const DICTIONARY &dict);
// Whether the next load keeps the places of its records without a sink.
void keep_record_origins(DICTIONARY &dict, bool keep);
// The place of a response record (RESIMP::origin), or nullptr when unknown.
const RECORD_ORIGIN *record_origin(const DICTIONARY &dict, int32_t origin);
// The place of a word, chain half or random-talk entry, by its text and its very keys (the same
// text may stand under other keys on other lines), or nullptr when unknown (not kept, or
// taught since the load).
const RECORD_ORIGIN *entry_origin(const DICTIONARY &dict, const AAI &entry);
// Reports a finding about a file line to the sink, if one is set.
void report_diagnostic(const DICTIONARY &dict, const std::string &file, int line,
                       DIAGNOSTIC finding);
// Reports a finding about a record by its origin (RESIMP::origin; -1 gives no location).
void report_record_diagnostic(const DICTIONARY &dict, int32_t origin, DIAGNOSTIC finding);
