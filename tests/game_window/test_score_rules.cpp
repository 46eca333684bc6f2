/*
 * Checks the scoring rules the game window relies on. Counts stop at 32767 and two of them add
 * into a wider total. The background colour comes from the right and wrong counts. Praise comes
 * only at exactly 2, 5 and 10.
 */
#include "game_window/score_rules.hpp"

#include <gtest/gtest.h>

using namespace scoreRules;

TEST(ScoreRules, CountStopsAtItsLimit) {
    EXPECT_EQ(counted(0), 1);
    EXPECT_EQ(counted(32766), 32767);
    EXPECT_EQ(counted(32767), 32767);
    // total adds two counts that are already at the 16-bit limit without overflowing: 32767 +
    // 32767 gives 65534.
    EXPECT_EQ(total(32767, 32767), 65534);
}

TEST(ScoreRules, BackColourFromTheCounts) {
    struct Case {
        std::int16_t right, wrong;
        int red, green, blue;
    };
    // The rows follow green = min(255, 125 + right), red = min(255, 20 + wrong) and blue =
    // min(255, 25 + 50·wrong). For example, 0/5 gives blue 25 + 250 = 275, which is held at 255;
    // 130/0 reaches green 255 exactly; 0/235 reaches red 255.
    const Case cases[] = {
        {0, 0, 20, 125, 25},     {0, 1, 21, 125, 75},           {1, 0, 20, 126, 25},
        {0, 4, 24, 125, 225},    {0, 5, 25, 125, 255},          {0, 235, 255, 125, 255},
        {130, 0, 20, 255, 25},   {129, 0, 20, 254, 25},         {0, 655, 255, 125, 255},
        {0, 656, 255, 125, 255}, {32767, 32767, 255, 255, 255},
    };
    for (const Case& c : cases) {
        const Colour colour = backColour(c.right, c.wrong);
        EXPECT_EQ(colour.red, c.red) << c.right << "/" << c.wrong;
        EXPECT_EQ(colour.green, c.green) << c.right << "/" << c.wrong;
        EXPECT_EQ(colour.blue, c.blue) << c.right << "/" << c.wrong;
    }
}

TEST(ScoreRules, PraiseAtTwoFiveAndTenOnly) {
    ASSERT_TRUE(praiseFor(2));
    EXPECT_EQ(praiseFor(2)->animation, "congratulate_2");
    EXPECT_EQ(praiseFor(2)->words, "Sei grande");
    ASSERT_TRUE(praiseFor(5));
    EXPECT_EQ(praiseFor(5)->animation, "congratulate");
    EXPECT_EQ(praiseFor(5)->words, "Sei grande");
    ASSERT_TRUE(praiseFor(10));
    EXPECT_EQ(praiseFor(10)->animation, "wave");
    EXPECT_EQ(praiseFor(10)->words, "Sei veramente ok");
    // The list includes the non-whole value 2.5, so only exact matches earn praise.
    for (double none : {0.0, 1.0, 3.0, 4.0, 6.0, 9.0, 11.0, 20.0, 2.5}) {
        EXPECT_FALSE(praiseFor(none)) << none;
    }
}
