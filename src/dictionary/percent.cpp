/*
 * Holds one constant table of the named "%" values and gives two ways to read it. percent_values
 * hands out the whole table in its written order, for callers that walk it, while
 * find_percent_value scans it for a single name. Both give pointers into the same static rows, so
 * nothing is allocated or freed and the pointers stay good while the program runs.
 */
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
    // the machine, longer names before their prefixes
    {u"%winver", S::value, false, false, &CPUINFO::os_version},
    {u"%winbld", S::value, false, true, &CPUINFO::os_build},
    {u"%wintyp", S::value, false, false, &CPUINFO::os_name},
    {u"%winmem", S::value, false, true, &CPUINFO::mem_load},
    {u"%winphyt", S::value, false, true, &CPUINFO::phys_total},
    {u"%winphya", S::value, false, true, &CPUINFO::phys_avail},
    {u"%winpagt", S::value, false, true, &CPUINFO::page_total},
    {u"%winpaga", S::value, false, true, &CPUINFO::page_avail},
    {u"%winvirt", S::value, false, true, &CPUINFO::virt_total},
    {u"%winvira", S::value, false, true, &CPUINFO::virt_avail},
    {u"%cputyp", S::value, false, false, &CPUINFO::cpu_name},
    {u"%cpunum", S::value, false, true, &CPUINFO::cpu_count},
    {u"%cpumak", S::value, false, false, &CPUINFO::cpu_vendor},
    {u"%cpupty", S::value, false, false, &CPUINFO::cpu_type},
    {u"%cpufam", S::value, false, true, &CPUINFO::cpu_family},
    {u"%cpumdl", S::value, false, true, &CPUINFO::cpu_model},
    {u"%cpustp", S::value, false, true, &CPUINFO::cpu_stepping},
    {u"%cpummx+", S::value, false, false, &CPUINFO::mmx_ext},
    {u"%cpummx", S::value, false, false, &CPUINFO::mmx},
    {u"%cpusmd2", S::value, false, false, &CPUINFO::sse2},
    {u"%cpusmd", S::value, false, false, &CPUINFO::sse},
    {u"%cputdn+", S::value, false, false, &CPUINFO::now3d_ext},
    {u"%cputdn", S::value, false, false, &CPUINFO::now3d},
    {u"%plathome", S::value, false, false},
    {u"%platform", S::value, false, false},
};
// clang-format on

} // namespace

// The count comes from the array's own size, so a new row is included without a change here. Row
// order passes through untouched, which matters to a caller matching by prefix: "%cpusmd" placed
// before "%cpusmd2" would match first and leave the "2" behind.
PERCENT_VALUES percent_values() { return {VALUES, sizeof VALUES / sizeof VALUES[0]}; }

const PERCENT_VALUE *find_percent_value(std::u16string_view name) {
  // The length test comes first because name[0] here and name[1] in the loop need those units to
  // exist. An empty name, a lone "%" or a two-unit form such as "%d" ends here.
  if (name.size() < 3 || name[0] != u'%') return nullptr;
  // Conditions ask this for each value they read: the second unit passes over most rows
  // before a name's length is counted.
  for (const PERCENT_VALUE &v : VALUES)
    if (v.name[1] == name[1] && name == v.name) return &v;
  // Names are compared whole and case counts: "%years" passes the second-unit test against "%year"
  // but is not equal to it, so it ends here, as "%Year" does.
  return nullptr;
}
