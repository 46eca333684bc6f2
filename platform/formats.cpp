/*
 * Validates the pattern while counting its '0' places, then builds the decimal digits of the
 * magnitude by repeated division. It pads them with zeros up to that count and puts '-' in front
 * of a negative value.
 */
#include "platform/formats.hpp"

#include <stdexcept>

namespace formats {

std::string formatWhole(std::int64_t value, std::string_view pattern) {
    std::size_t minDigits = 0;
    for (char c : pattern) {
        if (c == '0') {
            ++minDigits;
        } else if (c != '#') {
            throw std::invalid_argument("formato numerico non valido: " + std::string(pattern));
        }
    }
    // Work on the magnitude as unsigned so the most negative value has one too.
    const bool negative = value < 0;
    // For INT64_MIN, zero minus the converted value wraps to 2^63, which the unsigned type can
    // hold.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits;
    while (magnitude > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    // Zero yields no digits, so "#0" gives "0" but "##" gives an empty string; 7 with "000" gives
    // "007".
    if (digits.size() < minDigits) {
        digits.insert(0, minDigits - digits.size(), '0');
    }
    if (negative && !digits.empty()) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

} // namespace formats
