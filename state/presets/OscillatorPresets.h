#pragma once

#include "state/presets/ComponentPresetIO.h"
#include "state/records/PresetRecords.h"

// Single-oscillator presets: "ORVEL5.0 OSC____" and, for an FM oscillator, its FM settings.
namespace Tarq::OscillatorPresets
{
using ComponentPresetIO::LoadResult;

constexpr const char* kHeader = "ORVEL5.0 OSC____";

// "OSC", "SMP", "TS", "WT", "RET", "CLD", "FM", "GRN" by type; lower-cased it is the file extension.
juce::String typePrefix(int type);
// The extensions of every type's presets as a file list's pattern text ("*.osc;*.smp;...").
juce::String filePatterns();
juce::MemoryBlock encode(OS_PRESET& preset, int slot);
bool write(OS_PRESET& preset, int slot, const juce::File& file);
LoadResult decode(OS_PRESET& preset, int slot, const juce::MemoryBlock& data);
} // namespace Tarq::OscillatorPresets
