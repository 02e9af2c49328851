/*
 * Paints a dot inside a ring whose length follows the toggle state, which the button flips by
 * itself on each click.
 */
#include "gui/widgets/GUI_BipolarButton.h"

GUI_BipolarButton::GUI_BipolarButton(const juce::String& name) : juce::Button(name) { setClickingTogglesState(true); }

void GUI_BipolarButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(0x2000017, true));
    g.fillRoundedRectangle(b, 2.0f);
    const auto ink = findColour(0x2000004, true);
    const auto c = b.getCentre();
    g.setColour(ink.withMultipliedAlpha(0.3f));
    g.fillEllipse(c.x - 3, c.y - 3, 6, 6);
    juce::Path ring;
    // JUCE measures arc angles clockwise from the top, so the half ring, from 0 to pi, covers the
    // right side.
    ring.addCentredArc(c.x, c.y, 5.0f, 5.0f, 0.0f, 0.0f, getToggleState() ? juce::MathConstants<float>::twoPi
                                                                           : juce::MathConstants<float>::pi, true);
    g.setColour(ink);
    g.strokePath(ring, juce::PathStrokeType(2.0f));
}
