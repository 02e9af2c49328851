/*
 * Runs the preset librarian page: search text, folders, categories and tag chips narrow the
 * database's presets to the list in the result table. A changed filter refreshes what depends on
 * it in the order folder rows, category counts, results, and the view is then stored in the
 * settings and the history. The folder and category refreshes restore their selection from the
 * settings, so a choice not yet stored there can be lost when they run. Three flags steer this:
 * forceSearch defeats the search's early exit, while suppressStore and built hold back storing
 * during programmatic changes.
 */
#include "gui/pages/librarian/GUI_Librarian.h"

#include "gui/editor/FocusOrder.h"

#include "content/library/PresetFolderInfo.h"
#include "content/library/PresetPreviews.h"
#include "foundation/ProcessValues.h"
#include "foundation/ValueTexts.h"
#include "tables/SharedTables.h"
#include "foundation/TextUtilities.h"

#include <cstring>

using namespace Tarq;
using namespace LibrarianSearch;

namespace
{
const juce::StringArray& categoryList()
{
    return sharedTables().presetCategories;
}

juce::String codeOfName(const juce::String& key)
{
    return nameOf(key).substring(0, 2);
}

juce::File presetsFolder()
{
    return getLibraryFolder().getChildFile("Presets");
}

juce::File samplesFolder()
{
    return getLibraryFolder().getChildFile("Samples");
}

// A "dir/" key names one directory inside "Presets"; anything that would leave it is refused.
bool isContentFolderKey(const juce::String& key)
{
    // The kind prefix takes four characters: "dir/Pads" is tested as "Pads".
    return key.startsWith(PresetKeys::library) && isFolderName(key.substring(4));
}

// The file a preset key stands for, spelled the way its folder already spells its files.
juce::File fileForNewKey(const juce::String& newKey, const juce::File& oldFile, const juce::String& oldKey)
{
    // A key may carry "-- " although its file does not. If "-- Pad" stands for "Pad.fxp", the new
    // key "-- Bell" gives "Bell.fxp"; if the file is "-- Pad.fxp", it gives "-- Bell.fxp".
    auto name = nameOf(newKey);
    if (name.startsWith("-- ") && !oldFile.getFileName().startsWith("-- ") && nameOf(oldKey).startsWith("-- "))
        name = name.substring(3);
    return oldFile.getSiblingFile(name + ".fxp");
}
} // namespace

GUI_Librarian::GUI_Librarian(GUI_LibrarianSettings s, PresetNameCache& cache, juce::ActionBroadcaster* broadcaster)
    : settings(std::move(s)), db(cache), editor(broadcaster)
{
    // storeState does nothing while this is false, so the lists of an unfinished scan cannot
    // replace the stored view.
    scanned = db.isScanned();
    setName("librarian");
    db.addActionListener(this);
    if (editor != nullptr)
        editor->addActionListener(this);
    resultTable.setRowHeight(juce::jmax(1, int(settings.resultRowHeight)));

    searchBox.setName("search");
    searchField.setName("search text");
    searchField.setInputRestrictions(128);
    searchBox.setShowHistory(true);
    searchBox.getHistory = [this] { return db.getSearchTerms(); };
    searchBox.onDeleteHistoryItem = [this](const juce::String& term) { db.removeSearchTerm(term); };
    searchField.setText(textFromField(settings.searchText), juce::dontSendNotification);
    // A running timer is not restarted: the first keystroke sets the moment of the search, and
    // applySearch then takes whatever text has been typed within those 50 ms.
    searchField.onTextChange = [this] {
        if (!isTimerRunning())
            startTimer(50);
    };
    // A term is remembered on Return if it found something, so misspelt searches stay out of the
    // list.
    searchField.onReturnKey = [this] {
        if (searchField.getText().isNotEmpty() && !results.isEmpty())
            db.addSearchTerm(searchField.getText());
    };
    filterMask = settings.filterMask;
    hiddenState = settings.showHidden ? 1 : 0;
    categoryEnabled.fill(true);

    resetButton.setName("reset");
    resetButton.setButtonText("RESET");
    resetButton.setTitle("filter reset");
    resetButton.setTooltip("reset filters");
    resetButton.onClick = [this] { resetFilters(); };
    previewButton.setName("preview enable");
    previewButton.setTitle("preview enable");
    previewButton.setTooltip("preview enable");
    previewButton.setToggleState(settings.previewEnabled, juce::dontSendNotification);
    // The setting is the source here: it is flipped first and setPreviewEnabled then brings button
    // and slider in line with it. Saving is left to this handler, as setPreviewEnabled does not do
    // it.
    previewButton.onClick = [this] {
        setPreviewEnabled(!settings.previewEnabled);
        settings.onSettingsChanged();
    };
    previewVolume.setName("preview volume");
    previewVolume.setTitle("preview volume");
    previewVolume.setRange(0.0, 127.0, 1.0);
    previewVolume.setDoubleClickReturnValue(true, 64.0);
    previewVolume.setPopupDisplayEnabled(true, true, this, -1);
    previewVolume.textFromValueFunction = [](double v) { return "preview " + juce::String(int(v)); };
    previewVolume.setValue(settings.previewVolume, juce::dontSendNotification);
    previewVolume.setEnabled(settings.previewEnabled);
    previewVolume.onValueChange = [this] {
        // The slider ends at 127, the largest value an int8_t can hold, so the cast loses nothing.
        settings.previewVolume = std::int8_t(int(previewVolume.getValue()));
        settings.onSetDefaultPreviewVolume();
    };
    for (auto* label : {&selectionCaption, &resultCaption})
    {
        label->setAccessible(false);
        addAndMakeVisible(label);
    }
    countLabel.setAccessible(false);
    addAndMakeVisible(countLabel);
    previewButton.setClickingTogglesState(false);
    addAndMakeVisible(resetButton);
    addAndMakeVisible(previewButton);
    addAndMakeVisible(previewVolume);
    addAndMakeVisible(tagBar);
    addAndMakeVisible(categoryPanel);
    addAndMakeVisible(folderGrid);
    addAndMakeVisible(resultTable);
    // Last, so that its list of earlier terms opens over the results.
    addAndMakeVisible(searchBox);
    readSingleClickPreference();

    // Always children, so the page layout places them; shown only when there is a history to walk.
    addChildComponent(backButton);
    addChildComponent(nextButton);
    // The history belongs to the settings and may be absent; both buttons then stay invisible. Its
    // two callbacks capture this page, which is why the destructor clears them.
    if (auto* history = settings.history)
    {
        backButton.setTitle("search back");
        nextButton.setTitle("search next");
        backButton.onClick = [history] { history->goBack(); };
        nextButton.onClick = [history] { history->goForward(); };
        history->onRestore = [this](const GUI_Lib_History::HistoryItem& item) { restoreHistory(item); };
        history->onChanged = [this] { updateHistoryButtons(); };
        backButton.setVisible(true);
        nextButton.setVisible(true);
        updateHistoryButtons();
    }

    findResults();
    // Remembers the words just searched for, so that applySearch reacts to later changes and not
    // to the restored text.
    takeWords();
    // Tab walks the page as it is built: search, history, filters, folders, results.
    setFocusOrderRecursively(*this);
    // Joined after the widgets are set up and the first search is done, since the database
    // callbacks work on the table, the grid and the labels.
    db.addListener(this);
}

