// roku: the one engine object and the exported entry points load, request, unload.
#pragma once
#include <cstdint>
#include <string>

#include "dictionary/ice.h"
#include "dictionary/index.h"
#include "dictionary/records.h"
#include "environment/cpuinfo.h"
#include "environment/random.h"
#include "protocol/reqmsg.h"
#include "variables/values.h"

struct ROKU {
  REQMSG req;
  RPLMSG rpl;
  RANDOM rnd;
  CPUINFO cpu;
  ARRAYAAI ai;        // the main AI list
  ARRAYAAI ai_random; // the random-talk list
  ARRAYCHAIN chains;
  ARRAYRESIMP re_list; // "\re": replies to sentences
  ARRAYRESIMP hl_list; // "\hl": greetings to other ghosts
  ARRAYRESIMP ev_list; // "\ev": events
  ARRAYRESIMP id_list; // "\id": strings
  ARRAYRESIMP tc_list; // "\tc": teaching
  ARRAYNEWS news;
  ARRAYICE ice[2]; // "ice0" for the main character, "ice1" for the partner
  VALUES values;
  int32_t news_index = 0;
  std::string ghost_dir;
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
  int32_t status_counts[12] = {};
  int32_t chain_count = 0, response_count = 0;
  DICTIONARY_INDEX index; // positions in the lists above, rebuilt at every load
};

// The engine object of the process, constructed on first use.
ROKU &roku();

// On ELF the shared library exports exactly these (and their aliases); the DLL uses a .def file.
#if defined(__ELF__)
#define ROKU_API __attribute__((visibility("default")))
#else
#define ROKU_API
#endif

extern "C" {
ROKU_API int load(char *h, long len);
ROKU_API char *request(char *h, long *len);
ROKU_API int unload(void);
}
