#pragma once

#include "number_words/number_too_large.hpp"
#include "number_words/word_buffer.hpp"
#include "platform/currency.hpp"

#include <array>
#include <functional>
#include <string>

// Spells a whole number as one run of Italian words with no separators: 221 becomes
// "duecentoventuno". Holds the word table `parole`; the window keeps one of these for its lifetime.
// Zero is answered with a notice through the callback given at construction, and an empty result.
class NumberWords {
public:
    using ZeroNotice = std::function<void()>;

    // zeroNotice must be callable; the window shows the "inserisci numero" box from it.
    explicit NumberWords(ZeroNotice zeroNotice);

    // Returns the words for the whole part of numer: empty for zero, negative values and values below 1.
    // After each group of thousands it spells, numer is lowered by that group's value, so a whole number
    // ends at 0 and a fraction stays behind. Beyond the word table it throws NumberTooLarge and leaves
    // numer as it was.
    std::string numlett(Currency& numer);

private:
    std::string spelledGroup(double a, Currency numer) const;
    const std::string& word(double index, Currency numer) const;

    ZeroNotice m_zeroNotice;
    std::array<std::string, 29> m_parole;
    // The words of every group value below a thousand, spelled once from m_parole, which never changes.
    std::array<WordSlot, 1000> m_groupWords;
};
