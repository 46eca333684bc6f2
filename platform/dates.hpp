#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The date test, its conversion to a time value and the text form of a stored time value, as the game's
// end-time prompt uses them. Toolkit-free.
//
// A time value is the OLE Automation date number: whole days since 30 December 1899 plus the fraction of
// the day. A time of day alone has day 0, so its value lies in [0, 1); a date alone is a whole number.
// Before 30 December 1899 the day count is negative and the fraction still counts forward from the start
// of that day, so 29/12/1899 06.00 is -1.25. Accepted years run from 100 to 9999.
namespace dates {

// Today's date from the system clock, in local time.
std::chrono::year_month_day today();

// The date test and the conversion in one: the time value of a text that reads as a date, a time of day or
// a date followed by a time; std::nullopt for anything else. A date written without a year falls in the
// year of `today`, which is a parameter so that tests are deterministic. The accepted forms are listed in
// dates.cpp.
std::optional<double> parseTimeValue(std::string_view text,
                                     std::chrono::year_month_day today = dates::today());

// The date test alone.
bool isDate(std::string_view text, std::chrono::year_month_day today = dates::today());

// The text offered again as a default: "09.05.00" for a time alone (value in [0, 1)), "14/12/2026" for a
// date alone, "14/12/2026 14.22.00" for both. Rounded to the nearest second. Empty for a value that is
// not finite or lies outside the years 100 to 9999.
std::string formatTimeValue(double value);

} // namespace dates
