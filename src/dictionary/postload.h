// postload: sort, compress, status figures, event order and condition check after loading.
#pragma once

struct DICTIONARY;

void process_loaded_dictionaries(DICTIONARY &dict);
