#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class OS;

// Oscillator-slot helpers of the editing pages that need no widgets.
namespace Tarq::OscillatorHelpers
{
// The record a released slot gets; its name becomes "OSC/".
void setReleasedSlotRecord(OS_PRESET& preset, int slot) noexcept;
// Every slot no enabled layer uses gets the released record and loses its sample data.
void removeUnusedOscillators(OS& engine);
// Gives the slot another generator kind and loads what it then plays: a plain sample name stays between the
// sample-playing kinds; a waveform or wavetable name becomes the kind's starting point (a favourite pack, else
// the factory one).
void setOscillatorKind(OS& engine, int slot, int kind);
// The slot at its default settings, playing the default saw.
void resetOscillator(OS& engine, int slot);
// How the slot picks among a sample's variations (its record's variation byte).
void setVariationMode(OS& engine, int slot, int mode);
// An import's sample goes into the slot: a kind that plays sample zones (else the sample kind), the variation
// mode (a negative one keeps the slot's) and the sample. These are edits (OS::applyEdit): a load that holds the
// records meanwhile makes them once it ends, on the slot it leaves.
void putImportedSample(OS& engine, int slot, const juce::String& sampleName, int variationMode);

// Where the FM page draws an operator, in grid cells, and which entries it feeds ("A" entry 3 ... "D" entry 0).
struct FMOperatorPlacement
{
    float x = 0.0f, y = 0.0f;
    char feeds[4] = {};
};
// The four placements of algorithm 0..10; empty for any other value.
std::vector<FMOperatorPlacement> getFMAlgorithmLayout(int algorithm);

// Labels of a slot, the same on every page: the kind's short name ("OSC", "SMP" ... "GRN") and icon name
// ("va", "sample" ...), both empty for a kind above 7.
juce::String getOscillatorTypeShortName(const OSC_PRESET& osc);
juce::String getOscillatorTypeIconName(const OSC_PRESET& osc);
// The slot's number, the separator and the kind's short name.
juce::String getOscillatorButtonText(const OS_PRESET& preset, int slot);
// The slot's number and what it plays: the waveform, "FM" or the sample's name; empty when unknown.
juce::String getOscillatorDisplayName(const OS_PRESET& preset, int slot);

// The virtual-analog waveforms: name after "OSC/", display name and menu section.
struct VirtualAnalogShape
{
    const char* name;
    const char* displayName;
    const char* section;
};
const std::array<VirtualAnalogShape, 10>& getVirtualAnalogShapes();
} // namespace Tarq::OscillatorHelpers
