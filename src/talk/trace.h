// trace: an optional record of how the engine answered one request, for the author's tool.
// Nothing is recorded unless a trace is attached; what is recorded never changes an answer.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/records.h"

struct ROKU;
struct DICTIONARY;
struct ICE_APPLIED;

// What happened, in the order it happened.
enum TRACE_KIND {
  TRACE_TALK_DUE,   // a tick's count reached the talk frequency: random talk comes
  TRACE_TICK_EVENT, // name: the event a tick makes of its own (OnRKMikireHappen, ...)
  TRACE_NEWS,       // index: the news item told (from 0) of count; name: its label
  TRACE_LOOKUP,     // name: the response list; text: the key; count: the entries of the list
  TRACE_ENTRY,      // an entry whose condition was evaluated: text the condition, held, priority
  TRACE_CHOICE,     // count candidates of the winning priority, index the one drawn, text its text
  TRACE_NOTHING,    // the lookup found no entry that holds
  TRACE_DRAW,       // name: the key; held: from the random-talk list; count, index, the text drawn
  TRACE_SLOT,       // name: the slot; text: "chains" or "words"; count: its candidates
  TRACE_PICK,       // a pick of the slot above: name the slot as written, index, text
  TRACE_COMMAND,    // name: the command; text: its argument; held false when refused
  TRACE_ASSIGN,     // name: the variable; text: the value stored
  TRACE_WORD,       // a word that "GET Word" found in the sentence: text the word, name its class
  TRACE_ICE,        // index: the list (0 main, 1 partner); name the pattern; text the replacement;
                    // count: how many times it was replaced
};

struct TRACE_STEP {
  TRACE_KIND kind = TRACE_TALK_DUE;
  int32_t depth = 0; // expansions in progress when it happened
  std::u16string name, text;
  std::string file; // where the entry was written, relative to the ghost, when known
  int32_t line = 0;
  int32_t count = 0, index = -1, priority = 0;
  bool held = false;
};

// The request as parsed: its command, event or ID, references and the other headers.
struct TRACE_REQUEST {
  std::u16string command, version, event, id;
  std::u16string references[8];
  std::vector<std::pair<std::u16string, std::u16string>> headers; // the other ones, as named
};

struct TRACE {
  TRACE_REQUEST request;
  std::vector<TRACE_STEP> steps;
};

// Attaches the trace (nullptr detaches it). Attached before a load, the load keeps where
// each entry was written; otherwise the steps carry no file and line.
void trace_attach(ROKU &roku, TRACE *trace);

// The hooks: each is called only while a trace is attached (roku.trace set).
void trace_request(ROKU &roku);
void trace_talk_due(ROKU &roku);
void trace_tick_event(ROKU &roku, const std::u16string &event);
void trace_news(ROKU &roku, int32_t index, int32_t count, const std::u16string &label);
void trace_lookup(ROKU &roku, const ARRAYRESIMP &list, const std::u16string &key);
void trace_entry(ROKU &roku, const RESIMP &entry, bool held);
void trace_choice(ROKU &roku, const RESIMP &chosen, int32_t index, int32_t count);
void trace_nothing(ROKU &roku);
void trace_draw(ROKU &roku, const ARRAYAAI &list, const std::u16string &key, const AAI *drawn,
                int32_t index, int32_t count);
void trace_slot(ROKU &roku, const std::u16string &token, bool chained, int32_t count);
// entry: the candidate the pick took (a word or a chain half), its text not yet expanded.
void trace_pick(ROKU &roku, const std::u16string &token, int32_t pick, int32_t index,
                const AAI &entry);
void trace_command(ROKU &roku, const std::u16string &name, const std::u16string &argument,
                   bool run);
void trace_assign(ROKU &roku, const std::u16string &name, const std::u16string &value);
void trace_word(ROKU &roku, const AAI &entry, const char16_t *word_class);
void trace_ice(ROKU &roku, const ICE_APPLIED &applied);

// A compiled condition written out as an author writes it ("OnBoot & %hour >= 18").
std::u16string condition_text(const ARRAYSTR &tokens);
