#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A 1-pixel line: straight for flat components (at most 3 pixels high), an "L" bracket with a rounded
// corner for taller ones.
class GUI_DecorativeLine : public juce::Component
{
  public:
    GUI_DecorativeLine(const juce::String& name, int colourId, float alpha);
    void paint(juce::Graphics&) override;
    juce::Path getLine() const;

    int colourId;
    float alpha;
};
