#pragma once

#include <algorithm>

#include <sleef.h>

namespace Tarq
{
// The layer convention for parameter plus modulation: the minimum with 1 first, then the maximum with 0.
inline float clampUnit(float v) noexcept
{
    return std::max(std::min(v, 1.0f), 0.0f);
}

constexpr float kSemitoneRatio = 1.0594631f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Single-precision power with exact special cases (1 ulp).
inline float powFloat(float x, float y) noexcept
{
    return Sleef_powf_u10(x, y);
}

// The effects' quarter-wave cosine and sine of x in 0..pi/2 (equal-power mixes, pans, widths).
inline float quarterWaveCos(float x) noexcept
{
    const float u = x * x;
    return ((((-2.605e-7f * u + 2.47609e-5f) * u - 0.0013888397f) * u + 0.04166664f) * u - 0.5f) * u + 1.0f;
}

inline float quarterWaveSin(float x) noexcept
{
    const float u = x * x;
    return x * (((((-2.39e-8f * u + 2.7526e-6f) * u - 0.000198409f) * u + 0.008333332f) * u - 0.16666667f) * u + 1.0f);
}
} // namespace Tarq
