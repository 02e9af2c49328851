/*
 * Keeps a folder list and a result list in step with the preset database and the saved view
 * settings. refreshFolders() rebuilds the folder rows and reselects the saved ones; findResults()
 * turns that selection into sorted, grouped result rows; loading passes the selected row to a
 * callback in the settings. Database notifications return through the listener methods, which
 * rebuild or patch the lists. Rows whose key starts with "sep/" are headings mixed in with the
 * entries, so code that steps through or loads rows has to skip them. Selections and scroll
 * positions are stored only while the flags ready and suspendSave allow it.
 */
#include "gui/retro/GUI_Retro_Librarian.h"
#include "foundation/TextUtilities.h"

#include "content/library/PresetFolderInfo.h"
#include "content/library/PresetPreviews.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/FocusOrder.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/retro/RetroPresetEdits.h"
#include "gui/retro/RetroResultRows.h"
#include "gui/retro/RetroSortOrders.h"
#include "gui/toolkit/dialogs/Modal.h"

#include <cstring>

using namespace Tarq;

namespace retro
{
namespace
{
// Number of 8-byte folder ids read from viewBlock2. saveViewState() stores at most one fewer, so a
// zero id is left to end the list.
constexpr int maxStoredFolders = 1024;
const juce::String allKey = "all/[ All ]";

// Ids lie back to back in a byte block, so index 3 starts at byte 24. Copying the bytes avoids any
// demand on the block's alignment.
std::uint64_t readId(const std::uint8_t* bytes, int index)
{
    std::uint64_t id = 0;
    std::memcpy(&id, bytes + size_t(index) * 8, 8);
    return id;
}

juce::String searchTextOf(const GUI_Retro_LibrarianSettings& s)
{
    return textFromField(reinterpret_cast<const char*>(s.viewBlock1), sizeof s.viewBlock1);
}

// The library's content folder: "Presets" and "Samples" of every "dir/" folder.
juce::File contentRoot()
{
    return getLibraryFolder();
}

// Cuts the four characters of the "dir/" prefix, so "dir/Bass" becomes the folder Bass below
// Presets. Keys of another kind must not be passed.
juce::File presetFolderOf(const juce::String& dirKey)
{
    return contentRoot().getChildFile("Presets").getChildFile(dirKey.substring(4));
}

juce::File sampleFolderOf(const juce::String& dirKey)
{
    return contentRoot().getChildFile("Samples").getChildFile(dirKey.substring(4));
}
} // namespace

GUI_Retro_Librarian::GUI_Retro_Librarian(GUI_Retro_LibrarianSettings s, OrvelEditor& e)
    : settings(std::move(s)), editor(e), dbHandle(PresetNameCache::getInstance()), db(*dbHandle), folders(*this),
      results(e, *this)
{
    // Negative sizes are shares of the total width. The folder list prefers about 45 percent and
    // the results about 55, each limited to 20 to 80 percent, with a fixed 4-pixel divider between
    // them.
    layout.setItemLayout(0, -0.2, -0.8, -0.4484375);
    layout.setItemLayout(1, 4, 4, 4);
    layout.setItemLayout(2, -0.2, -0.8, -0.5515625);
    // If the scan finished before this object existed, its message will not come again, so the
    // state is asked for here. Without it saveViewState() would keep refusing to save.
    firstScanSeen = db.isScanned();
    setName("librarian");
    db.addActionListener(this);
    for (auto* list : {static_cast<GUI_Listbox*>(&folders), static_cast<GUI_Listbox*>(&results)})
    {
        list->setRowHeight(24);
        list->getViewport()->setScrollBarThickness(16);
    }
    results.sortButton.setToggleState(settings.sortByName != 0, juce::dontSendNotification);
    // Only the setting and the button change here. The rows are rebuilt when the
    // "sortOrder_changed" message reaches actionListenerCallback().
    results.sortButton.onClick = [this]
    {
        settings.sortByName = settings.sortByName != 0 ? 0 : 1;
        results.sortButton.setToggleState(settings.sortByName != 0, juce::dontSendNotification);
        settings.onSortChanged();
        settings.onSettingsChanged();
    };
    addAndMakeVisible(folders);
    addAndMakeVisible(divider);
    addAndMakeVisible(results);
    folders.addListener(this);
    results.addListener(this);
    results.addActionListener(this);
    findResults();
    setFocusOrderRecursively(*this);
    db.addListener(this);
}

GUI_Retro_Librarian::~GUI_Retro_Librarian()
{
    // The database is shared and can outlive this object, so both of its registrations must be
    // removed.
    db.removeListener(this);
    results.removeActionListener(this);
    results.removeListener(this);
    folders.removeListener(this);
    db.removeActionListener(this);
}

// The callbacks are part of the settings and are replaced with them. The button is set without a
// notification, as this is not a user's click, and refresh() then restores selection and scroll
// positions from the new values.
void GUI_Retro_Librarian::applySettings(GUI_Retro_LibrarianSettings fresh)
{
    settings = std::move(fresh);
    results.sortButton.setToggleState(settings.sortByName != 0, juce::dontSendNotification);
    refresh();
}

void GUI_Retro_Librarian::resized()
{
    area = getLocalBounds();
    layoutComponents();
}

void GUI_Retro_Librarian::layoutComponents()
{
    // The order matches the layout items 0, 1 and 2 set in the constructor. The last two arguments
    // of the call place the parts side by side and give each the full height.
    juce::Component* parts[] = {&folders, &divider, &results};
    layout.layOutComponents(parts, 3, area.getX(), area.getY(), area.getWidth(), area.getHeight(), false, true);
}

void GUI_Retro_Librarian::skinChanged()
{
    // Both lists stand on the LCD picture.
    setColour(0x3000400, juce::Colours::transparentBlack);
    folders.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    results.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

// ---- rows ----

void GUI_Retro_Librarian::refresh()
{
    // Rebuilding moves the scroll bars. While this is false listboxScrolled() ignores that, so the
    // remembered positions are not overwritten before they are restored.
    ready = false;
    refreshFolders();
    // The row for all presets is always there, so fewer than two rows means that no folder was
    // built. Scroll positions then stay unrecorded until a later refresh finds some.
    if (folders.rows.size() < 2) return;
    forceRefresh = true;
    findResults();
    const auto restore = [](GUI_Listbox& list, std::int32_t& remembered)
    {
        // A negative position means none is remembered yet. The list then scrolls to its selected
        // row, and the position reached is written back into the settings through the reference.
        if (remembered < 0)
        {
            list.scrollToEnsureRowIsOnscreen(std::max(0, list.getSelectedRow()));
            remembered = list.getViewport()->getViewPositionY();
        }
        if (list.getViewport()->getViewPositionY() != remembered)
            list.getViewport()->setViewPosition(list.getViewport()->getViewPositionX(), remembered);
    };
    restore(folders, settings.listPosition);
    restore(results, settings.otherListPosition);
    ready = true;
}

void GUI_Retro_Librarian::listboxScrolled(GUI_Listbox& list, juce::Point<int> position)
{
    if (!ready) return;
    if (&list == &folders) settings.listPosition = position.y;
    if (&list == &results) settings.otherListPosition = position.y;
}

void GUI_Retro_Librarian::refreshFolders()
{
    folders.rows.clearQuick();
    const auto built = LibrarianSearch::buildFolderRows(db, searchTextOf(settings), false);
    int total = 0;
    juce::String lastTitle;
    for (const auto& row : built)
    {
        // Rows of the "User" group get no heading. Their empty title still replaces lastTitle, so
        // a group that follows them gets its own heading again.
        const juce::String title = row.key.startsWith(PresetKeys::bookmark) ? "Bookmarks"
                                   : row.group == "User"                    ? juce::String()
                                                                            : row.group;
        if (title.isNotEmpty() && title != lastTitle) folders.rows.add({PresetPath("sep/" + title, 0), 0});
        lastTitle = title;
        folders.rows.add({PresetPath(row.key, makeKeySearchMask(row.key)), row.count});
        // History and bookmark rows are left out of the total. With 5 history entries and two
        // folders of 10 and 20 presets, the top row shows 30.
        if (!row.key.startsWith(PresetKeys::history) && !row.key.startsWith(PresetKeys::bookmark)) total += row.count;
    }
    // Inserted last but at index 0, which findResults() and the fallback selection both take to be
    // the row for all presets.
    folders.rows.insert(0, {PresetPath(allKey, 0), total});
    folders.updateContent();
    selectFolderRowsFromSettings();
    folders.repaint();
}

// Matches each saved id against the hash of the row keys, so the selection survives rows moving.
// Ids of folders that no longer exist are skipped, and if nothing matches, the row for all presets
// is selected. No notification is sent, since the caller decides when to search.
void GUI_Retro_Librarian::selectFolderRowsFromSettings()
{
    juce::SparseSet<int> selection;
    for (int i = 0; i < maxStoredFolders; ++i)
    {
        const auto id = readId(settings.viewBlock2, i);
        if (id == 0) break;
        for (int r = 0; r < folders.rows.size(); ++r)
            if (getStringHash(folders.rows.getReference(r).entry.path) == id)
            {
                selection.addRange({r, r + 1});
                break;
            }
    }
    if (selection.isEmpty()) selection.addRange({0, 1});
    folders.setSelectedRows(selection, juce::dontSendNotification);
}

// Rebuilds the result rows from the selected folders: collect their keys, filter the source, then
// order and group. It does nothing when the same folders are still selected, so callers that
// changed the presets or their order must set forceRefresh first.
void GUI_Retro_Librarian::findResults()
{
    const auto selected = folders.getSelectedRows();
    const int rowCount = folders.rows.size();
    // Selecting every row except the first counts as all presets too: with 8 rows that is 7
    // selected.
    const bool all = selected.contains(0) || (rowCount > 0 && selected.size() == rowCount - 1);
    const bool history = selected.size() == 1 && selected[0] < rowCount
                         && folders.rows.getReference(selected[0]).entry.path.startsWith(PresetKeys::history);
    std::set<juce::String> keys;
    std::uint64_t signature = 0;
    if (!all)
        for (int i = 0; i < selected.size(); ++i)
            if (selected[i] < rowCount)
            {
                const auto& key = folders.rows.getReference(selected[i]).entry.path;
                keys.insert(key);
                // A sum does not depend on the order in which folders were selected. It stays 0
                // for all presets and for an empty selection, and the filter below then lets every
                // preset through.
                signature += std::uint64_t(key.hashCode64());
            }
    // A signature of 0 with no rows still goes on, so the first fill is not mistaken for an
    // unchanged selection.
    if (!forceRefresh && signature == resultsSignature && (signature != 0 || !results.rows.isEmpty())) return;
    resultsSignature = signature;
    forceRefresh = false;
    results.rows.clearQuick();
    results.getVerticalScrollBar().setCurrentRangeStart(0.0);

    const auto& source = history ? db.getHistoryRows() : db.getPresets();
    for (const auto& entry : source)
        if (signature == 0 || keys.count(getPresetFolderKey(entry.path)) != 0) results.rows.add(entry);

    if (history)
    {
        // Puts the entries stored last at the top.
        std::reverse(results.rows.begin(), results.rows.end());
        const auto& times = db.getHistory();
        const auto now = juce::Time::getCurrentTime();
        juce::Array<PresetPath> grouped;
        juce::String last;
        for (int i = 0; i < results.rows.size(); ++i)
        {
            // The rows were reversed but the times were not, so row 0 of 5 belongs to times[4].
            // This pairing relies on both lists having the same length and order; an index out of
            // range falls back to time 0.
            const int t = times.size() - 1 - i;
            const auto used = juce::Time(juce::isPositiveAndBelow(t, times.size()) ? times[t].time : 0);
            const auto label = LibrarianSearch::historyLabel(now, used);
            // A heading goes in wherever the label changes, and before the first row whatever its
            // label is.
            if (i == 0 || label != last) grouped.add(PresetPath("sep/---" + label, makeSearchMask(label)));
            last = label;
            grouped.add(results.rows.getReference(i));
        }
        results.rows.swapWith(grouped);
    }
    else if (settings.sortByName == 0)
    {
        sortResults(results.rows, false);
        juce::Array<PresetPath> grouped;
        juce::String lastCode;
        for (const auto& row : results.rows)
        {
            // The first two characters of the name are its category code. The rows are already
            // sorted, so comparing with the code of the row before is enough to find where a group
            // begins.
            const auto code = LibrarianSearch::nameOf(row.path).substring(0, 2);
            if (grouped.isEmpty() || code != lastCode)
            {
                auto category = db.getCategory(code);
                // Before the database has read its tables, the built-in category list names the code.
                if (category.isEmpty())
                    if (const auto name = getPresetCategoryName(row.path); name != code) category = code + " " + name;
                if (category.isNotEmpty()) grouped.add(PresetPath("sep/" + category, makeSearchMask(category)));
            }
            lastCode = code;
            grouped.add(row);
        }
        results.rows.swapWith(grouped);
    }
    else
        sortResults(results.rows, true);
    LibrarianSearch::removeDuplicateBookmarks(results.rows);
    results.updateContent();
    // The rows were replaced, so the saved preset is looked up again by its id. selectPresetById()
    // keeps this from being stored as a new choice.
    selectPresetById(readId(settings.viewValue64, 0));
    results.repaint();
    Logging::logMessage("retro librarian results: " + juce::String(results.rows.size()) + " rows for "
                            + juce::String(all ? 0 : int(keys.size())) + " folders",
                        LogLevel::debug);
}

// ---- stepping ----

int GUI_Retro_Librarian::stepRow(int count, int selected, int delta, const std::function<bool(int)>& selectable)
{
    // Returns the next selectable row in the direction of delta, or -1 if none is found, which
    // makes the callers leave the selection alone.
    if (count <= 0 || delta == 0) return -1;
    const int stop = std::min(selected, 0);
    // Adding count before the second modulo keeps negative steps in range. With 5 rows, stepping
    // back from row 0 gives -1, then 4; stepping on from row 4 gives 0.
    int candidate = ((selected + delta) % count + count) % count;
    for (int guard = 0; guard <= count; ++guard)
    {
        if (selectable(candidate)) return candidate;
        candidate = ((candidate + delta) % count + count) % count;
        if (candidate == stop) break;
    }
    return -1;
}

void GUI_Retro_Librarian::loadPresetByOffset(int delta)
{
    const int row = stepRow(results.rows.size(), results.getSelectedRow(), delta,
                            [this](int r) { return !results.isSeparator(r); });
    if (row < 0) return;
    // Loading works on the selected row, so the selection has to move first.
    results.selectRowCentred(row);
    loadSelectedPreset();
}

void GUI_Retro_Librarian::selectFolderByOffset(int delta)
{
    const int row = stepRow(folders.rows.size(), folders.getSelectedRow(), delta,
                            [this](int r) { return !folders.isSeparator(r); });
    if (row < 0) return;
    folders.selectRowCentred(row);
    // The results must belong to the new folder before their first row is taken. If the selection
    // change has already searched, the unchanged signature makes this return at once.
    findResults();
    if (!results.rows.isEmpty())
    {
        results.selectRow(0);
        loadSelectedPreset();
    }
}

void GUI_Retro_Librarian::loadRandomPreset()
{
    juce::Array<int> candidates;
    for (int r = 0; r < results.rows.size(); ++r)
        if (results.rows.getReference(r).path.isNotEmpty() && !results.isSeparator(r)) candidates.add(r);
    // nextInt() needs a positive limit, so a list with only headings or empty paths ends here.
    if (candidates.isEmpty()) return;
    results.selectRowCentred(candidates[juce::Random::getSystemRandom().nextInt(candidates.size())]);
    loadSelectedPreset();
}

// ---- loading ----

void GUI_Retro_Librarian::loadSelectedPreset()
{
    // Stops a running preview even when nothing can be loaded afterwards, as with a heading
    // selected.
    settings.onPreviewStop();
    const int row = results.getSelectedRow();
    if (!juce::isPositiveAndBelow(row, results.rows.size())) return;
    // A copy, not a reference: adding to the history can lead to historyChanged(), which may
    // rebuild the rows while this method still needs the key.
    const auto key = results.rows.getReference(row).path;
    if (results.isSeparator(row)) return;
    const auto file = getUnderlyingPresetPath(key);
    // Loading from the history itself adds no new entry.
    if (!key.startsWith(PresetKeys::history)) db.addToHistory(getPresetNameFromKey(key));
    settings.onLoadPreset(file);
}

void GUI_Retro_Librarian::previewSelectedPreset()
{
    const int row = results.getSelectedRow();
    if (settings.defaultPreview == 0 || !juce::isPositiveAndBelow(row, results.rows.size())) return;
    settings.onPreviewStart(getPresetNameFromKey(results.rows.getReference(row).path));
}

// ---- selection ----

std::uint64_t GUI_Retro_Librarian::getSelectedPresetId()
{
    // Zero stands for no selection. selectPresetById() takes zero as a request for the first row
    // instead.
    const int row = results.getLastRowSelected();
    return juce::isPositiveAndBelow(row, results.rows.size()) ? getStringHash(results.rows.getReference(row).path) : 0;
}

void GUI_Retro_Librarian::selectPresetById(std::uint64_t id)
{
    // The former value is put back at the end, so a call made while saving is already suspended
    // does not switch it on again too early.
    const bool saved = suspendSave;
    suspendSave = true;
    if (id == 0)
        results.selectRow(0);
    else
    {
        int found = -1;
        for (int r = 0; r < results.rows.size() && found < 0; ++r)
            if (getStringHash(results.rows.getReference(r).path) == id) found = r;
        if (found >= 0)
            results.selectRowCentred(found);
        else
            results.deselectAllRows();
    }
    suspendSave = saved;
}

void GUI_Retro_Librarian::showPlayingPreset(std::uint64_t id)
{
    selectPresetById(id);
    // Stored even when the preset is not among the current rows, so a later findResults() can
    // select it once it appears.
    std::memcpy(settings.viewValue64, &id, sizeof settings.viewValue64);
    settings.onViewChanged();
}

// Takes the keyboard only when the list is on screen and no modal dialog would lose it.
void GUI_Retro_Librarian::focusResults()
{
    if (results.isShowing() && !Modal::isModalShowing()) results.grabKeyboardFocus();
}

void GUI_Retro_Librarian::selectFolder(const juce::String& key)
{
    const int row = folders.findRow(key);
    if (row >= 0)
        folders.selectRowCentred(row);
    else
        folders.deselectAllRows();
}

void GUI_Retro_Librarian::selectPreset(PresetPath path, bool withFolder)
{
    // The path is resolved before it is used, so folder and row are both looked up from the same
    // form of it.
    path = resolvePresetPath(path);
    if (withFolder) selectFolder(getPresetFolderKey(path.path));
    const int row = results.findRow(path);
    if (row >= 0)
        results.selectRowCentred(row);
    else
        results.deselectAllRows();
}

void GUI_Retro_Librarian::saveViewState()
{
    // Before the first scan the rows may be incomplete, and saving them would replace the stored
    // selection with a poorer one.
    if (suspendSave || !firstScanSeen) return;
    settings.listValue = 0;
    // Clearing the whole block leaves zeros behind the ids written below. Otherwise, going from
    // five folders to two would leave three old ids that would be selected again.
    std::memset(settings.viewBlock2, 0, sizeof settings.viewBlock2);
    const auto selected = folders.getSelectedRows();
    int stored = 0;
    for (int i = 0; i < selected.size() && stored < maxStoredFolders - 1; ++i)
        if (selected[i] < folders.rows.size())
        {
            const auto id = getStringHash(folders.rows.getReference(selected[i]).entry.path);
            std::memcpy(settings.viewBlock2 + size_t(stored++) * 8, &id, 8);
        }
    const int last = results.getLastRowSelected();
    // With no valid result row the stored preset id is kept as it was.
    if (juce::isPositiveAndBelow(last, results.rows.size()))
    {
        const auto id = getStringHash(results.rows.getReference(last).path);
        std::memcpy(settings.viewValue64, &id, 8);
    }
    settings.onViewChanged();
}

// ---- folders ----

int GUI_Retro_Librarian::createFolder(const juce::String& key)
{
    // A library folder needs a real directory, which is made before the database hears of it. If
    // the name or the directory fails, -1 is returned and nothing has been added. Keys of other
    // kinds go straight to the database.
    if (key.startsWith(PresetKeys::library))
    {
        const auto name = key.substring(4);
        if (!isFolderName(name) || !presetFolderOf(key).createDirectory()) return -1;
    }
    db.addFolder(key);
    refreshFolders();
    const int row = folders.findRow(key);
    if (row >= 0)
    {
        folders.selectRowCentred(row);
        // Opens the name for editing on the new row, which is why the row has to be rebuilt and
        // selected first.
        folders.renameFolder(row);
    }
    return row;
}

int GUI_Retro_Librarian::commitFolderRename(const juce::String& oldKey, const juce::String& newKey)
{
    // The old key must be known and the new one unused. The first four characters, which give the
    // kind of folder, must stay the same, so a library folder cannot turn into a bookmark list.
    if (!db.getFolders().contains(oldKey) || db.getFolders().contains(newKey)) return -1;
    if (oldKey.substring(0, 4) != newKey.substring(0, 4) || !isFolderName(newKey.substring(4))) return -1;
    // The files move before the database changes, so a failed move leaves the database as it was.
    if (oldKey.startsWith(PresetKeys::library) && !OSHelpers::moveLibraryFolder(db, oldKey, newKey)) return -1;
    const int result = db.renameFolder(oldKey, newKey);
    if (result < 0) return result;
    // Only the keys of the shown presets are rewritten, which keeps the rows in place without a
    // new search.
    RetroResultRows::replaceKeyPrefix(results.rows, oldKey, newKey);
    refreshFolders();
    const int row = folders.findRow(newKey);
    if (row >= 0)
        folders.selectRow(row);
    else
        folders.deselectAllRows();
    return result;
}

// Deletes only the .fxp files directly inside the folder, each after its preview. A folder that
// does not exist counts as success, as there is nothing left to remove.
bool GUI_Retro_Librarian::deletePresetFiles(const juce::String& folderKey)
{
    const auto folder = presetKeyToFile(folderKey);
    if (!folder.isDirectory()) return true;
    bool ok = true;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.fxp"))
    {
        if (auto* previews = PresetPreviews::getInstance())
            previews->deletePreview(PresetPath(folderKey + "/" + file.getFileNameWithoutExtension(), 0));
        // The deletion stands before ok, so the remaining files are still tried after one has
        // failed.
        ok = file.deleteFile() && ok;
    }
    return ok;
}

void GUI_Retro_Librarian::deleteFolderConfirmed(const juce::String& key)
{
    if (!db.getFolders().contains(key)) return;
    const int before = folders.findRow(key);
    int next = 0;
    if (key.startsWith(PresetKeys::library))
    {
        // If a preset file could not be deleted, the folder keeps its database entry and its row.
        if (!isFolderName(key.substring(4)) || !deletePresetFiles(key)) return;
        // Deleting a directory this way works only when it is empty, so a folder that still holds
        // other files stays on disk. The sample folder below is removed with its contents.
        presetFolderOf(key).deleteFile();
        sampleFolderOf(key).deleteRecursively(false);
        db.removeFolder(key);
        // Selects the row above the deleted one, but never the row for all presets: row 5 gives 4,
        // while row 1 and a row not found (-1) both give 1.
        next = std::max(before, 2) - 1;
    }
    else if (key.startsWith(PresetKeys::bookmark))
    {
        db.removeFolder(key);
        next = std::max(before, 2) - 1;
    }
    else if (key.startsWith(PresetKeys::user))
    {
        if (!deletePresetFiles(key)) return;
        db.removeFolder(key);
        next = std::max(before, 1);
    }
    else
        return;
    refreshFolders();
    // The same folders may still be selected, and without this the deleted presets would stay in
    // the results.
    forceRefresh = true;
    findResults();
    folders.selectRow(next);
}

void GUI_Retro_Librarian::changeFolderCount(const juce::String& folderKey, int delta)
{
    const int row = folders.findRow(folderKey);
    if (row < 0) return;
    auto& count = folders.rows.getReference(row).count;
    // Adjusts the shown number without rebuilding the list and never lets it fall below zero.
    count = std::max(0, count + delta);
    folders.repaintRow(row);
}

// ---- presets ----

bool GUI_Retro_Librarian::commitPresetRename(const juce::String& oldKey, const juce::String& newKey)
{
    const bool onDisk = oldKey.startsWith(PresetKeys::library) || oldKey.startsWith(PresetKeys::user);
    // Only library and user presets have a file of their own to rename. It goes first, so a
    // failure returns before the database and the preview are touched.
    if (onDisk && !RetroPresetEdits::renamePresetFile(oldKey, newKey)) return false;
    const int selectedBefore = results.getSelectedRow();
    db.renamePreset(oldKey, PresetPath(newKey, makeKeySearchMask(newKey)));
    if (auto* previews = PresetPreviews::getInstance())
        previews->renamePreview(PresetPath(oldKey, 0), PresetPath(newKey, makeKeySearchMask(newKey)));
    // The signature covers folders, not preset names, so a rename alone would not cause a new
    // search.
    forceRefresh = true;
    findResults();
    const int row = results.findRow(PresetPath(newKey, 0));
    results.selectRow(row >= 0 ? row : selectedBefore);
    saveViewState();
    return true;
}

void GUI_Retro_Librarian::removePreset(const juce::String& key)
{
    const PresetPath entry(key, 0);
    // The row arrays of both lists are changed by this call, so afterwards the lists only have to
    // be redrawn and updated. A negative result means there is nothing to update.
    const int row = RetroPresetEdits::deletePresetAndRow(results.rows, folders.rows, entry);
    if (row < 0) return;
    folders.repaint();
    results.updateContent();
    if (row >= 0) results.selectRow(row);
}

void GUI_Retro_Librarian::addToBookmarks(const juce::String& listAndPath)
{
    if (!db.addBookmark(listAndPath)) return;
    // The text before the first slash names the list: "Live/dir/Bass/Sub" changes the count of the
    // bookmark list Live. Nothing is counted when the database refuses the entry.
    changeFolderCount(PresetKeys::bookmark + listAndPath.upToFirstOccurrenceOf("/", false, false), 1);
}

void GUI_Retro_Librarian::removeFromBookmarks(const juce::String& listAndPath)
{
    db.removeBookmark(listAndPath);
    changeFolderCount(PresetKeys::bookmark + listAndPath.upToFirstOccurrenceOf("/", false, false), -1);
    const int row = results.findRow(PresetPath(PresetKeys::bookmark + listAndPath, 0));
    // The bookmark may not be among the rows on show, and then only the count changes.
    if (row < 0) return;
    results.rows.remove(row);
    results.updateContent();
    results.selectRow(std::max(row - 1, 0));
}

// ---- notifications ----

void GUI_Retro_Librarian::actionListenerCallback(const juce::String& message)
{
    if (message == "presetsScanned")
    {
        refresh();
        focusResults();
        // Set last, so selection changes made by the refresh are not saved over the stored view.
        firstScanSeen = true;
    }
    else if (message == "tagsRefreshed")
        results.updateContent();
    else if (message == "sortOrder_changed")
    {
        // A new sort order leaves the folder selection and its signature as they were, so the
        // search has to be forced.
        forceRefresh = true;
        findResults();
    }
}

void GUI_Retro_Librarian::presetAdded(const PresetPath& key)
{
    const int folderRow = folders.findRow(getPresetFolderKey(key.path));
    if (folderRow < 0) return;
    refreshFolders();
    // Decided from the new key and the preset now playing. When it is false, the user's folder
    // selection is not moved to the new preset.
    const bool shown = showsAddedPreset(key, settings.playingPresetFile());
    if (shown) folders.selectRowCentred(folderRow);
    forceRefresh = true;
    findResults();
    results.updateContent();
    if (shown)
        if (const int row = results.findRow(key); row >= 0) results.selectRowCentred(row);
}

void GUI_Retro_Librarian::presetRemoved(const PresetPath& key)
{
    // Said once the file is gone; nothing is deleted here, as the row's name may also stand for the other
    // spelling of a file still there. The counts are the database's, the highlight stays where the user put it.
    refreshFolders();
    const int selected = results.getSelectedRow();
    // A copy, as the removal below shifts the rows or drops this very one.
    const auto kept = juce::isPositiveAndBelow(selected, results.rows.size()) ? results.rows[selected] : PresetPath();
    const int row = RetroResultRows::removePresetRow(results.rows, key);
    if (row < 0) return;
    results.updateContent();
    // A selected preset that survives is searched for again because its index may have changed:
    // with row 7 selected and row 3 removed, it is now row 6. If the removed preset was the
    // selected one, the row returned by the removal is used.
    if (kept.path.isNotEmpty() && kept != key)
        results.selectRow(results.findRow(kept));
    else if (selected >= 0)
        results.selectRow(row);
}

void GUI_Retro_Librarian::bookmarksChanged()
{
    refresh();
    results.updateContent();
}

void GUI_Retro_Librarian::historyChanged()
{
    // The History row counts the entries (its menu offers clearing them only when there are some).
    for (auto& row : folders.rows)
        if (row.entry.path.startsWith(PresetKeys::history)) row.count = db.getHistory().size();
    // The results are rebuilt only if the history is the single folder selected; any other view
    // does not show these entries.
    const auto selected = folders.getSelectedRows();
    if (selected.size() != 1 || selected[0] >= folders.rows.size()
        || !folders.rows.getReference(selected[0]).entry.path.startsWith(PresetKeys::history))
        return;
    refresh();
    results.updateContent();
}

void GUI_Retro_Librarian::favoritesChanged()
{
    refreshFolders();
    // Not forced, so the result rows stay as they are while the selection is unchanged, and only
    // the folder rows are renewed.
    findResults();
}
} // namespace retro
