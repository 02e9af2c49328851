#pragma once

#include "gui/toolkit/controls/IOSToggle.h"

// A sliding switch with a label: large (34 x 17, switch right of its label) or small (20 x 10, switch left).
class GUI_iOSToggle : public Tarq::IOSToggle
{
  public:
    GUI_iOSToggle(const juce::String& name, bool largeLayout, float fontHeight);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    // The switch and the label's area for the current size.
    std::pair<juce::Rectangle<float>, juce::Rectangle<float>> getLayout() const;

    bool largeLayout;
    float fontHeight;
};
