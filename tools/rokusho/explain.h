// explain: a trace of the engine (talk/trace.h) told as plain text, why the ghost said that.
#pragma once
#include <string>

#include "messages.h"
#include "talk/trace.h"

// The explanation of the request the trace holds, in UTF-8, one step a line, each line
// indented by two spaces and two more for each expansion the step happened in.
std::string explain_text(const TRACE &trace, TOOL_LANG lang);
