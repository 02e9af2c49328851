#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <vector>

namespace Tarq
{
// Prepares a recording of equal-length single cycles for a wavetable: one channel, the wanted number of
// cycles (new ones blended from their neighbours in the frequency domain), normalised, edges smoothed.
struct WavetableCycleJob
{
    const juce::AudioBuffer<float>* source = nullptr;
    i32 cycleLength = 0;
    i32 inputCycles = 0;
    i32 outputCycles = 0;
    u8 stereoToMono = 0;  // 0 left, 1 right, 2 mix
    u8 smoothing = 0;     // 0 none, 1 zero, 2 bend
    u8 normalization = 0; // 0 none, 1 global, 2 single cycle
    juce::AudioBuffer<float> output;
};

struct SAMPLE_PRESET;
struct WAVETABLE_PRESET;

// Sets the job up for a wavetable sample's zone: cycle length and counts from the settings, or from the zone's
// loop (its last cycle) where they are unset. False when the zone holds no cycle, or when the settings ask for
// more cycles than the import dialog offers and the zone holds.
bool setUpWavetableJob(WavetableCycleJob& job, const juce::AudioBuffer<float>& source, const SAMPLE_PRESET& zone,
                       const WAVETABLE_PRESET& settings);

void processWavetableCycles(WavetableCycleJob& job);

// One cycle between a (fraction 0) and b (fraction 1), mixed spectrum by spectrum.
void blendCycles(float fraction, const float* a, int lengthA, const float* b, int lengthB, float* destination,
                 int lengthDestination);

// The exact discrete Fourier transform of any length and its inverse, in place.
void fft(std::vector<std::complex<float>>& values);
void ifft(std::vector<std::complex<float>>& values);
} // namespace Tarq
