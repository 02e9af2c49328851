#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat toolbar button: a background rounded on the chosen corners (9 left of a pair, 6 right, 15 alone),
// a text and an optional 10 x 10 icon; narrow buttons show only the icon.
class GUI_ToolbarButton : public juce::Button
{
  public:
    GUI_ToolbarButton(const juce::String& name, const juce::String& iconName, int cornerMask);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    juce::Colour getStateColour(int colourId, int disabledColourId, bool highlighted);

    int colourId = 0x2000010; // 0: no background
    juce::String iconName;
    int cornerMask;
};
