#pragma once

#include <compare>
#include <cstdint>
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
    static Currency fromDouble(double value);
    // The text of a box of plain decimal digits, such as "421". Anything else throws
    // std::invalid_argument; a number beyond the range throws CurrencyOverflow.
    static Currency fromText(std::string_view text);

    constexpr std::int64_t scaled() const noexcept { return m_scaled; }
    // The integer divided by 10,000, correctly rounded to the nearest double.
    double toDouble() const noexcept;
    // Decimal form with no grouping and no trailing zeros in the fraction: "-5", "1999.9999".
    std::string toString() const;

    Currency& operator-=(Currency other);
    friend Currency operator-(Currency left, Currency right) { return left -= right; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    explicit constexpr Currency(std::int64_t scaled) noexcept : m_scaled(scaled) {}

    std::int64_t m_scaled = 0;
};
