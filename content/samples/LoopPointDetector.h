#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>

namespace Tarq
{
// Finds a sustain loop in one zone's audio: cycles cut at upward zero crossings of channel 0 are paired with
// cycles of similar loudness, and the pair whose surroundings match best without reaching too late wins. The work
// is bounded: long noise-like audio, which crosses zero every few samples, is searched through an even share of
// its cycles and pairs.
// Returns (loop start, loop end) relative to the view; (-1, -1) for silence, (0, N) when no pair qualifies.
std::pair<i32, i32> findLoopPoints(const juce::AudioBuffer<float>& view, float attackFraction);
} // namespace Tarq
