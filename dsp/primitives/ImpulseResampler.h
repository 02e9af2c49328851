#pragma once

#include <functional>

namespace juce
{
template <typename> class AudioBuffer;
}

namespace Tarq
{
// How closely the converter keeps the band: impulses, which are short, take the best; whole sources, decoded
// each time a sample loads, the medium (still far below what a 16-bit sample holds), which halves a rate by
// whole octaves through half-band steps (halveRate).
enum class ResampleQuality
{
    best,
    medium
};

// Offline resampling of audio to another rate; each channel is converted on its own and the result is
// time-aligned with the source (the converter's delay removed). Any ratio of positive rates is taken: the
// converter's own limit of 256 either way is passed in steps. Returns false when the rates are not positive
// and finite, the converter fails or shouldStop says so (checked between pieces); the result is then empty.
bool resampleAudioBuffer(juce::AudioBuffer<float>& result, const juce::AudioBuffer<float>& source, double sourceRate,
                         double targetRate, ResampleQuality quality = ResampleQuality::best,
                         const std::function<bool()>& shouldStop = {});
} // namespace Tarq
