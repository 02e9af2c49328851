/*
 * Declares an effect that scales the two channels by smoothed gains.
 */
#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert gain and constant-power pan.
class Tool : public IEffect
{
  public:
    enum Param
    {
        // Starting at 3 leaves the first three entries of params unused by the gain and pan code.
        kGain = 3,
        kPan,
        kNumParams
    };

    Tool();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {};
    EffectSmoother left{0.0075f, 1, 0.0075f}, right{0.0075f, 1, 0.0075f};
};
} // namespace Tarq::fx
