#include "number_words/number_words.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// 1000^n for the group number n, exact in double precision.
constexpr std::array<double, 4> powersOf1000{1.0, 1e3, 1e6, 1e9};

// Italian writes the accent on a final "tre" of a compound number ("ventitré"), never on "tre" alone.
void accentFinalTre(WordBuffer& words) {
    constexpr std::string_view tre = "tre";
    if (words.view().size() > tre.size() && words.view().ends_with(tre)) {
        words.dropLast(1);
        words.append("\u00e9");
    }
}

} // namespace

NumberWords::NumberWords(ZeroNotice zeroNotice) : m_zeroNotice(std::move(zeroNotice)) {
    if (!m_zeroNotice) {
        throw std::invalid_argument("NumberWords needs a callable zero notice");
    }
    // Index k + 1 holds the word for k (0 to 20), index d + 19 the word for d tens; index 0 stays unused.
    m_parole = {
        "",          "",         "uno",         "due",      "tre",        "quattro", "cinque",  "sei",
        "sette",     "otto",     "nove",        "dieci",    "undici",     "dodici",  "tredici", "quattordici",
        "quindici",  "sedici",   "diciassette", "diciotto", "diciannove", "venti",   "trenta",  "quaranta",
        "cinquanta", "sessanta", "settanta",    "ottanta",  "novanta"};
    for (std::size_t a = 1; a < m_groupWords.size(); ++a) {
        m_groupWords[a] = WordSlot(spelledGroup(static_cast<double>(a), Currency()));
    }
}

const std::string& NumberWords::word(double index, Currency numer) const {
    // Only a milliards group of 2,800 or more reaches past the table.
    if (!(index >= 1.0 && index < static_cast<double>(m_parole.size()))) {
        throw NumberTooLarge(numer);
    }
    return m_parole[static_cast<std::size_t>(index)]; // a whole number, so the conversion is exact
}

// The words of the group value a without its group word: the hundreds, then what is below one hundred.
std::string NumberWords::spelledGroup(double a, Currency numer) const {
    std::string words;
    double b = a;
    if (b > 99) {
        const double c = std::floor(b / 100);
        b -= 100 * c;
        if (c != 1) {
            words += word(c + 1, numer);
        }
        words += "cento";
    }
    if (b <= 20) {
        words += word(b + 1, numer);
    } else {
        const double c = std::floor(b / 10);
        words += word(c + 19, numer);
        b -= 10 * c;
        if (b == 1 || b == 8) {
            words.pop_back(); // "vent" + "uno", "trent" + "otto"
        }
        words += word(b + 1, numer);
    }
    return words;
}

std::string NumberWords::numlett(Currency& numer) {
    if (numer.scaled() == 0) {
        m_zeroNotice();
    }
    WordBuffer words;

    double value = numer.toDouble(); // numer changes only at a group's write-back
    // Unrolled, each group divides by a constant power of 1000.
#pragma GCC unroll 4
    for (std::int16_t n = 3; n >= 0; --n) {
        const double power = powersOf1000[static_cast<std::size_t>(n)];
        // value / power rounds to 1 or more exactly when value >= power: the empty test needs no division.
        if (!(value >= power)) {
            continue;
        }
        const double a = std::floor(value / power);
        if (a < static_cast<double>(m_groupWords.size())) {
            words.append(m_groupWords[static_cast<std::size_t>(a)]);
        } else {
            words.append(spelledGroup(a, numer)); // a milliards group of a thousand or more
        }
        // The group word depends on the whole group value: 21 thousand is "ventunomila".
        switch (n) {
        case 3:
            if (a == 1) {
                words.clear();
                words.append("unmiliardo");
            } else {
                words.append("miliardi");
            }
            break;
        case 2:
            if (a == 1) {
                words.dropLast(3); // this group's "uno"
                words.append("unmilione");
            } else {
                words.append("milioni");
            }
            break;
        case 1:
            if (a == 1) {
                words.dropLast(3);
                words.append("mille");
            } else {
                words.append("mila");
            }
            break;
        default:
            break;
        }
        numer -= Currency::fromDouble(a * power);
        value = numer.toDouble();
    }
    accentFinalTre(words);
    return words.toString();
}
