/*
 * Each test builds a Game over DrawnNumbers, so the draws are fixed, and a notice callback that
 * only counts its calls; GameTest::start copies the window's order of load, recheck, nextExercise
 * and clearCounts. Answers move the counts at once, but the score captions follow only when a
 * wrong answer is given or recheck runs, and the praise of the next exercise is judged from those
 * captions.
 */
#include "game_window/game.hpp"
#include "platform/currency.hpp"
#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>

// The game's rules without a window: the counts, the captions as shown, the praise, the colour,
// the answer check, the re-check and the end time.

namespace {

// Draws the numbers queued, the last one again and again.
class DrawnNumbers : public Random {
public:
    // The queue must hold at least one number, since next reads its front without checking.
    explicit DrawnNumbers(std::deque<int> numbers) : m_numbers(std::move(numbers)) {}
    void reseedFromClock() override {}
    double next() override {
        const int n = m_numbers.front();
        // Only pops while more than one is left, so the last number repeats for every later draw.
        if (m_numbers.size() > 1) {
            m_numbers.pop_front();
        }
        // Each number lands in the middle of its thousandth, e.g. 221 gives 0.2215, away from the
        // edges 0.221 and 0.222.
        return (n + 0.5) / 1000.0;
    }

private:
    std::deque<int> m_numbers;
};

using Scores = Game::Scores;

} // namespace

namespace scoreRules {
// Found by argument-dependent lookup, this makes gtest print a failing Colour as (red, green,
// blue) instead of its raw bytes.
void PrintTo(const Colour& c, std::ostream* out) {
    *out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}
} // namespace scoreRules

void PrintTo(const Scores& s, std::ostream* out) {
    *out << "{" << s.right << ", " << s.wrong << ", " << s.total << "}";
}

namespace {

class GameTest : public ::testing::Test {
protected:
    void make(std::deque<int> numbers = {7}) {
        game =
            std::make_unique<Game>(std::make_shared<DrawnNumbers>(std::move(numbers)), [this] { ++notices; });
    }
    // The first exercise of a load, as the window runs it: the re-check meets the designed
    // answer box text, then the counts start from 0.
    Game::Exercise start(std::deque<int> numbers = {7}) {
        make(std::move(numbers));
        game->load();
        game->recheck("Text3");
        Game::Exercise first = game->nextExercise();
        game->clearCounts();
        return first;
    }
    // The next exercise as cmdNext runs it; the answer box still holds the last answer.
    Game::Exercise next(const std::string& answerBox) {
        // Passes the answer box text to recheck before drawing, as the cmdNext path does.
        game->recheck(answerBox);
        return game->nextExercise();
    }

    std::unique_ptr<Game> game;
    int notices = 0;
};

} // namespace

TEST_F(GameTest, ALoadShowsTheDesignedTextsAndTheFirstRecheckCountsNothing) {
    make({221});
    // A wrong answer and an end time set before load show that load clears them both.
    game->answer("x");
    ASSERT_EQ(game->setEndTime("14.22", std::chrono::year{2026} / 12 / 14), Game::EndTimeEntry::Accepted);
    game->load();
    EXPECT_EQ(game->digits(), "0");
    EXPECT_EQ(game->scores(), (Scores{"0", "0", "0"}));
    EXPECT_EQ(game->endTimeText(), "");
    EXPECT_EQ(game->rightCount() + game->wrongCount(), 0);

    // The designed "0" and "Text3" differ, so the re-check writes every caption; no count moves.
    EXPECT_EQ(game->recheck("Text3"), (Scores{"0", "0", "0"}));
    const Game::Exercise first = game->nextExercise();
    EXPECT_EQ(first.digits, "221");
    EXPECT_EQ(first.words, "duecentoventuno");
    EXPECT_FALSE(first.praise);
    // With both counts at 0 the background is the base colour 20, 125, 25, which the other tests
    // add to.
    EXPECT_EQ(first.background, (scoreRules::Colour{20, 125, 25}));
    EXPECT_EQ(game->rightCount() + game->wrongCount(), 0);
}

