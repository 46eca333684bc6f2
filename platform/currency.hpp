#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when a value does not fit the 64-bit range of a currency value.
class CurrencyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// A fixed-point amount with four decimal places: a 64-bit signed integer holding the value
// times 10,000. Arithmetic never wraps: anything outside the range raises CurrencyOverflow.
class Currency {
public:
    static constexpr std::int64_t scale = 10'000;

    constexpr Currency() = default;

    static constexpr Currency fromScaled(std::int64_t scaled) noexcept { return Currency(scaled); }
    // The text of a box of plain decimal digits, such as "421". Anything else throws
    // std::invalid_argument; a number beyond the range throws CurrencyOverflow.
    static Currency fromText(std::string_view text);

    constexpr std::int64_t scaled() const noexcept { return m_scaled; }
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
    explicit constexpr Currency(std::int64_t scaled) noexcept : m_scaled(scaled) {}

    [[noreturn]] void throwSubtractionOverflow(Currency other) const;

    std::int64_t m_scaled = 0;
};
