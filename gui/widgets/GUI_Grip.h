#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dotted handle by which a list row is dragged. It takes no mouse events: a press on it reaches the row
// beneath, which starts the drag.
class GUI_Grip : public juce::Component
{
  public:
    GUI_Grip();
    void paint(juce::Graphics&) override;
};

// A clickable area that draws nothing: it widens the target of a small button next to it.
class GUI_InvisibleButton : public juce::Button
{
  public:
    explicit GUI_InvisibleButton(const juce::String& name) : juce::Button(name) {}
    void paintButton(juce::Graphics&, bool, bool) override {}
};
