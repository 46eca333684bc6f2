#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The game's scoring rules, free of any toolkit: how a count grows, the total, the window's
// colour worked out from the counts, and the praise for the count of right answers.
//
// The counts are 16-bit, but nothing here overflows: a count stops at 32767, the total is the
// true sum, and each colour term is worked out in full and then held at 255, so the colour stays
// at its limit however many answers are given.
namespace scoreRules {

constexpr std::int16_t countLimit = 32767;

// One more answer of a kind; a count already at its limit stays there.
std::int16_t counted(std::int16_t count);

// Right plus wrong, not limited to 16 bits.
int total(std::int16_t right, std::int16_t wrong);

struct Colour {
    int red;
    int green;
    int blue;
    bool operator==(const Colour&) const = default;
};

// red = wrong + 20, green = right + 125, blue = wrong * 50 + 25, each limited to 255.
Colour backColour(std::int16_t right, std::int16_t wrong);

struct Praise {
    std::string_view animation;
    std::string_view words;
};

// The praise for the right-answer count as its caption shows it: at 2, 5 and 10 only.
std::optional<Praise> praiseFor(double rightShown);

} // namespace scoreRules
