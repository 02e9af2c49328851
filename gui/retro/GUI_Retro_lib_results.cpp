/*
 * Draws one list whose rows are plain preset keys; a key's prefix decides whether the row is a
 * separator, a history entry, a bookmark or an ordinary preset, and with that how it paints and
 * what its menu offers. Clicks and keys move the selection first and then ask the librarian to
 * load or preview it. A rename spans several calls: renamePreset keeps the resolved entry and its
 * two-character code, Return leads to commitRename, and losing focus closes the field. Bookmark
 * and history rows are resolved to the preset behind them before a rename or delete.
 */
#include "gui/retro/GUI_Retro_lib_results.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPreviews.h"
#include "gui/editor/EditorText.h"
#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "foundation/TimeUtilities.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/retro/GUI_Retro_Librarian.h"
#include "gui/retro/RetroPresetEdits.h"
#include "gui/retro/RetroResultRows.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

using namespace Tarq;

namespace retro
{
namespace
{
Preferences* preferencesOf(OrvelEditor& editor)
{
    return editor.engine->preferences.get();
}
} // namespace

GUI_Retro_lib_results::GUI_Retro_lib_results(OrvelEditor& e, GUI_Retro_Librarian& l)
    : editor(e), db(l.getDatabase()), librarian(l)
{
    setName("presets");
    setTitle("presets");
    setModel(this);
    setHeaderComponent(std::make_unique<GUI_RetroHeader>("preset"));
    sortButton.setTitle("sort by name");
}

GUI_Retro_lib_results::~GUI_Retro_lib_results()
{
    // The list is its own model, so it detaches itself before its rows and overrides are gone; the
    // base destructor could otherwise still reach them.
    setModel(nullptr);
}

int GUI_Retro_lib_results::findRow(const PresetPath& entry) const
{
    return RetroResultRows::findRow(rows, entry);
}

void GUI_Retro_lib_results::replaceKeyPrefix(const juce::String& oldFolderKey, const juce::String& newFolderKey)
{
    RetroResultRows::replaceKeyPrefix(rows, oldFolderKey, newFolderKey);
}

bool GUI_Retro_lib_results::isSeparator(int row) const
{
    return juce::isPositiveAndBelow(row, rows.size()) && rows.getReference(row).path.startsWith(PresetKeys::separator);
}

bool GUI_Retro_lib_results::isRowSelectable(int row)
{
    // isSeparator answers false for a row outside the list, so the range has to be tested here
    // too, or such a row would count as selectable.
    return juce::isPositiveAndBelow(row, rows.size()) && !isSeparator(row);
}

juce::String GUI_Retro_lib_results::getNameForRow(int row)
{
    return juce::isPositiveAndBelow(row, rows.size()) ? LibrarianSearch::nameOf(rows.getReference(row).path)
                                                      : juce::String();
}

bool GUI_Retro_lib_results::singleClickLoads() const
{
    // Read on every call, so a changed setting counts from the next click or key. Without
    // preferences the answer is false and a click previews.
    auto* prefs = editor.engine->preferences.get();
    return prefs != nullptr && prefs->singleClickPresetLoad;
}

void GUI_Retro_lib_results::parentHierarchyChanged()
{
    GUI_Listbox::parentHierarchyChanged();
    // The sort button is a member of the list but a child of the list's parent, so it has to be
    // added again whenever the list gets a new parent.
    if (auto* parent = getParentComponent()) parent->addAndMakeVisible(sortButton);
}

// ---- clicks and keys ----

void GUI_Retro_lib_results::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    if (!isRowSelectable(row)) return;
    // The librarian's load and preview calls take no row, so the clicked row must be selected
    // before either is made.
    selectRow(row);
    // Ctrl opens the menu with any mouse button. The return at the end of this branch keeps a menu
    // click from also loading or previewing the preset.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        const auto options = juce::PopupMenu::Options()
                                 .withTargetScreenArea(juce::Rectangle<int>(1, 1).withPosition(e.getScreenPosition()))
                                 .withParentComponent(PopupPlacement::menuParentFor(*this));
        auto menu = buildRowMenu(row);
        menu.setLookAndFeel(&getLookAndFeel());
        menu.showMenuAsync(options);
        return;
    }
    if (singleClickLoads())
        librarian.loadSelectedPreset();
    else
        librarian.previewSelectedPreset();
}

