#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A filled outline of the asset "svg/" + icon + ".svg" fitted into the component, in the colour of its
// colour id looked up through the parents. Decoration only: it takes no focus and lets clicks through.
class GUI_Icon : public juce::Component
{
  public:
    GUI_Icon(const juce::String& name, int colourId, const juce::String& icon);
    void paint(juce::Graphics&) override;
    // The outline as it is painted (empty when the asset is missing).
    const juce::Path& getOutline() const;

    int colourId;
    juce::String icon;
};
