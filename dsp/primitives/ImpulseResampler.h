#pragma once

namespace juce
{
template <typename> class AudioBuffer;
}

namespace Tarq
{
// Offline resampling of an impulse response to another rate; each channel is converted on its own and
// the result is time-aligned with the source (the converter's delay removed).
// Returns false when the rates are not positive or the converter fails; the result is then empty.
bool resampleAudioBuffer(juce::AudioBuffer<float>& result, const juce::AudioBuffer<float>& source, double sourceRate,
                         double targetRate);
} // namespace Tarq