void GUI_Retro_lib_results::listBoxItemDoubleClicked(int row, const juce::MouseEvent& e)
{
    GUI_Listbox::listBoxItemDoubleClicked(row, e);
    librarian.loadSelectedPreset();
}

bool GUI_Retro_lib_results::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::rightKey)
    {
        librarian.loadSelectedPreset();
        return true;
    }
    // Comparing the selected row before and after the base class has handled the key previews only
    // real moves: Up on the first row leaves the selection alone and starts nothing. In
    // single-click mode no preview is requested here.
    const int before = getLastRowSelected();
    const bool used = GUI_Listbox::keyPressed(key);
    if (!singleClickLoads() && getLastRowSelected() != before) librarian.previewSelectedPreset();
    return used;
}

void GUI_Retro_lib_results::selectedRowsChanged(int)
{
    // Selection changes made before the librarian is ready are not saved as its view state.
    if (librarian.isReady()) librarian.saveViewState();
}

juce::var GUI_Retro_lib_results::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    // Each key is quoted and the keys are joined by commas, so two rows give
    // "usr/A/One","usr/B/Two". A selected row past the end of the list adds an empty pair of
    // quotes.
    juce::StringArray keys;
    for (int i = 0; i < selectedRows.size(); ++i)
        keys.add("\"" + (juce::isPositiveAndBelow(selectedRows[i], rows.size()) ? rows.getReference(selectedRows[i]).path
                                                                           : juce::String())
                 + "\"");
    return keys.joinIntoString(",");
}

juce::String GUI_Retro_lib_results::getTooltipForRow(int row)
{
    if (!isRowSelectable(row) || !rows.getReference(row).path.startsWith(PresetKeys::history)) return {};
    const auto& key = rows.getReference(row).path;
    // The folder comes from the resolved preset, while the name and time below come from the
    // history key itself.
    const auto folder = getPresetFolderDisplayName(getPresetFolderKey(resolvePresetPath(rows.getReference(row)).path));
    // %e pads a one-digit day with a blank, so "Mar  5" is reduced to "Mar 5".
    const auto when = getHistoryTime(key).formatted("%a %b %e, %Y - %X").replace("  ", " ");
    return folder + "\n" + LibrarianSearch::nameOf(key) + "\n#" + when;
}

// ---- the row menu ----

juce::PopupMenu GUI_Retro_lib_results::buildRowMenu(int row)
{
    juce::PopupMenu menu;
    if (!isRowSelectable(row)) return menu;
    // A copy, because the menu's actions run after this method has returned and the rows may have
    // been rebuilt by then. The key below refers to this copy, not to the array.
    const auto entry = rows.getReference(row);
    const auto& key = entry.path;
    juce::Component::SafePointer<GUI_Retro_lib_results> safe(this);
    // Wraps an action so that it runs from the message queue, after the menu callback has
    // returned, and is dropped if the list has been deleted in the meantime.
    const auto later = [safe](std::function<void(GUI_Retro_lib_results&)> action)
    {
        return [safe, action] { juce::MessageManager::callAsync([safe, action] { if (safe != nullptr) action(*safe); }); };
    };
    menu.addItem(juce::translate("menu_rename"), later([row](auto& list) { list.renamePreset(row); }));
    menu.addItem(juce::translate("menu_delete_elip"), later([row](auto& list) { list.deletePreset(row); }));
    const auto relative = getPresetNameFromKey(key);
    if (!key.startsWith(PresetKeys::bookmark))
    {
        menu.addSeparator();
        juce::PopupMenu lists;
        for (const auto& folder : librarian.getFolders().rows)
            if (folder.entry.path.startsWith(PresetKeys::bookmark))
            {
                const auto name = folder.entry.path.substring(4);
                // A bookmark is named by its list followed by the preset's relative name: list
                // "Live" and "A/One" give "Live/A/One". A list that already holds it stays in the
                // submenu but is disabled.
                const auto bookmark = name + "/" + relative;
                lists.addItem(name, !db.isBookmarked(bookmark), false,
                              later([bookmark](auto& list) { list.librarian.addToBookmarks(bookmark); }));
            }
        menu.addSubMenu("Add to bookmarks", lists, true);
    }
    else
    {
        // Behind the four-character prefix comes the list's name up to the first slash. The
        // removal gets everything behind the prefix, list name included, the same form that adding
        // uses.
        const auto listName = key.substring(4).upToFirstOccurrenceOf("/", false, false);
        menu.addItem("Remove from bookmarks [ " + listName + " ]",
                     later([rest = key.substring(4)](auto& list) { list.librarian.removeFromBookmarks(rest); }));
    }
    menu.addSeparator();
    const auto resolved = resolvePresetPath(entry);
    // A bookmark row takes the folder from the first part of its relative name; other rows take it
    // from the resolved preset.
    const auto folderName = key.startsWith(PresetKeys::bookmark)
                                ? relative.upToFirstOccurrenceOf("/", false, false)
                                : getPresetFolderDisplayName(getPresetFolderKey(resolved.path));
    menu.addItem("Select folder [ " + folderName + " ]",
                 later([entry](auto& list) { list.librarian.selectPreset(entry, true); }));
    menu.addItem(Tarq::EditorText::showInFileManagerText(), [file = getUnderlyingPresetPath(key)] { file.revealToUser(); });
    auto* prefs = preferencesOf(editor);
    // The tick compares resolved keys, so a bookmark or history row of the default preset is
    // ticked too. Choosing a ticked entry clears the default.
    const bool isDefault = prefs != nullptr && prefs->defaultPreset == resolved.path;
    menu.addItem("Load as default preset", true, isDefault,
                 [prefs, entry]
                 {
                     if (prefs == nullptr) return;
                     prefs->defaultPreset = RetroPresetEdits::toggledDefaultPreset(prefs->defaultPreset, entry);
                     prefs->save();
                 });
    return menu;
}

