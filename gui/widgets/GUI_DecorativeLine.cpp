/*
 * The path is rebuilt from the current size at each paint, so a resize leaves no stale geometry,
 * and the constructor keeps the line out of mouse, keyboard and accessibility handling.
 */
#include "gui/widgets/GUI_DecorativeLine.h"

GUI_DecorativeLine::GUI_DecorativeLine(const juce::String& name, int id, float a)
    : juce::Component(name), colourId(id), alpha(a)
{
    setAccessible(false);
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, false);
}

juce::Path GUI_DecorativeLine::getLine() const
{
    // The half-pixel inset puts a 1-pixel stroke on whole pixels: a width of 10 gives x from 0.5
    // to 9.5. Sizes below 1 give an extent of zero, not a negative one.
    const juce::Rectangle<float> r(0.5f, 0.5f, juce::jmax(0.0f, float(getWidth()) - 1), juce::jmax(0.0f, float(getHeight()) - 1));
    juce::Path p;
    if (getHeight() <= 3)
    {
        p.startNewSubPath(r.getX(), r.getCentreY());
        p.lineTo(r.getRight(), r.getCentreY());
        return p;
    }
    p.startNewSubPath(r.getTopLeft());
    p.lineTo(r.getX(), r.getBottom() - 4.5f);
    p.quadraticTo(r.getBottomLeft(), {5.0f, r.getBottom()});
    p.lineTo(r.getBottomRight());
    return p;
}

void GUI_DecorativeLine::paint(juce::Graphics& g)
{
    g.setColour(findColour(colourId, false).withMultipliedAlpha(alpha));
    g.strokePath(getLine(), juce::PathStrokeType(1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
