#pragma once

#include "gui/framework/TolvenWidgetBases.h"

class OrvelEditor;

namespace Tarq
{
class ExpansionIcons;
}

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
    // The process's one cache of pack icons, shared with the librarians and the other fields.
    std::shared_ptr<Tarq::ExpansionIcons> icons;
};
