#include "platform/dates.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Accepted forms. Blanks are spaces or tabs; any number of them may stand around the text and between
// its parts.
//
//   time of day      14.22  14:22  9.05  14.22.05  14:22:05
//                    hours 0-23 (1 or 2 digits), minutes and seconds 0-59 (2 digits), seconds optional;
//                    one separator, "." or ":"
//   date in figures  14/12/2026  14-12-2026  1/3/2026
//                    day and month 1 or 2 digits; one separator, "/" or "-"
//   two-digit year   14/12/26
//                    00-29 is 20xx, 30-99 is 19xx
//   no year          14/12  14-12
//                    the year of today
//   month name       14 dicembre 2026  14 DIC 2026  14 dic. 26  14 dicembre
//                    gennaio to dicembre, or gen feb mar apr mag giu lug ago set ott nov dic, in any case;
//                    an abbreviation may end in "."; the year is optional
//   date and time    14/12/2026 14.22  14 dic 14:22:05
//                    any date form, blanks, any time form
//
// Years written with four digits run from 0100 to 9999. Every date must exist: 31/02/2026 and
// 29/02/2027 are rejected, 29/02/2028 is accepted. Anything else is rejected: blanks alone, "25.00",
// "14.60", "14,22", "1422", "14.22.05.01", dates with dots ("14.12.2026", which would clash with a
// time), a time before a date, any byte outside ASCII, and any text longer than 64 bytes. Only ASCII can
// be accepted, so a text over 64 bytes is either over 64 characters or not ASCII; it is turned down
// before it is read.

namespace dates {

using std::chrono::sys_days;
using std::chrono::year_month_day;

namespace {

constexpr std::size_t maxLength = 64;
constexpr std::chrono::year minYear{100};
constexpr std::chrono::year maxYear{9999};
constexpr int secondsPerDay = 86400;

constexpr sys_days epoch{std::chrono::year{1899} / std::chrono::December / 30};
constexpr std::int64_t minDay = (sys_days{minYear / std::chrono::January / 1} - epoch).count();
constexpr std::int64_t maxDay = (sys_days{maxYear / std::chrono::December / 31} - epoch).count();

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::array<std::string_view, 12> monthNames{"gennaio",   "febbraio", "marzo",    "aprile",
                                                      "maggio",    "giugno",   "luglio",   "agosto",
                                                      "settembre", "ottobre",  "novembre", "dicembre"};

// A read position over the trimmed text; every step either consumes what it recognises or leaves the
// position where it was.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    std::size_t position() const { return m_pos; }
    void rewind(std::size_t pos) { m_pos = pos; }

