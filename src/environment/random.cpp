// Placeholder bodies until the unit is written.
#include "environment/random.h"

#include "module/roku.h"
RANDOM::RANDOM() {}
void RANDOM::seed(uint32_t) {}
double RANDOM::uniform() { return 0.0; }
void RANDOM::draw_distinct(int32_t *values, int count, int32_t) { for (int i = 0; i < count; ++i) values[i] = 0; }
int32_t RANDOM::index_below(int32_t n) { return static_cast<int32_t>(uniform() * n); }
