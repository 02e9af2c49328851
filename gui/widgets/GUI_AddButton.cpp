/*
 * Paints a plus sign on a rounded box, passing both colours through the greying helper when
 * disabled; hover and press look the same as rest.
 */
#include "gui/widgets/GUI_AddButton.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_AddButton::GUI_AddButton() : juce::Button("add")
{
    // Clicking the button leaves the keyboard focus where it was.
    setWantsKeyboardFocus(false);
}

void GUI_AddButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto tone = [this](juce::Colour c) { return isEnabled() ? c : Tarq::greyedColour(c); };
    g.setColour(tone(Tarq::findSkinColour(*this, "textbox")));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(tone(Tarq::findSkinColour(*this, "text", juce::Colours::white)));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText("+", getLocalBounds(), juce::Justification::centred, false);
}
