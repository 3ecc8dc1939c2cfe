// engine: the engine object ROKU, all the state a ghost's conversation runs on.
#pragma once
#include <cstdint>
#include <string>

#include "dictionary/dictionary.h"
#include "environment/cpuinfo.h"
#include "environment/random.h"
#include "message/reqmsg.h"
#include "talk/commands.h"
#include "talk/events.h"
#include "talk/expand.h"
#include "talk/trace.h"
#include "variables/values.h"

// What talk answers a request with; the protocol layer builds the reply from it.
struct TALK_REPLY {
  std::u16string status;
  std::u16string sentence;
  std::u16string sender, to, age; // when the talk is addressed to another ghost
  std::u16string references[8];
};

// Tests only: the plain algorithm (shortcuts off) multiplies its work where jumps multiply,
// which the shortcuts cut short once a descent has run away. A request given a budget stops,
// as on an error, once it has evaluated that many conditions or refused that many jumps at
// the nesting limit; spent tells the comparison to skip the run, not to count it agreed.
struct PLAIN_BUDGET {
  uint64_t evaluations = 0; // 0: no budget
  int32_t refusals = 0;
  uint64_t used = 0;
  bool spent = false;
};

// The dictionary's lists are the engine's own: the units of the dictionary layer see only
// them, the layers above the whole engine.
struct ROKU : DICTIONARY {
  REQMSG req;
  RPLMSG rpl;
  // The event talk answers: the request's, the one a tick derived from it, or a jump's.
  std::u16string event;
  TALK_REPLY reply;
  RANDOM rnd;
  CPUINFO cpu;
  VALUES values;
  int32_t news_index = 0;
  std::u16string reply_charset;
  std::u16string outgoing_references[8];
  std::u16string jump_entry;
  int16_t talk_seconds = 0;
  uint32_t teach_mode = 0;
  std::u16string user_name;
  int32_t mikire_count = 0, kasanari_count = 0, move_count = 0;
  int16_t speech_frequency = 0;
  uint16_t conversation_open = 0;
  int32_t current_surface0 = 0, current_surface1 = 10;
  EVENT_STATE events; // outlives a load
  EXPANSION_STATE expansion;
  COMMAND_STATE commands;
  TRACE *trace = nullptr; // attached by the author's tool only: see trace_attach
  PLAIN_BUDGET plain_budget;
};
