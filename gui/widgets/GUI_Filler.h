#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A filled area whose corner radius comes from a corner role of the look-and-feel (0 = square).
class GUI_Filler : public juce::Component
{
  public:
    GUI_Filler(const juce::String& name, int colourId, int cornerSizeIndex, int cornerMask, float alpha);
    void paint(juce::Graphics&) override;
    void parentHierarchyChanged() override { updateOpaque(); }
    void lookAndFeelChanged() override { updateOpaque(); }
    void colourChanged() override { updateOpaque(); }
    void setFillAlpha(float newAlpha);
    void updateOpaque();

    int colourId;
    float alpha;
    int cornerSizeIndex;
    int cornerMask;
};
