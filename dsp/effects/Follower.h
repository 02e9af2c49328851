#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/VisualizerFifo.h"

#include <juce_dsp/juce_dsp.h>

namespace Tarq::fx
{
// The chain's envelope follower: turns the level of its signal into a modulation value (`envelope`)
// and leaves the audio alone. The chain switches it on by setting the allocated flag and its delay.
class Follower : public IEffect
{
  public:
    enum Param
    {
        kGain = 3,
        kAttack,
        kRelease,
        kNumParams
    };
    static constexpr int kWindow = 1024;
    static constexpr int kFeedBlock = 512;

    Follower();

    void allocate() override;
    void release() override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int) noexcept override { return 0.0f; }
    void process(float** channels, int numSamples) noexcept override;

    // Not real-time safe: sizes the delay line (whole samples, no interpolation).
    void setDelayLine(int maximumSamples, int delaySamples);

    float envelope = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    bool feed = false;
    VisualizerFifo inputFifo, envelopeFifo;

  private:
    void step(float x) noexcept;
    void updateCoefficients() noexcept;

    float params[kNumParams] = {};
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> delay;
    float ring[kWindow] = {};
    int ringIndex = 0;
    double sum = 0.0;
    int feedCount = 0;
    float feedInput = 0.0f, feedEnvelope = 0.0f;
};
} // namespace Tarq::fx
