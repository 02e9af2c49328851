#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class OS;

namespace Tarq
{
// The "midi learn" popup of a widget that stands for one controller slot of the MIDI-learn record.
namespace MidiLearn
{
enum class Action
{
    none,
    startLearning,
    remove,
    reset
};

struct Item
{
    juce::String text;
    bool enabled;
    Action action;
};

// The items after the "midi learn" header, for a slot holding `current` whose factory controller is
// `factory` (130 = none on both).
std::vector<Item> buildItems(bool hasEngine, int current, int factory, bool learnEnabled);
// Runs one item's action on the slot.
void perform(OS& engine, std::uint8_t* slot, Action action, juce::Component* widget);
// Builds and shows the menu asynchronously; the widget lies inside the plug-in editor.
void showMidiLearnMenu(juce::Component& widget, OS* engine, std::uint8_t* slot);
} // namespace MidiLearn
} // namespace Tarq
