#include "environment/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "test_support.h"

// Draws are pinned as numbers k, each draw being k / 2^32. They were computed once by a short
// program of its own, written from the generator's description rather than from this code:
// x = x * 1566083941 + 1 mod 2^32 with the value x / 2^32, seeding fills the 197 table entries
// with successive values and leaves the index alone, the index is 196 before the first draw.
// Each generator starts with its own state: seeded from the clock, the index 196.
namespace {
double draw(uint32_t k) { return k / 4294967296.0; }
} // namespace

TEST(Random, FirstValuesAfterSeedZero) {
  RANDOM rnd;
  rnd.seed(0);
  const uint32_t first[] = {20416830u,   799445724u,  714293843u,  3952901320u,
                            1369626320u, 3720473503u, 1779494724u, 2972694768u};
  for (uint32_t k : first)
    ASSERT_EQ(rnd.uniform(), draw(k));
  for (int i = 8; i < 999; ++i)
    rnd.uniform();
  EXPECT_EQ(rnd.uniform(), draw(841126137u)); // the thousandth
}

TEST(Random, EachGeneratorIsSeededFromTheClockWhenMade) {
  set_fake_time(777);
  RANDOM a;
  set_fake_time(999);
  RANDOM b; // a keeps its own state
  const uint32_t after_seed_777[] = {1124032694u, 3116797385u, 2899595018u, 1280077201u,
                                     69435493u,   1901920197u, 3322376394u, 1142791411u};
  const uint32_t after_seed_999[] = {1720870609u, 1182365212u, 3404762748u, 1844323483u,
                                     2715870932u, 3034942189u, 3646823156u, 826543583u};
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(a.uniform(), draw(after_seed_777[i])) << i;
    ASSERT_EQ(b.uniform(), draw(after_seed_999[i])) << i;
  }
  for (int i = 8; i < 99; ++i) {
    a.uniform();
    b.uniform();
  }
  EXPECT_EQ(a.uniform(), draw(299052502u)); // the hundredth
  EXPECT_EQ(b.uniform(), draw(1853838884u));
  clear_fakes();
}

TEST(Random, SeedRefillsTheTableButKeepsTheIndex) {
  RANDOM rnd;
  rnd.seed(1);
  for (int i = 0; i < 10; ++i)
    rnd.uniform(); // leaves the index at 3
  rnd.seed(42);
  // From the index 196 the first draw after seed(42) would be 2003251198 / 2^32.
  const uint32_t next[] = {51605896u, 942384016u, 2751003351u, 2265935705u, 1097891212u};
  for (uint32_t k : next)
    ASSERT_EQ(rnd.uniform(), draw(k));
  for (int i = 5; i < 99; ++i)
    rnd.uniform();
  EXPECT_EQ(rnd.uniform(), draw(2859134938u)); // the hundredth
}

TEST(Random, UniformStaysBelowOne) {
  RANDOM rnd;
  for (uint32_t s : {0u, 1u, 0xFFFFFFFFu, 0x9E3779B9u}) {
    rnd.seed(s);
    for (int i = 0; i < 20000; ++i) {
      const double u = rnd.uniform();
      ASSERT_GE(u, 0.0);
      ASSERT_LT(u, 1.0);
      ASSERT_LT(rnd.index_below(197), 197);
    }
  }
}

TEST(Random, DrawDistinct) {
  RANDOM rnd;
  rnd.seed(5);
  for (int round = 0; round < 50; ++round) {
    int32_t values[3];
    rnd.draw_distinct(values, 3, 3);
    std::sort(values, values + 3);
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{0, 1, 2}));
  }
  int32_t pair[2] = {7, 7};
  rnd.draw_distinct(pair, 2, 1);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 0);
}

// After seed(10) the draws below 8 run 1 3 2 1 2 3 5 0 3 2 3 4: every repeat of an earlier
// value is drawn again.
TEST(Random, DrawDistinctRetriesRepeatsInDrawOrder) {
  RANDOM rnd;
  rnd.seed(10);
  int32_t values[6];
  rnd.draw_distinct(values, 6, 8);
  EXPECT_EQ(std::vector<int32_t>(values, values + 6), (std::vector<int32_t>{1, 3, 2, 5, 0, 4}));
}
