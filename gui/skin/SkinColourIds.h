#pragma once

#include <juce_core/juce_core.h>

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
} // namespace Tarq
