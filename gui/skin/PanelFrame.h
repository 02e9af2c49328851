#pragma once

#include "gui/toolkit/drawing/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>

namespace Tarq
{
// The rounded panel frame: a header band and a body in their own fills, one thin outline around both.
void drawFrame(juce::Graphics& g, juce::Colour outline, juce::Colour headerFill, juce::Colour bodyFill,
               juce::Rectangle<float> area, float headerHeight, float cornerSize);
} // namespace Tarq
