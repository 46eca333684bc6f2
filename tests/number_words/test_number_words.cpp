/*
 * Checks that NumberWords::numlett spells the whole part of a Currency in Italian words joined
 * without blanks, and leaves only the unspelled rest in the Currency it is given. A table fixes
 * the words for chosen values, the rest left behind and whether the zero callback fired. Further
 * tests cover values past the largest spellable one, which throw NumberTooLarge and leave the
 * argument untouched, and random values whose milliards group follows rounding to the nearest
 * double. They also cover repeated calls on one object and a constructor that refuses an empty
 * callback. The fixture counts callback calls in notices.
 */
#include "number_words/number_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

// Turns a whole number of units into Currency's scaled count, so whole(8) is 8 * Currency::scale,
// which is 80'000 when scale is 10'000, as the Currency tests show.
constexpr std::int64_t whole(std::int64_t n) {
    return n * Currency::scale;
}

class NumberWordsTest : public ::testing::Test {
protected:
    int notices = 0;
    // notices is declared above words, so it is already initialised when the callback, which
    // captures this, can first run.
    NumberWords words{[this] { ++notices; }};
};

struct Row {
    std::int64_t scaled; // numer passed in
    std::string_view words;
    std::int64_t scaledAfter; // numer afterwards
    // True only for the zero row: there numlett calls the zero callback once and returns an empty
    // string.
    bool notice;
};

