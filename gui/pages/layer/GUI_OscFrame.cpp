/*
 * Shows one oscillator panel at a time, building a slot's row on first use and keeping it
 * afterwards, so switching back just changes visibility. The current layer is stored here and
 * passed to existing rows by setLayer, and to a new row when showOscillator makes it.
 */
#include "gui/pages/layer/GUI_OscFrame.h"

#include "gui/pages/oscillator/GUI_OscItem.h"

GUI_OscFrame::GUI_Row::GUI_Row(int slot, OrvelEditor& e) : item(std::make_unique<GUI_OscItem>(slot, e))
{
    setName("osc" + juce::String(slot + 1));
    addAndMakeVisible(*item);
}

GUI_OscFrame::GUI_Row::~GUI_Row() = default;

void GUI_OscFrame::GUI_Row::resized()
{
    item->setBounds(getLocalBounds());
}

GUI_OscFrame::GUI_OscFrame(OrvelEditor& e) : editor(e)
{
    setName("oscFrame");
    setComponentID("oscFrame");
}

GUI_OscFrame::~GUI_OscFrame() = default;

GUI_OscItem* GUI_OscFrame::getShownItem()
{
    auto* row = getRow(shown);
    return row != nullptr ? &row->getItem() : nullptr;
}

void GUI_OscFrame::setLayer(int newLayer)
{
    layer = newLayer;
    for (auto& row : rows)
        if (row != nullptr) row->getItem().setLayer(layer);
}

void GUI_OscFrame::showOscillator(int slot, bool refresh)
{
    // An out-of-range slot leaves the shown panel as it was.
    if (slot < 0 || slot >= int(rows.size())) return;
    shown = slot;
    auto& row = rows[size_t(slot)];
    if (row != nullptr)
    {
        if (refresh) row->getItem().updateAll();
    }
    else
    {
        row = std::make_unique<GUI_Row>(slot, editor);
        // A new panel needs the layer before updateAll fills it, and is always filled, whatever
        // refresh says.
        row->getItem().setLayer(layer);
        addAndMakeVisible(*row);
        row->getItem().updateAll();
        resized();
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr) rows[i]->setVisible(int(i) == shown);
}

void GUI_OscFrame::resized()
{
    for (auto& row : rows)
        if (row != nullptr) row->setBounds(getLocalBounds());
}
