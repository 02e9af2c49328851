/*
 * Shows the browser's folder column and turns clicks, menu choices, inline renames and drops into
 * requests to the librarian. The list is its own model: painting, menus and drops look up rows by
 * index, and the prefix of a row's key decides its icon, its menu and whether it takes drops. Two
 * shared markers steer painting: editRow names the row being renamed and dropRow the row under a
 * drag, each -1 when idle. A drag stores its description on entry, and painting tests the rows
 * against it until the drag leaves or drops.
 */
#include "gui/retro/GUI_Retro_lib_folders.h"

#include "content/library/PresetNameCache.h"
#include "foundation/ProcessValues.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/retro/GUI_RetroControls.h"
#include "gui/retro/GUI_Retro_Librarian.h"
#include "gui/retro/RetroPresetEdits.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

using namespace Tarq;

namespace retro
{
namespace
{
juce::Colour skinColour(const juce::Component& c, const char* name)
{
    return findSkinColour(c, name, juce::Colours::white);
}

// The key a dragged result row stands for: the first quoted key of the description.
juce::String firstDraggedKey(const juce::String& description)
{
    // Cuts at the first comma and strips the quotes: "dir/Pads/Soft","dir/Pads/Hard" with its
    // quotes gives dir/Pads/Soft. Text too short to hold two quotes gives an empty key.
    auto first = description.upToFirstOccurrenceOf(",", false, false).trim();
    return first.length() >= 2 ? first.substring(1, first.length() - 1) : juce::String();
}
} // namespace

GUI_Retro_lib_folders::GUI_Retro_lib_folders(GUI_Retro_Librarian& l) : librarian(l)
{
    setName("folders");
    setComponentID("folders");
    setModel(this);
    setMultipleSelectionEnabled(true);
    setHeaderComponent(std::make_unique<GUI_RetroHeader>("category"));
}

GUI_Retro_lib_folders::~GUI_Retro_lib_folders()
{
    // The list is its own model, so the base class must let go of the pointer before this part of
    // the object is gone.
    setModel(nullptr);
}

int GUI_Retro_lib_folders::findRow(const juce::String& key) const
{
    for (int r = 0; r < rows.size(); ++r)
        if (rows.getReference(r).entry.path == key) return r;
    return -1;
}

// An index outside the list counts as no separator, so callers that go on to read the row still
// need their own range check.
bool GUI_Retro_lib_folders::isSeparator(int row) const
{
    return juce::isPositiveAndBelow(row, rows.size())
           && rows.getReference(row).entry.path.startsWith(PresetKeys::separator);
}

juce::String GUI_Retro_lib_folders::getNameForRow(int row)
{
    return juce::isPositiveAndBelow(row, rows.size()) ? getPresetFolderDisplayName(rows.getReference(row).entry.path)
                                                      : juce::String();
}

// Tries the base key, then counts up from 2: with "dir/New folder" and "dir/New folder (2)" in the
// list, the result is "dir/New folder (3)". Names are compared with the rows currently held, so
// these must be up to date.
juce::String GUI_Retro_lib_folders::makeUniqueFolderKey(const juce::String& base) const
{
    if (findRow(base) < 0) return base;
    for (int n = 2;; ++n)
        if (const auto key = base + " (" + juce::String(n) + ")"; findRow(key) < 0) return key;
}

int GUI_Retro_lib_folders::newFolder()
{
    return librarian.createFolder(makeUniqueFolderKey("dir/New folder"));
}

// Passes on the librarian's result; itemDropped uses it as a row index and takes a negative value
// as failure.
int GUI_Retro_lib_folders::newBookmarkList()
{
    return librarian.createFolder(makeUniqueFolderKey("fav/New bookmarks"));
}

// ---- menus ----

juce::PopupMenu GUI_Retro_lib_folders::buildRowMenu(int row)
{
    juce::PopupMenu menu;
    // Separators and bad indices get an empty menu. The key and count are copied here, since the
    // row list can change once the menu is open.
    if (!juce::isPositiveAndBelow(row, rows.size()) || isSeparator(row)) return menu;
    const auto key = rows.getReference(row).entry.path;
    const int count = rows.getReference(row).count;
    auto& db = librarian.getDatabase();
    juce::Component::SafePointer<GUI_Retro_lib_folders> safe(this);
    // Wraps an action so that it runs from the message queue, after the menu's own callback has
    // returned. The safe pointer is tested at that later moment, so an action whose list has been
    // destroyed in between does nothing.
    const auto later = [safe](std::function<void(GUI_Retro_lib_folders&)> action)
    {
        return [safe, action]
        {
            juce::MessageManager::callAsync([safe, action] { if (safe != nullptr) action(*safe); });
        };
    };
    // The history row offers nothing but clearing, so the menu ends here and the panel's callback
    // below is not asked to extend it.
    if (key.startsWith(PresetKeys::history))
    {
        menu.addItem(juce::translate("lib_exp_clear"), later([](auto& list) { list.clearHistory(); }));
        return menu;
    }
    if (librarian.settings.fromRetroPanel != 0)
    {
        menu.addItem(juce::translate("lib_exp_new"), later([](auto& list) { list.newFolder(); }));
        if (!db.isInExpansionFolder(key) && !key.startsWith(PresetKeys::user) && !key.startsWith(PresetKeys::history))
            menu.addItem(juce::translate("lib_exp_rename"), later([row](auto& list) { list.renameFolder(row); }));
        menu.addSeparator();
    }
    menu.addItem(juce::translate("lib_folder_new_bookmarks"), later([](auto& list) { list.newBookmarkList(); }));
    if (key.startsWith(PresetKeys::bookmark))
        menu.addItem(juce::translate("lib_folder_rename"), later([row](auto& list) { list.renameFolder(row); }));
    if (key.startsWith(PresetKeys::library))
    {
        // The clicked row's state picks both the label and the direction, while the change covers
        // the rows selected when the action runs. If the clicked row is a favourite, the whole
        // selection is passed on to be unmarked.
        const bool favourite = db.isFavoriteFolder(key);
        menu.addItem(juce::translate(favourite ? "lib_folder_unfav" : "lib_folder_fav"),
                     later([favourite](auto& list)
                           {
                               RetroFolderActions::setFavourites(list.librarian.getDatabase(), list.rows,
                                                                 list.getSelectedRows(), !favourite,
                                                                 [&list] { list.librarian.refreshFolders(); });
                           }));
    }
    menu.addSeparator();
    // Folders inside an expansion get no delete entry, unless their key has the user or bookmark
    // prefix.
    const bool protectedFolder =
        !key.startsWith(PresetKeys::user) && !key.startsWith(PresetKeys::bookmark) && db.isInExpansionFolder(key);
    // The label with the ellipsis marks the case where deleteFolder opens a dialog, which is when
    // the count is not zero. An empty user row keeps the entry but shows it disabled.
    if (!protectedFolder)
        menu.addItem(juce::translate(count != 0 ? "menu_delete_elip" : "menu_delete"),
                     !key.startsWith(PresetKeys::user) || count != 0, false,
                     later([row](auto& list) { list.deleteFolder(row); }));
    // The panel gets the menu last, so whatever it adds lands below the entries built here.
    librarian.settings.onExpansionPopupMenu(menu);
    return menu;
}

void GUI_Retro_lib_folders::showMenu(juce::PopupMenu menu, const juce::MouseEvent& e)
{
    // A one-pixel target at the mouse position makes the menu open at the pointer instead of along
    // the edge of the list.
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea(juce::Rectangle<int>(1, 1).withPosition(e.getScreenPosition()))
                             .withParentComponent(PopupPlacement::menuParentFor(*this));
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(options);
}

void GUI_Retro_lib_folders::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    GUI_Listbox::listBoxItemClicked(row, e);
    if (!(e.mods.isRightButtonDown() || e.mods.isCtrlDown()) || !juce::isPositiveAndBelow(row, rows.size())
        || isSeparator(row))
        return;
    // The last argument keeps other selected rows selected, so the favourite entry can act on
    // several folders at once.
    selectRow(row, false, false);
    showMenu(buildRowMenu(row), e);
}

