#pragma once

#include "gui/toolkit/controls/GUI_Button.h"

// A librarian filter chip: off, selected, inverted (hatched). The tag "hidden" has only off and selected and
// shows an eye; "like" shows a heart. The state changes as the mouse goes down.
class GUI_TagButton : public Tarq::GUI_Button
{
  public:
    explicit GUI_TagButton(const juce::String& name);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    using juce::Button::clicked;
    void clicked(const juce::ModifierKeys&) override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    int getTagState() const { return tagState; }
    void setTagState(int state);

    int colourId = 0;
    int tagState = 0;
    juce::StringArray stateNames{"", "selected", "inverted"};
};

class GUI_TagButtonAccessibilityHandler : public juce::AccessibilityHandler
{
  public:
    explicit GUI_TagButtonAccessibilityHandler(GUI_TagButton& button);
    juce::String getTitle() const override;
    juce::String getHelp() const override;
    juce::AccessibleState getCurrentState() const override;

    GUI_TagButton& button;
};