GUI_Librarian::~GUI_Librarian()
{
    stopTimer();
    // The history outlives the window: it must not call back into a librarian that is gone.
    if (auto* history = settings.history)
    {
        history->onRestore = nullptr;
        history->onChanged = nullptr;
    }
    db.removeListener(this);
    db.removeActionListener(this);
    if (editor != nullptr)
        editor->removeActionListener(this);
}

void GUI_Librarian::resized()
{
    // When a page layout places the children, the arrangement below must not overwrite their
    // bounds.
    if (placedByLayout)
        return;
    // With a width of 900 the folders take 300. Of the other 600 the top strip gives 28 to reset,
    // 44 to the count, 28 to the volume and 80 to the preview button, which leaves 420 for the
    // search box.
    auto area = getLocalBounds();
    folderGrid.setBounds(area.removeFromLeft(area.getWidth() / 3));
    auto top = area.removeFromTop(28);
    resetButton.setBounds(top.removeFromRight(28).reduced(2));
    countLabel.setBounds(top.removeFromRight(44));
    previewVolume.setBounds(top.removeFromRight(28));
    previewButton.setBounds(top.removeFromRight(80));
    searchBox.setBounds(top);
    tagBar.setBounds(area.removeFromTop(26).reduced(0, 2));
    categoryPanel.setBounds(area.removeFromTop(juce::jmin(area.getHeight() / 3, 132)).reduced(0, 4));
    resultTable.setBounds(area);
}

// Pushes the page's state into the widgets, never the other way round. The chips are set without a
// click, so this does not come back through setFilter.
void GUI_Librarian::syncChildren()
{
    tagBar.setFilterMask(filterMask);
    tagBar.setHiddenState(hiddenState == 1 ? 1 : 0);
    categoryPanel.updateButtons();
    folderGrid.showRows(folderRows, selectedFolders);
}

//==================================================================================================
// Lifecycle and state

void GUI_Librarian::readSingleClickPreference()
{
    // A missing preference counts as off.
    setSingleClickPresetLoad(settings.singleClickPresetLoad != nullptr && *settings.singleClickPresetLoad);
}

// Reloads the page from the settings, which are the source here: anything selected but not yet
// stored is replaced. The folder rows come before the categories because these are counted over
// the selected folders.
void GUI_Librarian::build()
{
    readSingleClickPreference();
    // While this is false, selection changes made by the rebuild are not stored, and
    // setSelectedFolderRows skips its refreshes.
    built = false;
    searchField.setText(textFromField(settings.searchText), juce::dontSendNotification);
    filterMask = settings.filterMask;
    hiddenState = settings.showHidden ? 1 : 0;
    // A header state that names a sort column overrides the two sort settings; otherwise the
    // settings are shown on the header. Either way both agree before findResults sorts by the
    // settings.
    if (resultTable.restoreHeaderState(settings.headerState))
    {
        settings.sortColumnId = resultTable.getHeader().getSortColumnId();
        settings.sortForwards = resultTable.getHeader().isSortedForwards();
    }
    else
        resultTable.showSortColumn(settings.sortColumnId, settings.sortForwards);
    refreshFolders();
    refreshCategories();
    // The filters may be the same as at the last search, and findResults would then return early.
    forceSearch = true;
    findResults();
    takeWords();
    built = true;
}

// The folder selection has to be in place before refreshContent, which counts categories and
// searches by it.
void GUI_Librarian::restoreState()
{
    restoreFolderSelection(settings.folderIds, 1024);
    refreshContent();
    if (const int row = getSelectedResultRow(); row >= 0)
        resultTable.centreSelectedRow();
}

void GUI_Librarian::refreshContent()
{
    refreshFolders();
    // With fewer than two folders in the database the results and the stored scroll positions are
    // left alone, so an almost empty list cannot spoil them.
    if (db.getFolders().size() < 2)
        return;
    refreshCategories();
    forceSearch = true;
    findResults();

    // Stored scroll positions come back; without one the selection is scrolled into view and remembered.
    auto& folderView = folderGrid.getViewport();
    // A negative position means none is stored. The position reached by scrolling to the selection
    // is then kept, so the next refresh returns to the same place.
    if (settings.folderViewPosition < 0)
    {
        if (!selectedFolders.isEmpty())
            folderGrid.scrollToEnsureItemIsVisible(folderGrid.itemOfRow(selectedFolders.getFirst()));
        settings.folderViewPosition = folderView.getViewPositionY();
    }
    auto* resultView = resultTable.getViewport();
    if (settings.resultViewPosition < 0)
    {
        if (const int row = getSelectedResultRow(); row >= 0)
            resultTable.scrollToEnsureRowIsOnscreen(row);
        settings.resultViewPosition = resultView->getViewPositionY();
    }
    if (folderView.getViewPositionY() != settings.folderViewPosition)
        folderView.setViewPosition(folderView.getViewPositionX(), settings.folderViewPosition);
    if (resultView->getViewPositionY() != settings.resultViewPosition)
        resultView->setViewPosition(resultView->getViewPositionX(), settings.resultViewPosition);
    // The first view goes into an empty history, so that going back from the first change has
    // somewhere to land.
    if (settings.history != nullptr && settings.history->size() == 0)
        pushHistory();
    takeWords();
}

// Writes the current view to the settings and then to the history. It is skipped while a view is
// being restored or selected by id, and until the first scan has finished.
void GUI_Librarian::storeState()
{
    if (suppressStore || !scanned)
        return;
    settings.filterMask = filterMask;
    settings.showHidden = hiddenState == 1;
    storeFolderSelection(settings.folderIds, 1024);
    storeCategorySelection(settings.categoryCodes, 128);
    storeSearchText(searchField.getText());
    // Without a selected row the old id stays, so a preset that the current filters leave out can
    // be selected again once a later search shows it.
    if (const int row = getSelectedResultRow(); row >= 0)
        settings.selectedPresetId = getStringHash(results.getReference(row).path);
    // Comes after the stores above, because pushHistory copies folderIds and categoryCodes from
    // the settings and not from the page's own selection.
    pushHistory();
    settings.onViewChanged();
}

void GUI_Librarian::pushHistory()
{
    auto* history = settings.history;
    if (history == nullptr)
        return;
    GUI_Lib_History::HistoryItem item;
    item.searchText = searchField.getText();
    item.filterFlags = juce::int32(filterMask);
    item.mode = hiddenState == 1 ? 1 : 0;
    item.selectedRow = getSelectedResultRow();
    std::memcpy(item.filterBlock.data(), settings.folderIds, item.filterBlock.size());
    // Copies the raw codes, so categoryBlock has to be at least as large as
    // settings.categoryCodes; restoreHistory reads the same number of bytes back.
    std::memcpy(item.categoryBlock.data(), settings.categoryCodes, sizeof(settings.categoryCodes));
    history->record(item);
}

