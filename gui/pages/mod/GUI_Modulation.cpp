#include "gui/pages/mod/GUI_Modulation.h"

#include "gui/editor/OrvelEditor.h"

GUI_Modulation::GUI_Modulation(OrvelEditor& e) : editor(e), matrix(e)
{
    setName("modulation");
    innerFrame.addAndMakeVisible(matrix);
    matrix.setTitle("mod matrix");
    matrix.setDescription("mod matrix");
}

void GUI_Modulation::refresh()
{
    matrix.updateDestinations();
    editor.directMemory.updateAll();
    matrix.refresh();
}

void GUI_Modulation::tick()
{
    oddTick = !oddTick;
    if (oddTick && isShowing()) matrix.updateLiveValues();
}

void GUI_Modulation::resized()
{
    outerFrame.setBounds(getLocalBounds());
    innerFrame.setBounds(getLocalBounds().reduced(8));
    matrix.setBounds(innerFrame.getLocalBounds().reduced(8).withWidth(std::min(760, innerFrame.getWidth() - 16)));
}
