#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small toggle showing a full ring when on (bipolar) and a half ring when off (unipolar).
class GUI_BipolarButton : public juce::Button
{
  public:
    explicit GUI_BipolarButton(const juce::String& name);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
