// events: sentence events, the once-a-second tick, random talk, news and AI draws.
#include "talk/events.h"

#include "dictionary/index.h"
#include "platform/platform.h"
#include "talk/engine.h"
#include "talk/expand.h"
#include "talk/load.h"
#include "talk/programs.h"
#include "talk/select.h"
#include "text/trim.h"
#include "variables/settings.h"

namespace {

bool contains(const std::u16string &text, const char16_t *part) {
  return text.find(part) != std::u16string::npos;
}

// A chance of 1 in k: one draw, true when trunc(r * k) is 1.
bool chance(ROKU &roku, int k) { return roku.rnd.index_below(k) == 1; }

// Emptiness is tested before expansion, so a sentence that expands to nothing still goes out with
// 200 OK.
void reply_sentence(ROKU &roku, std::u16string &sentence) {
  if (sentence.empty())
    roku.reply.status = u"204 No Content";
  else
    answer_sentence(roku, sentence, u"200 OK");
}

// STOP means the reply's status is already set and the caller must return without a lookup.
enum { CONTINUE, STOP };

// Events are matched by substring and the first matching branch wins, so the order of the tests
// matters when a name holds two of the parts.
int event_pre_checks(ROKU &roku) {
  REQMSG &req = roku.req;
  EVENT_STATE &state = roku.events;
  const std::u16string &event = roku.event;
  if (contains(event, u"OnWindowStateRestore")) {
    // The next tick that carries an uptime then records it without comparing.
    state.skip_uptime_check = true;
  } else if (contains(event, u"OnMouseMove")) {
    if (req.references[3].empty() || req.references[4].empty()) {
      roku.reply.status = u"204 No Content";
      return STOP;
    }
    ++roku.move_count;
    state.stroke_idle_seconds = 0;
  } else if (contains(event, u"OnSurfaceChange")) {
    // An empty reference keeps the last known surface, which "%surf0" and "%surf1" read.
    if (!req.references[0].empty()) roku.current_surface0 = text_to_int(req.references[0]);
    if (!req.references[1].empty()) roku.current_surface1 = text_to_int(req.references[1]);
  } else if (contains(event, u"OnUpdateComplete")) {
    // Reloading here, ahead of the caller's lookup, lets the answer to this same event come from
    // the new dictionaries.
    load_dictionaries(roku);
  } else if (contains(event, u"OnTeachStart") && roku.teach_mode) {
    roku.reply.status = u"204 No Content";
    return STOP;
  }
  return CONTINUE;
}

// Forgets a stroke once the mouse rests. With move_count at 5 and no further moves, two ticks
// raise the idle count to 1 and 2, the third makes it 3 and clears move_count, and the fourth puts
// the idle count back to 0.
void stroke_pause(ROKU &roku) {
  EVENT_STATE &state = roku.events;
  if (roku.move_count > 0) {
    if (++state.stroke_idle_seconds > 2) roku.move_count = 0;
  } else if (state.stroke_idle_seconds > 0) {
    state.stroke_idle_seconds = 0;
  }
}

// Frequencies 1 to 3 are steps with fixed waits; a larger value is itself the wait in seconds. The
// comparison is strict: 3 is first due at 61, and 10 at 11. Zero and negative values are never
// due.
bool talk_due(int16_t frequency, int16_t seconds) {
  switch (frequency) {
  case 1:
    return seconds > 420;
  case 2:
    return seconds > 180;
  case 3:
    return seconds > 60;
  default:
    return frequency > 3 && seconds > frequency;
  }
}

// Both ends are included, and an unreadable local time counts as outside the window.
bool in_talk_window() {
  std::tm local{};
  if (!plat_localtime(plat_time(), local)) return false;
  return local.tm_sec >= 10 && local.tm_sec <= 50;
}

// Returns true when the tick talked at random (the reply is then built).
bool random_talk_timer(ROKU &roku) {
  if (roku.speech_frequency == 0) {
    roku.talk_seconds = 0;
    return false;
  }
  ++roku.talk_seconds;
  // Outside the window the count is kept, so a talk that falls due at second 55 is delayed to
  // second 10 of the next minute, not lost.
  if (!talk_due(roku.speech_frequency, roku.talk_seconds) || !in_talk_window()) return false;
  roku.talk_seconds = 0;
  if (roku.trace) trace_talk_due(roku);
  random_talk(roku);
  return true;
}

// The uptime is compared as text. The skip flag starts out true, so the first uptime received is
// only recorded, having nothing to be compared with.
void uptime_check(ROKU &roku, std::u16string &derived) {
  EVENT_STATE &state = roku.events;
  const std::u16string &uptime = roku.req.references[0];
  if (uptime.empty()) return;
  if (state.skip_uptime_check)
    state.skip_uptime_check = false;
  else if (uptime != state.last_uptime)
    derived = u"OnRKPastTimeChange";
  state.last_uptime = uptime;
}

// An event derived earlier in the tick wins and leaves the count alone. Flags 1, 1, 0 give happen
// with count 1, happen with count 2, then solve with the count still 2; handle_sentence_event
// clears it after the answer. A solve held back by another event comes at a later tick, as the
// count is still above 0.
void flag_check(const std::u16string &flag, int32_t &count, const char16_t *happen,
                const char16_t *solve, std::u16string &derived) {
  if (!derived.empty() || flag.empty()) return;
  if (text_to_int(flag) != 0) {
    derived = happen;
    ++count;
  } else if (count > 0) {
    derived = solve;
  }
}

// The tick's derived event, or empty when the request has been answered.
std::u16string second_tick(ROKU &roku) {
  stroke_pause(roku);
  // A random talk takes the whole tick: the uptime, flags and programs are not looked at until the
  // next one.
  if (random_talk_timer(roku)) return std::u16string();
  std::u16string derived;
  uptime_check(roku, derived);
  flag_check(roku.req.references[1], roku.mikire_count, u"OnRKMikireHappen", u"OnRKMikireSolve",
             derived);
  flag_check(roku.req.references[2], roku.kasanari_count, u"OnRKKasanariHappen",
             u"OnRKKasanariSolve", derived);
  // A check records the new presence as it reports it, so it must not run once an event is
  // derived. Two programs that start together are reported on successive ticks.
  for (WATCHED program : {WATCH_KINOKO, WATCH_NEKODORIF, WATCH_ARE})
    if (derived.empty()) come_and_gone_check(roku, program, derived);
  if (derived.empty()) roku.reply.status = u"204 No Content";
  return derived;
}

// Skipped references leave no gap, so a term in the key does not tell which reference it came
// from.
void append_references(const REQMSG &req, std::u16string &key) {
  for (const std::u16string &ref : req.references) {
    if (ref.empty() || is_digits(ref)) continue;
    key += u'\u0001';
    key += ref;
  }
}

} // namespace

