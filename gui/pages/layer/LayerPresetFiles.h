#pragma once

#include "state/presets/ComponentPresetIO.h"
#include "state/records/LayerRecords.h"

#include <juce_core/juce_core.h>

namespace Tarq
{
class LayerPageHost;
}

// Envelope (".env") and step-LFO (".step") presets: the bare record, byte for byte, in "User presets".
namespace Tarq::LayerPresetFiles
{
// The message the editor shows when a file is refused ("{name}" is the file's name).
inline constexpr const char* kLoadErrorMessage = "fx_load_error";

juce::File envelopeFile(const juce::String& name);
juce::File stepFile(const juce::String& name);

// Written aside and renamed over the target; false when the write failed.
bool saveEnvelope(const juce::File& file, const MULTISTAGE_ENV_PRESET& record);
bool saveStep(const juce::File& file, const STEPSEQUENCER_PRESET& record);

// A file of any size but the record's, or one whose point or step count lies outside the record, is refused
// and leaves the record untouched. Loop indices and floats of an accepted file are brought into range.
ComponentPresetIO::LoadResult loadEnvelope(const juce::File& file, MULTISTAGE_ENV_PRESET& record);
ComponentPresetIO::LoadResult loadStep(const juce::File& file, STEPSEQUENCER_PRESET& record);

// A load from the preset list: a refused file shows the load error with its name and changes nothing.
bool loadEnvelopeOrTell(LayerPageHost& host, const juce::File& file, MULTISTAGE_ENV_PRESET& record);
bool loadStepOrTell(LayerPageHost& host, const juce::File& file, STEPSEQUENCER_PRESET& record);

// "0Default" reads "Default"; every other name as it stands.
juce::String displayName(const juce::String& name);
} // namespace Tarq::LayerPresetFiles
