#pragma once

#include "gui/pages/usersamples/GUI_Info.h"
#include "gui/pages/usersamples/GUI_SampleDisplay.h"
#include "gui/pages/usersamples/GUI_SampleKeyboard.h"
#include "gui/pages/usersamples/GUI_Zones.h"
#include "gui/pages/usersamples/GUI_Toolbar.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "content/samples/SampleEditorEngine.h"
#include "foundation/platform/FileSystemWatcher.h"

#include <vector>

class OS;
class OrvelEditor;

namespace Tarq
{
// The sample editor: the tree of user samples and their audio files, the user sample of one oscillator, its zones, the current zone's waveform with start,
// loop and end markers, its root key and loop switch. Edits reach the sounding oscillator 100 ms after the
// last one (the slot is rebuilt from the model on the engine's task queue); the file is saved when the page
// is hidden or goes. Every view reads and writes the engine's one sample-editor model in place.
class GUI_UserSamples : public SkinnedComponent,
                        public juce::FileDragAndDropTarget,
                        public FileSystemWatcher::Listener,
                        private juce::Timer,
                        private SampleEditorEngine::Listener
{
    OrvelEditor& editor;
    OS& os;
    SampleEditorEngine& engine;

  public:
    explicit GUI_UserSamples(OrvelEditor& editor);
    ~GUI_UserSamples() override;

    void openSample(int oscillator, const juce::String& sampleName);
    void setLayerAndOscillator(int layer, int oscillator);
    void detachOscillator();
    void setActive(bool active);
    void refresh();
    void followPlayback();

    // Puts back the zone as it was before the last edit on this page; false when there is none.
    bool undoLastEdit();
    int getOscillator() const noexcept { return oscillator; }
    bool isLiveUpdating() const noexcept { return liveUpdate; }

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    // Audio files and folders dropped on the page are added to the edited sample (a new one when there is
    // none) through the import's dialogs; a ".sample" file is opened for the oscillator.
    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    int getDragState() const noexcept { return dragState; }
    // The engine's folder watcher: a change under "User Samples" or in the edited sample's folder (its audio
    // files) shows in the tree.
    void fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent event) override;
    void visibilityChanged() override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Label title{"title"}, zoneInfo{"zone info"}, warning{"warning"};
    GUI_DropdownMenu zone{"zone"}, root{"root"};
    juce::TextButton loop{"Loop"};
    juce::TextButton undo{"Undo"}, close{"Close"}, audition{"Play"};
    GUI_SampleDisplay display;
    GUI_UserSamplesTree tree;
    GUI_Toolbar toolbar;
    GUI_SampleKeyboard keyboard;
    GUI_Zones zones{editor, engine, keyboard};
    GUI_Variations variations;
    GUI_Info info{editor, engine};

    // The front panel closes the page through this.
    std::function<void()> onClose;

  private:
    struct Edit
    {
        int variation, zone; // zone -1: the zone is deleted
        SAMPLE_PRESET before; // the zone before the edit; a delete's: the zone it deleted
        int deletion = 0;     // the delete whose undo brings the zone back (a delete's own number)
        bool deletes = false;
    };

    void timerCallback() override;
    void fileChanged(SampleEditorEngine&) override;
    void zonesReordered(SampleEditorEngine&, int variation, const std::vector<int>& order) override;
    void rebuildTreeSoon();
    bool treeRebuildPending = false;
    void initLiveUpdate();
    void stopLiveUpdate();
    void saveAndReload();
    void rememberEdit(const SAMPLE_PRESET& zone);
    Edit& remember(int variation, int index);
    void rememberDelete(int variation, int index);
    bool undoDelete(const Edit& deleted);
    void zoneEdited(void* field);
    // Adds audio files to the edited sample (a new one when there is none) behind the import's question; a
    // silent import asks only for the destination and puts the files from rootKey on (-1: detected).
    void importAudioFiles(const juce::StringArray& paths, int rootKey = -1, bool silent = false);
    void importFinished(const juce::Result& result);
    void showEditedSampleInTree();
    SAMPLE_PRESET* currentZone() const { return display.getZone(); }
    void showRoot();

    juce::Colour infoColour; // the current zone's, behind the information panel
    int oscillator = 0;
    int dragState = 0; // 0 nothing dragged, 1 files it takes, 2 files it refuses
    bool liveUpdate = false;
    std::vector<Edit> edits;
    int deletions = 0; // numbers the deletes kept as steps
    juce::File editedFile; // the sample the edits were made on
    LayoutSupport layout{*this};
};
} // namespace Tarq
