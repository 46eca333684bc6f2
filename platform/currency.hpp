#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when a value does not fit the 64-bit range of a currency value, or is not a number at all.
class CurrencyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// A fixed-point amount with four decimal places: a 64-bit signed integer holding the value
// times 10,000. Conversions round exactly and arithmetic never wraps: anything outside the
// range raises CurrencyOverflow.
class Currency {
public:
    static constexpr std::int64_t scale = 10'000;

    constexpr Currency() = default;

    static constexpr Currency fromScaled(std::int64_t scaled) noexcept { return Currency(scaled); }
    // Nearest ten-thousandth, ties to even. NaN, infinities and values out of range throw CurrencyOverflow.
    static Currency fromDouble(double value) {
        // Whole numbers, the common case, scale without rounding.
        if (value >= -maxWholeDouble && value <= maxWholeDouble) {
            const auto whole = static_cast<std::int64_t>(value);
            if (static_cast<double>(whole) == value) {
                return Currency(whole * scale);
            }
        }
        return fromDoubleRounded(value);
    }
    // The text of a box of plain decimal digits, such as "421". Anything else throws
    // std::invalid_argument; a number beyond the range throws CurrencyOverflow.
    static Currency fromText(std::string_view text);

    constexpr std::int64_t scaled() const noexcept { return m_scaled; }
    // The integer divided by 10,000, correctly rounded to the nearest double.
    double toDouble() const noexcept {
        // A whole number is exact as a double (the range stays below 2^53), so it needs no rounding.
        if (m_scaled % scale == 0) {
            const std::int64_t whole = m_scaled / scale;
            return static_cast<double>(whole);
        }
        // Up to 2^53 the integer is itself a double, so one division rounds correctly.
        if (m_scaled >= -exactDoubleLimit && m_scaled <= exactDoubleLimit) {
            return static_cast<double>(m_scaled) / static_cast<double>(scale);
        }
        return toDoubleRounded();
    }
    // Decimal form with no grouping and no trailing zeros in the fraction: "-5", "1999.9999".
    std::string toString() const;

    // Exact; a result outside the range throws CurrencyOverflow and leaves the value as it was.
    Currency& operator-=(Currency other) {
        if ((other.m_scaled > 0 && m_scaled < std::numeric_limits<std::int64_t>::min() + other.m_scaled) ||
            (other.m_scaled < 0 && m_scaled > std::numeric_limits<std::int64_t>::max() + other.m_scaled)) {
            throwSubtractionOverflow(other);
        }
        m_scaled -= other.m_scaled;
        return *this;
    }
    friend Currency operator-(Currency left, Currency right) { return left -= right; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    static constexpr std::int64_t exactDoubleLimit = std::int64_t{1} << 53;
    static constexpr std::int64_t maxWhole = std::numeric_limits<std::int64_t>::max() / scale;
    static constexpr double maxWholeDouble = static_cast<double>(maxWhole);

    explicit constexpr Currency(std::int64_t scaled) noexcept : m_scaled(scaled) {}

    static Currency fromDoubleRounded(double value);
    double toDoubleRounded() const noexcept;
    [[noreturn]] void throwSubtractionOverflow(Currency other) const;

    std::int64_t m_scaled = 0;
};