// A click below the rows has no folder to act on, so this menu offers creation alone, with new
// folders limited to the retro panel as in the row menu.
void GUI_Retro_lib_folders::backgroundClicked(const juce::MouseEvent& e)
{
    if (!(e.mods.isRightButtonDown() || e.mods.isCtrlDown())) return;
    juce::PopupMenu menu;
    juce::Component::SafePointer<GUI_Retro_lib_folders> safe(this);
    if (librarian.settings.fromRetroPanel != 0)
        menu.addItem(juce::translate("lib_exp_new"),
                     [safe] { juce::MessageManager::callAsync([safe] { if (safe != nullptr) safe->newFolder(); }); });
    menu.addItem(juce::translate("lib_folder_new_bookmarks"),
                 [safe] { juce::MessageManager::callAsync([safe] { if (safe != nullptr) safe->newBookmarkList(); }); });
    showMenu(menu, e);
}

// ---- rename, delete, history ----

void GUI_Retro_lib_folders::renameFolder(int row)
{
    // Marking the row first makes painting leave out its name, which would otherwise show through
    // the transparent editor.
    editRow = row;
    const auto key = juce::isPositiveAndBelow(row, rows.size()) ? rows.getReference(row).entry.path : juce::String();
    const int h = getRowHeight();
    nameEditor.setFontFollowsHeight(false);
    nameEditor.applyFontToAllText(retroRowFont(*this, 0.9f * float(h)));
    nameEditor.setInputRestrictions(128);
    // The prefix is hidden from the user, so "dir/Pads" is edited as "Pads"; composeFolderRename
    // gets the old key along with the typed text to build the new one.
    nameEditor.setText(key.substring(4), juce::dontSendNotification);
    nameEditor.getProperties().set("borderWidth", 0);
    nameEditor.setColour(juce::TextEditor::textColourId, skinColour(*this, "browserTextSelected"));
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    nameEditor.setColour(juce::TextEditor::highlightColourId, skinColour(*this, "browserTextSelected"));
    nameEditor.setColour(juce::TextEditor::highlightedTextColourId, skinColour(*this, "browserSelected"));
    const auto r = getRowPosition(row, true);
    // Starts right of the icon and reaches two pixels past the row above and below. A row 20 high
    // at x 0, y 40 and 200 wide gives an editor at x 24, y 38, 180 wide and 24 high.
    nameEditor.setBounds(r.getX() + h + 4, r.getY() - 2, std::max(r.getWidth() - h, 0), r.getHeight() + 4);
    addAndMakeVisible(nameEditor);
    nameEditor.clearFocusOnlyWhileEditing();
    nameEditor.grabKeyboardFocus();
    // The old key is captured by value, so the rename does not depend on the row keeping its
    // index. An empty result from composeFolderRename leaves the folder as it is; taking the
    // editor away is the job of the focus handler below.
    nameEditor.onReturnKey = [this, key]
    {
        const auto newKey = RetroPresetEdits::composeFolderRename(key, nameEditor.getText());
        if (newKey.isNotEmpty()) librarian.commitFolderRename(key, newKey);
    };
    nameEditor.onFocusLost = [this, row] { closeNameEditor(row); };
}

