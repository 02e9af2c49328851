#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tarq
{
// Fills a rectangle whose corners named by the mask (1 top-left, 2 top-right, 4 bottom-right,
// 8 bottom-left) are rounded, then draws its outline with the same mask.
void fillRoundedRectangle(juce::Graphics& g, juce::Colour fill, int cornerMask, juce::Colour outline,
                          juce::Rectangle<float> area, float cornerSize, float outlineThickness);
} // namespace Tarq
