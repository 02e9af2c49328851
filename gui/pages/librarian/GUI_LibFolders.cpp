#include "gui/pages/librarian/GUI_LibFolders.h"

#include "gui/pages/librarian/GUI_Librarian.h"
#include "gui/pages/librarian/LibrarianSearch.h"

#include "foundation/ProcessValues.h"

GUI_LibFolders::GUI_LibFolders(GUI_Librarian& owner) : Tarq::GridView("folders", nullptr), librarian(owner)
{
    setModel(this);
    setMultipleSelectionEnabled(true);
}

GUI_LibFolders::~GUI_LibFolders()
{
    renameEditor.reset();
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

void GUI_LibFolders::itemClicked(int item, const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu() || !juce::isPositiveAndBelow(item - 1, rows.size()))
        return;
    auto menu = buildMenu(item - 1);
    if (auto* settingsMenu = &librarian.getSettings(); settingsMenu->expansionMenus)
        settingsMenu->onExpansionPopupMenu(menu);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(getComponentForItem(item)));
}

juce::PopupMenu GUI_LibFolders::buildMenu(int row)
{
    juce::PopupMenu menu;
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return menu;
    const auto key = rows.getReference(row).key;
    auto& db = librarian.getDatabase();
    if (key.startsWith(Tarq::PresetKeys::library) && librarian.getSettings().expansionMenus)
    {
        menu.addItem(juce::translate("lib_exp_new"), [this] { newFolder(); });
        if (!db.isInExpansionFolder(key))
            menu.addItem(juce::translate("lib_exp_rename"), [this, row] { startRename(row); });
        menu.addSeparator();
    }
    if (key.startsWith(Tarq::PresetKeys::bookmark))
        menu.addItem(juce::translate("lib_folder_rename"), [this, row] { startRename(row); });
    if (key.startsWith(Tarq::PresetKeys::history))
        menu.addItem(juce::translate("lib_folder_clear_history"), [this] { clearHistory(); });
    else
        menu.addItem(juce::translate("menu_delete_elip"), [this, row] { deleteFolder(row); });
    if (key.startsWith(Tarq::PresetKeys::library))
        menu.addItem(juce::translate(db.isFavoriteFolder(key) ? "lib_folder_unfav" : "lib_folder_fav"),
                     [this, row] { toggleFavorite(row); });
    menu.addItem(juce::translate("lib_folder_new_bookmarks"), [this] { newBookmarkList(); });
    return menu;
}

juce::String GUI_LibFolders::makeUniqueKey(const juce::String& base) const
{
    auto& db = librarian.getDatabase();
    auto taken = [&db](const juce::String& key) {
        return db.getFolders().contains(key)
               || (key.startsWith(Tarq::PresetKeys::library) && presetKeyToFile(key).exists());
    };
    auto key = base;
    for (int n = 2; taken(key); ++n)
        key = base + " " + juce::String(n);
    return key;
}

int GUI_LibFolders::newFolder()
{
    const int row = librarian.createFolder(makeUniqueKey("dir/New folder"));
    if (row >= 0)
        startRename(row);
    return row;
}

int GUI_LibFolders::newBookmarkList()
{
    const int row = librarian.createFolder(makeUniqueKey("fav/New bookmarks"));
    if (row >= 0)
        startRename(row);
    return row;
}

void GUI_LibFolders::startRename(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return;
    renamingRow = row;
    renameEditor = std::make_unique<juce::TextEditor>();
    renameEditor->setInputRestrictions(128);
    renameEditor->setText(rows.getReference(row).key.substring(4), juce::dontSendNotification);
    renameEditor->onReturnKey = [this] {
        const int current = renamingRow;
        const auto text = renameEditor->getText();
        endRename();
        commitRename(current, text);
    };
    renameEditor->onEscapeKey = [this] { endRename(); };
    if (auto* item = getComponentForItem(row + 1))
    {
        item->addAndMakeVisible(*renameEditor);
        renameEditor->setBounds(item->getLocalBounds().reduced(4, 2));
        if (renameEditor->isShowing())
            renameEditor->grabKeyboardFocus();
    }
}

void GUI_LibFolders::endRename()
{
    renameEditor.reset();
    renamingRow = -1;
}

bool GUI_LibFolders::commitRename(int row, const juce::String& typed)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return false;
    // The legal file-name form of what was typed; a name that leaves nothing renames nothing.
    const auto name = LibrarianSearch::legalFileName(typed).trim();
    if (name.isEmpty())
        return false;
    const auto oldKey = rows.getReference(row).key;
    const auto newKey = oldKey.substring(0, 4) + name;
    return newKey != oldKey && librarian.renameFolder(oldKey, newKey) >= 0;
}

void GUI_LibFolders::deleteFolder(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return;
    const auto key = rows.getReference(row).key;
    const int count = rows.getReference(row).count;
    auto done = [safe = juce::Component::SafePointer<GUI_LibFolders>(this), key](int button) {
        if (button == 1 && safe != nullptr)
            safe->librarian.removeFolderAndFiles(key);
    };
    if (count == 0)
        return done(1);
    const auto* confirm = librarian.getSettings().confirmFileOps;
    if (confirm != nullptr && !*confirm)
        return done(1);
    if (!showDialog)
        return;
    const auto name = key.substring(4);
    if (key.startsWith(Tarq::PresetKeys::bookmark))
        showDialog("Delete bookmarks",
                   "Are you sure you want to delete the bookmarks *" + name + "* containing " + juce::String(count)
                       + " entries?",
                   "Cancel | Delete", done);
    else
    {
        // The folder's samples go with it: the question counts them too.
        const auto samples = Tarq::getLibraryFolder().getChildFile("Samples").getChildFile(name);
        int sampleCount = 0;
        if (samples.isDirectory() && isFolderName(name))
            for (const auto& entry : juce::RangedDirectoryIterator(samples, true, "*.sample", juce::File::findFiles,
                                                                   juce::File::FollowSymlinks::no))
            {
                juce::ignoreUnused(entry);
                ++sampleCount;
            }
        showDialog("Delete folder",
                   "Are you sure you want to delete the folder *" + name + "* containing " + juce::String(count)
                       + " presets and " + juce::String(sampleCount) + " samples?",
                   "Cancel | Delete", done);
    }
}

void GUI_LibFolders::toggleFavorite(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return;
    librarian.toggleFavoriteFolder(rows.getReference(row).key);
}

void GUI_LibFolders::clearHistory()
{
    auto clear = [safe = juce::Component::SafePointer<GUI_LibFolders>(this)](int button) {
        if (button == 1 && safe != nullptr)
            safe->librarian.clearHistory();
    };
    const auto* confirm = librarian.getSettings().confirmFileOps;
    if ((confirm != nullptr && !*confirm) || !showDialog)
        return clear(confirm != nullptr && !*confirm ? 1 : 0);
    showDialog("Clear history", "Are you sure you want to clear all items from the history?", "Cancel | Clear", clear);
}
