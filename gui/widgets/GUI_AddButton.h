#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small "+" of the layer and oscillator headers.
class GUI_AddButton : public juce::Button
{
  public:
    GUI_AddButton();
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
