/*
 * Loads a ghost's data in a fixed order: the AI dictionaries are read and then processed, the two
 * ICE lists and the variables follow, and load_ghost adds the settings last.
 */
#include "talk/load.h"

#include "dictionary/ice.h"
#include "dictionary/postload.h"
#include "talk/engine.h"
#include "text/log.h"
#include "variables/settings.h"
#include "variables/values.h"

void load_dictionaries(ROKU &roku) {
  log_line(u"");
  load_ai_dictionaries(roku);
  process_loaded_dictionaries(roku);
  log_line(u"");
  load_ice_list(roku, "ice0", roku.ice[0]);
  load_ice_list(roku, "ice1", roku.ice[1]);
  load_variables(roku.values, roku.ghost_dir);
  log_line(u"");
}

void load_ghost(ROKU &roku) {
  load_dictionaries(roku);
  load_settings(roku.ghost_dir, roku.speech_frequency, roku.user_name, roku.news_index);
}
