// The engine with its shortcuts and without them, on generated ghosts and sessions: the
// replies, the log, the files written and the generator's draws agree after every request.
#include <gtest/gtest.h>

#include "differential.h"
#include "test_support.h"

namespace {

TEST(Shortcuts, GeneratedGhostsAnswerAsThePlainAlgorithm) {
  TempDir dir;
  const uint32_t cases = 400;
  uint32_t skipped = 0;
  size_t compared = 0;
  for (uint32_t seed = 1; seed <= cases; ++seed) {
    CHOICES choices;
    choices.state = seed;
    const DIFF_CASE c = generate_diff_case(choices);
    const DIFF_OUTCOME outcome = compare_shortcuts(c, dir.path);
    ASSERT_TRUE(outcome.agreed) << "seed " << seed << "\n"
                                << outcome.detail << "\n=== case\n"
                                << describe_diff_case(c);
    skipped += outcome.skipped;
    compared += outcome.requests_compared;
  }
  // Ghosts whose jumps multiply are skipped; most must be compared to the end.
  EXPECT_LT(skipped, cases / 4);
  EXPECT_GT(compared, cases * 4);
}

} // namespace
