/*
 * Paints a page's two rounded frames and adds them in the base constructor, outer first, so that
 * content a derived page adds later lies above both.
 */
#include "gui/editor/GUI_Page.h"

void GUI_Page::OuterFrame::paint(juce::Graphics& g)
{
    g.setColour(findColour(backgroundColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void GUI_Page::InnerFrame::paint(juce::Graphics& g)
{
    g.setColour(findColour(frameColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 7.0f);
}

GUI_Page::GUI_Page()
{
    addAndMakeVisible(outerFrame);
    addAndMakeVisible(innerFrame);
}

GUI_Page::~GUI_Page()
{
    removeChildComponent(&innerFrame);
    removeChildComponent(&outerFrame);
}
