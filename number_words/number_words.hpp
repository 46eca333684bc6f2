#pragma once

#include "number_words/number_too_large.hpp"
#include "platform/currency.hpp"

#include <functional>
#include <string>

// Spells a whole number as one run of Italian words with no separators: 221 becomes "duecentoventuno".
// Zero is answered with a notice through the callback given at construction, and an empty result. The
// words come from the constant table `parole` in number_words.cpp; the window keeps one of these objects
// for its lifetime, for its notice.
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
    ZeroNotice m_zeroNotice;
};
