#pragma once

#include "gui/toolkit/drawing/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The rounded panel frame: a header band and a body in their own fills, one thin outline around both.
void drawFrame(juce::Graphics& g, juce::Colour outline, juce::Colour headerFill, juce::Colour bodyFill,
               juce::Rectangle<float> area, float headerHeight, float cornerSize);

// A popup panel in its component (the browsers, the modulation popup): the panel is the bounds less a 20-pixel
// margin that holds its soft shadow; the frame has a 25-pixel title band with `title` in it (`titleHeight` high).
void drawPopupPanel(juce::Component& popup, juce::Graphics& g, const juce::String& title, float shadowCorner,
                    int titleHeight = 25);
} // namespace Tarq
