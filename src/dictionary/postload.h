// postload: sort, compress, status figures, event order and condition check after loading.
#pragma once

struct ROKU;

void process_loaded_dictionaries(ROKU &roku);