// Rebuilds an earlier view by writing it into the settings first and then running the usual
// refreshes, which read their selection from there.
void GUI_Librarian::restoreHistory(const GUI_Lib_History::HistoryItem& item)
{
    // A step back or forward shows an earlier view; it is not a new one to remember.
    const juce::ScopedValueSetter<bool> quiet(suppressStore, true);
    searchField.setText(item.searchText, juce::dontSendNotification);
    const auto utf8 = item.searchText.toUTF8();
    // The byte limit covers the terminating zero and never splits a character, so a long text is
    // cut to what the field can hold.
    juce::CharPointer_UTF8(settings.searchText).writeWithDestByteLimit(utf8, sizeof(settings.searchText));
    filterMask = std::uint32_t(item.filterFlags);
    hiddenState = item.mode != 0 ? 1 : 0;
    settings.filterMask = filterMask;
    settings.showHidden = hiddenState == 1;
    std::memcpy(settings.folderIds, item.filterBlock.data(), item.filterBlock.size());
    // The last element is forced to 0 because a zero ends the list for its readers; the category
    // codes below get the same.
    settings.folderIds[1023] = 0;
    std::memcpy(settings.categoryCodes, item.categoryBlock.data(), sizeof(settings.categoryCodes));
    settings.categoryCodes[127] = 0;
    refreshFolders();
    // Needed although refreshFolders restores the selection too: that method returns early when
    // the rows are unchanged, and the old selection would then stay.
    restoreFolderSelection(settings.folderIds, 1024);
    refreshCategories();
    forceSearch = true;
    findResults();
    // The history keeps a row number, and the list may have become shorter since. If the number no
    // longer fits, the selection made by findResults stands. The id is set by hand because storing
    // is suppressed here.
    if (juce::isPositiveAndBelow(item.selectedRow, results.size()))
    {
        selectResultRow(item.selectedRow);
        settings.selectedPresetId = getStringHash(results.getReference(item.selectedRow).path);
    }
    takeWords();
}

void GUI_Librarian::updateHistoryButtons()
{
    if (auto* history = settings.history)
    {
        backButton.setEnabled(history->canGoBack());
        nextButton.setEnabled(history->canGoForward());
    }
}

// Clears the page's filters and their stored copies, searches anew and stores the empty view,
// which also makes the reset a step in the history.
void GUI_Librarian::resetFilters()
{
    filterMask = 0;
    hiddenState = 0;
    selectedFolders.clear();
    categoryOn.fill(false);
    // The stored selection goes too: the refreshes below restore from it and would bring the old filters back.
    settings.filterMask = 0;
    settings.showHidden = false;
    std::fill(std::begin(settings.folderIds), std::end(settings.folderIds), 0);
    std::fill(std::begin(settings.categoryCodes), std::end(settings.categoryCodes), 0);
    settings.selectedPresetId = 0;
    searchField.setText({}, juce::dontSendNotification);
    // A search still waiting for the timer is dropped, as this method searches itself.
    stopTimer();
    settings.searchText[0] = 0;
    takeWords();
    refreshFolders();
    refreshCategories();
    forceSearch = true;
    findResults();
    selectResultRow(0);
    storeState();
    focusResults();
}

// Applies the state to the controls without notification, so neither onClick nor onValueChange
// runs. The caller decides whether the change is saved.
void GUI_Librarian::setPreviewEnabled(bool on)
{
    settings.previewEnabled = on;
    previewButton.setToggleState(on, juce::dontSendNotification);
    previewVolume.setEnabled(on);
    previewVolume.setValue(settings.previewVolume, juce::dontSendNotification);
}

// In this mode clickResultRow loads a preset where it would otherwise preview it, so the preview
// controls are hidden.
void GUI_Librarian::setSingleClickPresetLoad(bool on)
{
    singleClickLoad = on;
    previewButton.setVisible(!on);
    previewVolume.setVisible(!on);
}

void GUI_Librarian::takeWords()
{
    words = getSearchWords(searchField.getText());
}

// Notifies, unlike the other places that set this text, so the search follows through onTextChange
// and the timer and is not finished on return.
void GUI_Librarian::setSearchText(const juce::String& text)
{
    searchField.setText(text, true);
}

void GUI_Librarian::timerCallback()
{
    applySearch();
}

// Takes the text by reference: its UTF-8 bytes live inside it while they are copied.
void GUI_Librarian::storeSearchText(const juce::String& text)
{
    juce::CharPointer_UTF8(settings.searchText).writeWithDestByteLimit(text.toUTF8(), sizeof(settings.searchText));
}

// Does as little as the change needs. Words with a slash choose folders, so folder rows and
// category counts are refreshed before the results; plain words affect just the results. A text
// that splits into the same words is stored but not searched again.
void GUI_Librarian::applySearch()
{
    stopTimer();
    const auto text = searchField.getText();
    storeSearchText(text);
    const auto next = getSearchWords(text);
    if (next.slashWords != words.slashWords)
    {
        refreshFolders();
        refreshCategories();
        findResults();
        storeState();
    }
    else if (next.plainWords != words.plainWords)
    {
        findResults();
        storeState();
    }
    // Replaced last, because the comparisons above need the words of the previous search.
    words = next;
}

//==================================================================================================
// Folder list

void GUI_Librarian::refreshFolders()
{
    auto rows = buildFolderRows(db, searchField.getText(), hiddenState == 1);
    // With equal rows the selection is left untouched. A caller that changed the stored ids has to
    // call restoreFolderSelection itself, as restoreHistory does.
    if (sameRows(rows, folderRows))
        return;
    folderRows = std::move(rows);
    // Row indices of the old list mean nothing in the new one.
    selectedFolders.clear();
    restoreFolderSelection(settings.folderIds, 1024);
    folderGrid.showRows(folderRows, selectedFolders);
}

int GUI_Librarian::indexOfFolder(const juce::String& key) const
{
    for (int i = 0; i < folderRows.size(); ++i)
        if (folderRows.getReference(i).key == key)
            return i;
    return -1;
}

// Replaces the folder selection, dropping rows outside the list and duplicates. With notify it
// also refreshes categories and results and stores the view; callers pass false when they do these
// steps themselves or do not want them.
void GUI_Librarian::setSelectedFolderRows(const juce::Array<int>& rows, bool notify)
{
    selectedFolders.clear();
    for (int row : rows)
        if (juce::isPositiveAndBelow(row, folderRows.size()))
            selectedFolders.addIfNotAlreadyThere(row);
    folderGrid.showRows(folderRows, selectedFolders);
    if (notify && built)
    {
        refreshCategories();
        findResults();
        storeState();
    }
}

// Turns stored ids back into row numbers. A zero ends the list, so {7, 0, 9} selects the row with
// id 7 and ignores 9. Ids without a row are dropped, and of several rows with the same id the
// first is taken.
void GUI_Librarian::restoreFolderSelection(const std::uint64_t* ids, int max)
{
    selectedFolders.clear();
    for (int i = 0; i < max && ids[i] != 0; ++i)
        for (int row = 0; row < folderRows.size(); ++row)
            if (folderRows.getReference(row).id == ids[i])
            {
                selectedFolders.addIfNotAlreadyThere(row);
                break;
            }
    folderGrid.showRows(folderRows, selectedFolders);
}

