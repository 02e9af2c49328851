#include "gui/editor/GUI_Keyboard.h"

#include "gui/skin/SkinColourIds.h"

GUI_Keyboard::GUI_Keyboard()
{
    setName("keyboard");
}

void GUI_Keyboard::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "containerBG"));
}
