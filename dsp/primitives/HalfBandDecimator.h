#pragma once

#include <functional>

namespace juce
{
template <typename> class AudioBuffer;
}

namespace Tarq
{
// Halves the rate of audio `octaves` times over (1 for 384 to 192 kHz, 2 for 768 to 192 kHz) through a linear-phase
// half-band filter: flat within 0.0001 dB to 90 % of the new Nyquist frequency, at least 105 dB down from 55 % of
// the old rate's Nyquist frequency on, so what folds back stays above the passband and 105 dB down. The result is
// time-aligned with the source (frame n of it is frame 2^octaves n of the source) and as long as the source's
// frames divided by 2^octaves, rounded down; samples before and after the source count as silence. A few
// multiplications a frame: a minute of stereo 384 kHz takes a small part of a second. False, with the result
// empty, when shouldStop says so (asked every few hundred thousand frames).
bool halveRate(juce::AudioBuffer<float>& result, const juce::AudioBuffer<float>& source, int octaves,
               const std::function<bool()>& shouldStop = {});
} // namespace Tarq
