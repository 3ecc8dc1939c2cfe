/*
 * Gives tools a narrow way into the process's one engine, which each function reaches through
 * roku(). The reading functions return copies, so their results stay as they were when a later
 * load or request changes the engine.
 */
#include "module/author.h"

#include "module/roku.h"
#include "talk/trace.h"

void author_watch_loads(DIAGNOSTIC_SINK sink) { set_diagnostic_sink(roku(), std::move(sink)); }

LOAD_SUMMARY author_load_summary() {
  const ROKU &e = roku();
  // Filled by position, so the order here must follow the fields of LOAD_SUMMARY.
  return LOAD_SUMMARY{e.ai.size(),      e.ai_random.size(), e.chains.size(),  e.news.size(),
                      e.ev_list.size(), e.re_list.size(),   e.hl_list.size(), e.id_list.size(),
                      e.tc_list.size(), e.ice[0].size(),    e.ice[1].size()};
}

std::unordered_set<std::u16string> author_loaded_keys() {
  std::unordered_set<std::u16string> keys;
  const ROKU &e = roku();
  for (const ARRAYAAI *list : {&e.ai, &e.ai_random})
    for (const AAI &a : *list)
      for (const std::u16string &key : a.keys)
        keys.insert(key);
  return keys;
}

TALK_STATUS author_talk_status() {
  const ROKU &e = roku();
  TALK_STATUS s;
  s.frequency = e.speech_frequency;
  s.seconds_counted = e.talk_seconds;
  s.user_name = e.user_name;
  s.news_told = e.news_index;
  s.news = e.news.size();
  s.words = e.ai.size();
  s.random_talk = e.ai_random.size();
  s.chains = e.chains.size();
  s.events = e.ev_list.size();
  s.variables = e.values.size();
  return s;
}

std::u16string author_last_event() { return roku().event; }

void author_seed(uint32_t seed) { roku().rnd.seed(seed); }

void author_set_frequency(int16_t frequency) { roku().speech_frequency = frequency; }

void author_attach_trace(TRACE *trace) { trace_attach(roku(), trace); }

// Assigns over the same object, so references from roku() stay valid, but a seed or frequency set
// earlier is lost and must be set again.
void author_reset_engine() { roku() = ROKU{}; }
