#pragma once

#include "framework/IEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

namespace Tarq::fx
{
// Analog bucket-brigade delay: two chains of 2,048 stages clocked at 2,048 / delay time, so longer delays mean
// a slower clock, less bandwidth and more aliasing. Compander, anti-alias and reconstruction filters,
// filtered and saturated feedback, clock jitter and wobble and a little hiss sit around the stages.
// All memory lives in the object; it is ready once it knows the rate or block size.
class BucketDelay : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kTime,
        kFeedback,
        kDrive,
        kAge,
        kWidth,
        kHighCut,
        kLowCut,
        kNumParams
    };
    static constexpr int kStages = 2048;

    BucketDelay();

    std::int32_t getTailSamples() noexcept override;
    void setSync(std::uint8_t mode) noexcept override;
    void setBlockSize(std::uint32_t frames) override;
    void setSampleRate(float rate) override;
    void skip(int) noexcept override {}
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    struct BucketBuffer
    {
        const float* data;
        int count;
    };
    BucketBuffer getBucketBuffer(int channel) const noexcept;
    float getDelaySeconds() const noexcept { return delaySeconds; }

  private:
    struct Channel
    {
        float stages[kStages] = {};
        std::int32_t writeIndex = 0;
        float phase = 0.0f;
        float sum = 0.0f, count = 0.0f;
        float held = 0.0f;
        float envIn = 0.0f, envOut = 0.0f;
        float highCut = 0.0f, lowCut = 0.0f; // one-pole states at the clock rate
        float dc = 0.0f;
        std::uint32_t random = 0;
    };

    void rebuild();
    void updateDelayTime() noexcept;
    float nextRandom(Channel& c) noexcept;

    float params[kNumParams] = {0.7f, 0.7f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float delaySeconds = 0.505f;
    Channel channels[2];
    float envCoefficient = 100.0f / 44100.0f;
    float c50 = 0.0f;
    float oscX = 0.0f, oscY = 1.0f, oscStep = 13.37f / 44100.0f;
    juce::dsp::StateVariableTPTFilter<float> antiAlias, reconstruction1, reconstruction2;
};
} // namespace Tarq::fx