TEST_F(GameTest, ARightAnswerCountsAtOnceButItsCaptionsWaitForTheRecheck) {
    start({7});
    const Game::Answer answer = game->answer("7");
    EXPECT_TRUE(answer.right);
    EXPECT_EQ(answer.message.text, "Esatto, è incredibile!!!");
    EXPECT_EQ(answer.message.colour, (scoreRules::Colour{255, 255, 0}));
    EXPECT_FALSE(answer.scoresChanged);
    EXPECT_EQ(game->rightCount(), 1);
    EXPECT_EQ(game->scores(), (Scores{"0", "0", "0"}));

    const Game::Exercise second = next("7");
    EXPECT_EQ(game->scores(), (Scores{"1", "0", "1"}));
    // One right answer raises green by one, from 125 to 126; red and blue stay.
    EXPECT_EQ(second.background, (scoreRules::Colour{20, 126, 25}));
}

TEST_F(GameTest, AnythingButTheExactDigitsIsWrongAndShowsAllCountsAtOnce) {
    // The check is an exact string match against the digits, so leading zeros, spaces, the spelled
    // word and an empty entry all fail.
    for (const std::string typed : {"007", " 7", "7 ", "sette", ""}) {
        SCOPED_TRACE(typed);
        start({7});
        const Game::Answer answer = game->answer(typed);
        EXPECT_FALSE(answer.right);
        EXPECT_EQ(answer.message.text, "Sbagliato!! 7");
        EXPECT_EQ(answer.message.colour, (scoreRules::Colour{255, 0, 0}));
        EXPECT_TRUE(answer.scoresChanged);
        EXPECT_EQ(game->scores(), (Scores{"0", "1", "1"}));
        EXPECT_EQ(next(typed).background, (scoreRules::Colour{21, 125, 75}));
    }
}

// Repeated answers on one exercise each count; the wrong one refreshes the captions, so the two
// earlier right answers appear with it.
TEST_F(GameTest, EveryEnterIsAnAnswer) {
    start({7});
    game->answer("7");
    game->answer("7");
    game->answer("8");
    EXPECT_EQ(game->rightCount(), 2);
    EXPECT_EQ(game->wrongCount(), 1);
    EXPECT_EQ(game->scores(), (Scores{"2", "1", "3"}));
}

TEST_F(GameTest, PraiseGoesByTheRightCountOnShow) {
    start({7});
    // Each exercise after n right answers: the praise, if any.
    const std::map<int, std::string> praised{{2, "congratulate_2"}, {5, "congratulate"}, {10, "wave"}};
    // Each round answers right and then rechecks, so the right caption equals the round number
    // when the next exercise is judged for praise.
    for (int right = 1; right <= 11; ++right) {
        game->answer("7");
        const Game::Exercise exercise = next("7");
        SCOPED_TRACE(right);
        if (const auto it = praised.find(right); it != praised.end()) {
            ASSERT_TRUE(exercise.praise);
            EXPECT_EQ(exercise.praise->animation, it->second);
            EXPECT_EQ(exercise.praise->words, right == 10 ? "Sei veramente ok" : "Sei grande");
        } else {
            EXPECT_FALSE(exercise.praise);
        }
    }

    // The caption, not the count: at 2 right answers with the caption still at 1, no praise.
    start({7});
    game->answer("7");
    next("7");
    game->answer("7");
    EXPECT_EQ(game->rightCount(), 2);
    EXPECT_FALSE(game->nextExercise().praise) << "no re-check ran, so the caption still shows 1";
    // A wrong answer while the count stands at 2 shows it, and the praise comes again.
    game->answer("x");
    EXPECT_EQ(game->nextExercise().praise->animation, "congratulate_2");
    // Praise is not used up: it comes back on every exercise shown while the right caption reads
    // 2.
    EXPECT_EQ(next("7").praise->animation, "congratulate_2");
}

