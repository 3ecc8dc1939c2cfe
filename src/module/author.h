// author: what the author's tools ask of the engine of the process beside its exported
// functions: the findings of its loads and what the last load holds. They read the engine
// through these, never by its fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "dictionary/loader.h"

struct TRACE;

struct LOAD_SUMMARY {
  size_t words = 0, random_talk = 0, chains = 0, news = 0;
  size_t ev = 0, re = 0, hl = 0, id = 0, tc = 0; // the response lists
  size_t ice0 = 0, ice1 = 0;
};

// Every finding of the loads that follow goes to sink, until it is set empty.
void author_watch_loads(DIAGNOSTIC_SINK sink);
LOAD_SUMMARY author_load_summary();
// The keys of the loaded words and random talk, in normal form ("%ms").
std::unordered_set<std::u16string> author_loaded_keys();

// The talk state that the status of a session shows.
struct TALK_STATUS {
  int32_t frequency = 0, seconds_counted = 0;
  std::u16string user_name;
  int32_t news_told = 0;
  size_t news = 0, words = 0, random_talk = 0, chains = 0, events = 0, variables = 0;
};
TALK_STATUS author_talk_status();
// The event the last request was answered for (a tick's derived event, a jump's).
std::u16string author_last_event();
// The generator seeded, and the talk frequency set, as a session asks.
void author_seed(uint32_t seed);
void author_set_frequency(int16_t frequency);
// Attaches the trace of how the engine answers (nullptr detaches it); see talk/trace.h.
void author_attach_trace(TRACE *trace);
// The engine of the process made anew, as a freshly loaded module starts.
void author_reset_engine();
