#pragma once

#include <juce_dsp/juce_dsp.h>

namespace Tarq::fx
{
// Two fourth-order Linkwitz-Riley crossovers in series: low | mid | high for two channels.
class CrossoverPair
{
  public:
    CrossoverPair();

    // Not real-time safe (sizes the filter states); keeps the corners last set.
    void prepare(float sampleRate, std::uint32_t blockSize) noexcept;
    void reset() noexcept;
    // Corners in Hz, kept between 1 Hz and 0.45 x the rate.
    void setCorners(float lowHz, float highHz) noexcept;
    void split(int channel, float x, float& low, float& mid, float& high) noexcept
    {
        float rest;
        lower.processSample(channel, x, low, rest);
        upper.processSample(channel, rest, mid, high);
    }

  private:
    juce::dsp::LinkwitzRileyFilter<float> lower, upper;
    float rate = 44100.0f, lowCorner = 1.0f, highCorner = 1.0f;
};
} // namespace Tarq::fx
