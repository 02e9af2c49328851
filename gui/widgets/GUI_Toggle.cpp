/*
 * Derives the fill, outline and text colours of a chip from its toggle and enabled states, and
 * fades the whole component while disabled.
 */
#include "gui/widgets/GUI_Toggle.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_Toggle::GUI_Toggle(const juce::String& name, int role) : juce::ToggleButton(name), fontRole(role)
{
    setWantsKeyboardFocus(false);
}

void GUI_Toggle::paintButton(juce::Graphics& g, bool, bool)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(fontRole));
    const auto b = getLocalBounds().toFloat();
    juce::Colour fill, outline, ink;
    // A disabled toggle takes the unlit colours even when it is on.
    if (getToggleState() && isEnabled())
    {
        ink = findColour(0x200002c, true);
        // Fill and outline are weaker versions of the text colour, so one colour id restyles the
        // lit chip.
        fill = ink.withMultipliedAlpha(0.3f);
        outline = ink.withMultipliedAlpha(0.2f);
    }
    else
    {
        ink = findColour(0x2000008, true);
        fill = findColour(0x2000010, true);
        outline = ink.withMultipliedAlpha(0.2f);
    }
    Tarq::fillRoundedRectangle(g, fill, 15, outline, b, 3.0f, 1.0f);
    g.setColour(ink);
    g.drawText(getButtonText(), b, juce::Justification::centred, true);
}

void GUI_Toggle::enablementChanged()
{
    juce::ToggleButton::enablementChanged();
    // The alpha covers the whole component, on top of the colours chosen in paintButton.
    setAlpha(isEnabled() ? 1.0f : 0.3f);
}
