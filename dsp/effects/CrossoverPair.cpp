/*
 * Splits each channel into three bands by feeding the lower filter's high output to the upper
 * filter. The constructor prepares both for 44.1 kHz, so corners can be set before any other
 * prepare().
 */
#include "dsp/effects/CrossoverPair.h"

#include <algorithm>

namespace Tarq::fx
{
CrossoverPair::CrossoverPair()
{
    lower.setType(juce::dsp::LinkwitzRileyFilterType::lowpass);
    upper.setType(juce::dsp::LinkwitzRileyFilterType::lowpass);
    prepare(44100.0f, 1024);
}

void CrossoverPair::prepare(float sampleRate, std::uint32_t blockSize) noexcept
{
    rate = sampleRate;
    const juce::dsp::ProcessSpec spec{double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2};
    lower.prepare(spec);
    upper.prepare(spec);
    // rate already holds the new value here, so the stored corners are clamped again to its limit.
    setCorners(lowCorner, highCorner);
}

void CrossoverPair::reset() noexcept
{
    lower.reset();
    upper.reset();
}

void CrossoverPair::setCorners(float lowHz, float highHz) noexcept
{
    const float top = 0.45f * rate;
    lowCorner = std::clamp(lowHz, 1.0f, top);
    highCorner = std::clamp(highHz, 1.0f, top);
    lower.setCutoffFrequency(lowCorner);
    upper.setCutoffFrequency(highCorner);
}
} // namespace Tarq::fx
