/*
 * Paints a rounded bar whose colour is fetched from the host on each paint, so a host colour
 * change shows at the next repaint.
 */
#include "gui/widgets/GUI_AccentBar.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/widgets/WidgetHost.h"

GUI_AccentBar::GUI_AccentBar(WidgetHost* e, int s, int i) : juce::Component("accent"), editor(e), style(s), index(i)
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
}

void GUI_AccentBar::setLevel(float newLevel)
{
    if (juce::approximatelyEqual(level, newLevel)) return;
    level = newLevel;
    repaint();
}

void GUI_AccentBar::paint(juce::Graphics& g)
{
    // Without a host there is no colour source, so nothing is drawn. The level affects only the
    // layer colour.
    if (editor == nullptr || (style != 0 && style != 1)) return;
    const auto colour = style == 0 ? editor->getOscillatorColours(index, true, false, 0.0f).first
                                   : editor->getLayerColours(index, false, false, level).first;
    Tarq::fillRoundedRectangle(g, colour, 9, juce::Colours::transparentBlack, getLocalBounds().toFloat(), 3.0f, 1.0f);
}