// Ids are stored because row numbers change with each new list. At most capacity - 1 are written,
// 1023 of 1024, so the zero that ends the list for restoreFolderSelection is always there.
void GUI_Librarian::storeFolderSelection(std::uint64_t* ids, int capacity) const
{
    std::fill(ids, ids + capacity, 0);
    int n = 0;
    for (int row : selectedFolders)
        if (n < capacity - 1 && juce::isPositiveAndBelow(row, folderRows.size()))
            ids[n++] = folderRows.getReference(row).id;
}

juce::StringArray GUI_Librarian::selectedFolderKeys() const
{
    juce::StringArray keys;
    // A row outside the list adds an empty key and is not skipped: an empty result would mean "no
    // folder selected" and widen the view to everything.
    for (int row : selectedFolders)
        keys.add(juce::isPositiveAndBelow(row, folderRows.size()) ? folderRows.getReference(row).key : juce::String());
    return keys;
}

// The history view needs the history row as the sole selection; together with other folders it is
// treated as an ordinary folder.
bool GUI_Librarian::isHistoryView() const
{
    return selectedFolders.size() == 1 && juce::isPositiveAndBelow(selectedFolders[0], folderRows.size())
           && folderRows.getReference(selectedFolders[0]).key.startsWith(PresetKeys::history);
}

//==================================================================================================
// Categories

void GUI_Librarian::refreshCategories()
{
    std::map<juce::String, int> counts;
    // Known codes start at 0, so a category without presets is still counted and gets disabled
    // below.
    for (const auto& entry : categoryList())
        counts[entry.substring(0, 2)] = 0;
    auto count = [&counts](const juce::String& key) { ++counts[codeOfName(key)]; };

    if (isHistoryView())
        for (const auto& row : db.getHistoryRows())
            count(row.path);
    else
    {
        juce::StringArray folders = selectedFolderKeys();
        // Without a selected folder the whole library counts, unless the text contains a slash:
        // then the folders left over by the search count, and if none is left nothing does.
        const bool all = folders.isEmpty() && !searchField.getText().containsChar('/');
        if (folders.isEmpty() && !all)
            for (const auto& row : folderRows)
                folders.add(row.key);
        for (const auto& row : db.getPresets())
            if (all || folders.contains(getPresetFolderKey(row.path)))
                count(row.path);
    }

    categoryCounts.clearQuick();
    for (const auto& [code, n] : counts)
    {
        juce::String entry;
        // Finds the list entry for the code. The length test matters for names that are too short:
        // an empty code would match the start of any entry. A code that is not in the list keeps
        // an empty entry.
        for (const auto& e : categoryList())
            if (e.startsWith(code) && code.length() == 2)
                entry = e;
        categoryCounts.add({entry, categoryCodeOf(code), n});
    }
    for (int i = 0; i < numCategories && i < categoryList().size(); ++i)
        for (const auto& c : categoryCounts)
            if (c.entry == categoryList()[i])
                categoryEnabled[size_t(i)] = c.count >= 1;
    // Takes the selection from the settings, not from categoryOn, so a click has to be stored
    // before this runs or it is undone.
    restoreCategorySelection(settings.categoryCodes, 128);
    syncChildren();
}

// Shift selects the range from the last anchor, Command toggles one category, and a plain click
// selects one alone or clears it. Disabled categories ignore clicks.
void GUI_Librarian::clickCategory(int index, juce::ModifierKeys mods)
{
    if (!juce::isPositiveAndBelow(index, numCategories) || !categoryEnabled[size_t(index)])
        return;
    if (mods.isShiftDown() && categoryAnchor >= 0)
    {
        // With the anchor at 2 and a click on 5, the enabled categories from 2 to 5 go on and the
        // other enabled ones off. The anchor stays, so another Shift click measures from the same
        // place.
        const int lo = juce::jmin(categoryAnchor, index), hi = juce::jmax(categoryAnchor, index);
        for (int i = 0; i < numCategories; ++i)
            if (categoryEnabled[size_t(i)])
                categoryOn[size_t(i)] = i >= lo && i <= hi;
    }
    else if (mods.isCommandDown())
    {
        categoryOn[size_t(index)] = !categoryOn[size_t(index)];
        categoryAnchor = index;
    }
    else
    {
        // Counts the categories that would be on with the clicked one included. If 1 and 3 are on,
        // a click on 3 gives 2 and leaves 3 alone on; if 3 is the only one, the count is 1 and the
        // click switches it off.
        int on = 0;
        for (int i = 0; i < numCategories; ++i)
            on += (categoryOn[size_t(i)] || i == index) ? 1 : 0;
        const bool next = on > 1 || !categoryOn[size_t(index)];
        categoryOn.fill(false);
        categoryOn[size_t(index)] = next;
        categoryAnchor = index;
    }
    syncChildren();
    if (built)
    {
        // The stored codes are what refreshCategories restores, so they follow every click.
        storeCategorySelection(settings.categoryCodes, 128);
        storeState();
        findResults();
    }
}

juce::SparseSet<int> GUI_Librarian::getCategorySelection() const
{
    juce::SparseSet<int> set;
    for (int i = 0; i < numCategories; ++i)
        if (categoryOn[size_t(i)])
            set.addRange({i, i + 1});
    return set;
}

// A zero code ends the stored list. Categories not found in it are switched off, so an empty list
// clears the selection.
void GUI_Librarian::restoreCategorySelection(const std::uint16_t* codes, int max)
{
    for (int i = 0; i < numCategories && i < categoryList().size(); ++i)
    {
        const auto code = categoryCodeOf(categoryList()[i]);
        bool on = false;
        for (int j = 0; j < max && codes[j] != 0; ++j)
            on = on || codes[j] == code;
        categoryOn[size_t(i)] = on;
    }
}

// As with the folders, the last element stays 0: of 128 codes at most 127 are used.
void GUI_Librarian::storeCategorySelection(std::uint16_t* codes, int capacity) const
{
    std::fill(codes, codes + capacity, 0);
    int n = 0;
    for (int i = 0; i < numCategories && i < categoryList().size(); ++i)
        if (categoryOn[size_t(i)] && n < capacity - 1)
            codes[n++] = categoryCodeOf(categoryList()[i]);
}

// Takes the chips' state as a whole. The hidden state decides which folder rows exist, so a change
// of it rebuilds rows and counts before the search; a change of the tags needs just the search.
void GUI_Librarian::setFilter(std::uint32_t mask, int hiddenButtonState)
{
    const bool hiddenChanged = (hiddenButtonState == 1) != (hiddenState == 1);
    filterMask = mask;
    hiddenState = juce::jlimit(0, 2, hiddenButtonState);
    syncChildren();
    if (hiddenChanged)
    {
        refreshFolders();
        refreshCategories();
    }
    findResults();
    storeState();
}

//==================================================================================================
// Search

bool GUI_Librarian::isHiddenEntry(const PresetEntry& entry) const
{
    // A preset counts as hidden through its own mark or through that of its folder.
    return db.isHidden(getPresetNameFromKey(entry.path)) || db.isFolderHidden(getPresetFolderKey(entry.path));
}

