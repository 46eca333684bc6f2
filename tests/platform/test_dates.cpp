/*
 * Tests the dates functions that turn typed Italian date and time text into a day count since
 * 30/12/1899, with the time of day as its fraction, and back again. parseTimeValue returns nothing
 * on rejection and uses its today argument only for its year, when a date has none. isDate must
 * agree with whether parsing succeeds. formatTimeValue gives dd/mm/yyyy, hh.mm.ss or both, or an
 * empty string for values no text can hold. A table of accepted and rejected inputs comes first,
 * then exhaustive and random round trips.
 */
#include "platform/dates.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

using std::chrono::year_month_day;

// Pins the year for inputs without one, so "14/12" reads as 14/12/2026 whatever the clock says.
constexpr year_month_day fixedToday = std::chrono::year{2026} / 3 / 15;

// Days since 30/12/1899 from the standard calendar, independent of the code under test.
long long serial(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    // Computed with std::chrono's civil calendar, so 31/12/1899 is 1 and 29/12/1899 is -1.
    return (sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / day{30}}).count();
}

double value(long long day, int h = 0, int m = 0, int s = 0) {
    const double fraction = (h * 3600 + m * 60 + s) / 86400.0;
    // Before the epoch the time moves the value further from zero: day -1 at 06.00 is -1.25, not
    // -0.75.
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

struct Case {
    std::string text;
    std::optional<double> expected;
    std::string textForm; // what the value is offered back as; unused when rejected
};

// Lets GoogleTest show each parameter by its input text in failure messages.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DateTable : public testing::TestWithParam<Case> {};

TEST_P(DateTable, ReadsOrRejects) {
    const Case& c = GetParam();
    const auto got = dates::parseTimeValue(c.text, fixedToday);
    // isDate must say yes exactly when parseTimeValue gives a value.
    EXPECT_EQ(dates::isDate(c.text, fixedToday), c.expected.has_value());
    if (!c.expected) {
        EXPECT_FALSE(got) << "accepted as " << *got;
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, *c.expected);
    // Each accepted value is also checked against its text form, which fixes padding, four-digit
    // years and "." as the time separator.
    EXPECT_EQ(dates::formatTimeValue(*got), c.textForm);
}

const long long dec14 = serial(2026, 12, 14);
// Exactly 64 bytes with leading blanks is read; the same text with one more blank is among the
// rejected cases.
const std::string pad64 = std::string(48, ' ') + "14/12/2026 14.22"; // 64 bytes

// Two-digit years 00 to 29 fall in the 2000s and 30 to 99 in the 1900s. 01/01/0100 (-657434) and
// 31/12/9999 (2958465) are the ends of the range. Day 0 with no time is shown as the time
// 00.00.00, while a date at 0.00 is shown as the date alone. "14 dic 1422" reads 1422 as a year,
// since a time needs a separator. Trailing ordinary blanks are allowed; a no-break space, an
// embedded NUL and stray bytes are refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTable,
    testing::Values(
        // times of day
        Case{"14.22", value(0, 14, 22), "14.22.00"}, Case{"14:22", value(0, 14, 22), "14.22.00"},
        Case{"9.05", value(0, 9, 5), "09.05.00"}, Case{"09.05", value(0, 9, 5), "09.05.00"},
        Case{"14.22.05", value(0, 14, 22, 5), "14.22.05"}, Case{"14:22:05", value(0, 14, 22, 5), "14.22.05"},
        Case{"  14.22\t ", value(0, 14, 22), "14.22.00"}, Case{"0.00", 0.0, "00.00.00"},
        Case{"23.59.59", value(0, 23, 59, 59), "23.59.59"},
        // dates with figures
        Case{"14/12/2026", value(dec14), "14/12/2026"}, Case{"14-12-2026", value(dec14), "14/12/2026"},
        Case{"14/12/26", value(dec14), "14/12/2026"},
        Case{"14/12/29", value(serial(2029, 12, 14)), "14/12/2029"},
        Case{"14/12/30", value(serial(1930, 12, 14)), "14/12/1930"},
        Case{"14/12/99", value(serial(1999, 12, 14)), "14/12/1999"},
        Case{"14/12/00", value(serial(2000, 12, 14)), "14/12/2000"},
        Case{"14/12", value(dec14), "14/12/2026"}, Case{"1/3", value(serial(2026, 3, 1)), "01/03/2026"},
        Case{"29/02/2028", value(serial(2028, 2, 29)), "29/02/2028"},
        Case{"29/02/2000", value(serial(2000, 2, 29)), "29/02/2000"},
        Case{"31/12/9999", value(2958465), "31/12/9999"}, Case{"01/01/0100", value(-657434), "01/01/0100"},
        Case{"30/12/1899", 0.0, "00.00.00"}, Case{"31/12/1899", 1.0, "31/12/1899"},
        // month names, any case, abbreviated, year optional
        Case{"14 dicembre 2026", value(dec14), "14/12/2026"}, Case{"14 dic 2026", value(dec14), "14/12/2026"},
        Case{"14 DICEMBRE 2026", value(dec14), "14/12/2026"}, Case{"14 Dic 26", value(dec14), "14/12/2026"},
        Case{"14 dic. 2026", value(dec14), "14/12/2026"}, Case{"14 dicembre", value(dec14), "14/12/2026"},
        Case{"3   agosto  2026", value(serial(2026, 8, 3)), "03/08/2026"},
        Case{"14 mag 2026", value(serial(2026, 5, 14)), "14/05/2026"},
        Case{"1 settembre 2026", value(serial(2026, 9, 1)), "01/09/2026"},
        Case{"1 set 2026", value(serial(2026, 9, 1)), "01/09/2026"},
        // a date followed by a time
        Case{"14/12/2026 14.22", value(dec14, 14, 22), "14/12/2026 14.22.00"},
        Case{"14-12-26   14:22:05", value(dec14, 14, 22, 5), "14/12/2026 14.22.05"},
        Case{"14/12 9.05", value(dec14, 9, 5), "14/12/2026 09.05.00"},
        Case{"14 dicembre 2026 14.22", value(dec14, 14, 22), "14/12/2026 14.22.00"},
        Case{"14 dic 14.22", value(dec14, 14, 22), "14/12/2026 14.22.00"},
        Case{"14 dic 1422", value(serial(1422, 12, 14)), "14/12/1422"},
        Case{"14/12/2026 0.00", value(dec14), "14/12/2026"},
        Case{"29/12/1899 06.00", -1.25, "29/12/1899 06.00.00"},
        Case{pad64, value(dec14, 14, 22), "14/12/2026 14.22.00"},
        // rejected
        Case{"", std::nullopt, ""}, Case{"   ", std::nullopt, ""}, Case{"\t", std::nullopt, ""},
        Case{"25.00", std::nullopt, ""}, Case{"24.00", std::nullopt, ""}, Case{"14.60", std::nullopt, ""},
        Case{"14.22.60", std::nullopt, ""}, Case{"14,22", std::nullopt, ""}, Case{"1422", std::nullopt, ""},
        Case{"14.22.05.01", std::nullopt, ""}, Case{"14.5", std::nullopt, ""},
        Case{"014.22", std::nullopt, ""}, Case{"14:22.05", std::nullopt, ""}, Case{"14.", std::nullopt, ""},
        Case{".22", std::nullopt, ""}, Case{"-14.22", std::nullopt, ""}, Case{"14 22", std::nullopt, ""},
        Case{"14.22 ore", std::nullopt, ""}, Case{"31/02/2026", std::nullopt, ""},
        Case{"29/02/2027", std::nullopt, ""}, Case{"29/02/1900", std::nullopt, ""},
        Case{"0/12/2026", std::nullopt, ""}, Case{"14/13/2026", std::nullopt, ""},
        Case{"14/0/2026", std::nullopt, ""}, Case{"14/12/026", std::nullopt, ""},
        Case{"14/12/2", std::nullopt, ""}, Case{"14/12/20260", std::nullopt, ""},
        Case{"01/01/0099", std::nullopt, ""}, Case{"14/12-2026", std::nullopt, ""},
        Case{"14.12.2026", std::nullopt, ""}, Case{"14/", std::nullopt, ""},
        Case{"/12/2026", std::nullopt, ""}, Case{"14/12/2026x", std::nullopt, ""},
        Case{"14/12/202614.22", std::nullopt, ""},
        Case{"14/12/2026 14.22 ", value(dec14, 14, 22), "14/12/2026 14.22.00"},
        Case{"14/12/2026 25.00", std::nullopt, ""}, Case{"14.22 14/12/2026", std::nullopt, ""},
        Case{"14 dice 2026", std::nullopt, ""}, Case{"14 di 2026", std::nullopt, ""},
        Case{"14dicembre", std::nullopt, ""}, Case{"14 dicembre2026", std::nullopt, ""},
        Case{"14 dicembre. 2026", std::nullopt, ""}, Case{"14 dic.2026", std::nullopt, ""},
        Case{"31 feb 2026", std::nullopt, ""}, Case{"dicembre 2026", std::nullopt, ""},
        Case{"14 dicembre 123", std::nullopt, ""}, Case{"oggi", std::nullopt, ""},
        Case{"14 dicembre 2026\xC2\xA0", std::nullopt, ""}, Case{"14.22\xE2\x80\xAF", std::nullopt, ""},
        Case{"\xFF\xFE", std::nullopt, ""}, Case{std::string("14.22\0", 6), std::nullopt, ""},
        Case{" " + pad64, std::nullopt, ""}, Case{std::string(100000, '1'), std::nullopt, ""}));

