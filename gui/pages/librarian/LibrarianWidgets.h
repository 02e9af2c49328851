#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The boxed number of presets found: "7", "1.2 k", "2.5 m".
class GUI_Count : public juce::Component
{
public:
    GUI_Count() { setName("count"); }
    void paint(juce::Graphics&) override;
    // Thousands and millions with one decimal, cut (not rounded) after rounding to two: 1999 is "2 k".
    static juce::String format(int count);

    int count = 0;
};

// The preview switch: a dot that lights while previews are on, and its caption.
class PreviewEnable : public juce::Button
{
public:
    PreviewEnable() : juce::Button("preview enable") { setButtonText("Preview"); }
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
