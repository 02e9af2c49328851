#pragma once

#include <cmath>

namespace Tarq
{
// Scales x in place by a gain g that moves toward target by `coefficient` of the distance per sample.
// Once within 2^-14 of the target the target is used whole: below 2^-14 it clears, near 1 it leaves x alone.
inline void applyGainRamp(float* x, int n, float& g, float target, float coefficient) noexcept
{
    constexpr float kSteady = 6.1035156e-5f;
    if (std::fabs(target - g) >= kSteady)
    {
        for (int i = 0; i < n; ++i)
        {
            x[i] *= g;
            g += (target - g) * coefficient;
        }
        return;
    }
    g = target;
    if (target < kSteady)
        for (int i = 0; i < n; ++i)
            x[i] = 0.0f;
    else if (std::fabs(1.0f - target) >= kSteady)
        for (int i = 0; i < n; ++i)
            x[i] *= target;
}
} // namespace Tarq
