#pragma once

#include <cmath>

namespace Tarq
{
// Adds source x gain into destination while the gain moves toward its target by `fraction` of the
// remaining distance per sample; returns the gain reached. Steady gains take the plain paths.
inline float mixWithGainRamp(float* destination, const float* source, int n, float gain, float fraction,
                             float target) noexcept
{
    constexpr float kSteady = 1.0f / 16384.0f;
    if (std::fabs(target - gain) < kSteady)
    {
        if (std::fabs(1.0f - target) < kSteady)
            for (int i = 0; i < n; ++i)
                destination[i] += source[i];
        else if (target >= kSteady)
            for (int i = 0; i < n; ++i)
                destination[i] += source[i] * target;
        return target;
    }
    for (int i = 0; i < n; ++i)
    {
        destination[i] += source[i] * gain;
        gain += (target - gain) * fraction;
    }
    return gain;
}
} // namespace Tarq
