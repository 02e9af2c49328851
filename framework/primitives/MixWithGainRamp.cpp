#include "framework/primitives/MixWithGainRamp.h"

#include <cmath>

namespace Tarq
{
namespace
{
constexpr float kGainEpsilon = 6.1035156e-5f; // 2^-14
}

float mixWithGainRamp(float* destination, const float* source, int n, float startGain, float coefficient,
                      float targetGain) noexcept
{
    if (std::fabs(targetGain - startGain) < kGainEpsilon)
    {
        if (std::fabs(1.0f - targetGain) < kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] += source[i];
        else if (targetGain >= kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] += source[i] * targetGain;
        return targetGain;
    }
    float g = startGain;
    for (int i = 0; i < n; ++i)
    {
        destination[i] += source[i] * g;
        g += (targetGain - g) * coefficient;
    }
    return g;
}
} // namespace Tarq
