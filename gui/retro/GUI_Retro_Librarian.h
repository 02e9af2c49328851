#pragma once

#include "content/library/PresetNameCache.h"
#include "gui/pages/librarian/GUI_LibrarianBase.h"
#include "gui/retro/GUI_Retro_LibrarianSettings.h"
#include "gui/retro/GUI_Retro_lib_folders.h"
#include "gui/retro/GUI_Retro_lib_results.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvelEditor;

namespace retro
{
// The retro front panel's preset browser: folder rows on the left, result rows on the right, over the shared
// preset database. It builds both row lists, loads, previews and steps presets, makes, renames and deletes
// folders, bookmark lists and presets on disk and in the database, and keeps its view in its settings.
class GUI_Retro_Librarian : public Tarq::GUI_LibrarianBase,
                            public juce::ActionListener,
                            public Tarq::GUI_ListboxListener,
                            public juce::DragAndDropContainer,
                            public Tarq::PresetNameCache::Listener
{
  public:
    GUI_Retro_Librarian(GUI_Retro_LibrarianSettings settings, OrvelEditor& editor);
    ~GUI_Retro_Librarian() override;

    // The settings record; the view state lives here.
    GUI_Retro_LibrarianSettings settings;

    // Replaces the plain state and the callbacks (the panel's fresh settings) and rebuilds.
    void applySettings(GUI_Retro_LibrarianSettings fresh);

    void resized() override;
    void skinChanged() override;

    // GUI_LibrarianBase
    void updateResults() override { results.updateContent(); }
    void loadRandomPreset() override;
    void loadPresetByOffset(int delta) override;
    void selectFolderByOffset(int delta) override;
    std::uint64_t getSelectedPresetId() override;
    void selectPresetById(std::uint64_t id) override;
    void showPlayingPreset(std::uint64_t id) override;
    void focusResults() override;
    void selectFolder(const juce::String& key) override;

    void refresh();
    void refreshFolders();
    void findResults();
    void loadSelectedPreset();
    void previewSelectedPreset();
    void saveViewState();
    bool isReady() const { return ready; }
    void selectPreset(Tarq::PresetPath path, bool withFolder);

    int createFolder(const juce::String& key);
    int commitFolderRename(const juce::String& oldKey, const juce::String& newKey);
    void deleteFolderConfirmed(const juce::String& key);
    bool commitPresetRename(const juce::String& oldKey, const juce::String& newKey);
    void removePreset(const juce::String& key);
    void addToBookmarks(const juce::String& listAndPath);
    void removeFromBookmarks(const juce::String& listAndPath);

    void actionListenerCallback(const juce::String& message) override;
    void listboxScrolled(Tarq::GUI_Listbox& list, juce::Point<int> position) override;

    void presetAdded(const Tarq::PresetPath& key) override;
    void presetRemoved(const Tarq::PresetPath& key) override;
    void likesChanged() override { results.refreshRows(); }
    void bookmarksChanged() override;
    void historyChanged() override;
    void favoritesChanged() override;

    virtual void layoutComponents();

    GUI_Retro_lib_folders& getFolders() { return folders; }
    GUI_Retro_lib_results& getResults() { return results; }
    OrvelEditor& getEditor() { return editor; }
    Tarq::PresetNameCache& getDatabase() { return db; }
    // The confirmations are skipped while the file-operation flag is off.
    bool skipConfirmations() const { return !settings.confirmFileOps(); }

  private:
    bool deletePresetFiles(const juce::String& folderKey);
    void selectFolderRowsFromSettings();
    void changeFolderCount(const juce::String& folderKey, int delta);
    // Runs the stepping walk over rows that can be selected: the row found, or -1.
    static int stepRow(int count, int selected, int delta, const std::function<bool(int)>& selectable);

    OrvelEditor& editor;
    std::shared_ptr<Tarq::PresetNameCache> dbHandle;
    Tarq::PresetNameCache& db;
    GUI_Retro_lib_folders folders;
    GUI_Retro_lib_results results;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar divider{&layout, 1, true};
    juce::Rectangle<int> area;
    std::uint64_t resultsSignature = 0;
    bool ready = false;
    bool forceRefresh = false;
    bool suspendSave = false;
    bool firstScanSeen = false;
};
} // namespace retro
