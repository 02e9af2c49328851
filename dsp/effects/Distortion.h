/*
 * Holds one set of smoothers for both channels and a separate filter state for each, carried from
 * block to block.
 */
#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert band-pass distortion: the driven band-pass of a state-variable filter through b / (1 + b^2).
class Distortion : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kFreq,
        kDrive,
        kGain,
        kNumParams
    };

    Distortion();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // The -1 for kMix lets a first mix of 0 take effect.
    float params[kNumParams] = {0.0f, 1.0f, -1.0f, 0.5f, 0.5f, 1.0f};
    EffectSmoother dry{0.0075f, 1, 0.0075f}, wet{0.0075f, 1, 0.0075f, 1, 1}, filter{0.0075f, 1, 0.0075f},
        drive{0.0075f, 1, 0.0075f}, level{0.0075f, 1, 0.0075f};
    // Only low and band carry over; high is worked out afresh for each sample.
    float low[2] = {}, band[2] = {}, high[2] = {};
};
} // namespace Tarq::fx
