#pragma once

namespace Tarq::fx
{
// cos and sin of v * pi/2 for v in 0..1, the polynomials every effect's mix, pan and width laws use.
inline float quarterCos(float v) noexcept
{
    const float x = v * 1.5707964f;
    const float x2 = x * x;
    return ((((-2.605e-7f * x2 + 2.47609e-5f) * x2 - 0.0013888397f) * x2 + 0.04166664f) * x2 - 0.5f) * x2 + 1.0f;
}

inline float quarterSin(float v) noexcept
{
    const float x = v * 1.5707964f;
    const float x2 = x * x;
    return x *
           (((((-2.39e-8f * x2 + 2.7526e-6f) * x2 - 0.000198409f) * x2 + 0.008333332f) * x2 - 0.16666667f) * x2 + 1.0f);
}
} // namespace Tarq::fx
