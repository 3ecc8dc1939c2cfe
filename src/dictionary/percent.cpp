#include "dictionary/percent.h"

namespace {

using S = PERCENT_IN_SENTENCE;

// clang-format off
const PERCENT_VALUE VALUES[] = {
    // time
    {u"%year", S::value, false, true},       {u"%month", S::value, false, true},
    {u"%day", S::value, false, true},        {u"%hour", S::value, false, true},
    {u"%minute", S::value, false, true},     {u"%second", S::value, false, true},
    {u"%week", S::value, false, false},
    // the user, the word, the sender, other ghosts, jumps
    {u"%username", S::value, false, false},  {u"%keroname", S::kept, false, false},
    {u"%selfname", S::kept, false, false},   {u"%word", S::value, false, false},
    {u"%sender", S::value, false, false},    {u"%surf0", S::value, false, true},
    {u"%surf1", S::value, false, true},      {u"%ghostname", S::value, false, false},
    {u"%ghost_surf0", S::value, false, false}, {u"%ghost_surf1", S::value, false, false},
    {u"%jpentry", S::value, false, false},   {u"%ver", S::value, false, false},
    // what only a condition reads
    {u"%move", S::slot, true, false},        {u"%mikire", S::slot, true, false},
    {u"%kasanari", S::slot, true, false},    {u"%age", S::kept, true, false},
    {u"%rk_st", S::kept, true, true},
    // what the check takes for numbers though nothing fills it
    {u"%screenwidth", S::kept, false, true}, {u"%screenheight", S::kept, false, true},
    {u"%exh", S::kept, false, true},
    // the machine
    {u"%winver", S::value, false, false},    {u"%winbld", S::value, false, true},
    {u"%wintyp", S::value, false, false},    {u"%winmem", S::value, false, true},
    {u"%winphyt", S::value, false, true},    {u"%winphya", S::value, false, true},
    {u"%winpagt", S::value, false, true},    {u"%winpaga", S::value, false, true},
    {u"%winvirt", S::value, false, true},    {u"%winvira", S::value, false, true},
    {u"%cputyp", S::value, false, false},    {u"%cpunum", S::value, false, true},
    {u"%cpumak", S::value, false, false},    {u"%cpupty", S::value, false, false},
    {u"%cpufam", S::value, false, true},     {u"%cpumdl", S::value, false, true},
    {u"%cpustp", S::value, false, true},     {u"%cpummx+", S::value, false, false},
    {u"%cpummx", S::value, false, false},    {u"%cpusmd2", S::value, false, false},
    {u"%cpusmd", S::value, false, false},    {u"%cputdn+", S::value, false, false},
    {u"%cputdn", S::value, false, false},    {u"%plathome", S::value, false, false},
    {u"%platform", S::value, false, false},
};
// clang-format on

} // namespace

PERCENT_VALUES percent_values() { return {VALUES, sizeof VALUES / sizeof VALUES[0]}; }

const PERCENT_VALUE *find_percent_value(std::u16string_view name) {
  for (const PERCENT_VALUE &v : VALUES)
    if (name == v.name) return &v;
  return nullptr;
}
