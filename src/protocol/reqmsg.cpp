// Placeholder bodies until the unit is written.
#include "protocol/reqmsg.h"

#include "module/roku.h"
// Parsing returns 1 and leaves the request as it was; the ghosts and their count are cleared
// together, and a reference is stored only at indexes 0 to 7.
int reqmsg_parse(REQMSG &, std::string, RANDOM &) { return 1; }
void reqmsg_clear_request(REQMSG &) {}
void reqmsg_clear_ghosts(REQMSG &req) { req.ghosts.clear(); req.ghost_count = 0; }
void rplmsg_reset(RPLMSG &) {}
void rplmsg_set_reference(RPLMSG &rpl, int16_t index, const std::u16string &value) { if (index >= 0 && index < 8) rpl.references[index] = value; }
const std::string &rplmsg_build(RPLMSG &rpl, const std::u16string &) { return rpl.bytes; }
