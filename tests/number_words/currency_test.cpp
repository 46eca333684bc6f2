/*
 * Tests the fixed-point Currency type, which holds an int64 count of ten-thousandths
 * (fromScaled(5000) is 0.5). Conversions to and from double are checked against exact literals. On
 * random inputs they are also checked against glibc's strtod and printf as independent references.
 * Text parsing, exact subtraction with overflow reporting and decimal printing have table tests.
 * Non-finite or out-of-range input must throw CurrencyOverflow, and malformed text must throw
 * std::invalid_argument.
 */
#include "platform/currency.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

// Bounds of the scaled value, that is, amounts of 922337203685477.5807 and -922337203685477.5808.
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// A scaled value and the double its exact decimal must round to.
struct ToDoubleCase {
    std::int64_t scaled;
    double expected; // the decimal literal, which the compiler rounds correctly
};

// Beyond 2^53 the integer itself is not a double: a plain (double)x / 10000 is off by one ulp in the
// last four rows.
const ToDoubleCase toDoubleCases[] = {
    {0, 0.0},
    {1, 0.0001},
    {-1, -0.0001},
    {5'000, 0.5},
    {19'999'999, 1999.9999},
    {27'999'999'999'999'999, 2799999999999.9999},
    {int64Max, 922337203685477.5807},
    {int64Min, -922337203685477.5808},
    {5'258'986'265'376'043'509, 525898626537604.3509},
    {591'064'915'700'530'116, 59106491570053.0116},
    {1'096'615'257'545'913'404, 109661525754591.3404},
    {-4'364'700'730'545'789'091, -436470073054578.9091},
};

// The comparison uses ==, so a result off by even one ulp fails.
TEST(CurrencyTest, ToDoubleIsCorrectlyRounded) {
    for (const auto& c : toDoubleCases) {
        EXPECT_EQ(Currency::fromScaled(c.scaled).toDouble(), c.expected) << c.scaled;
    }
}

// glibc's strtod rounds decimal text correctly, which makes it an independent reference.
TEST(CurrencyTest, ToDoubleMatchesDecimalParsingOnRandomValues) {
    // A fixed seed makes failures repeatable; the raw 64-bit draws spread over the whole signed
    // range.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200'000; ++i) {
        const auto scaled = static_cast<std::int64_t>(random());
        const Currency value = Currency::fromScaled(scaled);
        // strtod parses toString's exact decimal, so both sides must give the double nearest the
        // same value.
        ASSERT_EQ(value.toDouble(), std::strtod(value.toString().c_str(), nullptr)) << scaled;
    }
}

struct FromDoubleCase {
    double value;
    std::int64_t expected;
};

// Both zeros give 0, and values far below a ten-thousandth such as 1e-300 or the smallest denormal
// round to 0. At the ends of the range the result is a multiple of 1000, because the double has no
// finer digits there.
const FromDoubleCase fromDoubleCases[] = {
    {0.0, 0},
    {-0.0, 0},
    {5.5, 55'000},
    {-5.0, -50'000},
    {999.0, 9'990'000},
    {1e9, 10'000'000'000'000},
    {0.03125, 312},   // exactly 312.5 ten-thousandths: ties go to the even neighbour
    {0.09375, 938},   // 937.5
    {0.15625, 1'562}, // 1562.5
    {-0.03125, -312},
    {0.00005, 1},                    // the double lies just above half a ten-thousandth
    {458.18534999999997, 4'581'853}, // just below a tie that a rounded product would reach
    {858.1568500000001, 8'581'569},  // just above one
    {1e-300, 0},
    {5e-324, 0},
    {922337203685477.5, 9'223'372'036'854'775'000},
    {-922337203685477.5, -9'223'372'036'854'775'000},
};

TEST(CurrencyTest, FromDoubleRoundsToNearestTenThousandthTiesToEven) {
    for (const auto& c : fromDoubleCases) {
        EXPECT_EQ(Currency::fromDouble(c.value).scaled(), c.expected) << c.value;
    }
}

// glibc's printf rounds the exact binary value of a double, ties to even, so "%.4f" is a reference too.
std::int64_t printedTenThousandths(double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.4f", value);
    std::string digits(text.data());
    digits.erase(digits.find('.'), 1);
    return std::stoll(digits);
}

TEST(CurrencyTest, FromDoubleMatchesPrintfRoundingOnRandomValues) {
    std::mt19937_64 random(1'101);
    // Values are m·2^e with m in [1,2) and e in [-20,48], so magnitudes stay below 2^49, inside
    // the representable range.
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-20, 48);
    std::uniform_int_distribution<std::int64_t> tie(0, 99'999'999);
    for (int i = 0; i < 200'000; ++i) {
        double value = std::ldexp(mantissa(random), exponent(random));
        // Odd iterations replace the value with a double next to an exact tie of k + 0.5
        // ten-thousandths. When i % 4 == 1 it is the double just below the tie, toward 0; when i %
        // 4 == 3 it is the double just above, toward 1e9.
        if (i % 2 == 1) {
            // Right next to a tie, where rounding a product in double precision goes wrong.
            value = std::nextafter((static_cast<double>(tie(random)) + 0.5) / 10'000, i % 4 == 1 ? 0.0 : 1e9);
        }
        // i % 8 == 0 holds only for even i, so only the plain random values are negated, never the
        // near-tie ones.
        if (i % 8 == 0) {
            value = -value;
        }
        ASSERT_EQ(Currency::fromDouble(value).scaled(), printedTenThousandths(value)) << value;
    }
}

// Whole numbers up to 922337203685477 in magnitude are exact doubles (below 2^53). So they must
// convert to n·10000 and back with no loss.
TEST(CurrencyTest, WholeDoublesRoundTripExactly) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> whole(-922'337'203'685'477, 922'337'203'685'477);
    for (int i = 0; i < 100'000; ++i) {
        const std::int64_t n = whole(random);
        const Currency value = Currency::fromDouble(static_cast<double>(n));
        ASSERT_EQ(value.scaled(), n * Currency::scale);
        ASSERT_EQ(value.toDouble(), static_cast<double>(n));
    }
}

// 922337203685477.625 is the first double above the top of the range, since doubles there are
// 0.125 apart; 1e15 and the larger values exceed it outright.
TEST(CurrencyTest, FromDoubleRejectsWhatDoesNotFit) {
    const double rejected[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               922337203685477.625,
                               -922337203685477.625,
                               1e15,
                               -1e300,
                               std::numeric_limits<double>::max()};
    for (const double value : rejected) {
        EXPECT_THROW(Currency::fromDouble(value), CurrencyOverflow) << value;
    }
    // The NaN error message must say it is not a finite number.
    try {
        Currency::fromDouble(std::nan(""));
        FAIL() << "NaN was accepted";
    } catch (const CurrencyOverflow& error) {
        EXPECT_NE(std::string(error.what()).find("not a finite number"), std::string::npos) << error.what();
    }
}

// Leading zeros are accepted; the largest whole amount, 922337203685477, scales to
// 9223372036854770000.
TEST(CurrencyTest, FromTextReadsPlainDigits) {
    EXPECT_EQ(Currency::fromText("0").scaled(), 0);
    EXPECT_EQ(Currency::fromText("7").scaled(), 70'000);
    EXPECT_EQ(Currency::fromText("421").scaled(), 4'210'000);
    EXPECT_EQ(Currency::fromText("007").scaled(), 70'000);
    EXPECT_EQ(Currency::fromText("922337203685477").scaled(), 9'223'372'036'854'770'000);
}

TEST(CurrencyTest, FromTextRejectsAnythingButDigits) {
    // Only ASCII digits are accepted. Signs, surrounding spaces, a decimal point, letters, other
    // scripts' digits and a hex prefix all throw.
    for (const char* text : {"", "-5", "+5", " 5", "5 ", "5.5", "12a", "١٢", "0x10"}) {
        EXPECT_THROW(Currency::fromText(text), std::invalid_argument) << '"' << text << '"';
    }
    try {
        Currency::fromText("12a");
        FAIL() << "\"12a\" was accepted";
    } catch (const std::invalid_argument& error) {
        // The message must quote the text it rejected.
        EXPECT_NE(std::string(error.what()).find("\"12a\""), std::string::npos) << error.what();
    }
}

TEST(CurrencyTest, FromTextBeyondTheRangeIsAnOverflow) {
    // One past the largest whole amount overflows. Forty nines are reported as an overflow, not
    // wrapped or rejected as malformed.
    EXPECT_THROW(Currency::fromText("922337203685478"), CurrencyOverflow);
    EXPECT_THROW(Currency::fromText(std::string(40, '9')), CurrencyOverflow);
}

// Results that land exactly on int64Min or on zero are allowed; one step past either end of the
// range throws.
TEST(CurrencyTest, SubtractionIsExactAndNeverWraps) {
    EXPECT_EQ(Currency::fromScaled(55'000) - Currency::fromScaled(50'000), Currency::fromScaled(5'000));
    EXPECT_EQ(Currency::fromScaled(1) - Currency::fromScaled(2), Currency::fromScaled(-1));
    EXPECT_EQ(Currency::fromScaled(-1) - Currency::fromScaled(int64Max), Currency::fromScaled(int64Min));
    EXPECT_EQ(Currency::fromScaled(int64Max) - Currency::fromScaled(int64Max), Currency());

    EXPECT_THROW(Currency::fromScaled(int64Min) - Currency::fromScaled(1), CurrencyOverflow);
    EXPECT_THROW(Currency::fromScaled(int64Max) - Currency::fromScaled(-1), CurrencyOverflow);
    EXPECT_THROW(Currency() - Currency::fromScaled(int64Min), CurrencyOverflow);

    // A compound subtraction that overflows must throw before it stores anything.
    Currency value = Currency::fromScaled(int64Min);
    EXPECT_THROW(value -= Currency::fromScaled(1), CurrencyOverflow);
    EXPECT_EQ(value.scaled(), int64Min) << "a failed subtraction must leave the value as it was";
}

// Trailing zeros after the point are dropped, and the point too when the fraction is zero: 500
// prints 0.05 and -50000 prints -5.
TEST(CurrencyTest, ToStringGivesTheDecimalValue) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {-50'000, "-5"},
        {19'999'999, "1999.9999"},
        {500, "0.05"},
        {-1, "-0.0001"},
        {5'000, "0.5"},
        {int64Max, "922337203685477.5807"},
        {int64Min, "-922337203685477.5808"},
    };
    for (const auto& [scaled, text] : cases) {
        EXPECT_EQ(Currency::fromScaled(scaled).toString(), text);
    }
}

} // namespace
