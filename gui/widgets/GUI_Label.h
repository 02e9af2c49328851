#pragma once

#include "gui/skin/SkinnedComponent.h"

// Static text in a skin colour and a skin font role.
class GUI_Label : public Tarq::SkinnedComponent
{
  public:
    GUI_Label(const juce::String& text, int colourId, int fontRole, int justification);
    GUI_Label(const juce::String& name, const juce::String& text, int colourId, int fontRole, int justification);

    void paint(juce::Graphics&) override;
    void colourChanged() override { repaint(); }
    void setText(const juce::String& newText);
    void setTextAlpha(float newAlpha);

    float alpha = 1.0f;
    int justification;
    juce::String text;
};
