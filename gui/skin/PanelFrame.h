#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tarq
{
// Fills the area with the corners named by the mask (1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left)
// rounded, then strokes its outline. Transparent fills or outlines (or a thickness below 0.01) are skipped.
void fillRoundedRectangle(juce::Graphics& g, juce::Colour fill, int cornerMask, juce::Colour outline,
                          juce::Rectangle<float> area, float cornerSize, float thickness);
// The rounded panel frame: a header band and a body in their own fills, one thin outline around both.
void drawFrame(juce::Graphics& g, juce::Colour outline, juce::Colour headerFill, juce::Colour bodyFill,
               juce::Rectangle<float> area, float headerHeight, float cornerSize);
} // namespace Tarq
