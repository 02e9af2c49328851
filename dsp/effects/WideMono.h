#pragma once

#include "dsp/effects/CrossoverPair.h"
#include "framework/IEffect.h"

#include <juce_dsp/juce_dsp.h>

namespace Tarq::fx
{
// Insert wide mono: folds the middle band to mono and re-widens it with a copy delayed by ~10 ms,
// added to the left and subtracted from the right. The low and high bands pass untouched.
class WideMono : public IEffect
{
  public:
    enum Param
    {
        kWidth = 3,
        kBalance,
        kLowCut,
        kHighCut,
        kNumParams
    };

    WideMono();

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    static float cornerFor(float v) noexcept { return 19965.0f * v * v * v + 35.0f; }
    float delaySamples() const noexcept { return 0.0101230005f * sampleRate; }

    float params[kNumParams] = {0.0f, 0.0f, 0.0f, 100.0f / 127.0f, 0.0f, 0.0f, 1.0f};

  private:
    void setCorners() noexcept;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay{16};
    CrossoverPair crossovers;
};
} // namespace Tarq::fx