void GUI_Retro_lib_folders::closeNameEditor(int row)
{
    // Cleared before the repaint so that the row draws its name again.
    editRow = -1;
    removeChildComponent(&nameEditor);
    grabKeyboardFocus();
    enableRowHover();
    // Deselecting first makes the following selection count as a change even if the row was
    // already selected, so selectedRowsChanged runs and the results are searched again.
    deselectAllRows();
    selectRow(row);
    repaint();
}

void GUI_Retro_lib_folders::deleteFolder(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return;
    const auto key = rows.getReference(row).entry.path;
    const int count = rows.getReference(row).count;
    // An empty folder or bookmark list is deleted without a question, as there are no entries to
    // lose.
    if (count == 0)
    {
        librarian.deleteFolderConfirmed(key);
        return;
    }
    const auto name = key.substring(4);
    juce::String title, text;
    if (key.startsWith(PresetKeys::bookmark))
    {
        title = "Delete bookmarks";
        text = "Are you sure you want to delete the bookmarks *" + name + "* containing " + juce::String(count)
               + " entries?";
    }
    else
    {
        int samples = 0;
        const auto folder = getLibraryFolder().getChildFile("Samples").getChildFile(name);
        // The disk is searched only for a name that passes isFolderName and exists as a directory;
        // otherwise the sample count stays 0. Subfolders are included and symbolic links are not
        // followed. For "dir/Pads" with 12 presets and 3 sample files, the text speaks of 12
        // presets and 3 samples.
        if (isFolderName(name) && folder.isDirectory())
            samples = folder.findChildFiles(juce::File::findFiles, true, "*.sample", juce::File::FollowSymlinks::no).size();
        title = "Delete folder";
        text = "Are you sure you want to delete the folder *" + name + "* containing " + juce::String(count)
               + " presets and " + juce::String(samples) + " samples?";
    }
    juce::Component::SafePointer<GUI_Retro_lib_folders> safe(this);
    // The dialog answers later, so the callback holds the key and not the row index, which could
    // point to another folder by then. Any answer but 1 leaves the folder alone.
    librarian.getEditor().showDialog(title, text, "Cancel | Delete",
                                     [safe, key](int answer)
                                     {
                                         if (answer == 1 && safe != nullptr) safe->librarian.deleteFolderConfirmed(key);
                                     },
                                     librarian.skipConfirmations());
}

