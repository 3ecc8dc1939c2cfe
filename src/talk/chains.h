// chains: filling sentence slots from chains and the main AI list.
#pragma once
#include <string>

struct ROKU;
struct SETTLED_SEARCHES;

// Fills every occurrence of the slot token in the sentence, and returns where the first
// change went (npos for none). Given the searches kept for the sentence by the expansion that
// scans it, no slot stands in their settled part.
size_t fill_slot(ROKU &roku, std::u16string &sentence, std::u16string token,
                 SETTLED_SEARCHES *searches = nullptr);
