// values: user variables and the variables file "rkvar.txt".
#pragma once
#include <string>
#include <vector>

struct VALUE {
  std::u16string name;
  std::u16string value;
};
using VALUES = std::vector<VALUE>;

const VALUE *find_variable(const VALUES &values, const std::u16string &name);
// Stores the value and writes the variables file of the ghost's directory dir.
void store_variable(VALUES &values, const std::string &dir, const std::u16string &name,
                    const std::u16string &value);
// The value, or "？" for a variable never set.
void get_variable(const VALUES &values, const std::u16string &name, std::u16string &out);
void load_variables(VALUES &values, const std::string &dir);

// text as one line of such a file holds it: a line break would split its line, a 0x1A byte
// ends a file read in text mode (and every entry after it), and a zero unit would vanish from
// the file (two names could then meet), so each becomes a space.
std::u16string line_safe(std::u16string text);
