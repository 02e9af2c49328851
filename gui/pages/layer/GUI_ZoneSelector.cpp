/*
 * Shows one bound of a key zone and edits it through a note menu. A click builds the menu from the
 * zone as it is at that moment; the chosen id arrives later in choose, which writes the bound
 * through KeyZoneEditing and then tells the registry. Zone and registry are held by reference, so
 * both must outlive the button.
 */
#include "gui/pages/layer/GUI_ZoneSelector.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/KeyZoneEditing.h"
#include "gui/skin/PopupPlacement.h"

namespace Tarq
{
GUI_ZoneSelector::GUI_ZoneSelector(const juce::String& name, KEYZONE_ZONE& z, bool isLow, TolvenDirectMemory& r, NoteName names)
    : juce::Button(name), zone(z), low(isLow), registry(r), noteName(std::move(names))
{
}

juce::PopupMenu GUI_ZoneSelector::buildMenu(const KEYZONE_ZONE& z, bool isLow, const NoteName& names)
{
    juce::PopupMenu menu;
    for (int n = 0; n < 128; ++n)
    {
        // With z.high = 60 a low bound may be 0..60 and 61..127 are grey; equal bounds are allowed
        // and give a one-key zone.
        const bool enabled = isLow ? n <= z.high : n >= z.low;
        const bool ticked = n == (isLow ? z.low : z.high);
        menu.addItem(n + 1, names ? names(n) : juce::String(n), enabled, ticked);
        if (n % 12 == 11 && n < 127) menu.addColumnBreak();
    }
    return menu;
}

void GUI_ZoneSelector::choose(int itemId)
{
    // JUCE reports a menu closed without a choice as 0, which must not become note -1.
    if (itemId < 1 || itemId > 128) return;
    KeyZoneEditing::setEdge(zone, itemId - 1, low);
    registry.fieldChanged(&zone.low);
    registry.fieldChanged(&zone.high);
}

void GUI_ZoneSelector::clicked()
{
    // The menu answers asynchronously, and the button may be deleted while it is open.
    juce::Component::SafePointer<GUI_ZoneSelector> self(this);
    buildMenu(zone, low, noteName)
        .showMenuAsync(PopupPlacement::menuOptions(*this),
                       [self](int id)
                       {
                           if (self != nullptr) self->choose(id);
                       });
}

void GUI_ZoneSelector::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(b, 2.0f);
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(8.0f);
    const int key = low ? zone.low : zone.high;
    g.drawText(noteName ? noteName(key) : juce::String(key), b, juce::Justification::centred, false);
}
} // namespace Tarq
