/*
 * Supplies what oscillator views share: kind icons, the waveform menu and operator colours. The
 * icon lookup by preset only finds the icon name and hands over to the lookup by name, which does
 * the drawing work for both.
 */
#include "gui/widgets/OscillatorMenus.h"

#include "gui/skin/SkinColourIds.h"

#include "engine/OscillatorHelpers.h"
#include "state/records/PresetRecords.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <map>

const juce::Path& getOscillatorTypeIconPath(const OS_PRESET& preset, int slot, int placement, juce::Rectangle<float> area,
                                            float inset)
{
    // A slot out of range is clamped, so it shows the first or last oscillator's icon instead of
    // reading past the array.
    return getOscillatorTypeIconPath(
        Tarq::OscillatorHelpers::getOscillatorTypeIconName(preset.osc[juce::jlimit(0, Tarq::kNumOscillators - 1, slot)]),
        placement, area, inset);
}

const juce::Path& getOscillatorTypeIconPath(const juce::String& icon, int placement, juce::Rectangle<float> area,
                                            float inset)
{
    // A reference is returned, so the empty path must be static to outlive the call.
    static const juce::Path none;
    return icon.isEmpty() ? none : Tarq::getSvgIconPath("osc/" + icon, placement, area, inset);
}

void buildVirtualAnalogShapeMenu(Tarq::GUI_DropdownMenu& menu)
{
    std::map<juce::String, juce::String> slotNames;
    // Keys are lower-cased here and at the lookup, so menu labels and display names may differ in
    // case but not otherwise.
    for (const auto& shape : Tarq::OscillatorHelpers::getVirtualAnalogShapes())
        slotNames[juce::String(shape.displayName).toLowerCase()] = "OSC/" + juce::String(shape.name);
    struct Section
    {
        const char* heading;
        // Unused places are null, as in "Noise" with its two items, and the loop skips them.
        const char* items[4];
    };
    static const Section sections[] = {{"Basic", {"Sine", "Saw", "Square", "Triangle"}},
                                       {"Morph", {"Pulse", "Saw -> Square", "Triangle -> Saw", "Polygonal"}},
                                       {"Noise", {"White Noise", "Pitched Noise"}}};
    int id = 1;
    for (const auto& section : sections)
    {
        menu.addSectionHeading(section.heading);
        for (const char* item : section.items)
        {
            if (item == nullptr) continue;
            // Ids run on across the sections, and null places use none: "Sine" is 1, "Pulse" 5 and
            // "Pitched Noise" 10. Inserting an item shifts the ids after it.
            menu.addItem(item, id++);
            menu.addTextMapping(item, slotNames[juce::String(item).toLowerCase()]);
        }
    }
}

juce::Colour getFMOperatorColour(const juce::Component& component, int op)
{
    static constexpr const char* names[] = {"red", "orange", "yellow", "neonYellow"};
    // The check must come before the array access, as there are only four names.
    if (op < 0 || op > 3) return {};
    return Tarq::findSkinColour(component, names[op]);
}
