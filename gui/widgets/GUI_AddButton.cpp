#include "gui/widgets/GUI_AddButton.h"

#include "gui/skin/SkinColourIds.h"

GUI_AddButton::GUI_AddButton() : juce::Button("add")
{
    setWantsKeyboardFocus(false);
}

void GUI_AddButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(Tarq::findSkinColour(*this, "textbox"));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(Tarq::findSkinColour(*this, "text", juce::Colours::white));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText("+", getLocalBounds(), juce::Justification::centred, false);
}
