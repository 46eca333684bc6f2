/*
 * Tests Currency, an amount held as an int64 count of ten-thousandths. fromText reads only ASCII
 * digits as whole units and reports values past the int64 range as CurrencyOverflow. Subtraction
 * is exact and throws instead of wrapping, and toString writes the shortest decimal form.
 */
#include "platform/currency.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(CurrencyTest, FromTextReadsPlainDigits) {
    EXPECT_EQ(Currency::fromText("0").scaled(), 0);
    EXPECT_EQ(Currency::fromText("7").scaled(), 70'000);
    EXPECT_EQ(Currency::fromText("421").scaled(), 4'210'000);
    EXPECT_EQ(Currency::fromText("007").scaled(), 70'000);
    // The largest whole number that fits: times 10'000 it is 9'223'372'036'854'770'000, below the
    // int64 maximum, and one more overflows.
    EXPECT_EQ(Currency::fromText("922337203685477").scaled(), 9'223'372'036'854'770'000);
}

TEST(CurrencyTest, FromTextRejectsAnythingButDigits) {
    // Signs, blanks, a decimal point, letters, non-ASCII digits, a hex prefix and the empty string
    // are all refused.
    for (const char* text : {"", "-5", "+5", " 5", "5 ", "5.5", "12a", "١٢", "0x10"}) {
        EXPECT_THROW(Currency::fromText(text), std::invalid_argument) << '"' << text << '"';
    }
    try {
        Currency::fromText("12a");
        FAIL() << "\"12a\" was accepted";
    } catch (const std::invalid_argument& error) {
        // The message quotes the refused text.
        EXPECT_NE(std::string(error.what()).find("\"12a\""), std::string::npos) << error.what();
    }
}

TEST(CurrencyTest, FromTextBeyondTheRangeIsAnOverflow) {
    EXPECT_THROW(Currency::fromText("922337203685478"), CurrencyOverflow);
    EXPECT_THROW(Currency::fromText(std::string(40, '9')), CurrencyOverflow);
}

TEST(CurrencyTest, SubtractionIsExactAndNeverWraps) {
    EXPECT_EQ(Currency::fromScaled(55'000) - Currency::fromScaled(50'000), Currency::fromScaled(5'000));
    EXPECT_EQ(Currency::fromScaled(1) - Currency::fromScaled(2), Currency::fromScaled(-1));
    // -1 minus the maximum lands exactly on the minimum, the very edge of the range.
    EXPECT_EQ(Currency::fromScaled(-1) - Currency::fromScaled(int64Max), Currency::fromScaled(int64Min));
    EXPECT_EQ(Currency::fromScaled(int64Max) - Currency::fromScaled(int64Max), Currency());

    EXPECT_THROW(Currency::fromScaled(int64Min) - Currency::fromScaled(1), CurrencyOverflow);
    EXPECT_THROW(Currency::fromScaled(int64Max) - Currency::fromScaled(-1), CurrencyOverflow);
    // 0 minus the minimum would be the maximum plus one, so it overflows.
    EXPECT_THROW(Currency() - Currency::fromScaled(int64Min), CurrencyOverflow);

    Currency value = Currency::fromScaled(int64Min);
    EXPECT_THROW(value -= Currency::fromScaled(1), CurrencyOverflow);
    // -= leaves its left side unchanged when it throws.
    EXPECT_EQ(value.scaled(), int64Min) << "a failed subtraction must leave the value as it was";
}

TEST(CurrencyTest, ToStringGivesTheDecimalValue) {
    // Trailing zeros and a bare point are dropped, negatives keep their sign, and both int64 ends
    // print in full.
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
