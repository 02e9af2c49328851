/*
 * Draws preset files as list rows and lets the user rename or delete their own ones in place. A
 * row is an index into files, a copy of the cache's list that only refresh replaces; getFile turns
 * it into a path and gives an empty File for a row outside the list. A right click leads through
 * buildRowMenu to renamePreset or deletePreset. After a change on disk, the onRenamed or onDeleted
 * callback is what brings the cache up to date, by default through rescan.
 */
#include "gui/pages/librarian/GUI_PresetListbox.h"

#include "content/library/PresetPath.h"
#include "foundation/FileUtilities.h"
#include "foundation/ProcessValues.h"
#include "gui/editor/GUI_AudioProcessorEditor.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
GUI_PresetListbox::GUI_PresetListbox(FilenameCache& c, int maxLength) : cache(c), maxRenameLength(maxLength)
{
    setName("presets");
    setModel(this);
    // Default handlers, so that a list used on its own follows its own changes. A host that
    // replaces onRenamed has to see to the scan itself: commitRename leaves files as it is, and
    // the row would keep the old path.
    onRenamed = [this](const juce::String&, const juce::String&) { rescan(); };
    onDeleted = [this](const juce::String&) { rescan(); };
    refresh();
}

void GUI_PresetListbox::rescan()
{
    // The scan comes first because refresh only copies what the cache already holds.
    cache.scan();
    refresh();
}

GUI_PresetListbox::~GUI_PresetListbox() = default;

void GUI_PresetListbox::refresh()
{
    files = cache.getFiles();
    enableRowHover();
    repaint();
}

juce::File GUI_PresetListbox::getFile(int row) const
{
    return juce::isPositiveAndBelow(row, files.size()) ? juce::File(files[row]) : juce::File();
}

// Decides by location alone: a file at any depth below "User presets" counts. A row outside the
// list gives an empty File, which is a child of nothing, and without a user folder no row counts,
// so buildRowMenu stays empty.
bool GUI_PresetListbox::isUserFile(int row) const
{
    const auto userPresets = getUserFolder().getChildFile("User presets");
    return getUserFolder().isDirectory() && getFile(row).isAChildOf(userPresets);
}

juce::String GUI_PresetListbox::getNameForRow(int row)
{
    return getFile(row).getFileNameWithoutExtension();
}

juce::String GUI_PresetListbox::getDisplayName(int row) const
{
    const auto name = getFile(row).getFileNameWithoutExtension();
    return toDisplayName ? toDisplayName(name) : name;
}

void GUI_PresetListbox::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow(row, files.size()))
        return;
    const int w = width - getScrollBarOutline();
    paintRowBackground(g, w, height, rowIsSelected, row == hoveredRow);
    const auto text = findColour(0x2000004, true).withMultipliedAlpha(rowIsSelected ? 1.0f : 0.5f);
    g.setColour(text);
    // The icon is centred in a square as wide as the row is high, and the text starts where that
    // square ends. With height 24 the box is 14 by 14 at 5, 5, drawn 10 by 10 after reduced(2),
    // and the text begins at x 24.
    const auto icon = juce::Rectangle<float>(float(height) / 2 - 7, float(height) / 2 - 7, 14, 14);
    if (isUserFile(row))
        g.fillEllipse(icon.reduced(2));
    else
        g.drawRoundedRectangle(icon.reduced(2), 2.0f, 1.5f);
    const int x = height;
    paintRowText(getDisplayName(row), g, x, w - x, height, rowIsSelected, false, row == hoveredRow, -1, 0, 0x2000004);
}

void GUI_PresetListbox::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    GUI_Listbox::listBoxItemClicked(row, e);
    if (!e.mods.isPopupMenu()) return;
    auto menu = buildRowMenu(row);
    // Rows have no component of their own: the menu is placed against the row's area.
    if (menu.getNumItems() > 0)
        menu.showMenuAsync(PopupPlacement::menuOptions(*this)
                               .withTargetScreenArea(localAreaToGlobal(getRowPosition(row, true)))
                               .withDeletionCheck(*this));
}

juce::PopupMenu GUI_PresetListbox::buildRowMenu(int row)
{
    juce::PopupMenu menu;
    if (!juce::isPositiveAndBelow(row, files.size()) || !isUserFile(row)) return menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addItem(juce::translate("menu_rename"), [this, row] { renamePreset(row); });
    menu.addItem(juce::translate("menu_delete_elip"), [this, row] { deletePreset(row); });
    return menu;
}

