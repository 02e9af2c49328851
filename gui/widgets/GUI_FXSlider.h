#pragma once

#include "gui/toolkit/controls/SliderEx.h"

// A thin horizontal value slider with a small triangular thumb (the multi-effect's gain and intensity).
class GUI_FXSlider : public Tarq::SliderEx
{
  public:
    explicit GUI_FXSlider(const juce::String& name);
    void paint(juce::Graphics&) override;
    // The part of the track shown in full colour: from zero (or the left end) to the value.
    juce::Range<float> getSpan();

    int colourId = 0;
};
