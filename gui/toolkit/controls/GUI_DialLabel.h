#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The caption under a knob, at the label size of a named dial style.
class GUI_DialLabel : public juce::Component
{
  public:
    GUI_DialLabel(const juce::String& styleName, const juce::String& text);
    void paint(juce::Graphics&) override;

    int justification = juce::Justification::centred;
    juce::String styleName;
    juce::String text;
    bool titleCase = false;
};
} // namespace Tarq
