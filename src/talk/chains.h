// chains: filling sentence slots from chains and the main AI list.
#pragma once
#include <string>

struct ROKU;

void fill_slot(ROKU &roku, std::u16string &sentence, std::u16string token);
