// events: sentence events, the once-a-second tick, random talk, news and AI draws.
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

void handle_sentence_event(ROKU &roku);
void random_talk(ROKU &roku);
void reply_to_other_ghost(ROKU &roku);
void draw_ai_sentence(ROKU &roku, std::u16string &out, const std::u16string &key);
void next_news(ROKU &roku, std::u16string &out);
// Finishes the sentence for the reply and answers with it and the status.
void answer_sentence(ROKU &roku, std::u16string &sentence, const char16_t *status);

// What the tick and the event checks remember between requests; a load does not reset it.
struct EVENT_STATE {
  bool skip_uptime_check = true;
  int32_t stroke_idle_seconds = 0;
  std::u16string last_uptime;
  int32_t presence[3] = {0, 0, 0}; // kinoko, nekodorif, Are
};
