#pragma once

#include "platform/currency.hpp"

#include <array>
#include <functional>
#include <stdexcept>
#include <string>

// Raised by NumberWords::numlett for a value whose milliards group is 2,800 or more: its hundreds
// count has no entry in the word table. Every whole number up to 2,799,999,999,999 can be spelled.
class NumberTooLarge : public std::out_of_range {
public:
    explicit NumberTooLarge(Currency value);

    Currency value() const noexcept { return m_value; }

private:
    Currency m_value;
};

// Spells a whole number as one run of Italian words with no separators: 221 becomes
// "duecentoventuno". Holds the word table `parole`; the window keeps one of these for its lifetime.
// Zero is answered with a notice through the callback given at construction, and an empty result.
class NumberWords {
public:
    using ZeroNotice = std::function<void()>;

    // zeroNotice must be callable; the window shows the "inserisci numero" box from it.
    explicit NumberWords(ZeroNotice zeroNotice);

    // Returns the words for the whole part of numer; empty for zero, negative values and values below 1.
    // After each group of thousands it spells, numer is lowered by that group's value, so a whole number
    // ends at 0 and a fraction stays behind. Throws NumberTooLarge, leaving numer untouched, beyond the
    // table.
    std::string numlett(Currency& numer);

private:
    void appendGroup(std::string& words, double a, Currency numer) const;
    const std::string& word(double index, Currency numer) const;

    ZeroNotice m_zeroNotice;
    std::array<std::string, 29> m_parole;
    // The words of each group value below a thousand, spelled once from m_parole.
    std::array<std::string, 1000> m_groupWords;
};
