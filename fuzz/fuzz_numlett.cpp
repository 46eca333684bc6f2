// Feeds arbitrary 64-bit currency values to numlett: it must return words or raise NumberTooLarge,
// and leave numer as the steps promise.
#include "number_words/number_words.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int notices = 0;

// Lower-case letters only, with at most a final "é".
bool plainWords(const std::string& words) {
    std::string_view letters = words;
    if (letters.ends_with("\u00e9")) {
        letters.remove_suffix(2);
    }
    for (const char ch : letters) {
        if (ch < 'a' || ch > 'z') {
            return false;
        }
    }
    return true;
}

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != sizeof(std::int64_t)) {
        return 0;
    }
    std::int64_t scaled = 0;
    std::memcpy(&scaled, data, sizeof scaled);

    static NumberWords words{[] { ++notices; }};
    const Currency value = Currency::fromScaled(scaled);
    const Currency one = Currency::fromScaled(Currency::scale);
    Currency numer = value;
    const int noticesBefore = notices;
    try {
        const std::string spelled = words.numlett(numer);
        check(plainWords(spelled));
        check((notices != noticesBefore) == (scaled == 0));
        if (value < one) {
            check(spelled.empty() && numer == value);
        } else {
            check(!spelled.empty());
            // Only the fraction is left, or just below zero where the nearest double of a value above 2^40
            // rounds its fraction up to the next milliard.
            check(numer < one && Currency() - one < numer);
            check(scaled % Currency::scale != 0 || numer == Currency());
        }
    } catch (const NumberTooLarge& error) {
        check(error.value() == value && numer == value);
        // A milliards group beyond the word table, with the value read as its nearest double (strtod rounds
        // correctly).
        check(std::floor(std::strtod(value.toString().c_str(), nullptr) / 1e9) >= 2800);
    }
    return 0;
}
