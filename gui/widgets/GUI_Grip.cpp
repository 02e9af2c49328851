/*
 * The icon path is requested with the current bounds at each paint, so the grip follows a resize
 * without keeping any geometry itself.
 */
#include "gui/widgets/GUI_Grip.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"

GUI_Grip::GUI_Grip()
{
    setName("grip");
    setInterceptsMouseClicks(false, false);
}

void GUI_Grip::paint(juce::Graphics& g)
{
    g.setColour(Tarq::findSkinColour(*this, "textSecondary"));
    g.fillPath(Tarq::getIconImage("inline:grip", juce::RectanglePlacement::centred, getLocalBounds().toFloat(), 0.0f));
}
