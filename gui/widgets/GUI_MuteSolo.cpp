/*
 * Paints the chip and passes clicks on, without changing its own toggle state, so its look follows
 * only what the owner sets.
 */
#include "gui/widgets/GUI_MuteSolo.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_MuteSolo::GUI_MuteSolo(int type) : juce::ToggleButton(type == 1 ? "mute" : "solo"), muteSoloType(type)
{
    setWantsKeyboardFocus(false);
    setClickingTogglesState(false);
}

void GUI_MuteSolo::clicked(const juce::ModifierKeys& mods)
{
    // The callback may delete this chip, so the base class is called only if the safe pointer
    // still finds it.
    const juce::Component::SafePointer<GUI_MuteSolo> self(this);
    if (onClickWithModifiers) onClickWithModifiers(mods);
    if (self != nullptr) juce::ToggleButton::clicked(mods);
}

void GUI_MuteSolo::paintButton(juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState(), mute = muteSoloType == 1;
    const auto active = findColour(mute ? 0x2000028 : 0x2000029, true);
    // On and off swap strengths: on gives a 0.3 background under a full letter, off a full
    // background under a 0.3 letter.
    const auto back = (on ? active : findColour(offColourId, false)).withAlpha(on ? 0.3f : 1.0f);
    const auto ink = (on ? active : findColour(textColourId, false)).withAlpha(on ? 1.0f : 0.3f);
    Tarq::fillRoundedRectangle(g, back, mute ? 9 : 6, juce::Colours::transparentBlack, getLocalBounds().toFloat(), 5.0f, 1.0f);
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 12.0f));
    g.setColour(ink);
    g.drawText(mute ? "M" : "S", getLocalBounds(), juce::Justification::centred, false);
}
