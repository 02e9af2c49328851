/*
 * Draws one line of text in its skin colour and font, repainting from the setters only when the
 * text or alpha really changes.
 */
#include "gui/widgets/GUI_Label.h"

// The text doubles as the component name; a later setText leaves that name as it was.
GUI_Label::GUI_Label(const juce::String& t, int colourId, int role, int j) : GUI_Label(t, t, colourId, role, j) {}

GUI_Label::GUI_Label(const juce::String& name, const juce::String& t, int colourId, int role, int j)
    : Tarq::SkinnedComponent(name, {colourId}, role), justification(j), text(t)
{
    setWantsKeyboardFocus(false);
}

void GUI_Label::paint(juce::Graphics& g)
{
    const auto c = findSkinColour(0).withMultipliedAlpha(alpha);
    if (c.isTransparent()) return;
    g.setColour(c);
    g.setFont(getSkinFont(fontRole));
    g.drawText(text, getLocalBounds(), juce::Justification(justification), false);
}

void GUI_Label::setText(const juce::String& newText)
{
    if (newText == text) return;
    // The title is what accessibility clients read, so it has to follow the visible text.
    setTitle(newText);
    text = newText;
    repaint();
}

void GUI_Label::setTextAlpha(float a)
{
    if (juce::approximatelyEqual(a, alpha)) return;
    alpha = a;
    repaint();
}
