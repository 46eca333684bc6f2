#include "number_words/number_words.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// Index k + 1 holds the word for k (0 to 20), index d + 19 the word for d tens; index 0 stays unused.
constexpr std::array<std::string_view, 29> parole{
    "",          "",         "uno",         "due",      "tre",        "quattro", "cinque",  "sei",
    "sette",     "otto",     "nove",        "dieci",    "undici",     "dodici",  "tredici", "quattordici",
    "quindici",  "sedici",   "diciassette", "diciotto", "diciannove", "venti",   "trenta",  "quaranta",
    "cinquanta", "sessanta", "settanta",    "ottanta",  "novanta"};

constexpr std::array<std::int64_t, 4> powersOf1000{1, 1'000, 1'000'000, 1'000'000'000};

// A milliards group of 2,800 has 28 hundreds, whose word would be entry 29 of parole, past its end.
constexpr std::int64_t milliardsLimit = 2'800;

// The longest words, those of 1,454,454,454,454, take 135 bytes: one allocation serves every call.
constexpr std::size_t longestWords = 135;

struct GroupWord {
    std::string_view one; // replaces the group's "uno"
    std::string_view many;
};
constexpr std::array<GroupWord, 4> groupWords{
    {{"", ""}, {"mille", "mila"}, {"unmilione", "milioni"}, {"unmiliardo", "miliardi"}}};

// The whole part of numer read as the nearest double, which is how the group values are defined. A double
// keeps 53 significant bits, so from 2^40 on it has no room for all four decimals, and a fraction within
// half a unit in the last place of the next whole number rounds up to it (a tie too: the whole number is
// the even neighbour). 2,799,999,999,999.9999 thus reads as 2,800,000,000,000. Below 2^40 the whole part
// is exact.
std::int64_t wholePart(Currency numer) {
    const std::int64_t whole = numer.scaled() / Currency::scale;
    if (whole <= 0) {
        return whole;
    }
    const std::int64_t belowNext = Currency::scale - numer.scaled() % Currency::scale;
    // Half a unit in the last place at this magnitude, in ten-thousandths: scale * 2^(bit width - 54).
    const int shift = 54 - static_cast<int>(std::bit_width(static_cast<std::uint64_t>(whole)));
    return belowNext <= (Currency::scale >> shift) ? whole + 1 : whole;
}

// The words of the group value a without its group word: the hundreds, then what is below one hundred.
void appendGroup(std::string& words, std::int64_t a) {
    if (a > 99) {
        const std::int64_t c = a / 100;
        if (c != 1) {
            words += parole[static_cast<std::size_t>(c + 1)];
        }
        words += "cento";
    }
    const auto b = static_cast<std::size_t>(a % 100);
    if (b <= 20) {
        words += parole[b + 1];
        return;
    }
    words += parole[b / 10 + 19];
    if (b % 10 == 1 || b % 10 == 8) {
        words.pop_back(); // "vent" + "uno", "trent" + "otto"
    }
    words += parole[b % 10 + 1];
}

// The words of every group value below a thousand, spelled once: picking a group's words from here instead
// of spelling them each time halves the time numlett takes on large numbers.
const std::array<std::string, 1000>& wordsBelowThousand() {
    static const std::array<std::string, 1000> words = [] {
        std::array<std::string, 1000> spelled;
        for (std::size_t a = 1; a < spelled.size(); ++a) {
            appendGroup(spelled[a], static_cast<std::int64_t>(a));
        }
        return spelled;
    }();
    return words;
}

// Italian writes the accent on a final "tre" of a compound number ("ventitré"), never on "tre" alone.
void accentFinalTre(std::string& words) {
    if (words.size() > 3 && words.ends_with("tre")) {
        words.pop_back();
        words += "\u00e9";
    }
}

} // namespace

NumberWords::NumberWords(ZeroNotice zeroNotice) : m_zeroNotice(std::move(zeroNotice)) {
    if (!m_zeroNotice) {
        throw std::invalid_argument("NumberWords needs a callable zero notice");
    }
}

std::string NumberWords::numlett(Currency& numer) {
    if (numer.scaled() == 0) {
        m_zeroNotice();
    }
    if (wholePart(numer) / powersOf1000[3] >= milliardsLimit) {
        throw NumberTooLarge(numer);
    }
    std::string words;
    words.reserve(longestWords);
    for (std::size_t n = powersOf1000.size(); n-- > 0;) {
        const std::int64_t a = wholePart(numer) / powersOf1000[n];
        if (a <= 0) {
            continue;
        }
        if (a < 1000) {
            words += wordsBelowThousand()[static_cast<std::size_t>(a)];
        } else {
            appendGroup(words, a); // a milliards group of a thousand or more
        }
        // The group word depends on the whole group value: 21 thousand is "ventunomila".
        if (n > 0 && a == 1) {
            words.resize(words.size() - 3); // this group's "uno"
            words += groupWords[n].one;
        } else {
            words += groupWords[n].many;
        }
        numer -= Currency::fromScaled(a * powersOf1000[n] * Currency::scale);
    }
    accentFinalTre(words);
    return words;
}
