// random: the engine's generator (LCG behind a 197-entry shuffle table).
#pragma once
#include <cstdint>

inline constexpr int RANDOM_TABLE_SIZE = 197;

// The engine holds one for the life of the process: it is seeded when the engine is made and
// never again by a load.
struct RANDOM {
  RANDOM(); // seeds from the clock
  void seed(uint32_t s);
  double uniform(); // [0, 1)
  void draw_distinct(int32_t *values, int count, int32_t n);
  int32_t index_below(int32_t n); // trunc(uniform() * n)

private:
  double step();
  uint32_t x = 0;
  double table[RANDOM_TABLE_SIZE] = {};
  int index = RANDOM_TABLE_SIZE - 1; // left alone by seeding
};
