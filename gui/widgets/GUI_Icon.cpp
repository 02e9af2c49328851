/*
 * Paints exactly the path that getOutline returns, which is looked up for the current bounds each
 * time, so callers should ask again after a resize.
 */
#include "gui/widgets/GUI_Icon.h"

#include "gui/toolkit/drawing/Icons.h"

GUI_Icon::GUI_Icon(const juce::String& name, int id, const juce::String& iconName)
    : juce::Component(name), colourId(id), icon(iconName)
{
    setAccessible(false);
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, false);
}

const juce::Path& GUI_Icon::getOutline() const
{
    return Tarq::getSvgIconPath(icon, 0, getLocalBounds().toFloat(), 0.0f);
}

void GUI_Icon::paint(juce::Graphics& g)
{
    g.setColour(findColour(colourId, true));
    g.fillPath(getOutline());
}
