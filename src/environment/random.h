// random: the process-wide generator (LCG behind a 197-entry shuffle table).
#pragma once
#include <cstdint>

// Holds no data: every instance draws from the one process-wide state.
struct RANDOM {
  RANDOM(); // seeds from the clock when the state was never seeded
  void seed(uint32_t s);
  double uniform(); // [0, 1)
  void draw_distinct(int32_t *values, int count, int32_t n);
  int32_t index_below(int32_t n); // trunc(uniform() * n)
};
