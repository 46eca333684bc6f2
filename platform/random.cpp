/*
 * The constructor seeds the 64-bit engine at once, so next() works without an earlier reseed;
 * next() keeps the top 53 bits of each 64-bit draw.
 */
#include "platform/random.hpp"

#include <chrono>

Random::Random() {
    reseedFromClock();
}

void Random::reseedFromClock() {
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The reseed counter makes each seed sequence differ even when both clocks read the same.
    std::seed_seq seq{wall, wall >> 32, steady, steady >> 32, ++m_reseeds};
    m_engine.seed(seq);
}

double Random::next() {
    // 53 random bits scaled by 2^-53: exactly representable, never 1.0.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}
