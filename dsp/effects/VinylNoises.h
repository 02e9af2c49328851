#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Tarq::fx::VinylNoises
{
// The vinylizer's surface noises made by our own code, for installations without the recorded ones: by asset
// name ("Vinylizer/" + noise + "L.s8x" or "R.s8x"), a seamless loop of signed 8-bit samples at 44,100 Hz,
// the same on every run. Made on first use and kept for the life of the process (the vinylizer keeps only
// pointers); null for any other name.
const std::vector<std::int8_t>* find(const juce::String& assetName);
} // namespace Tarq::fx::VinylNoises
