#include "gui/pages/librarian/GUI_LibResults.h"

#include "gui/pages/librarian/GUI_Librarian.h"

#include "content/library/PresetPreviews.h"

GUI_LibResults::GUI_LibResults(GUI_Librarian& owner) : librarian(owner)
{
    setName("presets");
    setModel(this);
    addListener(this);
}

int GUI_LibResults::getNumRows()
{
    return librarian.getResults().size();
}

juce::String GUI_LibResults::getPresetDisplayName(const juce::String& key)
{
    return LibrarianSearch::nameOf(key).substring(3);
}

void GUI_LibResults::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& results = librarian.getResults();
    if (!juce::isPositiveAndBelow(row, results.size()))
        return;
    const auto& key = results.getReference(row).path;
    if (key.startsWith(Tarq::PresetKeys::separator))
    {
        paintRowText(key.substring(7), g, 4, width - 8, height, false, true, false, -1, 0, 0x2000008);
        return;
    }
    paintRowBackground(g, width, height, selected, row == hoveredRow);
    paintRowText(getPresetDisplayName(key), g, 4, width - 8, height, selected, false, row == hoveredRow, -1, 0,
                 0x2000004);
}

bool GUI_LibResults::isRowSelectable(int row)
{
    const auto& results = librarian.getResults();
    return juce::isPositiveAndBelow(row, results.size())
           && !results.getReference(row).path.startsWith(Tarq::PresetKeys::separator);
}

void GUI_LibResults::selectedRowsChanged(int)
{
    librarian.resultSelectionChanged();
}

void GUI_LibResults::listboxActivated(Tarq::GUI_Listbox&, int row)
{
    librarian.loadResultRow(row);
}

bool GUI_LibResults::keyPressed(const juce::KeyPress& key)
{
    // The base list leaves Return to its parent; here it and the right arrow load the selected row.
    const int code = key.getKeyCode();
    if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::rightKey) && getSelectedRow() >= 0)
    {
        librarian.loadResultRow(getSelectedRow());
        return true;
    }
    const int before = getLastRowSelected();
    const bool used = GUI_Listbox::keyPressed(key);
    // Walking the list auditions each preset it lands on, unless a click loads.
    if (used && !librarian.isSingleClickPresetLoad() && getLastRowSelected() != before)
        librarian.previewSelectedPreset();
    return used;
}

void GUI_LibResults::startRename(int row)
{
    const auto& results = librarian.getResults();
    if (!isRowSelectable(row))
        return;
    renamingRow = row;
    renameEditor = std::make_unique<juce::TextEditor>("rename");
    renameEditor->setInputRestrictions(0);
    renameEditor->setText(getPresetDisplayName(results.getReference(row).path), juce::dontSendNotification);
    renameEditor->onReturnKey = [this] {
        const int row = renamingRow;
        if (commitRename(row, renameEditor->getText()))
            endRename();
    };
    renameEditor->onEscapeKey = [this] { endRename(); };
    renameEditor->onFocusLost = [this] { juce::MessageManager::callAsync([safe = juce::Component::SafePointer(this)] {
                                             if (safe != nullptr)
                                                 safe->endRename();
                                         }); };
    addAndMakeVisible(*renameEditor);
    resized();
    if (isShowing())
        renameEditor->grabKeyboardFocus();
}

bool GUI_LibResults::commitRename(int row, const juce::String& typed)
{
    const auto& results = librarian.getResults();
    if (!juce::isPositiveAndBelow(row, results.size()))
        return false;
    const auto text = typed.trim();
    const auto oldKey = results.getReference(row).path;
    const auto newKey = LibrarianSearch::composeRenamedKey(oldKey, text);
    if (newKey.isEmpty())
    {
        if (renameEditor != nullptr)
            renameEditor->setText(text, juce::dontSendNotification);
        if (onNameRefused && text.isNotEmpty())
            onNameRefused("Rename Preset", "Preset names can not contain any of the following characters:\n\n"
                                           "\" , ; : < > * ^ | ? \\ /");
        return false;
    }
    return newKey == oldKey || librarian.renamePreset(oldKey, newKey);
}

void GUI_LibResults::endRename()
{
    renameEditor.reset();
    renamingRow = -1;
    repaint();
}

void GUI_LibResults::resized()
{
    GUI_Listbox::resized();
    if (renameEditor != nullptr)
    {
        const auto rowArea = getRowPosition(renamingRow, true);
        renameEditor->setBounds(rowArea.translated(2, -2).withHeight(rowArea.getHeight() + 4));
    }
}

