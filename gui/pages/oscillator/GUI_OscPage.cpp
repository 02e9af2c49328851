/*
 * Keeps one item component per oscillator slot and a strip of radio buttons for the slots the
 * preset uses. Button clicks and refresh both lead to showOscillator, which hides the old item,
 * moves `current`, makes the new item if its slot has none yet, and then lays it out and updates
 * it. refresh follows preset changes, while tick passes the display timer on to the shown item.
 */
#include "gui/pages/oscillator/GUI_OscPage.h"

#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "state/records/OscillatorSlotQueries.h"

namespace
{
constexpr int stripHeight = 34;
}

GUI_OscPage::GUI_OscPage(OrvelEditor& e) : editor(e)
{
    setName("oscillators");
    refresh();
}

GUI_OscPage::~GUI_OscPage()
{
    items.clear();
}

GUI_OscItem* GUI_OscPage::getItem() const
{
    const auto it = items.find(current);
    return it == items.end() ? nullptr : it->second.get();
}

juce::Button* GUI_OscPage::getSlotButton(int slot) const
{
    const auto it = slotButtons.find(slot);
    return it == slotButtons.end() ? nullptr : it->second.get();
}

void GUI_OscPage::rebuildSlotButtons()
{
    // Buttons of slots that dropped out are erased and the others reused, so a surviving button
    // keeps its click handler and only its text and toggle state are renewed.
    const auto used = getUsedOscillators(editor.engine->preset);
    for (auto it = slotButtons.begin(); it != slotButtons.end();)
        it = used.contains(it->first) ? std::next(it) : slotButtons.erase(it);
    for (const int slot : used)
    {
        auto& button = slotButtons[slot];
        if (button == nullptr)
        {
            button = std::make_unique<juce::TextButton>();
            button->setRadioGroupId(1);
            button->setClickingTogglesState(true);
            button->onClick = [this, slot] { showOscillator(slot); };
            addAndMakeVisible(*button);
        }
        button->setButtonText(Tarq::OscillatorHelpers::getOscillatorButtonText(editor.engine->preset, slot));
        button->setToggleState(slot == current, juce::dontSendNotification);
    }
    resized();
}

void GUI_OscPage::showOscillator(int slot)
{
    if (slot < 0 || slot >= Tarq::kNumOscillators) return;
    // This has to come before `current` moves, because getItem finds the item to hide through it.
    if (auto* shown = getItem()) shown->setVisible(false);
    current = slot;
    auto& item = items[slot];
    if (item == nullptr)
    {
        item = std::make_unique<GUI_OscItem>(slot, editor);
        addChildComponent(*item);
    }
    item->setLayer(0);
    item->setVisible(true);
    resized();
    item->updateAll();
    if (auto* button = getSlotButton(slot)) button->setToggleState(true, juce::dontSendNotification);
}

void GUI_OscPage::refresh()
{
    rebuildSlotButtons();
    const auto used = getUsedOscillators(editor.engine->preset);
    // If the current slot is no longer used, the first used one is shown. With no used slot, an
    // item already made stays, and slot 0 opens only when nothing has been shown yet.
    if (!used.contains(current) && !used.empty())
        showOscillator(used[0]);
    else if (auto* item = getItem())
        item->updateAll();
    else if (current < 0)
        showOscillator(0);
}

void GUI_OscPage::tick()
{
    if (auto* item = getItem()) item->updateDisplay();
}

void GUI_OscPage::resized()
{
    auto area = getLocalBounds().reduced(8, 0);
    auto strip = area.removeFromTop(stripHeight).reduced(0, 4);
    for (auto& [slot, button] : slotButtons)
        button->setBounds(strip.removeFromLeft(92).reduced(2, 0));
    if (auto* item = getItem()) item->setBounds(area.withTrimmedBottom(8));
}

void GUI_OscPage::paint(juce::Graphics& g)
{
    juce::ignoreUnused(g);
}
