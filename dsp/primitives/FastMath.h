#pragma once

#include "dsp/primitives/DspMath.h"

#include <cmath>
#include <limits>

namespace Tarq
{
// Single-precision tangent; the callers stay inside 0..pi/2.
inline float tanFloat(float x) noexcept
{
    return std::tan(x);
}

// e^x by nearest-integer range reduction and a sixth-order polynomial; infinity above 100, 0 below -104.
inline float fastExp(float x) noexcept
{
    if (x > 100.0f) return std::numeric_limits<float>::infinity();
    if (x < -104.0f) return 0.0f;
    const float n = std::nearbyint(x * 1.442695f);
    const float r = x - n * 0.69314575f - n * 1.4286068e-6f;
    const float e =
        1.0f + r +
        r * r *
            (0.5f +
             r * (0.16666667f + r * (0.041666485f + r * (0.008333361f + r * (0.0013930436f + 0.00019852762f * r)))));
    // Two halves of n keep 2^n representable when the result is subnormal or near the top.
    const int half = int(n) / 2;
    return std::ldexp(std::ldexp(e, half), int(n) - half);
}

// 2^x by nearest-integer split and polynomial; infinity at 128 and above, 0 below -150.
inline float fastPow2(float x) noexcept
{
    if (x >= 128.0f) return std::numeric_limits<float>::infinity();
    if (x < -150.0f) return 0.0f;
    const float n = std::nearbyint(x);
    const float r = x - n;
    const float p =
        1.0f +
        r * (0.6931472f +
             r * (0.24022645f + r * (0.055503473f + r * (0.009618385f + r * (0.0013392627f + 0.00015359209f * r)))));
    const int half = int(n) / 2;
    return std::ldexp(std::ldexp(p, half), int(n) - half);
}
} // namespace Tarq
