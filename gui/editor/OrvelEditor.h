#pragma once

#include "gui/editor/EventFIFO_Listener.h"
#include "gui/editor/GUI_AudioProcessorEditor.h"
#include "gui/editor/LambdaTimer.h"
#include "gui/editor/PluginEditor_Back.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/skin/GUI_OrvelLookAndFeel.h"
#include "gui/skin/GUI_SkinBrowser.h"
#include "gui/skin/OrvelSkinSupport.h"
#include "gui/widgets/WidgetHost.h"
#include "state/records/RecordTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class GUI_ModPopup;
class OrvelAudioProcessor;
class OS;

// The plug-in's window: front and back panel in a skin host at a fixed design size, scaled as a whole;
// receives the engine's action messages, turns edits into undo steps and routes keyboard commands.
class OrvelEditor : public Tarq::GUI_AudioProcessorEditor,
                    public juce::ApplicationCommandManager,
                    public juce::ApplicationCommandTarget,
                    public juce::ActionBroadcaster,
                    public juce::ActionListener,
                    public OrvelSkinSupport::Host,
                    public WidgetHost
{
public:
    static constexpr int designWidth = 1466;
    static constexpr int designHeight = 1112;
    static constexpr int keyboardHeight = 170;

    explicit OrvelEditor(OrvelAudioProcessor& processor);
    ~OrvelEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::StringArray getSkinNames() override;
    juce::String getCurrentSkinName() override;
    void selectSkin(const juce::String& name) override;
    bool confirmsFileOperations() override;
    void storeScaleSetting(float scale) override;

    // The skin support's view of the editor: activity drives the header's avatar (0 normal, 1 attention,
    // 2 alert).
    void showActivity(int value) override;
    juce::String getScreenshotName() override { return screenshotName; }
    // Part of screenshot file names; the page that is showing sets it.
    juce::String screenshotName{"front"};
    int getAvatarState() const { return avatarState; }
    // A colour of the skin in force by its skin name; grey for a name no skin knows.
    juce::Colour getSkinColour(const juce::String& name);

    void actionListenerCallback(const juce::String& message) override;
    // A pending notification of the status poll: kind 0 = nothing pending.
    struct Notification
    {
        int kind = 0;
        juce::String key;
        Tarq::PlaceholderMap values;
    };
    using StatusPoll = std::function<Notification(OrvelAudioProcessor&)>;
    // The network layer's status poll of the processor, as the editor shows it.
    static Notification pollProcessorStatus(OrvelAudioProcessor& polled);
    // What each new editor polls; pollProcessorStatus unless replaced (widget tests do).
    static StatusPoll& defaultStatusPoll();
    StatusPoll statusPoll;
    void checkNotifications();
    // Every page and bound widget reads the sound again: after an undo, a load or an import that replaced it.
    void refreshForReplacedSound();

    // The header's undo and redo and the commands: refused while the preset thread has a job; a step that puts
    // back a whole sound freezes the pages as a load does, until the preset thread has applied it.
    void stepUndo(bool forward);
    // Undo snapshots: 250 ms after the last change with the long delay, else 50 ms.
    void scheduleUndoSnapshot(bool longDelay);
    bool isUndoSnapshotPending() const { return undoSnapshotTimer.isTimerRunning(); }
    void takeUndoSnapshotNow();
    // The librarian reports the selected preset; undo entries carry it.
    void setSelectedPresetId(std::uint64_t id) { selectedPresetId.store(id); }
    std::uint64_t getSelectedPresetId() const { return selectedPresetId.load(); }

    std::pair<juce::Colour, juce::Colour> getLayerColours(int layer, bool shaded, bool inverted,
                                                          float intensity) override;
    std::pair<juce::Colour, juce::Colour> getOscillatorColours(int oscillator, bool shaded, bool inverted,
                                                               float intensity) override;

    void setUpKeyMappings();
    void addCommandTarget(juce::ApplicationCommandTarget* target, juce::Component* component);
    void removeCommandTarget(juce::ApplicationCommandTarget* target);
    juce::ApplicationCommandTarget* findNextCommandTarget(juce::ApplicationCommandTarget* target);

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    void showBackPanel();
    void closeBackPanel();
    bool isBackPanelShowing() const { return back.isVisible(); }
    bool isKeyboardShown() const;
    // A window grown by the keyboard that would reach below the screen's usable area is moved up where it is ours
    // to move, else scaled down within a bound; hiding the keyboard gives the scale back.
    void fitWindowForKeyboard();
    juce::Component* getComponentUnderMouse();
    juce::Component* findComponentUnder(juce::Point<int> screenPosition) override;
    OS_PRESET& getEditBuffer() override;
    juce::Component* getOverlayLayer() override { return &front; }
    Tarq::TolvenDirectMemory& getFieldBindings() override { return directMemory; }
    // Oscillator slot edits of the pages: each writes the edit buffer and reports every field it wrote.
    bool isOscillatorMuted(int slot) const;
    bool isOscillatorSoloed(int slot) const;
    void setOscillatorMute(int slot, bool on);
    void setOscillatorSolo(int slot, bool on);
    void setOscillatorMuteExclusive(int slot, bool on);
    void setOscillatorSoloExclusive(int slot, bool on);
    // Gives the slot a new generator kind with that kind's starting content, through the engine's slot load.
    void setOscillatorType(int slot, int kind);
    // Applies the size limits for the current keyboard state.
    void applySizeConstraints();
    // Runs `read` while no load on another thread (a host's) holds the records the pages read; while one does, it
    // is not run, and every page reads them again once that load has let go. True when it ran.
    bool readRecords(const std::function<void()>& read);
    // A refresh asked for while a load on another thread held the records, not made yet.
    bool isRefreshPending() const { return pendingRefresh != Refresh::none; }

    OrvelAudioProcessor& orvelProcessor;
    OS* engine;

    OrvelSkinSupport& getSkinHost() { return skinHost; }
    GUI_OrvelLookAndFeel& getMainLookAndFeel() { return mainLookAndFeel; }
    PluginEditor_Front& getFront() { return front; }
    PluginEditor_Back& getBack() { return back; }

    // The user menu's skin browser: opened and closed by the menu, owned here.
    void toggleSkinBrowser() override;
    bool isSkinBrowserOpen() const override { return skinBrowser != nullptr; }
    Tarq::GUI_SkinBrowser* getSkinBrowser() const { return skinBrowser.get(); }
    // The engine's section of the user menu: MIDI-learn maps ("Presets...") and the factory assignments.
    void fillMidiLearnMenu(juce::PopupMenu& menu);
    void toggleMidiMapPanel();
    bool isMidiMapPanelOpen() const { return midiMapPanel != nullptr && midiMapPanel->isVisible(); }
    juce::Component* getMidiMapPanel() const { return midiMapPanel.get(); }

    // The one popup listing a parameter's modulations: a new one replaces the old.
    void openModulationPopup(int parameter, int layerMask);
    // Closes the popup when it is still the open one.
    void closeModulationPopup(GUI_ModPopup* popup);
    GUI_ModPopup* getModulationPopup() const { return modPopup.get(); }

private:
    class SkinBrowserHost;

    void postLoadRefresh(bool bank);
    // What a message asks the pages to read again, each including the one before.
    enum class Refresh
    {
        none,
        sound,
        load,
        bank
    };
    // Made while no load on another thread holds the records, else tried again shortly, never waited for.
    void refreshWhenRecordsFree(Refresh refresh);
    void showFirstLayerOfNewSound();
    void undoFinished();
    void reapplyStoredScale();
    void updateModulationDestinations();
    void keyboardChanged();
    // At the bottom right of what shows of the front, with or without the keyboard.
    void placeMidiMapPanel();
    bool isEligible(const std::pair<juce::ApplicationCommandTarget*, juce::Component*>& entry) const;
    static bool isUserEditing();

    std::vector<std::pair<juce::ApplicationCommandTarget*, juce::Component*>> commandTargets;
    // What the layer and oscillator colours were last made of.
    struct ShownLayerColour
    {
        juce::uint8 zone = 0;
        bool off = false;
    };
    struct ShownOscillatorColour
    {
        int type = 0;
        bool greyed = false;
    };
    std::array<ShownLayerColour, Tarq::kNumLayers> shownLayerColours{};
    std::array<ShownOscillatorColour, Tarq::kNumOscillators> shownOscillatorColours{};
    GUI_OrvelLookAndFeel mainLookAndFeel;
    GUI_RetroLookAndFeel retroLookAndFeel;
    // Loads the built-in definitions into the main look-and-feel as it is constructed.
    OrvelSkinSupport skinHost{*this, mainLookAndFeel};
    juce::TooltipWindow tooltipWindow{this, 700};
    PluginEditor_Front front{*this};
    PluginEditor_Back back;
    EventFIFO_Listener eventListener{*this};
    std::unique_ptr<SkinBrowserHost> skinBrowserHost;
    std::unique_ptr<Tarq::GUI_SkinBrowser> skinBrowser;
    std::unique_ptr<juce::Component> midiMapPanel;
    std::unique_ptr<GUI_ModPopup> modPopup;
    Tarq::LambdaTimer undoSnapshotTimer;
    Tarq::LambdaTimer midiLearnPoll;
    Refresh pendingRefresh = Refresh::none;
    Tarq::LambdaTimer refreshRetry;
    std::atomic<std::uint64_t> selectedPresetId{0};
    bool constraintGuard = false;
    int avatarState = 0;
};
