/*
 * Fills a page with the container colour and centres a bold title over one fixed line of text,
 * looking the skin colours up at every paint.
 */
#include "gui/editor/GUI_PlaceholderPage.h"

#include "gui/skin/SkinColourIds.h"

GUI_PlaceholderPage::GUI_PlaceholderPage(const juce::String& t) : title(t)
{
    setTitle(title);
}

void GUI_PlaceholderPage::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "containerBG"));
    auto area = getLocalBounds().withSizeKeepingCentre(juce::jmin(getWidth(), 600), 90);
    g.setColour(Tarq::findSkinColour(*this, "text"));
    g.setFont(juce::Font(32.0f, juce::Font::bold));
    // Taking 48 of the 90 pixels leaves 42 for the second line.
    g.drawText(title, area.removeFromTop(48), juce::Justification::centred, true);
    g.setColour(Tarq::findSkinColour(*this, "textSecondary"));
    g.setFont(juce::Font(16.0f));
    g.drawText("This page is not part of this version yet.", area, juce::Justification::centred, true);
}
