/*
 * Reads a currency value from text made only of digits, and writes a value back as decimal text.
 * It also raises the overflow that operator-= in the header hands off. fromText adds up whole
 * units and scales by 10,000 only once, at the end.
 */
#include "platform/currency.hpp"

Currency Currency::fromText(std::string_view text) {
    if (text.empty()) {
        throw std::invalid_argument("cannot read a currency value from an empty text");
    }
    // The largest whole number whose scaled value still fits in int64: 922337203685477.
    constexpr std::int64_t maxWhole = std::numeric_limits<std::int64_t>::max() / scale;
    std::int64_t whole = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            throw std::invalid_argument("cannot read a currency value from \"" + std::string(text) +
                                        "\": only the digits 0 to 9 are allowed");
        }
        const int digit = ch - '0';
        // If whole is at most (maxWhole - digit) / 10, then whole * 10 + digit stays at most
        // maxWhole, so the check is made before the multiplication can overflow.
        if (whole > (maxWhole - digit) / 10) {
            throw CurrencyOverflow("cannot hold " + std::string(text) +
                                   " as a currency value: the largest whole number is 922337203685477");
        }
        whole = whole * 10 + digit;
    }
    // whole is at most maxWhole, so whole * scale stays within int64.
    return Currency(whole * scale);
}

std::string Currency::toString() const {
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t x = m_scaled < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(m_scaled)
                                         : static_cast<std::uint64_t>(m_scaled);
    std::string text = m_scaled < 0 ? "-" : "";
    text += std::to_string(x / scale);
    if (const std::uint64_t fraction = x % scale; fraction != 0) {
        // Adding scale pads the fraction to four digits, e.g. 500 becomes 10500, and dropping the
        // first digit leaves "0500".
        std::string digits = std::to_string(fraction + scale).substr(1); // keeps leading zeros: "0500"
        // The fraction is nonzero, so a nonzero digit exists and "0500" trims to "05". Scaled
        // -5000 prints as "-0.5".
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
