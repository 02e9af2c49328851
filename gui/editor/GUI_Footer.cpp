#include "gui/editor/GUI_Footer.h"

#include "gui/skin/SkinColourIds.h"

GUI_Footer::GUI_Footer()
{
    setName("footer");
    macros.setName("macros");
    macros.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(macros);
}

void GUI_Footer::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "headerBackground"));
}

void GUI_Footer::resized()
{
    macros.setBounds(getLocalBounds().withSizeKeepingCentre(getWidth() / 3, getHeight()));
}
