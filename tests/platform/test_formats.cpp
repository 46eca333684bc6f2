/*
 * Tests formats::formatWhole against whole-number patterns. A '0' digit always prints and pads
 * with zeros ("000" gives "007"). A lone '#' prints nothing for zero. Extra digits spill past the
 * pattern, and a minus sign leads negatives. A pattern with a comma must throw
 * std::invalid_argument.
 */
#include "platform/formats.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

TEST(Formats, WholeNumberPatterns) {
    struct Case {
        std::int64_t value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {0, "#0", "0"},
        {7, "#0", "7"},
        {999, "#0", "999"},
        {0, "###0", "0"},
        {32767, "###0", "32767"},
        {65534, "####0", "65534"},
        {-5, "####0", "-5"},
        {7, "000", "007"},
        {0, "#", ""},
        {1234567, "#0", "1234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formats::formatWhole(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    }
    // INT64_MIN's magnitude does not fit in int64_t, so negating it first would overflow; the test
    // expects every digit anyway.
    EXPECT_EQ(formats::formatWhole(INT64_MIN, "#0"), "-9223372036854775808");
    EXPECT_THROW(formats::formatWhole(1, "#,##0"), std::invalid_argument);
}
