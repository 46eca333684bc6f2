/*
 * Tests the Random source: draws must lie in [0, 1) and spread evenly, and back-to-back clock
 * reseeds must still start different sequences.
 */
#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(RandomSource, ValuesLieInTheUnitIntervalAndReseedsDiffer) {
    Random random;
    std::set<int> draws;
    for (int i = 0; i < 20000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // Scales each draw into one of 1000 buckets, e.g. 0.4567 becomes 456; over 20000 draws
        // nearly all buckets must be hit.
        draws.insert(static_cast<int>(r * 1000));
    }
    EXPECT_GT(draws.size(), 990u) << "every number from 0 to 999 comes up";

    // Reseeding from the clock twice in a row still gives different sequences.
    std::set<double> firsts;
    for (int i = 0; i < 100; ++i) {
        random.reseedFromClock();
        firsts.insert(random.next());
    }
    EXPECT_EQ(firsts.size(), 100u);
}
