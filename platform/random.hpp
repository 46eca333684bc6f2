#pragma once

#include <cstdint>
#include <random>

// The game's random source: reseeded from the clock before each draw and giving numbers
// in [0, 1). Its members are virtual so tests can hand the window a source of their own.
class Random {
public:
    Random();
    virtual ~Random() = default;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    // Fresh seed from the clock: both the wall clock and the steady clock feed it, so two
    // reseeds within the same clock tick still differ.
    virtual void reseedFromClock();
    // Next value r with 0 <= r < 1.
    virtual double next();

private:
    std::mt19937_64 m_engine;
    std::uint64_t m_reseeds = 0;
};
