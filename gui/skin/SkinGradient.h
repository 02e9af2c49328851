#pragma once

#include "gui/toolkit/lookandfeel/ColourText.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace Tarq
{
// A CSS-like "linear-gradient(...)" or "radial-gradient(...)" text (trimmed, lower-case) as a gradient
// that does not know its rectangle yet. Linear: point1.x holds the direction in degrees clockwise
// from +x (y down). Radial: point1 is the centre and point2 the farthest unit-square corner, both as
// fractions of the area. Texts that can't be read are logged and give nothing.
std::optional<juce::ColourGradient> parseGradient(const juce::String& text, const ColourPalette* palette);
// Lays a normalised gradient onto a rectangle.
juce::ColourGradient placeGradient(const juce::ColourGradient& normalised, juce::Rectangle<float> area);
} // namespace Tarq