bool GUI_Librarian::passesFilters(const PresetEntry& entry, const juce::String& pattern, std::uint64_t searchMask,
                                  const KeySet& folderSet, const juce::StringArray& categorySet) const
{
    // A cheap test first: a preset that lacks one of the search's mask bits is rejected before any
    // string work. Those that pass still have to match the pattern below.
    if ((entry.mask & searchMask) != searchMask)
        return false;
    const auto name = nameOf(entry.path);
    // The first three characters, the category code and the space, are not searched: "PD Warm" is
    // matched as "Warm", ignoring case.
    if (pattern.isNotEmpty() && !name.substring(3).matchesWildcard(pattern, true))
        return false;
    const auto preset = getPresetNameFromKey(entry.path);
    const bool include = hiddenState == 1;
    // With hidden presets shown and no folder chosen, a preset hidden by itself passes even if its
    // folder is not among the rows.
    const bool skipFolderTest = selectedFolders.isEmpty() && include && db.isHidden(preset);
    if (!skipFolderTest && !folderSet.empty() && folderSet.count(getPresetFolderKey(entry.path)) == 0)
        return false;
    if (!categorySet.isEmpty() && !categorySet.contains(name.substring(0, 2).toUpperCase()))
        return false;
    // Leaves out bits 15 and 31, the like chip, which is tested separately below.
    if ((filterMask & 0x7FFF7FFFu) != 0)
    {
        std::uint32_t bits = 0;
        const auto tags = db.getTags(preset);
        static constexpr const char* letters = "dbaswn";
        for (int i = 0; i < 6; ++i)
            if (tags.containsChar(letters[i]))
                bits |= 1u << i;
        // The preset needs all included tags and none of the excluded ones. With "dark" included
        // (1) and "spiky" excluded (8), the tags "da" give 5 and pass, while "ds" gives 9 and
        // fails on bit 8.
        const std::uint32_t included = filterMask & 0x7FFFu, excluded = (filterMask >> 16) & 0x7FFFu;
        if ((bits & excluded) != 0 || (bits & included) != included)
            return false;
    }
    // If both like bits are set, the excluding one decides.
    if ((filterMask & notLiked) != 0)
    {
        if (db.isLiked(preset))
            return false;
    }
    else if ((filterMask & likedOnly) != 0 && !db.isLiked(preset))
        return false;
    // The hidden chip does not add hidden presets to the list but swaps it: on shows the hidden
    // ones alone, off the others.
    return isHiddenEntry(entry) == include;
}

// Gathers the filters, skips the search when they are unchanged, filters and sorts the source,
// adds the captions and hands the list to the table. The stored preset is selected again at the
// end.
void GUI_Librarian::findResults()
{
    const bool history = isHistoryView();
    const auto current = getSearchWords(searchField.getText());
    // Sums up the filters to recognise a repeated search. Sort order, file names and database
    // contents are not in it, so a caller that changed one of these sets forceSearch first.
    std::uint64_t signature = hashText(current.slashWords.joinIntoString({}));

    // Every preset is looked up in it: a hashed set, as the grid may list many folders.
    KeySet folderSet;
    if (selectedFolders.isEmpty())
        for (const auto& row : folderRows)
            folderSet.insert(row.key);
    else
        for (const auto& key : selectedFolderKeys())
        {
            folderSet.insert(key);
            signature += hashText(key);
        }

    const auto& source = history ? db.getHistoryRows() : db.getPresets();
    juce::StringArray categorySet;
    const auto selection = getCategorySelection();
    if (!selection.isEmpty())
    {
        // A chosen category that the selected folders do not contain is left out, as it would
        // empty the list. If none remains, the set is empty and passesFilters applies no category
        // filter.
        juce::StringArray available;
        if (selectedFolders.isEmpty())
            for (const auto& entry : categoryList())
                available.addIfNotAlreadyThere(entry.substring(0, 2).toUpperCase());
        else
            for (const auto& entry : source)
                if (folderSet.count(getPresetFolderKey(entry.path)) != 0)
                    available.addIfNotAlreadyThere(codeOfName(entry.path).toUpperCase());
        for (int i = 0; i < selection.size(); ++i)
        {
            const auto code = categoryList()[selection[i]].substring(0, 2).toUpperCase();
            if (available.contains(code))
            {
                categorySet.add(code);
                signature += hashText(code);
            }
        }
    }

    // Stars typed at either end are removed because the pattern below adds its own: "*warm*"
    // becomes "warm" and is searched as "*warm*".
    auto phrase = current.plainWords.joinIntoString(" ");
    while (phrase.startsWithChar('*'))
        phrase = phrase.substring(1);
    while (phrase.endsWithChar('*'))
        phrase = phrase.dropLastCharacters(1);
    signature += std::uint64_t(filterMask) + hashText(phrase);

    const bool include = hiddenState == 1;
    // Repeats a search with the same filters only when forced, or when no filter is set and the
    // list is still empty, so that presets arriving later are picked up.
    if (!forceSearch && signature == lastSignature && include == lastShowHidden
        && (signature != 0 || !results.isEmpty()))
        return;

    lastSignature = signature;
    lastShowHidden = include;
    const auto searchMask = makeSearchMask(phrase);
    forceSearch = false;
    results.clearQuick();
    resultTable.getVerticalScrollBar().setCurrentRangeStart(0.0);

    // Runs parallel to results in the history view: the time at index i belongs to the result at
    // index i. Both lists must go through the same steps until the captions are in.
    juce::Array<std::int64_t> times;
    auto timeOf = [this](int i) { return juce::isPositiveAndBelow(i, db.getHistory().size()) ? db.getHistory()[i].time : 0; };
    // Without filters and hidden items the source is taken whole, with no test per preset. If the
    // hidden ones are asked for and there are none, the list stays empty.
    if (signature == 0 && !db.hasHiddenItems())
    {
        if (!include)
        {
            results = source;
            if (history)
                for (int i = 0; i < source.size(); ++i)
                    times.add(timeOf(i));
        }
    }
    else if (current.slashWords.isEmpty() || !folderSet.empty())
    {
        const auto pattern = phrase.isNotEmpty() ? "*" + phrase + "*" : juce::String();
        for (int i = 0; i < source.size(); ++i)
            if (passesFilters(source.getReference(i), pattern, searchMask, folderSet, categorySet))
            {
                results.add(source.getReference(i));
                if (history)
                    times.add(timeOf(i));
            }
    }

    // Taken before the captions go in, so the label counts presets and not rows.
    const int before = results.size();
    if (!history)
    {
        const SortOrder order{settings.sortColumnId, settings.sortForwards};
        sortResults(order, db, results);
        // Type captions make sense only while presets of one type stand together, which is the
        // case when the type column, 3, is the sort column.
        if (settings.sortColumnId == 3)
            insertSeparators(nullptr);
    }
    else
    {
        // The history view ignores the chosen sort column and shows the source backwards.
        // Reversing both lists keeps each time beside its preset.
        std::reverse(results.begin(), results.end());
        std::reverse(times.begin(), times.end());
        insertSeparators(&times);
    }
    resultCount = before;
    countLabel.count = resultCount;
    countLabel.repaint();

    removeDuplicateBookmarks(results);
    resultTable.setHistoryColumnVisible(history);
    // The table has to know the new number of rows before one of them can be selected.
    resultTable.updateContent();
    selectPresetById(settings.selectedPresetId);
    resultTable.repaint();
}

