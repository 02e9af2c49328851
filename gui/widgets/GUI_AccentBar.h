#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WidgetHost;

// A thin bar in the colour of one oscillator (style 0) or layer (style 1), its left corners rounded;
// other styles draw nothing.
class GUI_AccentBar : public juce::Component
{
  public:
    GUI_AccentBar(WidgetHost* editor, int style, int index);
    void paint(juce::Graphics&) override;
    void setLevel(float newLevel);

    WidgetHost* editor;
    int style;
    int index;
    float level = 0.0f;
};
