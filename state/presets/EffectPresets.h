#pragma once

#include "state/presets/ComponentPresetIO.h"
#include "state/records/EffectRecords.h"

// Effect presets (".ovf": one effect of an FX group) and effect-rack presets (".ovp": the whole group).
namespace Tarq::EffectPresets
{
using ComponentPresetIO::LoadResult;

constexpr const char* kEffectHeader = "ORVEL5.0 FXPrese";
constexpr const char* kRackHeader = "ORVEL5.0 FXRackP";

// The effect's chunks under their slot-free names ("PRESET_FX", "OUTPUT_EQ"); an insert stores the type
// blocks whose code the file name starts with.
juce::MemoryBlock encodeEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::String& fileName);
bool saveEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::File& file);
// Reads into the group's record of the effect (an insert or EQ band under its own index). A file whose
// stream is damaged, or that holds nothing for this effect, is refused and changes nothing.
LoadResult decodeEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::String& fileName,
                              const juce::MemoryBlock& data);

juce::MemoryBlock encodeRackPreset(FX_GROUP_PRESET& group);
bool writeRackPreset(FX_GROUP_PRESET& group, const juce::File& file);
// The group is reset to factory values and read only when the file's stream is sound; otherwise it stays
// as it was.
LoadResult decodeRackPreset(FX_GROUP_PRESET& group, const juce::String& fileName, const juce::MemoryBlock& data);

// The name field of the impulse record as text.
juce::String impulseName(const IMPULSE_PRESET& impulse);
// Fix-ups of files older than 5.0 (version codes 20, 23, 40, 50) for one effect of the group.
void convertEffectPresetVersion(int versionCode, int fxId, FX_GROUP_PRESET& group);
// The factory group a rack is read over; the hex EQ is kept.
void resetFxGroupForRack(FX_GROUP_PRESET& group);
} // namespace Tarq::EffectPresets
