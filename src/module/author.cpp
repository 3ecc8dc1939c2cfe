#include "module/author.h"

#include "module/roku.h"

void author_watch_loads(DIAGNOSTIC_SINK sink) { set_diagnostic_sink(roku(), std::move(sink)); }

LOAD_SUMMARY author_load_summary() {
  const ROKU &e = roku();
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
