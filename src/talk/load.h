// load: the load driver, every file of a ghost read in its order.
#pragma once

struct ROKU;

// The AI dictionaries, their post-load processing and indexes, the ICE lists and the
// variables; "TEST" and "OnUpdateComplete" load again with it.
void load_dictionaries(ROKU &roku);
// What load reads: the above, then the settings file.
void load_ghost(ROKU &roku);
