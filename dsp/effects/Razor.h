#pragma once

#include "framework/IEffect.h"

#include <juce_dsp/juce_dsp.h>

namespace Tarq::fx
{
// Insert razor: the 15-bit magnitude of the left input with a fixed pattern of its bits taken from the
// (optionally self-oscillating) right input; low-passed into the left, delayed and inverted into the right.
class Razor : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kPattern,
        kSelfOsc,
        kHaas,
        kDamping,
        kNumParams
    };

    struct Pattern
    {
        int low, high;
    };
    static Pattern patternFor(float v) noexcept;

    Razor() = default;

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 1.0f};
    float envelope = 0, attackCoefficient = 0, releaseCoefficient = 0;
    float oscX = 0, oscY = 1.0f, oscCoefficient = 0;
    float inputGain = 1.0f, feedback = 0.0f, state1 = 0.0f, state2 = 0.0f;

  private:
    void setDamping(float v) noexcept;
    void setHaas() noexcept;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay{16};
    int maximumDelay = 16;
};
} // namespace Tarq::fx
