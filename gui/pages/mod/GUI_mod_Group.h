#pragma once

#include "gui/skin/SkinnedComponent.h"

#include <memory>
#include <vector>

// A caption of the modulation page, placed by the layout under the id of its text followed by "L".
class GUI_mod_Label : public juce::Component
{
public:
    GUI_mod_Label(const juce::String& text, float fontSize);

    void paint(juce::Graphics& g) override;
    void enablementChanged() override;

    juce::String text;
    float fontSize;
};

// A section panel of the modulation page: a rounded background and, below the title row, an inner panel.
class GUI_mod_Group : public Tarq::SkinnedComponent
{
public:
    GUI_mod_Group(const juce::String& name, bool drawBackground, bool drawInnerPanel);

    // A caption owned by the group, shown in parent (the group itself when null).
    GUI_mod_Label* addLabel(const juce::String& text, juce::Component* parent = nullptr);
    void paint(juce::Graphics& g) override;

    bool drawBackground, drawInnerPanel;

private:
    std::vector<std::unique_ptr<GUI_mod_Label>> labels;
};