// Copies the results into a new list with a caption before each run of equal types or equal time
// labels. Rows that belong together must already be adjacent, or a caption appears more than once.
void GUI_Librarian::insertSeparators(const juce::Array<std::int64_t>* historyTimes)
{
    juce::Array<PresetEntry> out;
    auto addSeparator = [&out](const juce::String& key) {
        out.add({key, makeKeySearchMask(key)});
    };
    if (historyTimes == nullptr)
    {
        juce::String code;
        bool first = true;
        for (const auto& row : results)
        {
            const auto next = codeOfName(row.path);
            // Compared with the previous row alone. Two "PD" rows followed by a "BA" row get two
            // captions, one before the first and one before the third row. A code missing from the
            // category list starts a run without a caption.
            if (first || next != code)
            {
                for (const auto& entry : categoryList())
                    if (entry.startsWith(next) && next.length() == 2)
                    {
                        addSeparator(juce::String(PresetKeys::separator) + entry);
                        break;
                    }
                code = next;
                first = false;
            }
            out.add(row);
        }
    }
    else
    {
        const auto now = juce::Time::getCurrentTime();
        juce::String previous;
        for (int i = 0; i < results.size(); ++i)
        {
            const auto label = historyLabel(now, juce::Time(historyTimes->getUnchecked(i)));
            if (i == 0 || label != previous)
                addSeparator(juce::String(PresetKeys::separator) + "---" + label);
            previous = label;
            out.add(results.getReference(i));
        }
    }
    results = std::move(out);
}

//==================================================================================================
// Result selection and navigation

bool GUI_Librarian::isSeparatorRow(int row) const
{
    // Does not check the range; the row must be valid, so callers test it first.
    return results.getReference(row).path.startsWith(PresetKeys::separator);
}

int GUI_Librarian::getSelectedResultRow() const
{
    const int row = resultTable.getSelectedRow();
    // The table may still hold a row of a longer list than the current one.
    return juce::isPositiveAndBelow(row, results.size()) ? row : -1;
}

// A row outside the list clears the selection, which also covers row 0 of an empty list and the -1
// of a failed lookup.
void GUI_Librarian::selectResultRow(int row, bool scroll)
{
    if (!juce::isPositiveAndBelow(row, results.size()))
    {
        resultTable.deselectAllRows();
        return;
    }
    resultTable.selectRow(row, !scroll, true);
}

void GUI_Librarian::resultSelectionChanged()
{
    // Selections made while build() runs are not the user's and are not stored.
    if (built)
        storeState();
}

// Ends the preview, records the preset and the search term, and then loads. Captions and rows
// outside the list are ignored.
void GUI_Librarian::loadResultRow(int row)
{
    if (!juce::isPositiveAndBelow(row, results.size()) || isSeparatorRow(row))
        return;
    // A copy and not a reference: historyChanged can rebuild results, and a reference into the
    // list would not survive that.
    const auto key = results.getReference(row).path;
    settings.onPreviewStop();
    // Loading from the history view moves nothing in the history.
    if (!key.startsWith(PresetKeys::history))
        db.addToHistory(getPresetNameFromKey(key));
    if (searchField.getText().isNotEmpty())
        db.addSearchTerm(searchField.getText().trim());
    settings.onLoadPreset(getUnderlyingPresetPath(key));
}

// The preview branch works on the table's selected row and not on the parameter, so the clicked
// row has to be selected already.
void GUI_Librarian::clickResultRow(int row)
{
    if (!juce::isPositiveAndBelow(row, results.size()) || isSeparatorRow(row))
        return;
    if (singleClickLoad)
        loadResultRow(row);
    else
        previewSelectedPreset();
}

void GUI_Librarian::previewSelectedPreset()
{
    const int row = getSelectedResultRow();
    if (!settings.previewEnabled || row < 0 || isSeparatorRow(row))
        return;
    if (const auto name = getPresetNameFromKey(results.getReference(row).path); name.isNotEmpty())
        settings.onPreviewStart(name);
}

void GUI_Librarian::showPresetInFolder(const PresetEntry& entry, bool selectFolderToo)
{
    const auto resolved = resolvePresetPath(entry);
    // Selecting the folder runs a new search, so the row is looked up afterwards.
    if (selectFolderToo)
        if (const int folder = indexOfFolder(getPresetFolderKey(resolved.path)); folder >= 0)
        {
            setSelectedFolderRows({folder});
            folderGrid.scrollToEnsureItemIsVisible(folderGrid.itemOfRow(folder));
        }
    const int row = results.indexOf(resolved);
    // The filters may leave the preset out; the selection then stays as it is.
    if (row < 0)
        return;
    selectResultRow(row, false);
    resultTable.centreSelectedRow();
}

void GUI_Librarian::updateResults()
{
    resultTable.updateContent();
    resultTable.repaint();
}

void GUI_Librarian::loadRandomPreset()
{
    juce::Array<int> rows;
    // Collects the preset rows first, so that captions neither get drawn nor distort the chances.
    for (int i = 0; i < results.size(); ++i)
        if (results.getReference(i).path.isNotEmpty() && !isSeparatorRow(i))
            rows.add(i);
    if (rows.isEmpty())
        return;
    const int row = rows[juce::Random::getSystemRandom().nextInt(rows.size())];
    selectResultRow(row);
    loadResultRow(row);
}

// Moves from the selected row by offset, round the ends of the list, and loads the first row
// reached that is not a caption. A list of captions alone ends after n tries with nothing loaded.
void GUI_Librarian::loadPresetByOffset(int offset)
{
    const int n = results.size();
    if (n == 0 || offset == 0)
        return;
    const int start = getSelectedResultRow();
    // The second modulo is needed because % keeps the sign: with 10 rows, row 0 and offset -1 give
    // -1, then 9. Without a selection start is -1, so offset 1 begins at row 0.
    int candidate = ((start + offset) % n + n) % n;
    for (int visited = 0; visited < n; ++visited)
    {
        if (!isSeparatorRow(candidate))
        {
            selectResultRow(candidate);
            loadResultRow(candidate);
            return;
        }
        candidate = ((candidate + offset) % n + n) % n;
    }
}

// Steps to another folder with the same wrapping and loads its first preset.
void GUI_Librarian::selectFolderByOffset(int offset)
{
    const int n = folderRows.size();
    if (n == 0)
        return;
    const int start = selectedFolders.isEmpty() ? -1 : selectedFolders.getFirst();
    const int row = ((start + offset) % n + n) % n;
    // Called without notification and followed by the same steps, so that they also run while
    // built is false.
    setSelectedFolderRows({row}, false);
    refreshCategories();
    findResults();
    storeState();
    if (!results.isEmpty())
    {
        int first = 0;
        // Row 0 may be a caption. If nothing but captions is left, first ends at the list's size,
        // which clears the selection and loads nothing.
        while (first < results.size() && isSeparatorRow(first))
            ++first;
        selectResultRow(first);
        loadResultRow(first);
    }
}