// ---- rename and delete ----

void GUI_Retro_lib_results::renamePreset(int row)
{
    editingRow = row;
    // Renaming a bookmark or history row edits the preset behind it. A row outside the list gives
    // an empty entry.
    renameEntry = resolvePresetPath(juce::isPositiveAndBelow(row, rows.size()) ? rows.getReference(row) : PresetPath());
    const int h = getRowHeight();
    const auto r = getRowPosition(row, true);
    // Leaves room for the two-character code that paintListBoxItem still draws. If "WW" is 20
    // wide, o is 24: in a row 200 wide at x 0 the field starts at 20 and is 176 wide.
    const float ww = juce::Font(0.82f * float(h)).getStringWidthFloat("WW");
    const int o = int(1.2f * ww);
    const auto fileName = getPresetNameFromKey(renameEntry.path).fromLastOccurrenceOf("/", false, false);
    renameCode = fileName.substring(0, 2);
    renameField.setFontFollowsHeight(false);
    renameField.applyFontToAllText(retroRowFont(*this, 0.9f * float(h)));
    renameField.setColour(juce::TextEditor::textColourId, findSkinColour(*this, "browserTextSelected"));
    renameField.setColour(juce::TextEditor::highlightColourId, findSkinColour(*this, "browserTextSelected"));
    renameField.setColour(juce::TextEditor::highlightedTextColourId, findSkinColour(*this, "browserSelected"));
    renameField.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    renameField.getProperties().set("borderWidth", 0);
    renameField.setText(RetroPresetEdits::renameFieldText(renameEntry.path), juce::dontSendNotification);
    renameField.setBounds(r.getX() + o - 4, r.getY() - 2, std::max(0, r.getWidth() - o), std::max(0, h + 4));
    addAndMakeVisible(renameField);
    renameField.clearFocusOnlyWhileEditing();
    renameField.grabKeyboardFocus();
    // Losing focus discards the typed text; only Return tries to commit it.
    renameField.onFocusLost = [this] { closeRenameField(); };
    renameField.onReturnKey = [this] { commitRename(); };
    repaint();
}

void GUI_Retro_lib_results::closeRenameField()
{
    editingRow = -1;
    // The field is a member, so this detaches it without deleting it and the next rename reuses
    // it. Focus then returns to the list so that the keys work there again.
    removeChildComponent(&renameField);
    grabKeyboardFocus();
    repaint();
}

void GUI_Retro_lib_results::commitRename()
{
    const auto typed = renameField.getText().trim();
    // Uses the entry and code kept when the field opened, not the row, so a list rebuilt since
    // then cannot redirect the rename to another preset.
    const auto rename = RetroPresetEdits::composeRename(renameEntry.path, renameCode, typed);
    if (rename.outcome == RetroPresetEdits::Rename::refused)
    {
        renameField.setText(typed, juce::dontSendNotification);
        editor.showDialog("Rename Preset", RetroPresetEdits::refusedNameText(), "OK", nullptr);
        return;
    }
    if (rename.outcome == RetroPresetEdits::Rename::unchanged) return;
    librarian.commitPresetRename(renameEntry.path, rename.newKey);
}

