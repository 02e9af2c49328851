/*
 * Shows the current value in the background's caption while the pointer is over the dial or that
 * background, and opens the MIDI-learn menu on a popup-menu click without a drag. mouseEnter puts
 * the value up and starts a timer. The running timer doubles as the sign that the value is
 * showing, which valueChanged relies on, until timerCallback clears the text.
 */
#include "gui/toolkit/controls/GUI_Dial.h"

#include "gui/toolkit/controls/Disabler.h"

namespace Tarq
{
GUI_Dial::GUI_Dial() { setValuePopups(false, false, -1); }

GUI_Dial::GUI_Dial(const juce::String& name, const juce::String& style) : GUI_ModSlider(name), styleName(style)
{
    setValuePopups(false, false, -1);
}

GUI_Dial::~GUI_Dial() { stopTimer(); }

void GUI_Dial::setMidiLearnTarget(Tolven* a, unsigned char* slot)
{
    automation = a;
    controllerSlot = slot;
}

void GUI_Dial::setNameAndLabel(const juce::String& name, const juce::String& label)
{
    setName(name);
    background.setFallbackText(label.isNotEmpty() ? label : name);
}

void GUI_Dial::refreshValueText() { background.setValueText(getTextFromValue(getValue())); }

void GUI_Dial::mouseEnter(const juce::MouseEvent& e)
{
    GUI_ModSlider::mouseEnter(e);
    if (!isEnabled()) return;
    refreshValueText();
    if (!isTimerRunning()) startTimer(60);
}

void GUI_Dial::valueChanged()
{
    GUI_ModSlider::valueChanged();
    if (isTimerRunning()) refreshValueText();
}

void GUI_Dial::timerCallback()
{
    // Both components are checked because the background is separate from the dial: moving from
    // the knob onto the caption must not end the display.
    if (isMouseOverOrDragging(true) || background.isMouseOverOrDragging(true)) return;
    background.setValueText({});
    stopTimer();
}

void GUI_Dial::mouseUp(const juce::MouseEvent& e)
{
    GUI_ModSlider::mouseUp(e);
    if (!e.mouseWasDraggedSinceMouseDown() && e.mods.isPopupMenu() && showMidiLearnMenu)
        showMidiLearnMenu(*this, automation, controllerSlot);
}

void GUI_Dial::enablementChanged()
{
    GUI_ModSlider::enablementChanged();
    Disabler::updateDisabledAlpha(*this);
    // The background is a sibling of the dial, not its child, so it does not inherit the enabled
    // state.
    background.setEnabled(isEnabled());
}
} // namespace Tarq
