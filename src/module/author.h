// author: what the author's tools ask of the engine of the process beside its exported
// functions: the findings of its loads and what the last load holds. They read the engine
// through these, never by its fields.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_set>

#include "dictionary/loader.h"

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