void handle_sentence_event(ROKU &roku) {
  std::u16string key;
  if (contains(roku.event, u"OnSecondChange")) {
    key = second_tick(roku);
    if (key.empty()) return;
    // Expansion and conditions read roku.event, so they must see the derived event in place of the
    // tick.
    roku.event = key;
    if (roku.trace) trace_tick_event(roku, key);
  } else {
    key = roku.event;
    if (event_pre_checks(roku) == STOP) return;
  }
  // The counters go by the event, not the key: a reference that joins the key must not keep
  // a count alive, or its solve event would come back at every tick.
  const std::u16string event = key;
  append_references(roku.req, key);
  std::u16string sentence;
  event_lookup(roku, sentence, key);
  reply_sentence(roku, sentence);
  // Cleared only after the lookup and the expansion, which may still read the count, and cleared
  // even when no entry answered.
  if (event == u"OnRKMikireSolve")
    roku.mikire_count = 0;
  else if (event == u"OnRKKasanariSolve")
    roku.kasanari_count = 0;
}

// Without another ghost, news is tried 1 time in 10; otherwise a coin flip decides whether the
// event list or the AI list is asked first, about 45% each, and the other serves as fallback.
void random_talk(ROKU &roku) {
  std::u16string sentence;
  if (!roku.req.other_ghost.empty() && chance(roku, 10))
    greeting_lookup(roku, sentence, roku.req.other_ghost);
  if (!sentence.empty()) {
    reply_to_other_ghost(roku);
  } else {
    if (chance(roku, 10)) next_news(roku, sentence);
    if (sentence.empty()) {
      if (chance(roku, 2)) {
        event_lookup(roku, sentence, u"OnRKRandomTalk");
        if (sentence.empty()) draw_ai_sentence(roku, sentence, u"\\e");
      } else {
        draw_ai_sentence(roku, sentence, u"\\e");
        if (sentence.empty()) event_lookup(roku, sentence, u"OnRKRandomTalk");
      }
    }
  }
  reply_sentence(roku, sentence);
}

