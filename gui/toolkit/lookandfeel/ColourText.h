#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <unordered_map>

namespace Tarq
{
using ColourPalette = std::unordered_map<juce::String, juce::Colour>;

// A skin's colour text: "#rgb[a]", "#rrggbb[aa]", rgb/rgba/hsl/hsv/hsb functions, a named colour or a
// "--name" palette reference. A text that can't be read is logged as an error and gives no colour.
std::optional<juce::Colour> parseCssColour(const juce::String& text, const ColourPalette* palette);
// The named colour of a lower-case name; "inherit" gives none without a message.
std::optional<juce::Colour> findCssColourByName(const juce::String& name);
} // namespace Tarq
