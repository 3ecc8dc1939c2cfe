// programs: other desktop programs (kinoko, nekodorif, Are) coming and going.
#include "talk/programs.h"

#include "platform/platform.h"
#include "talk/engine.h"
#include "talk/events.h"

namespace {

// "ペルソナウェア" in Shift_JIS: the title the program's window carries on a Japanese system.
const char ARE_TITLE[] = "\x83\x79\x83\x8B\x83\x5C\x83\x69\x83\x45\x83\x46\x83\x41";

struct WATCH_EVENTS {
  const char16_t *come;
  const char16_t *gone;
};

const WATCH_EVENTS EVENTS[3] = {
    {u"OnRKKinokoCome", u"OnRKKinokoGone"},
    {u"OnRKNekodorifCome", u"OnRKNekodorifGone"},
    {u"OnRKAreCome", u"OnRKAreGone"},
};

} // namespace

int32_t program_present(ROKU &, WATCHED program) {
  switch (program) {
  case WATCH_KINOKO:
    return plat_mutex_exists("kinoko") ? 1 : 0;
  case WATCH_NEKODORIF:
    return plat_mutex_exists("nekodorif") ? 1 : 0;
  case WATCH_ARE:
    return plat_window_exists("TfmActWin", ARE_TITLE) ? 1 : 0;
  }
  return 0;
}

void come_and_gone_check(ROKU &roku, WATCHED program, std::u16string &derived) {
  int32_t &seen = roku.events.presence[program];
  if (seen == 0 && program_present(roku, program) == 1) {
    derived = EVENTS[program].come;
    seen = 1;
  } else if (seen == 1 && program_present(roku, program) == 0) {
    derived = EVENTS[program].gone;
    seen = 0;
  }
}
