#pragma once

#include "gui/widgets/GUI_DragSelectButton.h"

// The header's page button: an SVG icon with a short label under it.
class GUI_NavButton_Main : public GUI_DragSelectButton
{
  public:
    GUI_NavButton_Main(const juce::String& name, const juce::String& iconName, const juce::String& label);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    juce::String iconName; // asset "svg/" + iconName + ".svg"
    juce::String label;    // may be empty
};
