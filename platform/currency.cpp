#include "platform/currency.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t maxWhole = std::numeric_limits<std::int64_t>::max() / Currency::scale;
constexpr std::uint64_t maxMagnitude = std::numeric_limits<std::int64_t>::max();

std::string describe(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.17g", value);
    return text.data();
}

std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

// x / 10,000 rounded once to a double, for any x.
// Long division of x * 2^shift gives a quotient of 63 or 64 bits, well past the 53 a double keeps; its last
// bit is made sticky for a non-zero remainder, so the one integer-to-double conversion rounds exactly as
// the true quotient would.
double exactQuotient(std::uint64_t x) {
    const int shift = 77 - static_cast<int>(std::bit_width(x)); // x * 2^shift lies in [2^76, 2^77)
    std::uint64_t quotient = x / Currency::scale;
    std::uint64_t remainder = x % Currency::scale;
    for (int i = 0; i < shift; ++i) {
        remainder *= 2;
        quotient *= 2;
        if (remainder >= static_cast<std::uint64_t>(Currency::scale)) {
            remainder -= Currency::scale;
            quotient += 1;
        }
    }
    const double scaledQuotient = static_cast<double>(quotient | (remainder != 0 ? 1U : 0U));
    return std::ldexp(scaledQuotient, -shift);
}

} // namespace

Currency Currency::fromDoubleRounded(double value) {
    if (!std::isfinite(value)) {
        throw CurrencyOverflow("cannot hold " + describe(value) +
                               " as a currency value: not a finite number");
    }
    if (value == 0.0) {
        return Currency();
    }
    // value = mantissa * 2^exponent exactly, and value * 10,000 = mantissa * 625 * 2^(exponent + 4);
    // mantissa * 625 stays below 2^63, so the product and its rounding are done in integers.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const std::uint64_t product = mantissa * 625;
    const int shift = 53 - 4 - exponent; // right shift of product that gives value * 10,000

    std::uint64_t result = 0;
    bool overflow = false;
    if (shift <= 0) {
        if (-shift >= std::countl_zero(product)) {
            overflow = true;
        } else {
            result = product << -shift;
            overflow = result > maxMagnitude;
        }
    } else if (shift < 64) {
        result = product >> shift;
        const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (remainder > half || (remainder == half && (result & 1U) != 0)) {
            ++result;
        }
        overflow = result > maxMagnitude;
    }
    // A shift of 64 or more leaves less than half of a ten-thousandth: the result stays 0.
    if (overflow) {
        throw CurrencyOverflow("cannot hold " + describe(value) +
                               " as a currency value: outside -922337203685477.5808 to 922337203685477.5807");
    }
    const auto signedResult = static_cast<std::int64_t>(result);
    return Currency(value < 0 ? -signedResult : signedResult);
}

Currency Currency::fromText(std::string_view text) {
    if (text.empty()) {
        throw std::invalid_argument("cannot read a currency value from an empty text");
    }
    std::int64_t whole = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            throw std::invalid_argument("cannot read a currency value from \"" + std::string(text) +
                                        "\": only the digits 0 to 9 are allowed");
        }
        const int digit = ch - '0';
        if (whole > (maxWhole - digit) / 10) {
            throw CurrencyOverflow("cannot hold " + std::string(text) +
                                   " as a currency value: the largest whole number is 922337203685477");
        }
        whole = whole * 10 + digit;
    }
    return Currency(whole * scale);
}

double Currency::toDoubleRounded() const noexcept {
    const double quotient = exactQuotient(magnitude(m_scaled));
    return m_scaled < 0 ? -quotient : quotient;
}

std::string Currency::toString() const {
    const std::uint64_t x = magnitude(m_scaled);
    std::string text = m_scaled < 0 ? "-" : "";
    text += std::to_string(x / scale);
    std::uint64_t fraction = x % scale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction + scale).substr(1); // keeps leading zeros: "0500"
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.';
        text += digits;
    }
    return text;
}

void Currency::throwSubtractionOverflow(Currency other) const {
    throw CurrencyOverflow("cannot subtract " + other.toString() + " from " + toString() +
                           ": the result is outside the range of a currency value");
}
