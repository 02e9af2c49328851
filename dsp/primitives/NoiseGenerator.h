#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq
{
// The 32-bit linear congruential noise source of the generators, LFOs and effects.
// Each engine owns one, so that instances and the offline renderer never advance each other's sequence.
class NoiseGenerator
{
  public:
    static constexpr u32 kInitialState = 0x12345678u;

    u32 next() noexcept
    {
        state = state * 196314165u + 907633515u;
        return state;
    }

    // The new state as a fraction in [0, 1).
    double nextUnit() noexcept { return double(next()) * (1.0 / 4294967296.0); }

    // The new state mapped to -1..1.
    float nextBipolar() noexcept { return float(next()) * 2.3283064e-10f * 2.0f - 1.0f; }

    u32 state = kInitialState;
};

// Seed 0 takes the low 32 bits of the monotonic clock instead.
void randomSeed(NoiseGenerator& noise, u32 seed) noexcept;
} // namespace Tarq
