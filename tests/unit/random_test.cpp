#include "environment/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "test_support.h"

TEST(Random, FirstValuesAfterSeedZero) {
  RANDOM rnd;
  rnd.seed(0);
  GENERATOR_MODEL ref;
  ref.seed(0);
  EXPECT_EQ(ref.table[0], 1.0 / 4294967296.0);
  EXPECT_EQ(ref.table[1], 1566083942.0 / 4294967296.0);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(rnd.uniform(), ref.uniform()) << i;
}

TEST(Random, EachGeneratorIsSeededFromTheClockWhenMade) {
  set_fake_time(777);
  RANDOM a;
  set_fake_time(999);
  RANDOM b; // a keeps its own state
  GENERATOR_MODEL ref_a, ref_b;
  ref_a.seed(777);
  ref_b.seed(999);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a.uniform(), ref_a.uniform()) << i;
    ASSERT_EQ(b.uniform(), ref_b.uniform()) << i;
  }
  clear_fakes();
}

TEST(Random, SeedRefillsTheTableButKeepsTheIndex) {
  RANDOM rnd;
  GENERATOR_MODEL ref;
  rnd.seed(1);
  ref.seed(1);
  for (int i = 0; i < 10; ++i)
    ref.uniform(), rnd.uniform();
  rnd.seed(42);
  ref.seed(42);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(rnd.uniform(), ref.uniform()) << i;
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
