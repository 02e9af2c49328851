/*
 * Paints a flat number field whose fill follows its state: plain, brighter under the mouse, or
 * grey while disabled. paint() takes the fill from getFillColour() and greys the text by the same
 * rule.
 */
#include "gui/pages/oscillator/GUI_KeyZoneNumberSlider.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace
{
juce::Colour greyed(juce::Colour c)
{
    // Removes the saturation and cuts the brightness to 0.375 of its value, so 0.8 becomes 0.3;
    // the alpha is kept.
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}
} // namespace

GUI_KeyZoneNumberSlider::GUI_KeyZoneNumberSlider() : Tarq::GUI_NumberSlider({})
{
    setArrowsVisible(false);
}

juce::Colour GUI_KeyZoneNumberSlider::getFillColour() const
{
    // The field's own colour, not its parents': the section's colours would tint every field alike.
    const int id = Tarq::findSkinColourId("textbox");
    auto colour = id >= 0 && (isColourSpecified(id) || getLookAndFeel().isColourSpecified(id))
                      ? findColour(id, false)
                      : juce::Colour(0xff2a2d31);
    // Checked before the mouse, so a disabled field does not light up.
    if (!isEnabled()) return greyed(colour);
    return isMouseOver(true) ? colour.brighter(0.2f) : colour;
}

void GUI_KeyZoneNumberSlider::paint(juce::Graphics& g)
{
    const float corner = float(getProperties().getWithDefault("radius", 2.0));
    g.setColour(getFillColour());
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
    auto text = Tarq::findSkinColour(*this, "text", juce::Colours::white);
    if (!isEnabled()) text = greyed(text);
    g.setColour(text);
    // The skin's font needs the toolkit's own look-and-feel; under another one a default font of
    // the same size is used.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel()))
        g.setFont(lf->getFont(500, 8.0f));
    else
        g.setFont(juce::Font(8.0f));
    g.drawText(getTextFromValue(getValue()), getLocalBounds(), juce::Justification::centred, false);
}
