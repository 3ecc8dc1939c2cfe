/*
 * Produces pseudo-random numbers by refilling each table slot it hands out with the next value of
 * the sequence in x, so output order differs from generation order.
 */
#include "environment/random.h"

#include "platform/platform.h"

namespace {

constexpr uint32_t multiplier = 1566083941u;

} // namespace

double RANDOM::step() {
  x = x * multiplier + 1u; // unsigned: mod 2^32
  return x * (1.0 / 4294967296.0);
}

RANDOM::RANDOM() { seed(static_cast<uint32_t>(plat_time())); }

void RANDOM::seed(uint32_t s) {
  x = s;
  for (double &entry : table)
    entry = step();
}

double RANDOM::uniform() {
  // The value that last refilled this slot picks the next one: 0.5 gives slot 98. Values stay
  // below 1, so the index never passes 196.
  index = static_cast<int>(table[index] * RANDOM_TABLE_SIZE);
  const double result = table[index];
  table[index] = step();
  return result;
}

void RANDOM::draw_distinct(int32_t *values, int count, int32_t n) {
  for (int i = 0; i < count; ++i) {
    // The limit ends the search when n has too few distinct values; the last draw then stays,
    // repeated.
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