TEST_F(GameTest, BackgroundColourHoldsAtItsLimits) {
    start({7});
    // Red rises one per wrong answer and blue fifty, each capped at 255: 5 wrong give blue
    // 25+250=255 and 235 wrong give red 20+235=255.
    const std::vector<std::pair<int, scoreRules::Colour>> wrongToColour{{1, {21, 125, 75}},
                                                                        {4, {24, 125, 225}},
                                                                        {5, {25, 125, 255}},
                                                                        {235, {255, 125, 255}},
                                                                        {1000, {255, 125, 255}}};
    // given carries over between entries, so each entry only adds the wrong answers still needed
    // to reach its total.
    int given = 0;
    for (const auto& [wrong, colour] : wrongToColour) {
        for (; given < wrong; ++given) {
            game->answer("x");
        }
        EXPECT_EQ(next("x").background, colour) << wrong;
    }
    // Past the point where 16-bit colour terms overflowed (655): each part held at 255.
    EXPECT_EQ(game->scores(), (Scores{"0", "1000", "1000"}));
    // 130 right answers take green from 125 to its cap of 255.
    for (int right = 0; right < 130; ++right) {
        game->answer("7");
    }
    EXPECT_EQ(next("7").background, (scoreRules::Colour{255, 255, 255}));
}

TEST_F(GameTest, CountsStopAtTheirLimitAndTheTotalIsTheTrueSum) {
    start({7});
    // 32768 wrong answers: the first 32767 fill the count and the last is dropped.
    for (int i = 0; i < 32768; ++i) {
        game->answer("x");
    }
    // The answer past the limit is still checked and shown, but not counted.
    EXPECT_EQ(game->wrongCount(), 32767);
    EXPECT_EQ(game->answer("x").message.text, "Sbagliato!! 7");
    EXPECT_EQ(game->scores(), (Scores{"0", "32767", "32767"}));
    game->answer("7");
    next("7");
    // The total is the true sum 1 + 32767 = 32768, one past the cap the single counts keep.
    EXPECT_EQ(game->scores(), (Scores{"1", "32767", "32768"}));
}

TEST_F(GameTest, ADrawOfZeroRaisesTheNoticeAndHasNoWords) {
    make({0});
    game->load();
    game->recheck("Text3");
    // The notice comes from drawing the 0 in nextExercise, not from the recheck.
    EXPECT_EQ(notices, 0);
    const Game::Exercise exercise = game->nextExercise();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(exercise.digits, "0");
    EXPECT_EQ(exercise.words, "");
    EXPECT_TRUE(game->answer("0").right);
    EXPECT_FALSE(game->answer("00").right);
}

TEST_F(GameTest, DigitsHaveNoLeadingZeros) {
    start({7, 999, 10});
    EXPECT_EQ(next("").digits, "999");
    EXPECT_EQ(next("").digits, "10");
}

TEST_F(GameTest, EndTimeIsKeptAsTypedOrAsATimeValue) {
    make();
    struct Step {
        std::string typed;
        Game::EndTimeEntry entry;
        std::string offeredNext;
    };
    // Accepted times come back with seconds added, an empty entry clears the stored text, and a
    // rejected entry is kept exactly as typed so it is offered again; an hour of 25 is rejected
    // while a date before the time is accepted.
    const std::vector<Step> steps{
        {"14.22", Game::EndTimeEntry::Accepted, "14.22.00"},
        {"", Game::EndTimeEntry::Empty, ""},
        {"   ", Game::EndTimeEntry::Rejected, "   "},
        {"domani", Game::EndTimeEntry::Rejected, "domani"},
        {"14/12/2026 14.22", Game::EndTimeEntry::Accepted, "14/12/2026 14.22.00"},
        {"25.00", Game::EndTimeEntry::Rejected, "25.00"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        EXPECT_EQ(game->setEndTime(step.typed, std::chrono::year{2026} / 12 / 14), step.entry);
        EXPECT_EQ(game->endTimeText(), step.offeredNext);
    }
    // End-time entry never touches the counts or their captions.
    EXPECT_EQ(game->rightCount() + game->wrongCount(), 0);
    EXPECT_EQ(game->scores(), (Scores{"0", "0", "0"}));
}

TEST_F(GameTest, NumlettLowersTheValueItSpelled) {
    make();
    Currency numer = Currency::fromText("1000001");
    EXPECT_EQ(game->numlett(numer), "unmilioneuno");
    // numlett spends its argument: the Currency passed in is left at 0, so a caller that still
    // needs the value must pass a copy.
    EXPECT_EQ(numer, Currency::fromScaled(0));
}
