/*
 * Draws the centred text in one colour, with no sign of hover, press or selection.
 */
#include "gui/widgets/GUI_NavButton_BigText.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_NavButton_BigText::GUI_NavButton_BigText(const juce::String& name) : GUI_DragSelectButton({})
{
    setWantsKeyboardFocus(false);
    setName(name);
    setButtonText(name);
    // Buttons of group 1 under one parent switch each other off; setting the group in the
    // constructor sends no notification.
    setRadioGroupId(1, juce::dontSendNotification);
}

void GUI_NavButton_BigText::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(findColour(0x2000004, true));
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(0));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
