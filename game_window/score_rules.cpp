/*
 * Free functions with no shared state: each works only from its arguments, so they may be called
 * in any order.
 */
#include "game_window/score_rules.hpp"

#include <algorithm>
#include <array>

namespace scoreRules {

std::int16_t counted(std::int16_t count) {
    // At 32766 this returns 32767; at 32767 it stays, so count + 1 never leaves the 16-bit range.
    return count < countLimit ? static_cast<std::int16_t>(count + 1) : countLimit;
}

int total(std::int16_t right, std::int16_t wrong) {
    return int{right} + int{wrong};
}

Colour backColour(std::int16_t right, std::int16_t wrong) {
    const auto limited = [](long term) { return static_cast<int>(std::clamp(term, 0L, 255L)); };
    // Each term is widened to long before the arithmetic: wrong = 5 gives blue 5 * 50 + 25 = 275,
    // held at 255.
    return {limited(long{wrong} + 20), limited(long{right} + 125), limited(long{wrong} * 50 + 25)};
}

std::optional<Praise> praiseFor(double rightShown) {
    // Each value is its own test, made in this order; at most one can hold.
    static constexpr std::array<std::pair<double, Praise>, 3> table{{
        {2, {"congratulate_2", "Sei grande"}},
        {5, {"congratulate", "Sei grande"}},
        {10, {"wave", "Sei veramente ok"}},
    }};
    for (const auto& [value, praise] : table) {
        if (rightShown == value) {
            return praise;
        }
    }
    return std::nullopt;
}

} // namespace scoreRules
