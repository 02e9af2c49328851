#pragma once

#include "gui/framework/TolvenWidgetBases.h"

class OrvelEditor;

// The sample section's field naming what the slot plays (content name, " / " and the sample); bound to the
// slot's sample name. A click opens the sample browser.
class GUI_SampleSelector : public Tarq::TolvenStringComponent
{
  public:
    GUI_SampleSelector(OrvelEditor& editor, int osc);

    void setText(const juce::String& newText) override;
    juce::String getText() override { return text; }
    void paint(juce::Graphics&) override;
    void resized() override;

    juce::String getLabel() const;
    juce::Button& getClickSurface() { return surface; }

  private:
    OrvelEditor& editor;
    int osc;
    juce::String text;
    juce::TextButton surface{"Search for sample"};
};
