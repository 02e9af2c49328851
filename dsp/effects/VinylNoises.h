#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Tarq::fx::VinylNoises
{
constexpr int kNumNoises = 12;
// The vinylizer's surface noises made by our own code, for installations without the recorded ones: by asset
// name ("Vinylizer/" + noise + "L.s8x" or "R.s8x"), a seamless loop of signed 8-bit samples at 44,100 Hz,
// the same on every run. Made all at once by make, which the engine calls when a chain first needs them (never
// the audio thread: it takes a while), and kept for the life of the process (the vinylizer keeps only pointers).
void make();
// The made loop of an asset name: null for any other name, and before make. Takes no lock and allocates nothing.
const std::vector<std::int8_t>* find(const juce::String& assetName) noexcept;
// The asset name of noise 0..11 (the vinylizer's index order) and channel.
juce::String assetName(int noise, bool right);
} // namespace Tarq::fx::VinylNoises
