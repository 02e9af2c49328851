#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The busy indicator: an arc circling a ring, or a filling bar when the area is at least twice as wide
// as high; it animates from the clock while it is visible.
class Spinner : public juce::Component, private juce::Timer
{
  public:
    enum ColourIds
    {
        foregroundColourId = 0x3005400,
        backgroundColourId = 0x3005401
    };

    Spinner();
    ~Spinner() override { stopTimer(); }

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    bool isAnimating() const { return isTimerRunning(); }

    // Start and end of the arc in degrees for a phase angle a (0 … 360).
    static juce::Range<float> arcFor(float a);

    float thickness = 10.0f;

  private:
    void timerCallback() override { repaint(); }
};
} // namespace Tarq