// Negative and sub-unit values spell nothing and keep numer unchanged. Positive ones spell the
// whole part and keep the fraction, so 55'000 (5.5) gives "cinque" and leaves 5'000. The highest
// value spelled here is 2'799'999'999'999 units.
const Row rows[] = {
    {whole(0), "", 0, true},
    {whole(1), "uno", 0, false},
    {whole(8), "otto", 0, false},
    {whole(17), "diciassette", 0, false},
    {whole(21), "ventuno", 0, false},
    {whole(28), "ventotto", 0, false},
    {whole(33), "trentatré", 0, false},
    {whole(80), "ottanta", 0, false},
    {whole(100), "cento", 0, false},
    {whole(101), "centouno", 0, false},
    {whole(108), "centootto", 0, false},
    {whole(111), "centoundici", 0, false},
    {whole(121), "centoventuno", 0, false},
    {whole(180), "centoottanta", 0, false},
    {whole(200), "duecento", 0, false},
    {whole(999), "novecentonovantanove", 0, false},
    {whole(1'000), "mille", 0, false},
    {whole(1'001), "milleuno", 0, false},
    {whole(1'021), "milleventuno", 0, false},
    {whole(2'000), "duemila", 0, false},
    {whole(21'000), "ventunomila", 0, false},
    {whole(100'000), "centomila", 0, false},
    {whole(101'000), "centounomila", 0, false},
    {whole(1'000'000), "unmilione", 0, false},
    {whole(1'001'000), "unmilionemille", 0, false},
    {whole(2'000'001), "duemilioniuno", 0, false},
    {whole(21'000'000), "ventunomilioni", 0, false},
    {whole(1'000'000'000), "unmiliardo", 0, false},
    {whole(1'001'001'001), "unmiliardounmilionemilleuno", 0, false},
    {whole(2'001'000'000), "duemiliardiunmilione", 0, false},
    {whole(999'999'999'999),
     "novecentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove", 0,
     false},
    {whole(-5), "", whole(-5), false},
    {-1, "", -1, false},
    {1, "", 1, false},
    {5'000, "", 5'000, false},
    {55'000, "cinque", 5'000, false},
    {10'005'000, "mille", 5'000, false},
    {19'999'999, "millenovecentonovantanove", 9'999, false},
    {whole(1'000'000'000'000), "diecicentomiliardi", 0, false},
    {whole(2'000'000'000'000), "venticentomiliardi", 0, false},
    {whole(2'100'000'000'000), "trentacentomiliardi", 0, false},
    {whole(2'799'999'999'999),
     "novantacentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove",
     0, false},
    // The value is read as its nearest double. Up to 2^40 that keeps all four decimals; above, a fraction
    // close enough to 1 carries into the next whole number, and spells a milliard more when it crosses one.
    {whole(1'000'000'000'000) - 1,
     "novecentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove",
     9'999, false},
    {whole(1'100'000'000'000) - 1, "undicicentomiliardi", -1, false},
    {whole(1'100'000'000'001) - 1, "undicicentomiliardi", 9'999, false},
    {whole(2'800'000'000'000) - 3,
     "novantacentonovantanovemiliardinovecentonovantanovemilioninovecentonovantanovemilanovecentonovantanove",
     9'997, false},
    // Seventeen with two t wherever it stands.
    {whole(117), "centodiciassette", 0, false},
    {whole(17'000), "diciassettemila", 0, false},
    // A final "tre" of a compound number takes the accent; "tre" alone or inside the string does not.
    {whole(23), "ventitré", 0, false},
    {whole(103), "centotré", 0, false},
    {whole(1'003), "milletré", 0, false},
    {whole(23'003), "ventitremilatré", 0, false},
    {whole(1'000'003), "unmilionetré", 0, false},
    {whole(3), "tre", 0, false},
    {35'000, "tre", 5'000, false},
    {whole(3'000), "tremila", 0, false},
    {whole(23'000), "ventitremila", 0, false},
    {whole(13), "tredici", 0, false},
    {whole(3'000'000'003), "tremiliarditré", 0, false},
};

TEST_F(NumberWordsTest, SpellsEveryRowOfTheTable) {
    for (const Row& row : rows) {
        SCOPED_TRACE(Currency::fromScaled(row.scaled).toString());
        // A new object for each row, sharing the fixture's counter, so no row depends on calls
        // made for earlier rows; notices is reset right after, so the count covers this row alone.
        NumberWords fresh{[this] { ++notices; }};
        notices = 0;
        Currency numer = Currency::fromScaled(row.scaled);
        EXPECT_EQ(fresh.numlett(numer), row.words);
        EXPECT_EQ(numer.scaled(), row.scaledAfter);
        EXPECT_EQ(notices, row.notice ? 1 : 0);
    }
}

TEST_F(NumberWordsTest, ValuesBeyondTheWordTableRaiseNumberTooLarge) {
    // Values one or two ten-thousandths below 2'800'000'000'000 units are refused too, because
    // their nearest double is 2'800'000'000'000. Three below is spelled in the table.
    const std::int64_t beyond[] = {whole(2'800'000'000'000), whole(2'800'000'000'000) - 1,
                                   whole(2'800'000'000'000) - 2, whole(50'000'000'000'000),
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t scaled : beyond) {
        const Currency value = Currency::fromScaled(scaled);
        Currency numer = value;
        try {
            words.numlett(numer);
            ADD_FAILURE() << value.toString() << " was spelled";
        } catch (const NumberTooLarge& error) {
            // The exception carries the refused value and names it in its message.
            EXPECT_EQ(error.value(), value);
            const std::string message = error.what();
            EXPECT_NE(message.find(value.toString()), std::string::npos) << message;
            EXPECT_NE(message.find("too large to spell"), std::string::npos) << message;
        }
        // The value is refused before numer is touched, and none of these values fires the zero
        // callback.
        EXPECT_EQ(numer, value) << "numer must be left as it was";
    }
    EXPECT_EQ(notices, 0);
}

// Values just below a whole number of milliards, across the whole range: the milliards group is the one of
// the nearest double (strtod rounds correctly), and below it only the whole part of what is left is spelled.
TEST_F(NumberWordsTest, GroupsAreThoseOfTheNearestDouble) {
    std::mt19937_64 random(2'800);
    std::uniform_int_distribution<std::int64_t> milliards(1, 2'800);
    std::uniform_int_distribution<std::int64_t> below(0, 999'999'999);
    std::uniform_int_distribution<std::int64_t> fraction(1, 3); // ten-thousandths short of a whole number
    for (int i = 0; i < 20'000; ++i) {
        // Even draws sit just below a whole number of milliards; odd ones add up to 999'999'999
        // units inside the milliard.
        const std::int64_t wholeAbove = milliards(random) * 1'000'000'000 + (i % 2 == 0 ? 0 : below(random));
        const Currency value = Currency::fromScaled(whole(wholeAbove) - fraction(random));
        SCOPED_TRACE(value.toString());
        const double nearest = std::strtod(value.toString().c_str(), nullptr);
        // The milliards group expected to be spelled, from strtod's correctly rounded reading.
        // 4'999'999'999.9999 is held closely enough to give group 4, while near the top a value a
        // few ten-thousandths short of a boundary can round up and give the next group.
        const auto group = static_cast<std::int64_t>(std::floor(nearest / 1e9));
        Currency numer = value;
        if (group >= 2'800) {
            EXPECT_THROW(words.numlett(numer), NumberTooLarge);
            continue;
        }
        // What remains after the group, in scaled units; it is negative when rounding lifted the
        // group above the value. For 4'999'999'999.9999 it is 999'999'999.9999 scaled, so spelled
        // is 4'999'999'999 and numer ends at 9'999.
        const std::int64_t left = value.scaled() - whole(group * 1'000'000'000);
        Currency spelled = Currency::fromScaled(
            whole(group * 1'000'000'000 + std::max<std::int64_t>(left, 0) / Currency::scale));
        EXPECT_EQ(words.numlett(numer), words.numlett(spelled));
        // A negative rest stays in numer whole; a positive one keeps only its fraction.
        EXPECT_EQ(numer.scaled(), left < 0 ? left : left % Currency::scale);
    }
}

// Callers can catch NumberTooLarge as std::out_of_range.
TEST_F(NumberWordsTest, NumberTooLargeIsAnOutOfRangeError) {
    Currency numer = Currency::fromScaled(whole(2'800'000'000'000));
    EXPECT_THROW(words.numlett(numer), std::out_of_range);
}

TEST_F(NumberWordsTest, CallsOnOneObjectDoNotAffectEachOther) {
    // Mixes zeros, a refused value and many-group values on one object. Each result must match a
    // fresh object's, so neither a throw nor an earlier call leaves anything behind.
    const std::int64_t sequence[] = {whole(1'001'001'001),     whole(0),   whole(23), whole(7),
                                     whole(2'800'000'000'000), whole(777), 5'000,     whole(1'000'000),
                                     whole(999'999'999'999),   whole(17),  whole(0),  whole(3)};
    int expectedNotices = 0;
    for (const std::int64_t scaled : sequence) {
        SCOPED_TRACE(Currency::fromScaled(scaled).toString());
        Currency numer = Currency::fromScaled(scaled);
        Currency freshNumer = numer;
        NumberWords fresh{[] {}};
        if (scaled == whole(2'800'000'000'000)) {
            EXPECT_THROW(words.numlett(numer), NumberTooLarge);
            continue;
        }
        // Only the two zero entries fire the fixture's callback.
        expectedNotices += scaled == 0 ? 1 : 0;
        EXPECT_EQ(words.numlett(numer), fresh.numlett(freshNumer));
        EXPECT_EQ(numer, freshNumer);
    }
    EXPECT_EQ(notices, expectedNotices);
}

TEST(NumberWordsConstruction, RequiresAZeroNotice) {
    // A NumberWords cannot be built without a zero callback.
    EXPECT_THROW(NumberWords(NumberWords::ZeroNotice{}), std::invalid_argument);
}

} // namespace
