#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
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
// Gives the layer the first slot no enabled layer plays when the edit runs, started as the default saw, then as
// `kind` when that is one of the eight. Returns the slot, or -1 (every slot in use, or a load on another thread
// holds the records: madeLater then hears of the slot once the load has made the edit, on the load's thread).
int addFreeSlot(OS& engine, int layer, int kind, std::function<void(int)> madeLater = {});
// Every slot whose sample name is `from` plays `to` instead (a user sample renamed, or deleted: the empty one).
// The slots are found as the edit runs, in the sound a load may have left meanwhile. True when the edit was made
// now and changed a slot.
bool replaceSampleName(OS& engine, const juce::String& from, const juce::String& to);
// The slot plays the sample before (direction < 0) or after its own in its folder, wrapping round; from the
// sample the slot plays when the edit runs. True when it stepped now (false for an empty folder, or when a load
// holds the records and makes the edit once it ends).
bool stepSample(OS& engine, int slot, int direction);
// The slot at its default settings, playing the default saw; unmade when a load installs another sound first
// (OS::stillShows).
void resetOscillator(OS& engine, int slot);
// An import's sample goes into the slot: a kind that plays sample zones (else the sample kind), or the wavetable
// kind for a wavetable, the variation mode (a negative one keeps the slot's) and the sample. These are edits
// (OS::applyEdit): a load that holds the records meanwhile makes them once it ends, on the slot it leaves.
// `replaced`, when given, is set to the name the slot played before, as the edit runs.
void putImportedSample(OS& engine, int slot, const juce::String& sampleName, int variationMode,
                       bool wavetable = false, std::shared_ptr<juce::String> replaced = {});
// A cancelled import: the slot plays `replaced` again (the name putImportedSample set), an edit that changes the
// slot only while it still plays `imported` when it runs; a sound a load put in meanwhile keeps its own.
void takeBackImportedSample(OS& engine, int slot, const juce::String& imported,
                            std::shared_ptr<const juce::String> replaced);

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
