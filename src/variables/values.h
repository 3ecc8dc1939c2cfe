// values: user variables and the variables file "rkvar.txt".
#pragma once
#include <string>
#include <vector>

struct VALUE {
  std::u16string name;
  std::u16string value;
};
// The variables in order of first assignment, and the ghost's directory whose variables file
// lags behind them: assignments are written once, when the request that made them ends.
struct VALUES : std::vector<VALUE> {
  bool unsaved = false;
  std::string unsaved_dir;
};

const VALUE *find_variable(const VALUES &values, const std::u16string &name);
// Stores the value; the variables file of the ghost's directory dir follows at the next
// save_changed_variables.
void store_variable(VALUES &values, const std::string &dir, const std::u16string &name,
                    const std::u16string &value);
// Writes the variables file when an assignment changed the variables since the last write;
// a file that cannot be written leaves the values in memory only, as the assignment would.
void save_changed_variables(VALUES &values);
// The value, or "？" for a variable never set.
void get_variable(const VALUES &values, const std::u16string &name, std::u16string &out);
// Merges the file into the variables, after writing what assignments left unsaved (the merge
// would otherwise bring back the values they replaced).
void load_variables(VALUES &values, const std::string &dir);

// text as one line of such a file holds it: a line break would split its line, a 0x1A byte
// ends a file read in text mode (and every entry after it), and a zero unit would vanish from
// the file (two names could then meet), so each becomes a space.
std::u16string line_safe(std::u16string text);
