#include "gui/pages/librarian/GUI_LibFolders.h"

#include "gui/pages/librarian/GUI_Librarian.h"

GUI_LibFolders::GUI_LibFolders(GUI_Librarian& owner) : Tarq::GridView("folders", nullptr), librarian(owner)
{
    setModel(this);
    setMultipleSelectionEnabled(true);
}

GUI_LibFolders::~GUI_LibFolders()
{
    cancelPendingUpdate();
    setModel(nullptr);
}

void GUI_LibFolders::showRows(const juce::Array<FolderRow>& newRows, const juce::Array<int>& selectedRows)
{
    const juce::ScopedValueSetter<bool> quiet(showing, true);
    if (!sameRows(newRows, rows))
    {
        rows = newRows;
        updateContent();
    }
    juce::SparseSet<int> items;
    for (int row : selectedRows)
        if (juce::isPositiveAndBelow(row, rows.size()))
            items.addRange({row + 1, row + 2});
    if (items.isEmpty())
        items.addRange({0, 1});
    if (items != getSelectedItems())
        setSelectedItems(items, juce::dontSendNotification);
}

juce::Component* GUI_LibFolders::refreshComponentForItem(int item, bool selected, juce::Component* existing)
{
    auto* folder = dynamic_cast<FolderItem*>(existing);
    if (folder == nullptr)
    {
        delete existing;
        folder = new FolderItem();
        folder->setInterceptsMouseClicks(false, false);
    }
    folder->setSize(juce::jmax(40, getWidth() - 16), itemHeight);
    folder->selected = selected;
    if (item == 0)
    {
        folder->name = "All Presets";
        folder->count = -1;
        folder->group = {};
    }
    else if (juce::isPositiveAndBelow(item - 1, rows.size()))
    {
        const auto& row = rows.getReference(item - 1);
        folder->name = getItemTitle(item);
        folder->count = row.count;
        folder->group = row.group;
    }
    folder->repaint();
    return folder;
}

juce::String GUI_LibFolders::getItemTitle(int item)
{
    if (item == 0)
        return "All Presets";
    if (!juce::isPositiveAndBelow(item - 1, rows.size()))
        return {};
    return librarian.getDatabase().getFolderDisplayName(rows.getReference(item - 1).key.substring(4));
}

void GUI_LibFolders::selectedItemsChanged(int)
{
    if (!showing)
        triggerAsyncUpdate();
}

void GUI_LibFolders::handleAsyncUpdate()
{
    juce::Array<int> selected;
    const auto& items = getSelectedItems();
    // "All Presets" stands for no folder selection, even together with other items.
    if (!items.contains(0))
        for (int i = 0; i < items.size(); ++i)
            selected.add(items[i] - 1);
    librarian.setSelectedFolderRows(selected);
}

void GUI_LibFolders::FolderItem::paint(juce::Graphics& g)
{
    const auto text = findColour(0x2000004, true);
    if (selected)
    {
        g.setColour(findColour(0x2000010, true));
        g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f);
    }
    g.setColour(text);
    g.setFont(juce::Font(13.0f));
    auto area = getLocalBounds().reduced(8, 0);
    if (count >= 0)
    {
        g.setColour(text.withMultipliedAlpha(0.5f));
        g.drawText(juce::String(count), area.removeFromRight(48), juce::Justification::centredRight, false);
        g.setColour(text);
    }
    g.drawText(name, area, juce::Justification::centredLeft, true);
}
