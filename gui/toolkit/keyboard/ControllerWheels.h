#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The modulation wheel beside the keyboard: a vertical-drag slider drawn as a wheel whose ridges move
// with the value; a right click sets 0.
class ModWheel : public juce::Slider
{
  public:
    ModWheel();
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    // Top of the 14-pixel thumb for the current value.
    float getThumbTop() const;

  protected:
    juce::Path ridges;
};

// The pitch-bend wheel: springs back to the centre when released.
class PitchBend : public ModWheel
{
  public:
    PitchBend();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
};
} // namespace Tarq
