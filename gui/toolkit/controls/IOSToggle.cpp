/*
 * Animates the knob position between 0 and 1 with a timer whenever the toggle state changes, and
 * takes the keyboard focus setting from the look-and-feel.
 */
#include "gui/toolkit/controls/IOSToggle.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
IOSToggle::IOSToggle(const juce::String& name) : juce::ToggleButton(name) {}

void IOSToggle::buttonStateChanged()
{
    juce::ToggleButton::buttonStateChanged();
    const float target = getToggleState() ? 1.0f : 0.0f;
    // Hovering and pressing also arrive here, and a knob already at its end needs no timer.
    if (knobPosition == target) return;
    if (isShowing()) startTimerHz(60);
    else
    {
        knobPosition = target;
        repaint();
    }
}

void IOSToggle::timerCallback()
{
    // The direction is read on each tick, so toggling during a glide turns the knob round. A full
    // glide takes five ticks, about 83 ms.
    knobPosition = juce::jlimit(0.0f, 1.0f, knobPosition + (getToggleState() ? 0.2f : -0.2f));
    // Five steps of 0.2 don't add up exactly in floats; snap the last one.
    if (knobPosition > 0.999f) knobPosition = 1.0f;
    if (knobPosition < 0.001f) knobPosition = 0.0f;
    if (knobPosition == 0.0f || knobPosition == 1.0f) stopTimer();
    repaint();
}

void IOSToggle::applyFocusPolicy()
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

void IOSToggle::parentHierarchyChanged()
{
    juce::ToggleButton::parentHierarchyChanged();
    applyFocusPolicy();
}

void IOSToggle::lookAndFeelChanged()
{
    juce::ToggleButton::lookAndFeelChanged();
    applyFocusPolicy();
}
} // namespace Tarq