void answer_sentence(ROKU &roku, std::u16string &sentence, const char16_t *status) {
  finish_sentence(roku, sentence);
  roku.reply.status = status;
  roku.reply.sentence = sentence;
}

void reply_to_other_ghost(ROKU &roku) {
  roku.reply.sender = roku.req.owner_ghost;
  roku.reply.to = roku.req.other_ghost;
  roku.reply.age = u"0";
  for (int i = 0; i < 8; ++i) {
    if (roku.outgoing_references[i].empty()) continue;
    // finish_sentence works in place, so a copy keeps the stored reference unexpanded.
    std::u16string value = roku.outgoing_references[i];
    finish_sentence(roku, value);
    roku.reply.references[i] = value;
  }
}

// The key "\e" selects the random list, and "%m?" asks for "%m" with prefix matching. When nothing
// matches, out is left as it was, so callers that test it for emptiness must pass it in empty.
void draw_ai_sentence(ROKU &roku, std::u16string &out, const std::u16string &key) {
  const bool random_list = key == u"\\e";
  const ARRAYAAI &list = random_list ? roku.ai_random : roku.ai;
  const bool prefix = key == u"%m?";
  const std::u16string query = prefix ? u"%m" : key;
  ARRAYSTR query_keys;
  parse_key_list(query, query_keys);
  const KEY_INDEX &index = random_list ? roku.index.ai_random : roku.index.ai;
  // One of count candidates drawn into out; entry_at gives the i-th in list order.
  auto draw = [&](size_t count, auto entry_at) {
    if (count == 0) {
      if (roku.trace) trace_draw(roku, list, key, nullptr, -1, 0);
      return;
    }
    const int32_t drawn = roku.rnd.index_below(static_cast<int32_t>(count));
    const AAI &entry = entry_at(static_cast<size_t>(drawn));
    if (roku.trace) trace_draw(roku, list, key, &entry, drawn, static_cast<int32_t>(count));
    out = entry.text;
  };
  // A query of one key draws among the index's positions as they are.
  if (const POSITIONS *held =
          key_index_positions(index, list.data(), list.size(), query_keys, prefix)) {
    draw(held->size(), [&](size_t i) -> const AAI & { return list[(*held)[i]]; });
    return;
  }
  std::vector<const AAI *> found;
  POSITIONS positions;
  bool exactly = false;
  // Unless exactly is set, the positions are only candidates and each must still be matched. When
  // the index cannot serve the query, the whole list is scanned.
  if (key_index_lookup(index, list.data(), list.size(), query_keys, prefix, positions, &exactly)) {
    for (uint32_t p : positions)
      if (exactly || match_key_list(list[p], query_keys, prefix)) found.push_back(&list[p]);
  } else {
    for (const AAI &entry : list)
      if (match_key_list(entry, query_keys, prefix)) found.push_back(&entry);
  }
  draw(found.size(), [&](size_t i) -> const AAI & { return *found[i]; });
}

void next_news(ROKU &roku, std::u16string &out) {
  const uint32_t index = static_cast<uint32_t>(roku.news_index);
  // A negative news_index turns into a huge unsigned number (-1 becomes 4294967295), so this one
  // test covers both ends. Past the last item the index stays put and no news is given.
  if (roku.news.empty() || roku.news.size() <= index) {
    out.clear();
    return;
  }
  out = roku.news[index].text;
  if (roku.trace)
    trace_news(roku, roku.news_index, static_cast<int32_t>(roku.news.size()),
               roku.news[index].label);
  ++roku.news_index;
  // Saved at each item, so that items already told are not repeated after a restart.
  save_settings(roku.ghost_dir, roku.speech_frequency, roku.user_name, roku.news_index);
}
