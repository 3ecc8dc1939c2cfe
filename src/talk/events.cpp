// Placeholder bodies until the unit is written.
#include "talk/events.h"

#include "module/roku.h"
void handle_sentence_event(ROKU &) {}
void random_talk(ROKU &) {}
void reply_to_other_ghost(ROKU &) {}
void draw_ai_sentence(ROKU &, std::u16string &, const std::u16string &) {}
void next_news(ROKU &, std::u16string &out) { out.clear(); }
EVENT_STATE &event_state() { static EVENT_STATE state; return state; }