    bool take(char c) {
        if (!atEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // A separator that is one of two characters; returns it, or '\0' when neither is next.
    char takeOneOf(char a, char b) {
        if (take(a))
            return a;
        if (take(b))
            return b;
        return '\0';
    }

    std::size_t skipBlanks() {
        const std::size_t start = m_pos;
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos - start;
    }

    // A run of digits whose length lies in [minDigits, maxDigits]; the whole run is read, so "1422"
    // is never taken as "14" followed by "22".
    std::optional<int> number(std::size_t minDigits, std::size_t maxDigits, std::size_t* digits = nullptr) {
        std::size_t end = m_pos;
        while (end < m_text.size() && isDigit(m_text[end]) && end - m_pos <= maxDigits)
            ++end;
        const std::size_t count = end - m_pos;
        if (count < minDigits || count > maxDigits)
            return std::nullopt;
        int value = 0;
        for (std::size_t i = m_pos; i < end; ++i)
            value = value * 10 + (m_text[i] - '0');
        m_pos = end;
        if (digits)
            *digits = count;
        return value;
    }

    // A run of letters, lower-cased.
    std::string letters() {
        std::string word;
        while (!atEnd() && lower(m_text[m_pos]) >= 'a' && lower(m_text[m_pos]) <= 'z')
            word.push_back(lower(m_text[m_pos++]));
        return word;
    }

    // True when the next character ends a part: the end of the text or a blank.
    bool atPartEnd() const { return atEnd() || isBlank(m_text[m_pos]); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::optional<int> readYear(Cursor& in) {
    std::size_t digits = 0;
    const auto year = in.number(2, 4, &digits);
    if (!year || digits == 3)
        return std::nullopt;
    if (digits == 2)
        return *year < 30 ? 2000 + *year : 1900 + *year;
    return *year;
}

std::optional<int> readMonthName(Cursor& in) {
    const std::string word = in.letters();
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        if (word == monthNames[i])
            return static_cast<int>(i + 1);
        if (word == monthNames[i].substr(0, 3)) {
            in.take('.');
            return static_cast<int>(i + 1);
        }
    }
    return std::nullopt;
}

// The date, if it exists and falls in an accepted year.
std::optional<year_month_day> checked(int year, int month, int day) {
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || date.year() < minYear || date.year() > maxYear)
        return std::nullopt;
    return date;
}

// "14/12/2026", "14-12-26", "14/12".
std::optional<year_month_day> readFigureDate(Cursor& in, year_month_day today) {
    const std::size_t start = in.position();
    const auto day = in.number(1, 2);
    const char sep = day ? in.takeOneOf('/', '-') : '\0';
    const auto month = sep ? in.number(1, 2) : std::nullopt;
    if (!month) {
        in.rewind(start);
        return std::nullopt;
    }
    int year = static_cast<int>(today.year());
    if (in.take(sep)) {
        const auto y = readYear(in);
        if (!y)
            return std::nullopt;
        year = *y;
    }
    if (!in.atPartEnd())
        return std::nullopt;
    return checked(year, *month, *day);
}

// "14 dicembre 2026", "14 dic. 26", "14 dicembre".
std::optional<year_month_day> readNamedDate(Cursor& in, year_month_day today) {
    const auto day = in.number(1, 2);
    if (!day || in.skipBlanks() == 0)
        return std::nullopt;
    const auto month = readMonthName(in);
    if (!month || !in.atPartEnd())
        return std::nullopt;
    int year = static_cast<int>(today.year());
    const std::size_t afterMonth = in.position();
    in.skipBlanks();
    if (const auto y = readYear(in); y && in.atPartEnd())
        year = *y;
    else
        in.rewind(afterMonth);
    return checked(year, *month, *day);
}

// "14.22", "9:05", "14.22.05": the seconds into the day.
std::optional<int> readTime(Cursor& in) {
    const auto hours = in.number(1, 2);
    const char sep = hours ? in.takeOneOf('.', ':') : '\0';
    const auto minutes = sep ? in.number(2, 2) : std::nullopt;
    if (!minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    int seconds = 0;
    if (in.take(sep)) {
        const auto s = in.number(2, 2);
        if (!s || *s > 59)
            return std::nullopt;
        seconds = *s;
    }
    return (*hours * 60 + *minutes) * 60 + seconds;
}

double timeValue(std::int64_t day, int seconds) {
    const double fraction = static_cast<double>(seconds) / secondsPerDay;
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

} // namespace

year_month_day today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {std::chrono::year{local.tm_year + 1900},
            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::optional<double> parseTimeValue(std::string_view text, year_month_day today) {
    if (text.size() > maxLength)
        return std::nullopt;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    Cursor in(text);
    if (const auto seconds = readTime(in); seconds && in.atEnd())
        return timeValue(0, *seconds);

    in.rewind(0);
    auto date = readFigureDate(in, today);
    if (!date && in.position() == 0)
        date = readNamedDate(in, today);
    if (!date)
        return std::nullopt;
    const std::int64_t day = (sys_days{*date} - epoch).count();
    if (in.atEnd())
        return timeValue(day, 0);
    if (in.skipBlanks() == 0)
        return std::nullopt;
    const auto seconds = readTime(in);
    if (!seconds || !in.atEnd())
        return std::nullopt;
    return timeValue(day, *seconds);
}

bool isDate(std::string_view text, year_month_day today) {
    return parseTimeValue(text, today).has_value();
}

std::string formatTimeValue(double value) {
    if (!std::isfinite(value) || value < static_cast<double>(minDay) - 1.0 ||
        value > static_cast<double>(maxDay) + 1.0)
        return {};
    // The day is the whole part toward zero; the fraction counts forward from that day's start on both
    // sides of the epoch. Both subtractions are exact.
    const double whole = std::trunc(value);
    auto day = static_cast<std::int64_t>(whole);
    const double fraction = value < 0 ? whole - value : value - whole;
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * secondsPerDay));
    if (seconds >= secondsPerDay) {
        seconds -= secondsPerDay;
        ++day;
    }
    if (day < minDay || day > maxDay)
        return {};

    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d.%02d.%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    if (day == 0)
        return timeText;

    const year_month_day date{epoch + std::chrono::days{day}};
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    if (seconds == 0)
        return dateText;
    return std::string(dateText) + ' ' + timeText;
}

} // namespace dates
