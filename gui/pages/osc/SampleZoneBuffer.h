#pragma once

#include "dsp/generators/SampleZone.h"
#include "state/records/OscillatorRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tarq
{
// The float copy of one zone that the sample viewer draws: one channel, two when the zone is stereo.
struct SampleZoneBuffer
{
    // Empty for a zone without data; a stereo flag without a second channel reads as mono.
    static juce::AudioBuffer<float> fromZone(const SampleZone& zone);
    // Shapes the copy as the slot colours what it plays: its drive, then a private post filter with its
    // asymmetry, fold and amplitude modulation, so the picture changes as those dials turn.
    static void shapeLikeSlot(juce::AudioBuffer<float>& buffer, const OSC_PRESET& slot);
};
} // namespace Tarq
