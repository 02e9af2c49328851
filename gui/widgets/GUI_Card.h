#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GUI_Label;

// A filled rounded panel. The component property "gaps" (a list of x positions, from the layout) splits it
// into panels separated by 1-pixel slits; the card owns the labels it makes with addLabel.
class GUI_Card : public juce::Component
{
  public:
    GUI_Card(int colourId, float cornerSize, float alpha);
    GUI_Card(const juce::String& name, int colourId, float cornerSize, float alpha);
    ~GUI_Card() override;

    void paint(juce::Graphics&) override;
    GUI_Label* addLabel(const juce::String& text);
    void setRoundedCorners(int mask);

    juce::OwnedArray<juce::Component> children;
    int colourId;
    float cornerSize;
    float alpha;
    int cornerMask = 15;
};
