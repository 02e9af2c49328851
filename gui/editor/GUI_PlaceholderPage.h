#pragma once

#include "gui/skin/SkinnedComponent.h"

// What the page container shows for a page whose own panels have not joined the editor yet: the page's name
// and a line saying so, on the page background. A page's own class replaces it in the front panel's page table.
class GUI_PlaceholderPage : public Tarq::SkinnedComponent
{
  public:
    explicit GUI_PlaceholderPage(const juce::String& title);
    void paint(juce::Graphics&) override;

    const juce::String title;
};
