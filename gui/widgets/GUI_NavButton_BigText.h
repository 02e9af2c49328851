#pragma once

#include "gui/widgets/GUI_DragSelectButton.h"

// A navigation button that shows its text only.
class GUI_NavButton_BigText : public GUI_DragSelectButton
{
  public:
    explicit GUI_NavButton_BigText(const juce::String& name);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
