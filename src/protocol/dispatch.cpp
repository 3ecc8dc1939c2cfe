// Placeholder bodies until the unit is written.
#include "protocol/dispatch.h"

#include "module/roku.h"
void dispatch(ROKU &, const std::string &, std::string &reply) { reply.clear(); }
void test_talk(ROKU &) {}
