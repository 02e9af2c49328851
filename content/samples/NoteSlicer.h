#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace Tarq
{
using SampleSlice = std::pair<u32, u32>; // start, end (exclusive)

// Cuts a recording of separate notes into one slice per note: a note starts at the first clearly audible
// sample after a pause and ends where the smoothed spectral level has decayed below a threshold; both
// points sit on upward zero crossings of channel 0. Sensitivities run from 0 to 1.
std::vector<SampleSlice> sliceByNotes(const juce::AudioBuffer<float>& view, int sampleRate,
                                      const std::function<bool(float)>& progress, float startSensitivity,
                                      float endSensitivity);

std::vector<float> makeGaussianKernel(int taps, float sigma);
std::vector<float> gaussianSmooth(const std::vector<float>& curve, int taps, float sigma);
} // namespace Tarq
