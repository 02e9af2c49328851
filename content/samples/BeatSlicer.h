#pragma once

#include "content/samples/NoteSlicer.h"

#include <functional>
#include <vector>

namespace Tarq
{
// Channel views handed to an onset analyser: data and sample count per channel.
using OnsetChannels = std::vector<std::pair<const float*, int>>;
// Analyses the channels at a rate and returns the onsets at a sensitivity (0..1) as ascending sample indices.
using OnsetFinder = std::function<std::vector<u32>(const OnsetChannels&, int rate, float sensitivity)>;

// Cuts a rhythmic recording at its onsets: one slice from each onset to the next, the last running to the
// end; audio before the first onset belongs to no slice. Without onsets the whole view is one slice.
std::vector<SampleSlice> sliceByBeats(const juce::AudioBuffer<float>& view, int sampleRate, float sensitivity,
                                      const OnsetFinder& findOnsets);

// The slices that a list of ascending onsets gives in n samples.
std::vector<SampleSlice> slicesFromOnsets(const std::vector<u32>& onsets, u32 n);
} // namespace Tarq