TEST(Dates, NoYearMeansTheYearOfToday) {
    using std::chrono::year;
    // 2028 is a leap year, so 29/02 exists there; in 2027 it does not, and the text is refused.
    EXPECT_EQ(dates::parseTimeValue("29/02", year{2028} / 1 / 1), value(serial(2028, 2, 29)));
    EXPECT_FALSE(dates::parseTimeValue("29/02", year{2027} / 1 / 1));
    // Only today's year is used, even when the date falls almost a year before today.
    EXPECT_EQ(dates::parseTimeValue("1 gen", year{1999} / 12 / 31), value(serial(1999, 1, 1)));
}

TEST(Dates, TodayFollowsTheClock) {
    using namespace std::chrono;
    // today() gives the local calendar date, which may be one day either side of the UTC date
    // depending on the time zone.
    const year_month_day t = dates::today();
    ASSERT_TRUE(t.ok());
    const sys_days local{t};
    const auto utc = floor<days>(system_clock::now());
    EXPECT_LE(std::abs((local - utc).count()), 1);
}

TEST(Dates, FormatRoundsToTheSecondAndRefusesWhatNoTextCanHold) {
    // Times round to the nearest second: 0.4 s drops and 0.6 s carries into the next second.
    EXPECT_EQ(dates::formatTimeValue(value(0, 14, 22) + 0.4 / 86400), "14.22.00");
    EXPECT_EQ(dates::formatTimeValue(value(0, 14, 22) + 0.6 / 86400), "14.22.01");
    // 0.9999999 rounds up to a full day and shows as the date 31/12/1899 with no time.
    EXPECT_EQ(dates::formatTimeValue(0.9999999), "31/12/1899");
    // A negative fraction of day zero is still a time of day: -0.25 is 06.00.00 on the epoch day,
    // shown as the time alone.
    EXPECT_EQ(dates::formatTimeValue(-0.25), "06.00.00");
    EXPECT_EQ(dates::formatTimeValue(-0.0), "00.00.00");
    // The first day plus half a day shows the date with 12.00.00.
    EXPECT_EQ(dates::formatTimeValue(-657434.5), "01/01/0100 12.00.00");
    EXPECT_EQ(dates::formatTimeValue(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(dates::formatTimeValue(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(dates::formatTimeValue(-std::numeric_limits<double>::infinity()), "");
    // Past the last day, including 2958465.99999999, which rounds up past it, gives an empty
    // string. So do values before the first day, NaN and the infinities.
    EXPECT_EQ(dates::formatTimeValue(2958466.0), "");
    EXPECT_EQ(dates::formatTimeValue(2958465.99999999), "");
    EXPECT_EQ(dates::formatTimeValue(-657435.0), "");
    EXPECT_EQ(dates::formatTimeValue(1e300), "");
}

// Every day from 01/01/0100 to 31/12/9999 reads back to its own number, and its text is the calendar's.
TEST(Dates, EveryDayRoundTrips) {
    using namespace std::chrono;
    // Covers each of the 3'615'900 days from -657434 to 2958465.
    const sys_days epoch{year{1899} / December / day{30}};
    for (long long n = -657434; n <= 2958465; ++n) {
        const year_month_day ymd{epoch + days{n}};
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02u/%02u/%04d", unsigned(ymd.day()), unsigned(ymd.month()),
                      int(ymd.year()));
        const std::string text = dates::formatTimeValue(static_cast<double>(n));
        // Day 0 has no date to show, so it formats as midnight, and that text still parses back to
        // 0.
        if (n == 0) {
            ASSERT_EQ(text, "00.00.00");
        } else {
            ASSERT_EQ(text, expected) << n;
        }
        ASSERT_EQ(dates::parseTimeValue(text, fixedToday), static_cast<double>(n)) << text;
    }
}

TEST(Dates, EverySecondOfTheDayRoundTrips) {
    for (int s = 0; s < 86400; ++s) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d.%02d.%02d", s / 3600, s / 60 % 60, s % 60);
        // Parsing the text must give back exactly this double, bit for bit.
        const double v = s / 86400.0;
        ASSERT_EQ(dates::formatTimeValue(v), expected);
        ASSERT_EQ(dates::parseTimeValue(expected, fixedToday), v) << expected;
    }
}

// Random dates and times typed in every accepted form: the value is the calendar's, and its text form
// reads back to the very same value.
TEST(Dates, RandomTextsRoundTrip) {
    static const char* const names[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                        "maggio",    "giugno",   "luglio",   "agosto",
                                        "settembre", "ottobre",  "novembre", "dicembre"};
    // A fixed seed keeps the random cases the same on every run.
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 50000; ++i) {
        const int y = pick(1900, 2099), m = pick(1, 12);
        // A day that exists in that month; year_month_day_last makes February's length follow leap
        // years.
        const int d = pick(1, static_cast<int>(unsigned(std::chrono::year_month_day_last{
                                  std::chrono::year{y} / std::chrono::month{unsigned(m)} / std::chrono::last}
                                                            .day())));
        const int h = pick(0, 23), mi = pick(0, 59), s = pick(0, 59);
        const int shape = pick(0, 2); // 0 time alone, 1 date alone, 2 both
        char date[48], time[16], typed[80];
        // Four date forms: unpadded with slashes, zero-padded with dashes, the full month name,
        // and a three-letter abbreviation with a capital initial.
        switch (pick(0, 3)) {
        case 0:
            std::snprintf(date, sizeof date, "%d/%d/%d", d, m, y);
            break;
        case 1:
            std::snprintf(date, sizeof date, "%02d-%02d-%04d", d, m, y);
            break;
        case 2:
            std::snprintf(date, sizeof date, "%d %s %d", d, names[m - 1], y);
            break;
        default: {
            std::string abbr(names[m - 1], 3);
            abbr[0] = static_cast<char>(abbr[0] - 'a' + 'A');
            std::snprintf(date, sizeof date, "%d %s %d", d, abbr.c_str(), y);
        }
        }
        // Hours unpadded, minutes and seconds padded, with either "." or ":" between them.
        std::snprintf(time, sizeof time, pick(0, 1) ? "%d.%02d.%02d" : "%d:%02d:%02d", h, mi, s);
        const long long day = serial(y, unsigned(m), unsigned(d));
        double expected = 0;
        if (shape == 0) {
            // Blanks around a time on its own must be ignored.
            std::snprintf(typed, sizeof typed, " %s ", time);
            expected = value(0, h, mi, s);
        } else if (shape == 1) {
            std::snprintf(typed, sizeof typed, "%s", date);
            expected = value(day);
        } else {
            // Two blanks between date and time, since any run of blanks separates them.
            std::snprintf(typed, sizeof typed, "%s  %s", date, time);
            expected = value(day, h, mi, s);
        }
        const auto got = dates::parseTimeValue(typed, fixedToday);
        ASSERT_TRUE(got) << typed;
        ASSERT_EQ(*got, expected) << typed;
        const std::string form = dates::formatTimeValue(*got);
        // Reading the text form back gives the same double, and formatting that again gives the
        // same text.
        ASSERT_EQ(dates::parseTimeValue(form, fixedToday), *got) << typed << " -> " << form;
        ASSERT_EQ(dates::formatTimeValue(*dates::parseTimeValue(form, fixedToday)), form);
    }
}

} // namespace