std::uint64_t GUI_Librarian::getSelectedPresetId()
{
    const int row = getSelectedResultRow();
    return row >= 0 ? getStringHash(results.getReference(row).path) : 0;
}

// Selects the preset whose key has this hash, or row 0 for id 0. An unknown id clears the
// selection, but the stored id is kept for a later search.
void GUI_Librarian::selectPresetById(std::uint64_t id)
{
    // The table reports this selection like a click; without the guard each search would store the
    // view and add a step to the history.
    const juce::ScopedValueSetter<bool> quiet(suppressStore, true);
    if (id == 0)
    {
        selectResultRow(0);
        return;
    }
    for (int i = 0; i < results.size(); ++i)
        if (getStringHash(results.getReference(i).path) == id)
        {
            selectResultRow(i);
            return;
        }
    resultTable.deselectAllRows();
}

void GUI_Librarian::showPlayingPreset(std::uint64_t id)
{
    selectPresetById(id);
    // Set by hand, because selectPresetById suppresses the store that would do it.
    settings.selectedPresetId = id;
    settings.onViewChanged();
}

void GUI_Librarian::focusResults()
{
    // JUCE expects a component to be showing when it takes the keyboard focus.
    if (resultTable.isShowing())
        resultTable.grabKeyboardFocus();
}

void GUI_Librarian::selectFolder(const juce::String& key)
{
    if (const int row = indexOfFolder(key); row >= 0)
        setSelectedFolderRows({row});
}

int GUI_Librarian::indexOfResult(const PresetPath& path) const
{
    return results.indexOf(path);
}

//==================================================================================================
// Library operations

int GUI_Librarian::renameFolder(const juce::String& oldKey, const juce::String& newKey)
{
    if (!db.getFolders().contains(oldKey) || db.getFolders().contains(newKey) || oldKey == newKey)
        return -1;
    if (oldKey.startsWith(PresetKeys::library))
    {
        if (!OSHelpers::moveLibraryFolder(db, oldKey, newKey))
            return -1;
    }
    else if (newKey.substring(0, 4) != oldKey.substring(0, 4) || acceptedName(newKey.substring(4)).isEmpty())
        return -1;

    const int r = db.renameFolder(oldKey, newKey);
    if (r < 0)
        return r;
    // The slash keeps similar names apart: without it, renaming "dir/Pad" would also change rows
    // in "dir/Pads". The rows are changed in place, "dir/Pads/BA Low" to "dir/Keys/BA Low", and
    // the search mask is made anew from the new key.
    const auto oldPrefix = oldKey + "/", newPrefix = newKey + "/";
    for (auto& row : results)
        if (row.path.startsWith(oldPrefix))
        {
            row.path = newPrefix + row.path.substring(oldPrefix.length());
            row.mask = makeKeySearchMask(row.path);
        }
    refreshFolders();
    const int row = indexOfFolder(newKey);
    setSelectedFolderRows(row >= 0 ? juce::Array<int>{row} : juce::Array<int>{}, false);
    return r;
}

// Deletes the preset files directly inside the folder with their previews; subfolders and other
// files stay. True when no deletion failed.
bool GUI_Librarian::deleteFolderPresets(const juce::String& folderKey)
{
    if (folderKey.startsWith(PresetKeys::library) && !isContentFolderKey(folderKey))
        return false;
    const auto folder = presetKeyToFile(folderKey);
    bool all = true;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.fxp"))
    {
        const PresetPath key(folderKey + "/" + file.getFileNameWithoutExtension(), 0);
        if (auto* previews = PresetPreviews::getInstance())
            previews->deletePreview(key);
        // The deletion stands on the left of && so that it still runs for the remaining files
        // after one has failed.
        all = file.deleteFile() && all;
    }
    return all;
}

void GUI_Librarian::folderRemoved(const juce::String& key, int offset)
{
    db.removeFolder(key);
    // Looked up before the refresh, while the removed folder still has a row.
    const int index = indexOfFolder(key);
    refreshFolders();
    forceSearch = true;
    findResults();
    // Offset -1 selects the row above the removed one and 0 the row that moved into its place:
    // index 4 gives 3 or 4. Row 0 is never chosen here.
    const int row = juce::jmax(index + offset, 1);
    setSelectedFolderRows(juce::isPositiveAndBelow(row, folderRows.size()) ? juce::Array<int>{row}
                                                                          : juce::Array<int>{},
                          false);
}

// Renames the file where there is one, then the database entry, then the preview. A failed move
// returns before the database is touched.
bool GUI_Librarian::renamePreset(const juce::String& oldKey, const juce::String& newKey)
{
    const bool onDisk = oldKey.startsWith(PresetKeys::library) || oldKey.startsWith(PresetKeys::user);
    // The new key stays in the old folder and names something: "dir/Pads/" or "dir/Pads/BA " are no presets.
    if (newKey == oldKey || getPresetFolderKey(newKey) != getPresetFolderKey(oldKey)
        || acceptedName(nameOf(newKey).substring(3)).isEmpty())
        return false;
    if (onDisk)
    {
        const auto from = getUnderlyingPresetPath(oldKey);
        const auto to = fileForNewKey(newKey, from, oldKey);
        // Never over another preset: JUCE's move replaces an existing target.
        if (!from.existsAsFile() || (to.exists() && to != from) || !from.moveFileTo(to))
            return false;
    }
    db.renamePreset(oldKey, {newKey, makeKeySearchMask(newKey)});
    if (auto* previews = PresetPreviews::getInstance())
        previews->renamePreview({oldKey, 0}, {newKey, 0});
    forceSearch = true;
    // Noted before the search. If the filters leave out the new name, the selection falls back to
    // this row number.
    const int noted = getSelectedResultRow();
    findResults();
    const int index = results.indexOf({newKey, 0});
    selectResultRow(index >= 0 ? index : noted);
    storeState();
    return true;
}

void GUI_Librarian::addBookmark(const juce::String& listAndKey)
{
    if (!db.addBookmark(listAndKey))
        return;
    // The list name ends at the first slash: in "Best/dir/Pads/BA Low" it is "Best", and the rest
    // is the preset's key. The count in that row is raised in place, without rebuilding the list.
    const auto listKey = PresetKeys::bookmark + listAndKey.upToFirstOccurrenceOf("/", false, false);
    if (const int row = indexOfFolder(listKey); row >= 0)
        folderRows.getReference(row).count++;
    folderGrid.showRows(folderRows, selectedFolders);
}

void GUI_Librarian::removeFromBookmarks(const juce::String& listAndKey)
{
    db.removeBookmark(listAndKey);
    const auto listKey = PresetKeys::bookmark + listAndKey.upToFirstOccurrenceOf("/", false, false);
    if (const int row = indexOfFolder(listKey); row >= 0)
        folderRows.getReference(row).count--;
    folderGrid.showRows(folderRows, selectedFolders);
    // The bookmark is shown only in some views. If it is not found, i is -1, nothing is removed
    // and row 0 is selected below; from i = 5 the selection goes to 4.
    const int i = results.indexOf({PresetKeys::bookmark + listAndKey, 0});
    if (i >= 0)
        results.remove(i);
    resultTable.updateContent();
    selectResultRow(i > 1 ? i - 1 : 0);
}