void GUI_LibResults::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    GUI_Listbox::listBoxItemClicked(row, e);
    if (!isRowSelectable(row))
        return;
    if (e.mods.isPopupMenu())
    {
        auto options = juce::PopupMenu::Options().withTargetComponent(getComponentForRowNumber(row));
        if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
            options = options.withParentComponent(editor);
        buildPresetMenu(row).showMenuAsync(options);
    }
    else
        librarian.clickResultRow(row);
}

juce::PopupMenu GUI_LibResults::buildPresetMenu(int row)
{
    juce::PopupMenu menu;
    if (!isRowSelectable(row))
        return menu;
    const auto key = librarian.getResults().getReference(row).path;
    const auto name = getPresetNameFromKey(key);
    auto& db = librarian.getDatabase();
    menu.addItem(juce::translate("menu_rename"), [this, row] { startRename(row); });
    menu.addItem(juce::translate("menu_delete_elip"), [this, row] { deletePreset(row); });
    menu.addSeparator();
    const bool hidden = db.isHidden(name);
    menu.addItem(hidden ? "Unhide" : "Hide", [this, name, hidden] {
        keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        librarian.getDatabase().setHidden(name, !hidden);
        librarian.hiddenChanged();
    });
    if (!key.startsWith(Tarq::PresetKeys::bookmark))
    {
        menu.addSeparator();
        juce::PopupMenu lists;
        const auto resolved = resolvePresetPath({key, 0}).path.substring(4);
        for (const auto& folder : librarian.getFolderRows())
            if (folder.key.startsWith(Tarq::PresetKeys::bookmark))
            {
                const auto entry = folder.key.substring(4) + "/" + resolved;
                lists.addItem(folder.key.substring(4), !db.isBookmarked(entry), false,
                              [this, entry] { librarian.addBookmark(entry); });
            }
        menu.addSubMenu("Add to bookmarks", lists);
    }
    else
    {
        const auto list = key.substring(4).upToFirstOccurrenceOf("/", false, false);
        menu.addItem("Remove from bookmarks [ " + list + " ]",
                     [this, entry = key.substring(4)] { librarian.removeFromBookmarks(entry); });
    }
    menu.addSeparator();
    const Tarq::PresetPath entry = librarian.getResults().getReference(row);
    const auto resolved = resolvePresetPath(entry).path;
    const auto folder = key.startsWith(Tarq::PresetKeys::bookmark)
                            ? key.substring(4).fromFirstOccurrenceOf("/", false, false).upToFirstOccurrenceOf("/", false, false)
                            : getPresetFolderDisplayName(getPresetFolderKey(resolved));
    menu.addItem("Select folder [ " + folder + " ]", [this, entry] { librarian.showPresetInFolder(entry, true); });
    menu.addItem("Reveal in Finder...", [resolved] { getUnderlyingPresetPath(resolved).revealToUser(); });
    if (defaultPreset != nullptr)
    {
        const bool isDefault = *defaultPreset == resolved;
        menu.addItem("Load as default preset", true, isDefault, [this, resolved, isDefault] {
            if (defaultPreset == nullptr)
                return;
            *defaultPreset = isDefault ? juce::String() : resolved;
            if (onDefaultPresetChanged)
                onDefaultPresetChanged();
        });
    }
    return menu;
}

void GUI_LibResults::deletePreset(int row)
{
    if (!isRowSelectable(row))
        return;
    const auto resolved = resolvePresetPath(librarian.getResults().getReference(row));
    juce::Component::SafePointer<GUI_LibResults> safe(this);
    auto done = [safe, resolved](int button) {
        if (button != 1)
            return;
        const auto file = getUnderlyingPresetPath(resolved.path);
        if (!file.deleteFile())
            return;
        if (auto* previews = Tarq::PresetPreviews::getInstance())
            previews->deletePreview(resolved);
        // The lists follow at once rather than when the folder watcher reports it.
        if (safe != nullptr)
            safe->librarian.getDatabase().fileChanged(file, Tarq::FileSystemWatcher::fileDeleted);
    };
    const auto* confirm = librarian.getSettings().confirmFileOps;
    if (confirm != nullptr && !*confirm)
        return done(1);
    if (!showMessage)
        return;
    juce::StringPairArray values;
    values.set("{name}", LibrarianSearch::nameOf(resolved.path));
    values.set("{folder}", getPresetFolderName(resolved.path));
    showMessage("lib_delete", values, done);
}

void GUI_LibResults::listWasScrolled()
{
    GUI_Listbox::listWasScrolled();
    if (librarian.isBuilt())
        librarian.getSettings().resultViewPosition = getViewport()->getViewPositionY();
}