void GUI_Retro_lib_folders::clearHistory()
{
    juce::Component::SafePointer<GUI_Retro_lib_folders> safe(this);
    // Unlike the delete dialog, this hands every answer on, and answerClearHistory decides what it
    // means.
    librarian.getEditor().showDialog("Clear history", "Are you sure you want to clear all items from the history?",
                                     "Cancel | Clear",
                                     [safe](int answer)
                                     {
                                         if (safe != nullptr)
                                             RetroFolderActions::answerClearHistory(safe->librarian.getDatabase(), answer);
                                     },
                                     librarian.skipConfirmations());
}

// ---- painting ----

void GUI_Retro_lib_folders::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return;
    const auto& key = rows.getReference(row).entry.path;
    const float h = float(getRowHeight());
    // The scroll bar covers the right edge when visible, so centring and text widths use what is
    // left of it.
    const int usable = width - (getVerticalScrollBar().isVisible() ? getScrollBarOutline() : 0);
    g.setFont(retroRowFont(*this, 0.9f * h));
    if (isSeparator(row))
    {
        const auto title = key.substring(4);
        g.setColour(getRowColours(false, false).second.withMultipliedAlpha(0.75f));
        const float t = g.getCurrentFont().getStringWidthFloat(title);
        // Each line ends 10 pixels short of the title: with 200 usable pixels and a title 60 wide,
        // the lines run from 0 to 60 and from 140 to 200. A long title brings the length down to
        // 0, not below.
        const float length = std::max(0.0f, (float(usable) - t) / 2.0f - 10.0f);
        g.fillRect(0.0f, float(height) / 2.0f - 0.5f, length, 1.0f);
        g.fillRect(float(usable) - length, float(height) / 2.0f - 0.5f, length, 1.0f);
        g.drawText(title, 0, 0, usable, height, juce::Justification::centred, true);
        return;
    }
    const bool hovered = hoveredRow == row;
    // During a drag, the selection and hover backgrounds are left out so that the drop marking
    // stands out.
    if (dropRow < 0) paintRowBackground(g, usable, height, rowIsSelected, hovered);
    const auto& db = librarian.getDatabase();
    juce::String icon = "ombrel_solid_folder";
    float margin = 3.0f;
    // The first match wins, so an expansion folder keeps its own icon even if its key would also
    // fit a later test. The margins adjust the size of single icons within the row.
    if (db.isExpansionFolder(key))
        icon = "ombrel_solid_dice-d6", margin = 2.0f;
    else if (key.startsWith(PresetKeys::user))
        icon = "ombrel_solidUser";
    else if (key.startsWith(PresetKeys::history))
        icon = "ombrel_history", margin = 3.5f;
    else if (key.startsWith(PresetKeys::bookmark))
        icon = "ombrel_solid_bookmark";
    else if (key.endsWith("[ All ]"))
        icon = "ombrel_solid_th-list", margin = 2.0f;
    g.setColour(getRowIconColours(rowIsSelected, hovered).second);
    // Sizes follow the row height: at 20 with a margin of 3, the icon takes x 10 to 26 and y 3 to
    // 17, and the text starts at x 30.
    const juce::Rectangle<float> iconArea(h / 2.0f, margin, 0.8f * h, std::max(0.0f, h - 2.0f * margin));
    g.fillPath(getIconImage("inline:" + icon, int(juce::RectanglePlacement::centred), iconArea, 0.0f));
    g.setColour(getRowColours(rowIsSelected, hovered).second);
    const auto text = editRow == row ? juce::String() : getPresetFolderDisplayName(key);
    g.drawText(text, juce::Rectangle<float>(h / 2.0f + h, 0.0f, std::max(0.0f, float(usable) - 1.5f * h), float(height)),
               juce::Justification::centredLeft, true);
    // Rows that would refuse the dragged preset are darkened, over their icon and text, for as
    // long as the drag is over the list.
    if (dropRow >= 0 && !rowAcceptsDrop(row, dragDescription))
        g.fillAll(juce::Colours::black.withAlpha(0.7f));
}

juce::Component* GUI_Retro_lib_folders::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // A blank component lies over a separator and takes its mouse clicks, so the row beneath is
    // not selected by them. For other rows the list hands over ownership of the old component,
    // which must be deleted here because rows are reused as the list scrolls or changes.
    if (isSeparator(row)) return existing != nullptr ? existing : new juce::Component();
    delete existing;
    return nullptr;
}

void GUI_Retro_lib_folders::paintOverChildren(juce::Graphics& g)
{
    GUI_Listbox::paintOverChildren(g);
    if (dropRow < 0) return;
    g.setColour(juce::Colour(0xFF00FF00).withAlpha(0.5f));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(2.0f), 4.0f, 4.0f);
    // The frame around the list shows that a drag is active; the row outline appears only if that
    // row would take the preset.
    if (rowAcceptsDrop(dropRow, dragDescription))
        g.drawRect(getRowPosition(dropRow, true).toFloat(), 2.0f);
}

