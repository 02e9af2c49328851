/*
 * Checks the texts and icon names that the oscillator helpers derive from a preset slot. A table
 * of slots, kinds and sample names is written into one preset record, and the display name and
 * button text are read back. A second loop asks for the short name and icon of each kind number by
 * itself, including one past the last known kind.
 */
#include "engine/OscillatorHelpers.h"
#include "state/records/PresetDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Tarq::OscillatorHelpers;

namespace
{
// A bullet between two hair spaces, which the helpers put between slot number and text.
const juce::String sep = juce::String::fromUTF8("\u200A\u2022\u200A");
}

TEST(OscillatorLabels, SlotsAreLabelledByKindAndWhatTheyPlay)
{
    auto preset = std::make_unique<OS_PRESET>();
    initPresetRecord(*preset, true);
    struct Case
    {
        int slot;
        Tarq::u8 kind;
        const char* name;
        juce::String display, button;
    };
    // Slots count from 0 but labels from 1. A name with nothing after the slash falls back to the
    // kind's short name. For wavetables the text after "&" is shown, so "xPad & Bell" gives "
    // Bell" with its space.
    const Case cases[] = {
        {0, kOscVirtualAnalog, "OSC/BASIC_SAW", "1" + sep + "Saw", "1" + sep + "OSC"},
        {1, kOscVirtualAnalog, "OSC/MORPH_TRISAW", "2" + sep + "Triangle -> Saw", "2" + sep + "OSC"},
        {2, kOscVirtualAnalog, "OSC/SOMETHING", "", "3" + sep + "OSC"},
        {0, kOscSample, "ROM5/", "1" + sep + "SMP", "1" + sep + "SMP"},
        {4, kOscSample, "Factory/Grand Piano", "5" + sep + "Grand Piano", "5" + sep + "SMP"},
        {5, kOscWavetable, "Rom4WT/&Glass", "6" + sep + "Glass", "6" + sep + "WT"},
        {5, kOscWavetable, "Rom4WT/xPad & Bell", "6" + sep + " Bell", "6" + sep + "WT"},
        {6, kOscFM, "FM/", "7" + sep + "FM", "7" + sep + "FM"},
        {7, kOscGrain, "no slash", "8" + sep + "GRN", "8" + sep + "GRN"},
        {8, 9, "OSC/BASIC_SAW", "", "9" + sep},
    };
    for (const auto& c : cases)
    {
        preset->osc[c.slot].type = c.kind;
        // Slots 0 and 5 come up more than once, so the whole field is zeroed to leave no tail of a
        // longer earlier name.
        std::memset(preset->oscNames[c.slot].name, 0, sizeof(preset->oscNames[c.slot].name));
        std::strcpy(preset->oscNames[c.slot].name, c.name);
        EXPECT_EQ(getOscillatorDisplayName(*preset, c.slot), c.display) << c.name;
        EXPECT_EQ(getOscillatorButtonText(*preset, c.slot), c.button) << c.name;
    }
    // Both lists are indexed by the kind number; 8 is no known kind and gives empty texts.
    const char* shorts[] = {"OSC", "SMP", "TS", "WT", "RET", "CLD", "FM", "GRN", ""};
    const char* icons[] = {"va", "sample", "ts", "wavetable", "retro", "cloud", "fm", "grain", ""};
    for (int kind = 0; kind <= 8; ++kind)
    {
        OSC_PRESET osc{};
        osc.type = Tarq::u8(kind);
        EXPECT_EQ(getOscillatorTypeShortName(osc), shorts[kind]);
        EXPECT_EQ(getOscillatorTypeIconName(osc), icons[kind]);
    }
}
