#include "environment/random.h"

#include "platform/platform.h"

namespace {

const int table_size = 197;
const uint32_t multiplier = 1566083941u;

// Shared by every RANDOM: seeded once per process, never again by a new load.
struct GENERATOR_STATE {
  uint32_t x = 0;
  double table[table_size] = {};
  int index = table_size - 1;
  bool seeded = false;
};
constinit GENERATOR_STATE state;

double step() {
  state.x = state.x * multiplier + 1u; // unsigned: mod 2^32
  return state.x * (1.0 / 4294967296.0);
}

} // namespace

RANDOM::RANDOM() {
  if (!state.seeded) seed(static_cast<uint32_t>(plat_time()));
}

void RANDOM::seed(uint32_t s) {
  state.x = s;
  for (double &entry : state.table)
    entry = step();
  state.seeded = true;
}

double RANDOM::uniform() {
  state.index = static_cast<int>(state.table[state.index] * table_size);
  const double result = state.table[state.index];
  state.table[state.index] = step();
  return result;
}

void RANDOM::draw_distinct(int32_t *values, int count, int32_t n) {
  for (int i = 0; i < count; ++i) {
    for (int tries = 0; tries < 100; ++tries) {
      values[i] = index_below(n);
      bool repeated = false;
      for (int k = i - 1; k >= 0 && !repeated; --k)
        repeated = values[k] == values[i];
      if (!repeated) break;
    }
  }
}

int32_t RANDOM::index_below(int32_t n) { return static_cast<int32_t>(uniform() * n); }
