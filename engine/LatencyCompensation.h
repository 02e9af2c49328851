#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class OS;

// Lines the 17 effect chains up against each other, delays the layers that go straight to the main chain by
// the same amount, and tells the host the total.
namespace Tarq::LatencyCompensation
{
constexpr int kChains = 17;
// 1100 and 2200 samples at 44,100 Hz.
constexpr float kFixed = 0.024943311f;
constexpr float kFixedTotal = 0.049886622f;

struct Plan
{
    std::array<float, kChains> compensation{};
    int directSamples = 0;
    float total = 0.0f;
    bool setsDelays = true;
};

// Mode 0 off, 1 automatic, 2 fixed; other values set no delay and report 0. A bypassed chain still counts
// with its latency, so bypassing or re-enabling one never changes the total.
Plan compute(const std::array<float, kChains>& latency, const std::array<bool, kChains>& bypassed, int mode,
             double sampleRate);

// Applies the plan to the engine and reports the total to the processor when it changed (or when forced,
// which the prepare step does).
void update(OS& engine, juce::AudioProcessor& processor, bool force);
// The two halves of `update`: the delays (changed within the engine lock, with the thread's open batch if any),
// and the report to the host (never within the lock).
void setDelays(OS& engine, bool force = false);
void report(OS& engine, juce::AudioProcessor& processor, bool force);
} // namespace Tarq::LatencyCompensation
