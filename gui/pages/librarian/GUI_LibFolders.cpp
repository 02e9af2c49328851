#include "gui/pages/librarian/GUI_LibFolders.h"

#include "gui/pages/librarian/GUI_Librarian.h"
#include "gui/pages/librarian/LibrarianSearch.h"

#include "content/library/ExpansionImporter.h"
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
    // A freshly imported expansion is chosen once the rescan has listed it.
    if (pendingFolder.isNotEmpty())
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getReference(i).key == pendingFolder)
            {
                pendingFolder.clear();
                juce::MessageManager::callAsync([safe = juce::Component::SafePointer<GUI_LibFolders>(this), i] {
                    if (safe == nullptr)
                        return;
                    safe->selectItem(i + 1, true, true);
                    safe->scrollToEnsureItemIsVisible(i + 1);
                });
                break;
            }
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
    folder->dragOver = item == dragOverItem;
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
    if (dragOver)
    {
        g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    }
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
        menu.addItem(juce::translate("lib_exp_new_exp"), [this] { newExpansion(); });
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

int GUI_LibFolders::newExpansion()
{
    // An expansion is a folder that carries an info file; an empty one is enough to mark it.
    const auto key = makeUniqueKey("dir/New folder");
    if (!isFolderName(key.substring(4)))
        return -1;
    const auto dir = presetKeyToFile(key);
    if (!dir.createDirectory() || !dir.getChildFile("info.json").replaceWithText("{}"))
        return -1;
    const int row = librarian.createFolder(key);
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

// ---- drops

int GUI_LibFolders::getItemAt(juce::Point<int> position) const
{
    for (int i = 0; i <= rows.size(); ++i)
        if (auto* item = getItemComponent(i); item != nullptr && item->isVisible())
            if (getLocalArea(item->getParentComponent(), item->getBounds()).contains(position))
                return i;
    return -1;
}

namespace
{
// The first key of a result drag: a comma-separated list of quoted keys.
juce::String firstDraggedKey(const juce::var& description)
{
    const auto keys = juce::StringArray::fromTokens(description.toString(), ",", "\"");
    return keys.isEmpty() ? juce::String() : keys[0].trim().unquoted();
}
} // namespace

int GUI_LibFolders::bookmarkTargetFor(const SourceDetails& details) const
{
    if (dynamic_cast<GUI_LibResults*>(details.sourceComponent.get()) != &librarian.getResultTable())
        return -1;
    const int item = getItemAt(details.localPosition);
    if (!juce::isPositiveAndBelow(item - 1, rows.size()))
        return -1;
    const auto& listKey = rows.getReference(item - 1).key;
    if (!listKey.startsWith(Tarq::PresetKeys::bookmark))
        return -1;
    const auto key = firstDraggedKey(details.description);
    if (key.length() <= 4)
        return -1;
    const auto preset = getPresetNameFromKey(resolvePresetPath({key, 0}).path);
    return librarian.getDatabase().isBookmarked(listKey.substring(4) + "/" + preset) ? -1 : item;
}

void GUI_LibFolders::setDragOverItem(int item)
{
    if (item == dragOverItem)
        return;
    auto mark = [this](int index, bool on) {
        if (auto* folder = dynamic_cast<FolderItem*>(getComponentForItem(index)))
        {
            folder->dragOver = on;
            folder->repaint();
        }
    };
    mark(dragOverItem, false);
    dragOverItem = item;
    mark(dragOverItem, true);
}

bool GUI_LibFolders::isInterestedInDragSource(const SourceDetails& details)
{
    return bookmarkTargetFor(details) >= 0;
}

void GUI_LibFolders::itemDragEnter(const SourceDetails& details)
{
    setDragOverItem(bookmarkTargetFor(details));
}

void GUI_LibFolders::itemDragMove(const SourceDetails& details)
{
    setDragOverItem(bookmarkTargetFor(details));
}

void GUI_LibFolders::itemDragExit(const SourceDetails&)
{
    setDragOverItem(-1);
}

void GUI_LibFolders::itemDropped(const SourceDetails& details)
{
    const int item = bookmarkTargetFor(details);
    setDragOverItem(-1);
    if (item < 0)
        return;
    const auto list = rows.getReference(item - 1).key.substring(4);
    const auto key = firstDraggedKey(details.description);
    librarian.addBookmark(list + "/" + getPresetNameFromKey(resolvePresetPath({key, 0}).path));
    repaint();
}

bool GUI_LibFolders::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension(".ovx"))
            return false;
    return true;
}

void GUI_LibFolders::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void GUI_LibFolders::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void GUI_LibFolders::filesDropped(const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    repaint();
    for (const auto& path : files)
        if (juce::File(path).hasFileExtension(".ovx"))
            importExpansion(juce::File(path));
}

void GUI_LibFolders::paintOverChildren(juce::Graphics& g)
{
    GridView::paintOverChildren(g);
    if (!fileDragOver)
        return;
    g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

// ---- expansion import

void GUI_LibFolders::importExpansion()
{
    auto chooser = std::make_shared<juce::FileChooser>(
        "Import Expansion", juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Downloads"),
        "*.ovx", true);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectMultipleItems,
                         [chooser, safe = juce::Component::SafePointer<GUI_LibFolders>(this)](const juce::FileChooser& c) {
                             for (const auto& archive : c.getResults())
                                 if (safe != nullptr)
                                     safe->importExpansion(archive);
                         });
}

void GUI_LibFolders::importExpansion(const juce::File& archive)
{
    // The bar is shared with the thread's posted callbacks; the grid may be gone before the last one runs.
    auto bar = std::make_shared<std::function<void(float)>>();
    auto progress = [bar, safe = juce::Component::SafePointer<GUI_LibFolders>(this)](float p) {
        if (p <= 0.0f && !*bar && safe != nullptr && safe->openProgress)
            *bar = safe->openProgress("Import Expansion");
        if (*bar)
            (*bar)(p);
    };
    auto completion = [bar, safe = juce::Component::SafePointer<GUI_LibFolders>(this)](const Tarq::ImportResult& r) {
        if (*bar)
            (*bar)(1.0f);
        if (safe != nullptr)
            safe->importFinished(r.result.failed() ? r.result.getErrorMessage() : juce::String(), r.expansion,
                                 r.requiredExpansions, r.notes);
    };
    juce::Thread::launch([archive, progress, completion] { Tarq::importExpansion(archive, progress, completion); });
}

void GUI_LibFolders::importFinished(const juce::String& error, const juce::String& expansion,
                                    const juce::StringArray& required, const juce::String& notes)
{
    if (error.isNotEmpty())
    {
        if (showDialog)
            showDialog("Import Failed", error, "OK", nullptr);
        return;
    }
    auto& db = librarian.getDatabase();
    pendingFolder = juce::String(Tarq::PresetKeys::library) + expansion;
    db.startScan(true);
    juce::StringArray missing;
    const auto samples = Tarq::getLibraryFolder().getChildFile("Samples");
    for (const auto& id : required)
        if (const auto pack = db.getContentName(id); pack.has_value() && pack->sampleFolder.isNotEmpty()
                                                    && !samples.getChildFile(pack->sampleFolder).isDirectory())
            missing.add(id);
    if (showDialog)
    {
        if (!missing.isEmpty())
            showDialog("Missing Expansions",
                       "This expansion requires the following expansions which are not installed: *"
                           + missing.joinIntoString(", ") + "*.",
                       "OK", nullptr);
        else if (notes.isNotEmpty())
            showDialog("Expansion Imported", notes, "OK", nullptr);
    }
    librarian.refreshFolders();
}
