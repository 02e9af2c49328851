#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class OS;

// Why a loaded sound cannot play: the engine stays silent while any of these is there.
namespace Tarq::LoadProblems
{
// An oscillator slot whose sample or wavetable could not be loaded.
struct Slot
{
    int oscillator = 0;      // 0-63
    int status = 0;          // the slot's load status
    juce::String sampleName; // as the preset names it ("User Samples/Kick")
    juce::File file;         // where it was looked for; empty when no folder could hold it
};

// What the slot plays as the preset names it, "Pack/Sample": a wavetable slot's runtime name is its
// generator's ("WAVE"), so the preset's is taken there.
juce::String samplePath(const OS& engine, int oscillator);

// The failed slots in slot order.
std::vector<Slot> findSlots(const OS& engine);

// One line a user can act on: "oscillator 2: file missing: "Rom4WT/&Basic Shapes" (no library folder is set)".
juce::String describe(const Slot& slot);

// The preset-level flags of the last load ("out of memory", "corrupted", "2.0 bank", "2.0 preset", "newer
// format"): the state itself was refused.
juce::StringArray describeStateFlags(const OS& engine);
} // namespace Tarq::LoadProblems
