/*
 * Shows the slot's sample name as a field and lays an invisible button over it to take the clicks.
 * setText keeps the raw name, and paint derives both the label and the folder for the icon from
 * it.
 */
#include "gui/pages/oscillator/GUI_SampleSelector.h"

#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/osc/SampleBrowserLists.h"
#include "gui/pages/osc/SampleInfoText.h"
#include "gui/pages/oscillator/ContentField.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"

GUI_SampleSelector::GUI_SampleSelector(OrvelEditor& e, int slot)
    : editor(e), osc(slot), icons(SharedInstance<Tarq::ExpansionIcons>::get())
{
    addAndMakeVisible(surface);
    // At alpha 0 the button still counts as visible and receives clicks, which hiding it would
    // stop.
    surface.setAlpha(0.0f);
}

void GUI_SampleSelector::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

juce::String GUI_SampleSelector::getLabel() const
{
    const bool wavetable = editor.engine->preset.osc[osc].type == kOscWavetable;
    return Tarq::SampleInfoText::selectorLabel(text, wavetable, [](const juce::String& folder)
                                               { return Tarq::OSHelpers::Samples::getContentNameFromSampleFolder(folder); });
}

void GUI_SampleSelector::paint(juce::Graphics& g)
{
    paintContentField(g, *this, getLabel(), Tarq::SampleBrowserLists::folderPart(text), *icons);
}

void GUI_SampleSelector::resized()
{
    surface.setBounds(getLocalBounds());
}
