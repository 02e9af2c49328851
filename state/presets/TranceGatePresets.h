#pragma once

#include "state/presets/ComponentPresetIO.h"
#include "state/records/EffectRecords.h"

// Trance-gate presets (".ovt"): the TG_PRESET record of one FX group (16 is the main chain).
namespace Tarq::TranceGatePresets
{
using ComponentPresetIO::LoadResult;

constexpr const char* kHeader = "ORVEL2.3 TGPrese";

// "PRESET_TG" for the main chain, "FXG%X_TG" for group 0..15.
juce::String chunkNameFor(int group);
juce::MemoryBlock encode(TG_PRESET& gate, int group);
bool write(TG_PRESET& gate, int group, const juce::File& file);
// The current form, the bare 16-byte record of the oldest generation, or a refusal; a refusal leaves the
// record unchanged. The record takes the file's name.
LoadResult decode(TG_PRESET& gate, int group, const juce::String& fileName, const juce::MemoryBlock& data);
} // namespace Tarq::TranceGatePresets
