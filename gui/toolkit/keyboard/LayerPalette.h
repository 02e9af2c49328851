#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Tarq
{
// The 18 layer and zone colours: layers 0 to 7, again for 8 to 15, then two for "no layer".
const std::array<juce::Colour, 18>& layerPalette();
// A layer's colour from the low three bits of its colour-index byte.
inline juce::Colour layerColourForIndexByte(juce::uint8 b) { return layerPalette()[size_t(b & 7)]; }
} // namespace Tarq
