// commands: the engine's own script commands ("\rk_…", "\set[") met during expansion.
#pragma once
#include <cstddef>
#include <string>

#include "talk/expand.h"

struct ROKU;

EXPAND_RESULT handle_command(ROKU &roku, std::u16string &sentence, size_t q);
