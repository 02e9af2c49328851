#pragma once

#include "gui/editor/Front_ModulationManager.h"
#include "gui/editor/GUI_Footer.h"
#include "gui/editor/GUI_Header.h"
#include "gui/editor/GUI_Keyboard.h"
#include "gui/editor/LoadingOverlay.h"
#include "gui/framework/TolvenComponentPages.h"
#include "gui/pages/librarian/GUI_LibrarianSettings.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "tools/ToolRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class OrvelEditor;
class Front_ModulationOverlay;
class GUI_Librarian;
class GUI_Retro;
class GUI_RetroWrapper;
class GUI_Routing;
class GUI_LibrarianFrame;
struct INSTANCE_UI_PRESET;
namespace Tarq
{
class ModalDialog;
class GUI_ArpeggiatorWrapper;
struct ExpansionExportOpts;
class GUI_LibrarianBase;
class PresetNameCache;
class GUI_UserSamples;
struct PresetPath;
} // namespace Tarq

// The layout factory of the inspector windows' decorative pieces ("line", "bk", "visBack", "divider");
// null for any other name. The flag sends the piece behind its siblings.
std::pair<juce::Component*, bool> createLayoutDecoration(const juce::String& name);

// The front panel: header, pages, footer and keyboard area. The librarian page is made with the panel, every
// other page the first time it is shown; the current page travels with the instance record as a hash of its
// name. It is the hub between the pages and the engine: the librarian's settings and callbacks, the action
// messages of the preset database, the preset I/O thread and the header, and the 60 Hz tick.
class PluginEditor_Front : public Tarq::SkinnedComponent,
                           public Front_ModulationManager,
                           public juce::Timer,
                           public juce::ActionListener,
                           public juce::DragAndDropContainer
{
  public:
    enum PageId
    {
        librarianPage,
        routingPage,
        modulationPage,
        arpeggiatorPage,
        instancePage,
        layersPage,
        retroPage,
        numPages
    };

    // One row of the page table. A page issue replaces its placeholder by giving its row a factory that
    // makes the page's own class, and a refresh and a tick that drive it.
    struct Page
    {
        int id;
        juce::String name;
        std::function<juce::Component*()> factory; // makes the page on its first showing; null: it can't be made
        std::function<void()> refresh;             // after an engine change, while the page is current
        std::function<void()> tick;                // 60 Hz with the state lock held, while current
        bool displayData;                          // the engine gathers per-voice display data for it
    };

    explicit PluginEditor_Front(OrvelEditor& editor);
    ~PluginEditor_Front() override;

    // ---- pages ----
    void showPage(int pageId);
    // Refreshes the current page after an engine change; the others are marked stale.
    void updateAll();
    void markPageStale(int pageId);
    // -1 (Main) .. 15; anything else is ignored.
    void setCurrentLayer(int layer);
    // The engine's current layer as the layer page shows it (0 for the main part).
    int currentLayerOfEngine() const;
    int getCurrentPageId() const;
    bool isPageCreated(int pageId) const;
    bool isPageLoaded(int pageId) const { return isPageCreated(pageId); }
    juce::Component* getPage(int pageId) const;
    // The routing page, made (hidden) on first use; null when it can't be made.
    GUI_Routing* getRouting();
    Page& getPageEntry(int pageId) { return pages[size_t(pageId)]; }
    static const juce::String& getPageName(int pageId);

    // ---- librarian ----
    // A fresh settings record from the instance records and preferences, with the panel's callbacks.
    GUI_LibrarianSettings getLibrarianSettings();
    // Hands the main librarian fresh settings and rebuilds it.
    void updateLibrarianSettings();
    // After the engine state was replaced as a whole (a bank): fresh settings, rebuilt and restored.
    void refreshLibrarianSettings();
    GUI_LibrarianFrame& getLibrarianFrame() { return *librarian; }
    GUI_Librarian& getMainLibrarian();
    // The librarian on screen (the retro front-end keeps its own while it is current).
    Tarq::GUI_LibrarianBase* getCurrentLibrarian();
    // The retro front-end, made with its skin wrapper on first use.
    GUI_Retro& getRetro();
    GUI_RetroWrapper& getRetroWrapper();
    bool isRetroCreated() const { return retroPanel != nullptr; }
    // Previous / next preset, random preset, previous / next folder: nothing while preset I/O runs.
    void stepPreset(int direction);
    void randomPreset();
    void stepFolder(int direction);
    // The librarian's folder menu entries (hide, reveal, previews, expansions, content tools).
    void fillFolderMenu(juce::PopupMenu& menu);

    // Folder helpers of the librarian on screen.
    Tarq::PresetPath getSelectedFolderPath();
    juce::String getSelectedFolderKey();
    bool isSelectedFolderInLibrary();
    bool isSelectedFolderUserFolder();
    // The file of the sound that plays, as both librarians ask for it; none when it came from no file.
    juce::File playingPresetFile() const;

    // ---- sample editor ----
    // Shows the sample editor over the page area for the user sample of one oscillator (the layer page's
    // "edit sample"); closing it, or showing a page, saves the sample and returns to the page. With an empty
    // sample name it opens on a fresh user sample for the oscillator.
    void showSampleEditor(int layer, int oscillator);
    void showSampleEditor(int layer, int oscillator, const juce::String& sampleName);
    void closeSampleEditor();
    Tarq::GUI_UserSamples* getSampleEditor() const { return sampleEditor.get(); }

    // ---- preset I/O ----
    bool isPresetLoading() const;
    // Freezes the pages and hands the file to the background preset thread.
    void loadPresetFile(const juce::File& file);
    // The overlay shows a picture of the pages painted from the records: none while a load on another thread
    // rewrites them (the pages' own picture stays then).
    void showLoadingOverlay();
    void hideLoadingOverlay() { overlay.hide(); }
    // "Export Expansion...": asks for author and notes, then for the target file, then exports behind a progress
    // dialog and names the expansions the archive needs.
    void showExportOptions(const juce::String& folderName);
    void showExportProgress(const Tarq::ExpansionExportOpts& options);
    // Exports on a thread of its own into a file beside the target, which replaces the target only when the
    // export succeeded.
    void startExpansionExport(const Tarq::ExpansionExportOpts& options, const juce::File& target);
    // Stands in for the system's file chooser of the export (tests): gets the proposed file, answers with the
    // chosen one or an empty file for a cancel.
    std::function<void(const juce::File& proposed, std::function<void(const juce::File&)> chosen)> chooseExportFile;
    // Asks for ".ovx" archives and installs each behind a progress dialog, then rescans the library.
    void importExpansionArchives();
    // The check every save applies: the name is a file name as it stands. Shows why when it is not.
    bool checkPresetName(const juce::String& name, const juce::String& dialogTitle);

    void updateUndoState() { header.updateUndoRedo(); }
    void layoutKeyboard();

    GUI_Header& getHeader() { return header; }
    GUI_Footer& getFooter() { return footer; }
    GUI_Keyboard& getKeyboard() { return keyboard; }
    Tarq::TolvenComponentPages& getPageContainer() { return pageContainer; }
    LoadingOverlay& getLoadingOverlay() { return overlay; }
    // The cable of the modulation drag in progress, null when no drag shows one.
    Front_ModulationOverlay* getModulationOverlay() const { return modulationOverlay.get(); }

    void actionListenerCallback(const juce::String& message) override;
    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void skinChanged() override;
    void timerCallback() override;
    // One tick of the timer; false when the engine was left alone (a preset loading or the state lock busy).
    bool tick();

    // How often the panel refreshed, per page: what the page table's refresh reached.
    int getUpdateCount() const { return updateCount; }
    int getRefreshCount(int pageId) const { return refreshCounts[size_t(pageId)]; }

    // ---- content tools (the folder menu offers them to content developers) ----
    // Each takes the expansions chosen in the folder menu, asks for options where the tool has any and runs
    // the tool on a thread of its own behind a progress dialog with "Stop"; one tool at a time.
    void showExportOVS(const juce::StringArray& expansions);
    void generateOvsStats(const juce::StringArray& expansions);
    void showCheckOptions(const juce::StringArray& expansions);
    void generatePreviews(const juce::StringArray& expansions);
    void generateXpStats(const juce::StringArray& expansions);
    void showBatchOptions(const juce::String& expansion);
    bool isToolRunning() const { return toolRunner != nullptr && toolRunner->isRunning(); }
    // The dialog of the last tool started or asked for (options or progress), while anything holds it.
    std::shared_ptr<Tarq::ModalDialog> getToolDialog() const { return lastToolDialog.lock(); }

  private:
    void updateAllNow();
    // Progress of a dialog without buttons of its own ("Stop" only): 0.0 shows it, 1.0 closes it.
    Tarq::Tools::ToolRunner::Callbacks closingProgress(std::shared_ptr<Tarq::ModalDialog> dialog,
                                                       const juce::String& totalBar);
    // Progress of a dialog with a log view: it stays open after 1.0 until "OK", which is enabled only then.
    Tarq::Tools::ToolRunner::Callbacks loggingProgress(std::shared_ptr<Tarq::ModalDialog> dialog,
                                                       const juce::String& totalBar);
    void startTool(const Tarq::Tools::ToolRunner::Request& request, Tarq::Tools::ToolRunner::Callbacks callbacks);
    // A tool without options behind a progress dialog that closes at the end.
    void runWithProgress(const juce::String& title, const juce::String& text, Tarq::Tools::ToolRunner::Tool tool,
                         const juce::StringArray& expansions, bool totalBarAlways);
    // Shows an options dialog; it lives until its answer has been handled.
    void showOptionsDialog(std::shared_ptr<Tarq::ModalDialog> dialog, std::function<void(int)> onResult);
    std::shared_ptr<Tarq::ModalDialog> makeToolDialog(const juce::String& title, const juce::String& text,
                                                      const juce::StringArray& buttons);
    void closeToolDialogs();
    void buildPageTable();
    Tarq::GUI_ArpeggiatorWrapper* arpeggiatorWrapper() const;
    // The librarian's questions (delete, clear history, refused names) go to the editor's message dialog.
    void connectLibrarianDialogs();
    juce::Component* makePage(int pageId);
    void refreshCurrentPageIfStale();
    void refreshPage(int pageId);
    // Shows a page's row in the container; the librarian when the page can't be made.
    void showInContainer(int pageId);
    void enterRetro();
    void leaveRetro();
    void showPropertiesInHeader();
    void likeCurrentPreset();
    void showModulationOverlay();
    void savePreset(bool toLibraryFolder, bool asBank);
    void revertPreset();
    void renderPreset(const juce::File& preset);
    void savedPreset(const juce::String& message);
    void loadFailed(const juce::String& message);
    juce::String currentPresetName() const;

    OrvelEditor& editor;
    std::shared_ptr<Tarq::PresetNameCache> presetNames;
    INSTANCE_UI_PRESET& ui;
    GUI_Header header;
    GUI_Footer footer;
    GUI_Keyboard keyboard;
    Tarq::TolvenComponentPages pageContainer{true};
    LoadingOverlay overlay{pageContainer};
    std::unique_ptr<GUI_LibrarianFrame> librarian;
    std::unique_ptr<Tarq::GUI_UserSamples> sampleEditor;
    // Outlives its wrapper, which is one of the other pages.
    std::unique_ptr<GUI_Retro> retroPanel;
    GUI_RetroWrapper* retroWrapper = nullptr;
    std::array<std::unique_ptr<juce::Component>, numPages> otherPages;
    std::array<Page, numPages> pages;
    std::set<int> stale;
    std::array<int, numPages> refreshCounts{};
    std::unique_ptr<Tarq::LayoutSupport> layout;
    juce::File lastSaveTarget;
    int updateCount = 0;
    std::shared_ptr<Tarq::ModalDialog> optionsDialog;
    std::weak_ptr<Tarq::ModalDialog> lastToolDialog;
    // Closed with the panel: a dialog that a posted progress report still holds must not outlive its owner open.
    std::vector<std::weak_ptr<Tarq::ModalDialog>> toolDialogs;
    // Destroyed before the engine: stops the running tool and waits for it.
    std::unique_ptr<Tarq::Tools::ToolRunner> toolRunner;
    // Last, so it goes first: it listens to the panel's mouse events.
    std::unique_ptr<Front_ModulationOverlay> modulationOverlay;
};
