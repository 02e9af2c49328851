#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A toggle drawn as a sliding switch whose knob glides between its ends.
class IOSToggle : public juce::ToggleButton, private juce::Timer
{
  public:
    explicit IOSToggle(const juce::String& buttonName);
    ~IOSToggle() override { stopTimer(); }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void buttonStateChanged() override;
    void timerCallback() override;
    bool isGliding() const { return isTimerRunning(); }

    float knobPosition = 0.0f;

  private:
    void applyFocusPolicy();
};
} // namespace Tarq
