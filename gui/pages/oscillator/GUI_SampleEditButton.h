#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "Sample Editor" button over the bottom right of the sample viewer: a pencil and the title in the text
// colour on the viewer's own background, with a thin separator at its left edge.
class GUI_SampleEditButton : public juce::Button
{
  public:
    GUI_SampleEditButton();
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
