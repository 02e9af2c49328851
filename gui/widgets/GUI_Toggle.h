#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text toggle drawn as a rounded chip, lit in the tint colour while on.
class GUI_Toggle : public juce::ToggleButton
{
  public:
    GUI_Toggle(const juce::String& name, int fontRole);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    void enablementChanged() override;

    int fontRole;
};
