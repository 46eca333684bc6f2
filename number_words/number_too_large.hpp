#pragma once

#include "platform/currency.hpp"

#include <stdexcept>

// Raised by NumberWords::numlett for a value whose milliards group is 2,800 or more: its hundreds
// count has no entry in the word table. Every whole number up to 2,799,999,999,999 can be spelled.
class NumberTooLarge : public std::out_of_range {
public:
    explicit NumberTooLarge(Currency value);

    // The value that was passed to numlett.
    Currency value() const noexcept { return m_value; }

private:
    Currency m_value;
};
