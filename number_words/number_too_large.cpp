/*
 * Builds the out-of-range message that names the rejected value, and keeps that value for value().
 */
#include "number_words/number_too_large.hpp"

NumberTooLarge::NumberTooLarge(Currency value)
    : std::out_of_range("the number " + value.toString() +
                        " is too large to spell in words: whole numbers up to 2799999999999 can be spelled"),
      m_value(value) {}
