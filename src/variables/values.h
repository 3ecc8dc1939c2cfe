// values: user variables and the variables file "rkvar.txt".
#pragma once
#include <string>
#include <vector>

struct ROKU;

struct VALUE {
  std::u16string name;
  std::u16string value;
};
using VALUES = std::vector<VALUE>;

void set_variable(ROKU &roku, const std::u16string &name, std::u16string value);
void get_variable(ROKU &roku, const std::u16string &name, std::u16string &out);
void substitute_variables(ROKU &roku, std::u16string &text);
void load_variables(ROKU &roku);
