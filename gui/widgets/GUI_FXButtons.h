#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small text switch of an effect panel's header ("SYNC", "MIDI-TRIG", "STEREO" ...).
class GUI_FXHeader_ToggleButton : public juce::ToggleButton
{
  public:
    GUI_FXHeader_ToggleButton(const juce::String& name, const juce::String& text);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};

// The multi-effect's intensity switch, rounded only on its right.
class GUI_FXTool_BoostButton : public juce::ToggleButton
{
  public:
    GUI_FXTool_BoostButton(const juce::String& name, const juce::String& text);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