void GUI_PresetListbox::renamePreset(int row)
{
    if (!juce::isPositiveAndBelow(row, files.size()))
        return;
    const auto r = getRowPosition(row, true);
    renameField = std::make_unique<Tarq::TextEditorEx>("rename");
    renameField->clearFocusOnlyWhileEditing();
    renameField->setInputRestrictions(maxRenameLength);
    renameField->setText(getDisplayName(row), juce::dontSendNotification);
    // The row's own size of text, not one grown to the field's height.
    renameField->setFontFollowsHeight(false);
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel()))
        renameField->applyFontToAllText(lf->getFont(500, 12.0f));
    // Leaves the icon visible and stands slightly over the row: a row at 0, 48 that is 200 wide
    // and 24 high gives a field at 23, 45, 176 wide and 28 high.
    renameField->setBounds(r.getX() + r.getHeight() - 1, r.getY() - 3, juce::jmax(0, r.getWidth() - r.getHeight()),
                           r.getHeight() + 4);
    // Losing focus drops the typed text; only Return commits it. Closing deletes the field, whose
    // own callback is still running here, so it waits for the message loop, and the SafePointer
    // covers a list that is gone by then.
    renameField->onFocusLost = [this] {
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<GUI_PresetListbox>(this)] {
            if (safe != nullptr) safe->closeRename();
        });
    };
    // Held as a path because a refresh during the edit can move the rows. If the file has left the
    // list by the time Return is pressed, indexOf gives -1, getFile an empty File, and
    // commitRename returns false.
    const auto path = files[row];
    renameField->onReturnKey = [this, path] {
        const int current = files.indexOf(path);
        if (renameField != nullptr && commitRename(current, renameField->getText()))
            closeRename();
    };
    addAndMakeVisible(*renameField);
    if (isShowing())
        renameField->grabKeyboardFocus();
}

void GUI_PresetListbox::closeRename()
{
    renameField.reset();
    // The list takes the keys again, as before the rename.
    if (isShowing()) grabKeyboardFocus();
}

bool GUI_PresetListbox::commitRename(int row, const juce::String& typed)
{
    const auto file = getFile(row);
    if (file == juce::File())
        return false;
    const auto text = typed.trim();
    // Used only to detect illegal characters, not to correct them silently: "A/B" becomes "AB"
    // here, differs from the typed text and is refused.
    const auto legal = juce::File::createLegalFileName(text).trim();
    // Says why: a name with characters no file name takes, or one another preset has.
    auto refuse = [this, &text](const char* key) {
        // Shows the trimmed text that was judged. The false returned below keeps the Return
        // handler from closing the field.
        if (renameField != nullptr)
            renameField->setText(text, juce::dontSendNotification);
        if (onMessage)
            onMessage(key);
        else if (auto* editor = findParentComponentOfClass<GUI_AudioProcessorEditor>())
            editor->showMessage(key, "button_ok", nullptr, false, {{"name", text}});
        return false;
    };
    if (text.isEmpty() || text != legal || text == "." || text == "..")
        return refuse("plb_rename_error");
    // The checks above judge the text as typed; from here on the file name counts, which
    // toFileName may build differently.
    const auto name = toFileName ? toFileName(legal) : legal;
    const auto target = file.getSiblingFile(name + file.getFileExtension());
    // An unchanged name succeeds without a disk access or a call of onRenamed. This has to come
    // before the exists test, which would find the preset's own file and refuse.
    if (target == file)
        return true;
    // std::rename replaces an existing file: another preset of that name would be lost.
    if (!isFolderName(name))
        return refuse("plb_rename_error");
    if (target.exists())
        return refuse("plb_rename_exists");
    if (!renameFile(file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()))
        return false;
    if (onRenamed)
        onRenamed(file.getFileName(), target.getFileName());
    // Selection goes by row number, which may stand for another preset once the list is rebuilt.
    deselectAllRows();
    repaintRows();
    return true;
}

void GUI_PresetListbox::deletePreset(int row)
{
    const auto file = getFile(row);
    if (file == juce::File())
        return;
    // The answer may come after the list was rebuilt or destroyed, so the lambda holds the file
    // itself and a SafePointer. Button 1 deletes even when the list is gone; only the callback and
    // the repaint are skipped then. deleteFile also returns true for a file that no longer exists,
    // so a stale entry still reaches onDeleted.
    auto done = [safe = juce::Component::SafePointer<GUI_PresetListbox>(this), file](int button) {
        if (button != 1 || !file.deleteFile())
            return;
        if (safe == nullptr)
            return;
        if (safe->onDeleted)
            safe->onDeleted(file.getFileName());
        safe->deselectAllRows();
        safe->refresh();
        safe->repaintRows();
    };
    const auto name = file.getFileNameWithoutExtension();
    if (!confirmFileOps)
        done(1);
    else if (auto* editor = findParentComponentOfClass<GUI_AudioProcessorEditor>())
        editor->showMessage("plb_delete", "button_delete", done, !editor->confirmsFileOperations(), {{"name", name}});
}
} // namespace Tarq
