#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace Tarq
{
using ColourIdMap = std::unordered_map<juce::String, int>;

// The colour names a skin may use, each with the JUCE colour id widgets look up.
ColourIdMap createColourIdMap();
// "windowBackground" -> "window-background"; empty for names with ':' or without capitals.
juce::String toKebabColourName(const juce::String& name);
// The rows of createColourIdMap, each also under its kebab name.
ColourIdMap createColourIdTable();
// The colour id of a skin colour name, from one table built on first use; -1 for a name no skin knows.
int findSkinColourId(const juce::String& name);
// The skin colour of that name as the component sees it (through its parents and look-and-feel).
juce::Colour findSkinColour(const juce::Component& component, const juce::String& name,
                            juce::Colour fallback = juce::Colours::grey);
} // namespace Tarq
