#pragma once

#include "dsp/generators/SampleZone.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tarq
{
// The float copy of one zone that the sample viewer draws: one channel, two when the zone is stereo.
struct SampleZoneBuffer
{
    // Empty for a zone without data; a stereo flag without a second channel reads as mono.
    static juce::AudioBuffer<float> fromZone(const SampleZone& zone);
};
} // namespace Tarq
