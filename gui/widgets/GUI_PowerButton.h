#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An on/off button drawn as a power symbol, optionally with its text beside it; an inverted one lights
// while off.
class GUI_PowerButton : public juce::Button
{
  public:
    GUI_PowerButton(const juce::String& name, bool inverted, bool withLabel);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    bool inverted;
    bool withLabel;
};