// Creates the folder, on disk too for a library key, and selects it. Answers its row, or -1 if it
// was refused or has no row.
int GUI_Librarian::createFolder(const juce::String& key)
{
    if (key.startsWith(PresetKeys::library))
    {
        if (!isContentFolderKey(key))
            return -1;
        const auto dir = presetsFolder().getChildFile(key.substring(4));
        dir.createDirectory();
        // Tests the outcome and not the call's result, so a directory that already exists is
        // accepted.
        if (!dir.isDirectory())
            return -1;
    }
    db.addFolder(key);
    refreshFolders();
    int row = indexOfFolder(key);
    // The current search may leave out the new folder; the filters are reset and the row is looked
    // up again.
    if (row < 0)
    {
        resetFilters();
        row = indexOfFolder(key);
    }
    if (row >= 0)
        setSelectedFolderRows({row}, false);
    return row;
}

// Library folders lose their files and directories, bookmark lists just their entry, user folders
// their presets. The row above is selected afterwards, or for user folders the one that moves up.
bool GUI_Librarian::removeFolderAndFiles(const juce::String& key)
{
    if (!db.getFolders().contains(key))
        return false;
    if (key.startsWith(PresetKeys::library))
    {
        // The key is checked before anything is deleted. If a preset file cannot be removed, both
        // directories and the database entry stay, but presets deleted by then are gone.
        if (!isContentFolderKey(key) || !deleteFolderPresets(key))
            return false;
        presetsFolder().getChildFile(key.substring(4)).deleteRecursively(false);
        samplesFolder().getChildFile(key.substring(4)).deleteRecursively(false);
        folderRemoved(key, -1);
        return true;
    }
    if (key.startsWith(PresetKeys::bookmark))
    {
        folderRemoved(key, -1);
        return true;
    }
    if (key.startsWith(PresetKeys::user) && deleteFolderPresets(key))
    {
        folderRemoved(key, 0);
        return true;
    }
    return false;
}

void GUI_Librarian::setFavoriteFolders(const juce::StringArray& keys, bool favourite)
{
    for (const auto& key : keys)
        if (favourite)
            db.addFavoriteFolder(key);
        else
            db.removeFavoriteFolder(key);
    // Called once after the loop, so many folders cost one refresh.
    favoritesChanged();
}

void GUI_Librarian::clearHistory()
{
    db.clearHistory();
    refreshFolders();
    refreshCategories();
    // An emptied history does not change the filters, so the search has to be forced.
    forceSearch = true;
    findResults();
}

//==================================================================================================
// Database notifications

void GUI_Librarian::followDatabaseCounts()
{
    // The database has counted the row already: the badges and the category buttons take its counts.
    refreshFolders();
    // refreshCategories restores the selection from the settings, which can lag behind the page.
    // The live selection is noted first and put back after it.
    const auto noted = getCategorySelection();
    refreshCategories();
    for (int i = 0; i < numCategories; ++i)
        categoryOn[size_t(i)] = noted.contains(i);
    syncChildren();
}

// Updates the counts and the list. If showsAddedPreset agrees, the preset's folder and the preset
// itself are selected too. A preset whose folder has no row is ignored.
void GUI_Librarian::presetAdded(const PresetPath& path)
{
    if (indexOfFolder(getPresetFolderKey(path.path)) < 0)
        return;
    followDatabaseCounts();
    const bool shown = showsAddedPreset(path, settings.playingPresetFile());
    // The folder is looked up again, since the refresh above may have moved its row. Its selection
    // must precede the search, which reads it.
    if (shown)
        if (const int folder = indexOfFolder(getPresetFolderKey(path.path)); folder >= 0)
            setSelectedFolderRows({folder}, false);
    forceSearch = true;
    findResults();
    if (shown)
        if (const int index = indexOfResult(path); index >= 0)
            selectResultRow(index);
}

void GUI_Librarian::presetRemoved(const PresetPath& path)
{
    // Only said once the file is gone. Nothing is deleted here: the row's name may also be the other spelling of
    // a file that is still there ("-- Pad" stands for "-- Pad.fxp" and "Pad.fxp").
    followDatabaseCounts();
    // A preset outside the current list changes the counts alone.
    const int i = results.indexOf(path);
    if (i < 0)
        return;
    const int selected = getSelectedResultRow();
    // The key is noted because the removals below shift the row numbers.
    const auto selectedKey = selected >= 0 && selected != i ? results.getReference(selected).path : juce::String();
    results.remove(i);
    // Removes a caption that has lost its last preset. With caption, A, caption, B and A removed
    // at 1, a caption now stands at 1 and another at 0, so row 0 goes.
    if (i > 0 && isSeparatorRow(i - 1) && (i >= results.size() || isSeparatorRow(i)))
        results.remove(i - 1);
    resultCount = juce::jmax(0, resultCount - 1);
    countLabel.count = resultCount;
    countLabel.repaint();
    resultTable.updateContent();
    // The highlight stays on the preset the user had chosen; only the removed one's passes to a neighbour.
    if (selected < 0)
        return;
    if (selectedKey.isNotEmpty())
        selectResultRow(results.indexOf({selectedKey, 0}), false);
    else
    {
        // Searches upwards for a preset, then from the top if there is none above. The jmin is
        // needed because one or two rows have gone and i - 1 may lie past the end.
        const int above = resultTable.findSelectableRow(juce::jmin(i - 1, results.size() - 1), -1);
        selectResultRow(above >= 0 ? above : resultTable.findSelectableRow(0, 1), false);
    }
}

void GUI_Librarian::bookmarksChanged()
{
    build();
    updateResults();
}

void GUI_Librarian::historyChanged()
{
    // The rebuild is needed only while the history is on screen.
    if (isHistoryView())
    {
        build();
        updateResults();
    }
    else
        refreshFolders(); // the History row's count
}

void GUI_Librarian::favoritesChanged()
{
    refreshFolders();
    refreshCategories();
    // Not forced: with unchanged filters the search returns at once and the list keeps its place.
    findResults();
}

void GUI_Librarian::actionListenerCallback(const juce::String& message)
{
    if (message == "presetsScanned")
    {
        folderGrid.getSpinner().setVisible(false);
        refreshContent();
        focusResults();
        // Tried after the first scan only, and just when no preset is stored, so a later scan does
        // not move the user's selection.
        if (!defaultPresetTried)
        {
            defaultPresetTried = true;
            if (settings.selectedPresetId == 0)
                if (defaultPresetKey.isNotEmpty())
                    selectPresetById(getStringHash(defaultPresetKey));
        }
        // Set last, so that nothing above can store the view during the first scan's refresh.
        scanned = true;
    }
    else if (message == "tagsRefreshed")
        updateResults();
    else if (message == "sortOrder_changed")
    {
        // The sort order is not in the search signature; without this the list would keep its old
        // order.
        forceSearch = true;
        findResults();
    }
    else if (message == "singleClickPresetLoad_changed")
        readSingleClickPreference();
}
