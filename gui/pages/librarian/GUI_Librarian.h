#pragma once

#include "content/library/PresetNameCache.h"
#include "gui/pages/librarian/FolderRow.h"
#include "gui/pages/librarian/GUI_LibCategories.h"
#include "gui/pages/librarian/GUI_LibFolders.h"
#include "gui/pages/librarian/GUI_LibResults.h"
#include "gui/pages/librarian/GUI_LibTags.h"
#include "gui/pages/librarian/GUI_LibrarianBase.h"
#include "gui/pages/librarian/GUI_LibrarianSettings.h"
#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/pages/librarian/LibrarianWidgets.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/GUI_Lib_History.h"
#include "gui/toolkit/text/SearchEditor.h"

#include <array>

// The librarian page: finds presets in the shared database by folder, category, character tags, likes,
// hidden state and search text, orders them and loads the chosen one through the settings' callbacks.
// The folder selection and the category buttons are kept here as plain state that the folder grid and the
// category panel show and change.
class GUI_Librarian : public Tarq::GUI_LibrarianBase,
                      public juce::ActionListener,
                      public juce::DragAndDropContainer,
                      public Tarq::PresetNameCache::Listener,
                      private juce::Timer
{
public:
    static constexpr int numCategories = 28;
    static constexpr std::uint32_t likedOnly = 1u << 15, notLiked = 1u << 31;

    GUI_Librarian(GUI_LibrarianSettings settings, Tarq::PresetNameCache& cache,
                  juce::ActionBroadcaster* editorBroadcaster = nullptr);
    ~GUI_Librarian() override;

    // Tarq::GUI_LibrarianBase
    void updateResults() override;
    void loadRandomPreset() override;
    void loadPresetByOffset(int offset) override;
    void selectFolderByOffset(int offset) override;
    std::uint64_t getSelectedPresetId() override;
    void selectPresetById(std::uint64_t id) override;
    void showPlayingPreset(std::uint64_t id) override;
    void focusResults() override;
    void selectFolder(const juce::String& key) override;

    void build();
    void restoreState();
    void refreshContent();
    void storeState();
    void resetFilters();
    // Hands the history a snapshot of the filters and the selection; it keeps it once it has stood a while.
    void pushHistory();
    void setPreviewEnabled(bool on);
    void findResults();
    void refreshFolders();
    // Folder badges and category buttons after the database added or removed a row.
    void followDatabaseCounts();
    void refreshCategories();

    // Search field: typing starts the debounce; applySearch is what the debounce runs.
    void setSearchText(const juce::String& text);
    void applySearch();
    void storeSearchText(const juce::String& text);
    juce::String getSearchText() const { return searchField.getText(); }
    Tarq::SearchEditor& getSearchBox() { return searchBox; }

    // Folder grid state (row indices into getFolderRows, in selection order).
    const juce::Array<FolderRow>& getFolderRows() const { return folderRows; }
    const juce::Array<int>& getSelectedFolderRows() const { return selectedFolders; }
    void setSelectedFolderRows(const juce::Array<int>& rows, bool notify = true);
    int indexOfFolder(const juce::String& key) const;
    void restoreFolderSelection(const std::uint64_t* ids, int max);
    void storeFolderSelection(std::uint64_t* ids, int capacity) const;

    // Category panel state.
    void clickCategory(int index, juce::ModifierKeys mods = {});
    juce::SparseSet<int> getCategorySelection() const;
    bool isCategoryEnabled(int index) const { return categoryEnabled[size_t(index)]; }
    const juce::Array<CategoryCount>& getCategoryCounts() const { return categoryCounts; }
    void restoreCategorySelection(const std::uint16_t* codes, int max);
    void storeCategorySelection(std::uint16_t* codes, int capacity) const;

    // Tag bar state: filter mask and the hidden button (0 off, 1 include, 2 exclude).
    void setFilter(std::uint32_t mask, int hiddenButtonState);
    std::uint32_t getFilterMask() const { return filterMask; }
    int getHiddenState() const { return hiddenState; }

    // Results.
    const juce::Array<PresetEntry>& getResults() const { return results; }
    int getResultCount() const { return resultCount; }
    int getSelectedResultRow() const;
    void selectResultRow(int row, bool scroll = true);
    void loadResultRow(int row);
    // What a plain click on a row does: a load with "/ui/singleClickPresetLoad" on, else a preview.
    void clickResultRow(int row);
    void previewSelectedPreset();
    // Selects the preset's folder (when asked) and then the preset, centred in the list; loads nothing.
    void showPresetInFolder(const PresetEntry& entry, bool selectFolder);
    void resultSelectionChanged();
    GUI_LibResults& getResultTable() { return resultTable; }
    GUI_LibTags& getTagBar() { return tagBar; }
    GUI_LibCategories& getCategoryPanel() { return categoryPanel; }
    GUI_LibFolders& getFolderGrid() { return folderGrid; }
    int indexOfResult(const Tarq::PresetPath& path) const;

    // Library operations asked for by the folder grid and the result table.
    int renameFolder(const juce::String& oldKey, const juce::String& newKey);
    bool deleteFolderPresets(const juce::String& folderKey);
    void folderRemoved(const juce::String& key, int offset);
    bool renamePreset(const juce::String& oldKey, const juce::String& newKey);
    void addBookmark(const juce::String& listAndKey);
    void removeFromBookmarks(const juce::String& listAndKey);
    int createFolder(const juce::String& key);
    bool removeFolderAndFiles(const juce::String& key);
    void setFavoriteFolders(const juce::StringArray& keys, bool favourite);
    void clearHistory();

    // Tarq::PresetNameCache::Listener
    void presetAdded(const Tarq::PresetPath& path) override;
    void presetRemoved(const Tarq::PresetPath& path) override;
    void likesChanged() override { resultTable.repaint(); }
    void hiddenChanged() override { refreshContent(); }
    void bookmarksChanged() override;
    void historyChanged() override;
    void favoritesChanged() override;

    void actionListenerCallback(const juce::String& message) override;
    void resized() override;

    // Preference "/ui/singleClickPresetLoad": with it on, rows load on a click and the preview controls hide.
    void setSingleClickPresetLoad(bool on);
    bool isSingleClickPresetLoad() const { return singleClickLoad; }
    juce::Button& getPreviewButton() { return previewButton; }
    juce::Slider& getPreviewVolume() { return previewVolume; }
    juce::Button& getResetButton() { return resetButton; }
    juce::Button& getBackButton() { return backButton; }
    juce::Button& getNextButton() { return nextButton; }
    GUI_Count& getCountLabel() { return countLabel; }

    // Inside the page frame the layout file places the children; alone the librarian places them itself.
    void setPlacedByLayout(bool b) { placedByLayout = b; }

    GUI_LibrarianSettings& getSettings() { return settings; }
    Tarq::PresetNameCache& getDatabase() { return db; }
    const Tarq::PresetNameCache& getDatabase() const { return db; }
    bool isBuilt() const { return built; }
    bool forceSearch = false;
    // The key of preference "/ui/defaultPreset", selected after the first scan; the page frame sets it.
    juce::String defaultPresetKey;

private:
    void timerCallback() override;
    bool isHistoryView() const;
    juce::StringArray selectedFolderKeys() const;
    bool isHiddenEntry(const PresetEntry& entry) const;
    bool passesFilters(const PresetEntry& entry, const juce::String& pattern, std::uint64_t searchMask,
                       const KeySet& folderSet, const juce::StringArray& categorySet) const;
    void insertSeparators(const juce::Array<std::int64_t>* historyTimes);
    void takeWords();
    bool isSeparatorRow(int row) const;
    // The tag bar and the category panel show the state kept here.
    void syncChildren();
    void restoreHistory(const Tarq::GUI_Lib_History::HistoryItem& item);
    void updateHistoryButtons();
    void readSingleClickPreference();

    GUI_LibrarianSettings settings;
    Tarq::PresetNameCache& db;
    juce::ActionBroadcaster* editor;
    // The state the widgets below read comes first: the results table asks for its rows while it is built.
    juce::Array<FolderRow> folderRows;
    juce::Array<int> selectedFolders;
    std::array<bool, numCategories> categoryOn{}, categoryEnabled{};
    juce::Array<CategoryCount> categoryCounts;
    int categoryAnchor = -1;
    std::uint32_t filterMask = 0;
    int hiddenState = 0;

    juce::Array<PresetEntry> results;
    int resultCount = 0;
    SearchWords words;
    std::uint64_t lastSignature = 0;
    bool lastShowHidden = false;
    bool placedByLayout = false;
    bool built = false, suppressStore = false, scanned = false, defaultPresetTried = false;

    // The search box shows the user's earlier search terms under its field while it has the focus.
    Tarq::SearchEditor searchBox{"inline:search"};
    juce::TextEditor& searchField = searchBox.editor;
    GUI_LibResults resultTable{*this};
    GUI_LibTags tagBar{*this};
    GUI_LibCategories categoryPanel{*this};
    GUI_LibFolders folderGrid{*this};
    Tarq::PathButton resetButton{"reset", "inline:libHisReset", 1, 0.2f};
    Tarq::PathButton backButton{"back", "inline:libHisBack", 1, 0.1f};
    Tarq::PathButton nextButton{"next", "inline:libHisNext", 1, 0.1f};
    PreviewEnable previewButton;
    juce::Slider previewVolume{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};
    juce::Label selectionCaption{"sel", "Selection"}, resultCaption{"fil", "Filtered Presets"};
    GUI_Count countLabel;
    bool singleClickLoad = false;

    JUCE_DECLARE_NON_COPYABLE(GUI_Librarian)
};
