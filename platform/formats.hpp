#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

// Formats a whole number by a digit pattern such as "#0", "###0" or "####0", the patterns of the
// window's captions: '0' places are always written, '#' places only when the number needs them, and
// no group separator is ever written, whatever the locale (a count shows as 32767, never 32.767).
// A negative number gets a leading '-'. A pattern made of anything but '#' and '0' throws
// std::invalid_argument.
std::string formatWhole(std::int64_t value, std::string_view pattern);

} // namespace formats
