// reqmsg: the request record (parse of SHIORI/2.x bytes) and the reply record (SHIORI/2.6 text).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RANDOM;

struct GHOST {
  std::u16string name;
  std::u16string surface0;
  std::u16string surface1;
};
using ARRAYGHOST = std::vector<GHOST>;

struct REQMSG {
  std::u16string command;
  std::u16string version;
  std::u16string owner_ghost; // kept until the next "Ghost:" of "NOTIFY OwnerGhostName"
  std::u16string other_ghost;
  std::u16string other_surface0;
  std::u16string other_surface1;
  std::u16string word;
  std::u16string sentence;
  std::u16string type;
  std::u16string sender;
  std::u16string charset;
  std::u16string age;
  std::u16string event;
  std::u16string id;
  std::u16string security_level;
  std::u16string x_time;
  std::u16string references[8];
  ARRAYGHOST ghosts; // replaced only by "NOTIFY OtherGhostName"
  int32_t ghost_count = 0;
  std::u16string text;
};

// Always 1; draws the other ghost for the request from rnd.
int reqmsg_parse(REQMSG &req, std::string bytes, RANDOM &rnd);
void reqmsg_clear_request(REQMSG &req);
void reqmsg_clear_ghosts(REQMSG &req);

struct RPLMSG {
  std::u16string status;
  std::u16string version;
  std::u16string status_text;
  std::u16string sender;
  std::u16string to;
  std::u16string age;
  std::u16string word;
  std::u16string sentence;
  std::u16string references[8];
  std::u16string string;
  std::string bytes;
  std::u16string text;
};

void rplmsg_reset(RPLMSG &rpl);
void rplmsg_set_reference(RPLMSG &rpl, int16_t index, const std::u16string &value);
// Builds text and bytes for the reply character set ("UTF-8" exactly, or the system code page).
const std::string &rplmsg_build(RPLMSG &rpl, const std::u16string &reply_charset);