void GUI_Retro_lib_results::deletePreset(int row)
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return;
    // Resolved before the question is asked, so the answer applies to this preset even if the rows
    // change while the dialog is open.
    const auto resolved = resolvePresetPath(rows.getReference(row));
    const auto names = RetroPresetEdits::deleteNames(rows.getReference(row));
    juce::Component::SafePointer<GUI_Retro_lib_results> safe(this);
    editor.showMessage("lib_delete", "button_delete",
                       [safe, resolved](int answer)
                       {
                           // Only button 1 confirms. The list may be gone by the time the answer
                           // arrives, hence the second test.
                           if (answer != 1 || safe == nullptr) return;
                           safe->librarian.removePreset(resolved.path);
                           if (auto* previews = PresetPreviews::getInstance()) previews->deletePreview(resolved);
                       },
                       safe->librarian.skipConfirmations(), {{"name", names.name}, {"folder", names.folder}});
}

// ---- painting ----

void GUI_Retro_lib_results::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return;
    const auto& key = rows.getReference(row).path;
    const float h = float(getRowHeight());
    g.setFont(retroRowFont(*this, 0.9f * h));
    const int W = width - getScrollBarOutline();
    if (isSeparator(row))
    {
        // The label starts after the key's first seven characters. With W 200 and a label 60 wide
        // each line is (200 - 60) / 2 - 10 = 60 long, leaving 10 free on both sides; a label too
        // wide for that gets no lines.
        const auto label = key.substring(7);
        g.setColour(getRowColours(false, false).second);
        const float w = g.getCurrentFont().getStringWidthFloat(label);
        const float length = std::max(0.0f, (float(W) - w) / 2.0f - 10.0f);
        g.fillRect(0.0f, float(height) / 2.0f - 0.5f, length, 1.0f);
        g.fillRect(float(W) - length, float(height) / 2.0f - 0.5f, length, 1.0f);
        g.drawText(label, 0, 0, W, height, juce::Justification::centred, true);
        return;
    }
    const bool hovered = hoveredRow == row;
    paintRowBackground(g, W, height, rowIsSelected, hovered);
    const int m = getOutlineThickness() / 2;
    const juce::Rectangle<int> area(m, 0, std::max(0, W - 2 * m), std::max(0, height));
    const bool history = key.startsWith(PresetKeys::history);
    // History rows without an entry marker are drawn at 30 percent opacity, name and time alike.
    const bool dimmed = history && !hasEntryMarker(key);
    const float alpha = dimmed ? 0.3f : 1.0f;
    g.setColour(getRowColours(rowIsSelected, hovered).second.withMultipliedAlpha(alpha));
    const auto name = LibrarianSearch::nameOf(key);
    // The rename field has a transparent background, so the full name would show through it; only
    // the code to its left is painted.
    if (editingRow == row)
    {
        g.drawText(name.substring(0, 2), area, juce::Justification::centredLeft, true);
        return;
    }
    g.drawText(name, area, juce::Justification::centredLeft, true);
    if (!history) return;
    // Measured before the smaller font is set, since the name was drawn in the larger one. With m
    // 2, an area 196 wide and a name of 80, the time gets x 82 to 198 and is right-aligned there.
    const int n = int(g.getCurrentFont().getStringWidthFloat(name));
    g.setFont(retroRowFont(*this, 0.82f * h));
    g.setColour(getRowNumberColours(rowIsSelected, hovered).second.withMultipliedAlpha(alpha));
    const auto when = getRelativeTimeText(getHistoryTime(key), juce::Time::getCurrentTime(), 1);
    g.drawText(when, juce::Rectangle<int>(m + n, 0, std::max(0, area.getWidth() - n), area.getHeight()),
               juce::Justification::centredRight, true);
}

juce::Component* GUI_Retro_lib_results::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // This method owns the component passed in: a separator keeps it or gets a new blank one, and
    // a row now showing a preset must delete it before returning null, or it would leak.
    if (isSeparator(row)) return existing != nullptr ? existing : new juce::Component();
    delete existing;
    return nullptr;
}
} // namespace retro
