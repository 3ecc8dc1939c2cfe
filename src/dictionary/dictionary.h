// dictionary: what a load makes of a ghost's dictionaries and lists, and their indexes.
#pragma once
#include <cstdint>
#include <string>

#include "dictionary/ice.h"
#include "dictionary/index.h"
#include "dictionary/loader.h"
#include "dictionary/records.h"

struct DICTIONARY_LISTS {
  std::string ghost_dir; // where the ghost's files are, ending with a separator
  ARRAYAAI ai;           // the main AI list
  ARRAYAAI ai_random;    // the random-talk list
  ARRAYCHAIN chains;
  ARRAYRESIMP re_list; // "\re": replies to sentences
  ARRAYRESIMP hl_list; // "\hl": greetings to other ghosts
  ARRAYRESIMP ev_list; // "\ev": events
  ARRAYRESIMP id_list; // "\id": strings
  ARRAYRESIMP tc_list; // "\tc": teaching
  ARRAYNEWS news;
  ARRAYICE ice[2]; // "ice0" for the main character, "ice1" for the partner
  int32_t status_counts[12] = {};
  int32_t chain_count = 0, response_count = 0;
};

// A copy gets an index of its own lists: one naming the lists it was copied from would
// answer for none of them.
struct DICTIONARY : DICTIONARY_LISTS {
  // The one switch of every shortcut (indexes, filed conditions, counted candidates, settled
  // searches, remembered values and refusals). Off, the engine runs the plain algorithm:
  // full scans, every condition evaluated in order, candidates listed, whole-sentence
  // searches. Replies, log, files and draws are the same either way; tests compare the two.
  bool shortcuts = true;
  DICTIONARY_INDEX index; // positions in the lists above, rebuilt at every load
  LOAD_DIAGNOSTICS diagnostics;

  DICTIONARY() = default;
  DICTIONARY(const DICTIONARY &other);
  DICTIONARY &operator=(const DICTIONARY &other);
  DICTIONARY(DICTIONARY &&) = default; // moved lists keep their storage, and so the index
  DICTIONARY &operator=(DICTIONARY &&) = default;
};

// Turns the shortcuts on or off; the index is built or dropped to match.
void set_shortcuts(DICTIONARY &dict, bool on);
