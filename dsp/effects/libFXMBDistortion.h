#pragma once

#include "dsp/effects/CFXBase.h"

#include <juce_dsp/juce_dsp.h>

namespace libFX
{
// Three-band soft clipper with per-band drive, gain, solo and mute, mixed against the unshaped band sum.
class libFXMBDistortion : public CFXBase
{
  public:
    enum Param
    {
        kMix,
        kLowCrossover,
        kHighCrossover,
        kSoloLow,
        kMuteLow = 6,
        kDriveLow = 9,
        kGainLow = 12,
        kNumParams = 15
    };

    struct Shaper
    {
        float k = 0, A = 1.0f, B = 0, C = 0;
        void setDrive(float p) noexcept;
        float operator()(float x) const noexcept
        {
            const float m = std::fabs(x);
            return A * B * x * (k + m) / (x * x + 1.0f + (k - 1.0f) * m) + C * x;
        }
    };

    libFXMBDistortion();

    void process(float** inputs, float** outputs, int numSamples) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    void reset() noexcept override;

    float mix = 1.0f, mixTarget = 0;
    float lowCrossover = 0, lowCrossoverTarget = 0, highCrossover = 0, highCrossoverTarget = 0;
    bool solo[3] = {}, mute[3] = {};
    float drive[3] = {};
    float gain[3] = {}, gainTarget[3] = {};
    float enable[3] = {};
    Shaper shapers[3];

  private:
    void setSolo(int band, bool on) noexcept;
    void setMute(int band, bool on) noexcept;
    void clearTripleSolo() noexcept;
    void applyCorner(juce::dsp::LinkwitzRileyFilter<float>& f, float hz) noexcept;

    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit;
    // The low band passes the upper crossover's all-pass, so that the three bands sum to an all-pass.
    juce::dsp::LinkwitzRileyFilter<float> lowAlign;
    // The rate the filters were prepared for; the base rate field is left as it was.
    float sampleRateForFilters = 44100.0f;
};
} // namespace libFX