void GUI_Retro_lib_folders::selectedRowsChanged(int)
{
    // Selection changes made while the librarian is still being built must not overwrite the
    // stored view or start a search.
    if (!librarian.isReady()) return;
    librarian.saveViewState();
    librarian.findResults();
}

// ---- drops ----

int GUI_Retro_lib_folders::getDropTargetRow(juce::Point<int> position) const
{
    if (rows.isEmpty()) return -1;
    int row = getRowContainingPosition(position.x, position.y);
    // Between or below rows there is no row under the point, so the nearest insertion index is
    // used, held to the last row.
    if (row < 0) row = std::min(getInsertionIndexForPosition(position.x, position.y), rows.size() - 1);
    if (juce::isPositiveAndBelow(row, rows.size()) && rows.getReference(row).entry.path.startsWith(PresetKeys::bookmark))
        return row;
    // Near the top the first bookmark list from there down is taken; elsewhere, or if that finds
    // none, the last one is. With bookmark lists at rows 2 and 4, row 1 leads to 2 and row 3 leads
    // to 4. With no bookmark list the result is 0, on which itemDropped creates one.
    if (row <= 1)
        for (int r = std::max(row, 0); r < rows.size(); ++r)
            if (rows.getReference(r).entry.path.startsWith(PresetKeys::bookmark)) return r;
    for (int r = rows.size() - 1; r >= 0; --r)
        if (rows.getReference(r).entry.path.startsWith(PresetKeys::bookmark)) return r;
    return 0;
}

bool GUI_Retro_lib_folders::rowAcceptsDrop(int row, const juce::String& description) const
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return false;
    const auto& key = rows.getReference(row).entry.path;
    if (!key.startsWith(PresetKeys::bookmark)) return false;
    auto rest = firstDraggedKey(description).substring(4);
    // A path with two or more slashes after the prefix loses its first part, so
    // "fav/Warm/Pads/Soft" and "dir/Pads/Soft" both become "Pads/Soft". Over "fav/Best" the lookup
    // is then "Best/Pads/Soft", and a preset already in that list is refused.
    if (rest.retainCharacters("/").length() >= 2) rest = rest.fromFirstOccurrenceOf("/", false, false);
    return !librarian.getDatabase().isBookmarked(key.substring(4) + "/" + rest);
}

bool GUI_Retro_lib_folders::isInterestedInDragSource(const SourceDetails& details)
{
    // Drags are accepted from this librarian's own result list and from no other component.
    return details.sourceComponent == &librarian.getResults();
}

void GUI_Retro_lib_folders::itemDragEnter(const SourceDetails& details)
{
    // Stored before the move is handled, because the repaint it triggers tests each row against
    // this description.
    dragDescription = details.description.toString();
    itemDragMove(details);
}

void GUI_Retro_lib_folders::itemDragMove(const SourceDetails& details)
{
    const int row = getDropTargetRow(details.localPosition);
    // Mouse moves within the same target row cause no repaint.
    if (row == dropRow) return;
    dropRow = row;
    repaint();
}

void GUI_Retro_lib_folders::itemDragExit(const SourceDetails&)
{
    dropRow = -1;
    repaint();
}

void GUI_Retro_lib_folders::itemDropped(const SourceDetails& details)
{
    // Cleared first, so that every way out of this method ends the drag marking.
    dropRow = -1;
    if (details.sourceComponent != &librarian.getResults()) return;
    const auto key = firstDraggedKey(details.description.toString());
    // The bookmark is built from the resolved key, not from the dragged one, which may itself come
    // from a bookmark list.
    const auto resolved = resolvePresetPath(PresetPath(key, 0));
    int target = getDropTargetRow(details.localPosition);
    if (target == 0)
    {
        // The new list's index replaces the target and is looked up in the rows below, so
        // createFolder must have put the list there by the time it returns. A negative index ends
        // the drop with no bookmark added.
        target = newBookmarkList();
        if (target < 0)
        {
            updateContent();
            return;
        }
    }
    // Joins the list name and the preset name without the list's prefix, so a drop on "fav/Best"
    // passes a text starting with "Best/". An empty folder list gives a target of -1, which adds
    // nothing.
    if (juce::isPositiveAndBelow(target, rows.size()))
        librarian.addToBookmarks(rows.getReference(target).entry.path.substring(4) + "/"
                                 + getPresetNameFromKey(resolved.path));
    updateContent();
    repaint();
}
} // namespace retro
