#pragma once

#include <cstdint>
#include <cstring>

// Sine of a 32-bit phase (a full cycle is 2^32) by a parabola built from the phase's top bits.
inline float parabolicSine(std::uint32_t phase) noexcept
{
    const std::uint32_t bits = (phase >> 9) | 0x40000000u; // 2.0 .. 4.0
    float x;
    std::memcpy(&x, &bits, sizeof x);
    x -= 3.0f;
    return x * (1.0f - (x < 0 ? -x : x));
}
