#pragma once

#include "gui/toolkit/controls/GUI_NumberSlider.h"

// The number field of the oscillator's key and velocity ranges: the toolkit's field without arrows, drawn flat,
// brighter under the mouse and grey while disabled.
class GUI_KeyZoneNumberSlider : public Tarq::GUI_NumberSlider
{
  public:
    GUI_KeyZoneNumberSlider();
    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }

    // The fill the field draws with now.
    juce::Colour getFillColour() const;
};
