#include "gui/editor/OrvelEditor.h"
#include "gui/pages/mod/GUI_ModPopup.h"
#include "gui/pages/mod/GUI_Modulation.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/layer/GUI_Layer.h"

#include "engine/UserContentCaches.h"

#include "engine/AsyncPresetIO.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Config.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Logging.h"
#include "foundation/PresetLibrary.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "framework/TolvenAutoParameter.h"
#include "gui/editor/EditorColours.h"
#include "gui/editor/EditorCommands.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/GUI_FocusRect.h"
#include "gui/editor/MessageTable.h"
#include "gui/editor/MidiLearnMenu.h"
#include "gui/editor/UndoInfoBlock.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "content/library/PresetNameCache.h"
#include "engine/ProcessorStatusPoll.h"
#include "gui/pages/librarian/GUI_LibrarianBase.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/presets/MidiMaps.h"
#include "state/records/OscillatorSlotQueries.h"
#include "net/CrashUploads.h"

#include <algorithm>
#include <cstring>

using namespace Tarq;
using SkinBrowserHost_Base = Tarq::SkinBrowserHost;

namespace
{
constexpr u32 textField64 = 0x70040;
constexpr u32 byteField = 0x30000;

void logStartOnce(OS& engine)
{
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    Logging::logMessage(juce::String("Orvel 5.2.18 (curl)"), LogLevel::info);
    Logging::logMessage(juce::Time::getCurrentTime().toString(true, false), LogLevel::info);
    Logging::logMessage("Computer Name: " + juce::SystemStats::getComputerName(), LogLevel::info);
    Logging::logMessage("Content path: " + engine.presetsFolder.getFullPathName(), LogLevel::info);
    Logging::logMessage("Host: " + juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFullPathName(),
                        LogLevel::info);
}
} // namespace

// What the skin browser asks of the editor; it acts on the main editor's skin support.
class OrvelEditor::SkinBrowserHost : public SkinBrowserHost_Base
{
public:
    explicit SkinBrowserHost(OrvelEditor& e) : editor(e) {}
    juce::StringArray getSkinNames() override { return editor.getSkinNames(); }
    juce::String getCurrentSkinName() override { return editor.getCurrentSkinName(); }
    void loadSkin(const juce::String& name) override { editor.selectSkin(name); }
    void writeSkinThumbnail() override { editor.skinHost.writeThumbnail(); }
    juce::File getSkinThumbnailFile(const juce::String& name) override { return editor.skinHost.getThumbnailFile(name); }
    juce::File getSkinFamilyFolder() override { return editor.skinHost.getFamilyFolder(); }
    juce::Component& getSkinRoot() override { return editor.skinHost; }
    void closeSkinBrowser() override
    {
        // The browser calls this from its own button or click handler: it goes once that has returned.
        juce::Component::SafePointer<OrvelEditor> safe(&editor);
        juce::MessageManager::callAsync([safe]
        {
            if (safe != nullptr) safe->skinBrowser.reset();
        });
    }

private:
    OrvelEditor& editor;
};

OrvelEditor::Notification OrvelEditor::pollProcessorStatus(OrvelAudioProcessor& polled)
{
    auto n = pollStatusNotification(polled);
    return Notification{n.kind, n.key, PlaceholderMap(n.values.begin(), n.values.end())};
}

OrvelEditor::StatusPoll& OrvelEditor::defaultStatusPoll()
{
    static StatusPoll poll = &OrvelEditor::pollProcessorStatus;
    return poll;
}

OrvelEditor::OrvelEditor(OrvelAudioProcessor& p)
    : GUI_AudioProcessorEditor(p, &p.getEngine()), orvelProcessor(p), engine(&p.getEngine())
{
    setOpaque(true);
    setSkinSupport(&skinHost);
    commandTargets.insert(commandTargets.begin(), {this, this});
    installMessageTables();
    mainLookAndFeel.setPreferences(engine->preferences.get());
    setLookAndFeel(&mainLookAndFeel);
    tooltipWindow.setLookAndFeel(&mainLookAndFeel);
    GUI_Dial::showMidiLearnMenu = [](juce::Component& widget, Tolven* t, unsigned char* slot)
    { MidiLearn::showMidiLearnMenu(widget, dynamic_cast<OS*>(t), slot); };
    MidiPathButton::showMidiLearnMenu = GUI_Dial::showMidiLearnMenu;
    GUI_DropdownMenu::showMidiLearnMenu = GUI_Dial::showMidiLearnMenu;
    fillEngineMenuItems = [this](juce::PopupMenu& menu) { fillMidiLearnMenu(menu); };
    tooltipWindow.setOpaque(false);

    registerAllCommandsForTarget(this);
    setFirstCommandTarget(this);
    setUpKeyMappings();
    addKeyListener(getKeyMappings());

    addActionListener(this);
    orvelProcessor.addActionListener(this);
    orvelProcessor.getPresetIO().addActionListener(this);
    // Events queued while no editor was open are dropped.
    while (engine->eventFifo.pop() != 0) {}
    engine->eventFifo.addChangeListener(&eventListener);

    logStartOnce(*engine);

    skinHost.addChildComponent(front);
    skinHost.addChildComponent(back);
    front.setBounds(0, 0, designWidth, designHeight);
    back.setBounds(0, 0, designWidth, designHeight - keyboardHeight);
    back.onClose = [this] { closeBackPanel(); };
    back.wrapperName = juce::AudioProcessor::getWrapperTypeDescription(p.wrapperType);

    for (auto* parameter : p.getParameters())
        if (auto* automatable = dynamic_cast<TolvenAutoParameter*>(parameter))
            directMemory.addAutoParameter(automatable);

    // Every editor reads the user's lists (likes, history, bookmarks, favourites, search terms) and adds the user
    // folders to the name caches; the database's scan starts with the first one and is not forced after that.
    refreshUserContentCaches();

    engine->editorOpen = 1;
    // Edits that take away a part of the sound are stamped with the sound these pages show from now on.
    engine->setSoundsViewed(true);

    auto& ui = engine->instance.ui;
    float scale = ui.value128;
    if (scale == -1.0f) scale = applyHostScaleFactor(engine->settings != nullptr ? engine->settings->defaultScale : -1.0f);

    heightReduction = [this]
    {
        applySizeConstraints();
        return isKeyboardShown() ? 0 : keyboardHeight;
    };
    applySizeConstraints();
    setConstrainer(&constrainer);
    setResizable(false, true);
    resizeToScale(scale);

    // Skin files edited on disk reload the skin in force.
    skinHost.setWatcher(engine->watcher.get());
    addAndMakeVisible(skinHost);
    skinHost.loadSkin(EditorText::readField(ui.mainSkin, sizeof(ui.mainSkin)));
    directMemory.addCallback(
        [this]
        {
            const auto name = EditorText::readField(engine->instance.ui.mainSkin, sizeof(engine->instance.ui.mainSkin));
            if (name != skinHost.getSkinName()) skinHost.loadSkin(name);
        },
        this, ui.mainSkin, textField64, true);

    refreshForReplacedSound();
    front.refreshLibrarianSettings();

    // Undo hooks: edits of the watched preset schedule a snapshot; each entry carries the editor's view.
    directMemory.onFieldEdited = [this](const void* field)
    {
        if (engine->undoManager.contains(field)) scheduleUndoSnapshot(false);
    };
    engine->fieldChanged = [this](const void* field) { directMemory.fieldChanged(field); };
    directMemory.readFieldsWith = [this](const std::function<void()>& read) { readRecords(read); };
    undoSnapshotTimer.onTimer = [this]
    {
        // The preset thread's job records its own step when done: try again after the same interval.
        if (isUserEditing() || orvelProcessor.getPresetIO().isBusy()) return;
        takeUndoSnapshotNow();
    };
    refreshRetry.onTimer = [this] { refreshWhenRecordsFree(Refresh::none); };
    auto* io = &orvelProcessor.getPresetIO();
    auto* counters = engine->changeCounters;
    engine->undoManager.setExtraStateSource(
        [this, io, counters] { return UndoInfoBlock::make(counters, selectedPresetId.load(), io->getPresetPath()); });

    // The engine only flags a learnt controller from the audio thread; the message thread turns it into
    // the usual message.
    midiLearnPoll.onTimer = [this]
    {
        if (engine->finishMidiLearn()) sendActionMessage("clearMidiLearn");
        // Preset steps that controllers asked for on the audio thread.
        engine->eventFifo.deliverAudioPushes();
    };
    midiLearnPoll.startTimerHz(20);

    back.setVisible(false);
    front.setVisible(true);
    if (auto* c = getLastFocusedComponent(); c != nullptr && c->isShowing()) c->grabKeyboardFocus();

    sendActionMessage("setInitialFocus");
    statusPoll = defaultStatusPoll();
    checkNotifications();
    directMemory.addCallback([this] { keyboardChanged(); }, this, &ui.keyboardExpanded, byteField, false);
}

OrvelEditor::~OrvelEditor()
{
    releaseFocusHighlighter();
    modPopup.reset();
    engine->undoManager.setExtraStateSource(nullptr);
    getMessageDialog().setLookAndFeel(nullptr);
    tooltipWindow.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
    setConstrainer(nullptr);
    engine->editorOpen = 0;
    engine->setSoundsViewed(false);
    engine->fieldChanged = nullptr;
    directMemory.readFieldsWith = nullptr;
    midiLearnPoll.stopTimer();
    refreshRetry.stopTimer();
    engine->eventFifo.removeChangeListener(&eventListener);
    skinHost.setWatcher(nullptr);
    orvelProcessor.getPresetIO().removeActionListener(this);
    orvelProcessor.removeActionListener(this);
    removeActionListener(this);
    directMemory.removeOwner(this);
    directMemory.onFieldEdited = nullptr;
    heightReduction = nullptr;
    undoSnapshotTimer.stopTimer();
    if (getMessageDialog().isOpen()) getMessageDialog().close();
}

void OrvelEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF000000));
}

void OrvelEditor::fitWindowForKeyboard()
{
    keepWithinScreen();
}

bool OrvelEditor::isKeyboardShown() const
{
    return engine->instance.ui.keyboardExpanded != 0;
}

void OrvelEditor::applySizeConstraints()
{
    const bool saved = constraintGuard;
    constraintGuard = true;
    const int h = isKeyboardShown() ? designHeight : designHeight - keyboardHeight;
    constrainer.setBaseSize(designWidth, h);
    constrainer.setSizeLimits(designWidth / 4, h / 4, designWidth * 2, h * 2);
    constrainer.setFixedAspectRatio(double(designWidth) / double(h));
    constraintGuard = saved;
}

void OrvelEditor::resized()
{
    if (constraintGuard) return;
    const int h = isKeyboardShown() ? designHeight : designHeight - keyboardHeight;
    const float s = scaleOfSize(juce::jmin(float(getHeight()) / float(h), float(getWidth()) / float(designWidth)));
    if (s > 0.0f && s != skinHost.getScale())
    {
        skinHost.setScale(s);
        // A shrink that only makes room for the keyboard is not what the instance keeps. View state a save stores:
        // a load's or a save's copy of the records may be under way on another thread.
        const auto records = engine->lockSavedRecords();
        engine->instance.ui.value128 = getChosenScale();
    }
    skinHost.setBounds(0, 0, designWidth, h);
    skinHost.setTransform(juce::AffineTransform::scale(skinHost.getScale()));
    GUI_AudioProcessorEditor::resized();
}

void OrvelEditor::keyboardChanged()
{
    // Hidden again, the keyboard gives back the scale it took.
    if (!isKeyboardShown() && isShrunkForKeyboard())
        restoreScaleAfterKeyboard();
    else
        resizeToScale(skinHost.getScale());
    front.layoutKeyboard();
    if (isMidiMapPanelOpen()) placeMidiMapPanel();
}

juce::StringArray OrvelEditor::getSkinNames()
{
    if (front.getCurrentPageId() == 6)
        return engine->retroSkins != nullptr ? engine->retroSkins->getFiles() : juce::StringArray();
    return engine->mainSkins != nullptr ? engine->mainSkins->getFiles() : juce::StringArray();
}

juce::String OrvelEditor::getCurrentSkinName()
{
    const auto& ui = engine->instance.ui;
    return front.getCurrentPageId() == 6 ? EditorText::readField(ui.retroSkin, sizeof(ui.retroSkin))
                                         : EditorText::readField(ui.mainSkin, sizeof(ui.mainSkin));
}

void OrvelEditor::selectSkin(const juce::String& name)
{
    auto& ui = engine->instance.ui;
    const bool retro = front.getCurrentPageId() == 6;
    EditorText::copyUtf8Bounded(retro ? ui.retroSkin : ui.mainSkin, sizeof(ui.mainSkin), name);
    if (auto& prefs = engine->preferences)
    {
        EditorText::copyUtf8Bounded(retro ? prefs->defaultRetroSkin : prefs->defaultSkin, Preferences::kSkinNameSize,
                                    name);
        prefs->save();
    }
    if (!retro) skinHost.loadSkin(EditorText::readField(ui.mainSkin, sizeof(ui.mainSkin)));
    // The retro wrapper follows its skin-name field.
    if (retro) directMemory.fieldChanged(ui.retroSkin);
}

bool OrvelEditor::confirmsFileOperations()
{
    return engine->preferences == nullptr || engine->preferences->confirmFileOps;
}

void OrvelEditor::storeScaleSetting(float scale)
{
    if (auto& settings = engine->settings)
    {
        settings->defaultScale = scale;
        settings->save();
    }
}

// ---- action messages ----

void OrvelEditor::actionListenerCallback(const juce::String& message)
{
    if (message == "bankLoaded" || message == "presetLoaded")
        refreshWhenRecordsFree(message == "bankLoaded" ? Refresh::bank : Refresh::load);
    else if (message == "hideProgress")
        front.hideLoadingOverlay();
    else if (message == "undoFinished")
        undoFinished();
    else if (message == "clearMidiLearn")
    {
        auto& highlighter = getMidiLearnHighlighter();
        highlighter.highlight(highlighter.getTarget(), MidiLearnHighlighter::learned);
    }
    else if (message == "setInitialFocus")
    {
        if (auto* librarian = front.getCurrentLibrarian()) librarian->focusResults();
    }
    else if (message == "undo")
        refreshWhenRecordsFree(Refresh::sound);
    else if (message == "undo_state")
        front.updateUndoState();
}

void OrvelEditor::reapplyStoredScale()
{
    const float stored = engine->instance.ui.value128;
    const float current = float(getWidth()) / float(designWidth);
    if (current == 0.0f || stored == -1.0f || current == stored) return;
    // A window shrunk for its keyboard keeps that size while the stored scale is the one it came from.
    if (isShrunkForKeyboard() && stored == getChosenScale()) return;
    forgetKeyboardShrink();
    resizeToScale(stored);
}

void OrvelEditor::updateModulationDestinations()
{
    // Before the bound widgets refresh, so the destination boxes show the names the new state carries.
    if (auto* page = dynamic_cast<GUI_Modulation*>(front.getPage(PluginEditor_Front::modulationPage)))
        page->updateDestinations();
}

void OrvelEditor::refreshForReplacedSound()
{
    // Taken before the pages read the records: a load that installs another sound meanwhile (a refresh made while no
    // loads' lock is held) leaves the stamp on the sound before, and its own message refreshes again.
    const auto installed = engine->installedSound();
    reapplyStoredScale();
    updateModulationDestinations();
    directMemory.updateAll();
    front.updateAll();
    engine->noteSoundShown(installed);
}

bool OrvelEditor::readRecords(const std::function<void()>& read)
{
    const auto loads = engine->tryLockStateLoads();
    if (!loads.ownsLock())
    {
        refreshWhenRecordsFree(Refresh::sound);
        return false;
    }
    read();
    return true;
}

void OrvelEditor::refreshWhenRecordsFree(Refresh refresh)
{
    // A load on another thread (a host's next state) writes the records the pages read: the refresh waits for it.
    // It is not left to that load's own message, which a refused load never sends.
    pendingRefresh = std::max(pendingRefresh, refresh);
    const auto loads = engine->tryLockStateLoads();
    if (!loads.ownsLock())
    {
        if (!refreshRetry.isTimerRunning()) refreshRetry.startTimer(20);
        return;
    }
    refreshRetry.stopTimer();
    const auto pending = std::exchange(pendingRefresh, Refresh::none);
    if (pending == Refresh::sound)
        refreshForReplacedSound();
    else if (pending != Refresh::none)
        postLoadRefresh(pending == Refresh::bank);
}

void OrvelEditor::postLoadRefresh(bool bank)
{
    // The inspector lets go of the last sound's effect entries before anything is refreshed against the new
    // one; the page is made now so that it has a target to show when it is first opened.
    if (auto* routing = front.getRouting()) routing->getInspectorFrame().hideInspector();
    refreshForReplacedSound();
    checkNotifications();
    if (auto names = PresetNameCache::getInstance()) names->sendActionMessage("propertiesReady");
    // A new sound shows its main chain unless a group of it in use is inspected, and fits the routing view.
    if (auto* routing = dynamic_cast<GUI_Routing*>(front.getPage(PluginEditor_Front::routingPage)))
    {
        routing->getInspector().showMainFXIfNothingShown();
        routing->zoomToFit();
        Tarq::Logging::logMessage("routing: " + juce::String(routing->countVisibleGroups()) + " FX groups",
                                  Tarq::LogLevel::debug);
    }
    showFirstLayerOfNewSound();
    if (bank)
    {
        front.refreshLibrarianSettings();
        front.layoutKeyboard();
    }
}

void OrvelEditor::showFirstLayerOfNewSound()
{
    // The pages open the new sound where it starts: its first layer (layer 1 unless that one is off, then the
    // first in key order) with that layer's first oscillator, and the arpeggiator page follows. Also with the
    // layer page not made yet, so it opens there later instead of on a layer the old sound had selected.
    const auto& preset = *engine->currentPreset;
    const auto order = LayerHelpers::getLayersByKeyOrder(preset);
    const int layer = order.empty() || order.contains(0) ? 0 : order[0];
    if (auto* layers = dynamic_cast<GUI_Layer*>(front.getPage(PluginEditor_Front::layersPage)))
    {
        const auto slots = getLayerOscillators(preset, layer);
        layers->showOscillator(slots.empty() ? 0 : slots[0], false);
    }
    front.setCurrentLayer(layer);
    // A preset-level arpeggiator plays for every layer: its page opens on Main. The current layer stays the
    // sound's first one (the stored arpeggiator choice is also the layer page's layer).
    if (preset.arp.enable == 0) return;
    if (auto* arp = dynamic_cast<GUI_ArpeggiatorWrapper*>(front.getPage(PluginEditor_Front::arpeggiatorPage)))
    {
        arp->selectButton(0);
        arp->refresh();
    }
}

void OrvelEditor::undoFinished()
{
    // The preset thread has opened the history again already.
    undoSnapshotTimer.stopTimer();
    const auto info = UndoInfoBlock::read(engine->undoManager.getCurrentExtra());
    if (!info)
    {
        orvelProcessor.getPresetIO().setPresetPath({});
        return;
    }
    orvelProcessor.getPresetIO().setPresetPath(info->presetPath);
    setSelectedPresetId(info->presetId);
    if (auto* librarian = front.getCurrentLibrarian()) librarian->showPlayingPreset(info->presetId);
    // The heart follows the preset the step went back to.
    const auto relative = front.getHeader().getLikeKey();
    const auto names = PresetNameCache::getInstance();
    front.getHeader().getLikeButton().setToggleState(names != nullptr && relative.isNotEmpty() && names->isLiked(relative),
                                                     juce::dontSendNotification);
}

void OrvelEditor::checkNotifications()
{
    const auto pending = statusPoll ? statusPoll(orvelProcessor) : Notification{};
    if (pending.kind != 0)
    {
        // Shown later when another overlay is open now; the next check asks again.
        if (!Modal::isModalShowing()) showErrorMessage(pending.key, "button_ok", nullptr, false, pending.values);
        return;
    }
    showActivity(0);
    clearLastError();
    if (Modal::isModalShowing()) return;
    const auto url = engine->config != nullptr ? engine->config->crashUrl : juce::String();
    CrashUploads::runDailyCheck({engine->settings, url, engine->readVersionInfo().valid});
}

// ---- undo ----

bool OrvelEditor::isUserEditing()
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return true;
    return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

void OrvelEditor::scheduleUndoSnapshot(bool longDelay)
{
    undoSnapshotTimer.startTimer(longDelay ? 250 : 50);
}

void OrvelEditor::takeUndoSnapshotNow()
{
    // A load on another thread (a host's), or the edits left to it, write the records while this would read them:
    // the snapshot waits for the timer's next turn, never for the load.
    const auto loads = engine->tryLockStateLoads();
    if (!loads.ownsLock())
    {
        if (!undoSnapshotTimer.isTimerRunning()) scheduleUndoSnapshot(false);
        return;
    }
    undoSnapshotTimer.stopTimer();
    engine->undoManager.addSnapshot(false);
}

void OrvelEditor::stepUndo(bool forward)
{
    auto& history = engine->undoManager;
    if (engine->undoStepsRefused()) return;
    // The snapshot is taken before the step writes the records; the preset thread's "hideProgress" lifts it.
    const bool whole = history.stepRestoresLoad(forward);
    if (whole) front.showLoadingOverlay();
    const bool stepped = forward ? history.redo() : history.undo();
    if (whole && !stepped)
    {
        front.hideLoadingOverlay();
        front.repaint();
    }
}

// ---- colours ----

juce::Colour OrvelEditor::getSkinColour(const juce::String& name)
{
    const auto& ids = skinHost.getColourIds();
    if (const auto it = ids.find(name); it != ids.end() && mainLookAndFeel.isColourSpecified(it->second))
        return mainLookAndFeel.findColour(it->second);
    return juce::Colours::grey;
}

std::pair<juce::Colour, juce::Colour> OrvelEditor::getLayerColours(int layer, bool shaded, bool inverted, float intensity)
{
    layer = juce::jlimit(0, kNumLayers - 1, layer);
    const auto base = getSkinColour("containerFG");
    const auto muted = getSkinColour("textMuted");
    // Paints ask for the colours: while a host's load rewrites the records they are those last read.
    auto& shown = shownLayerColours[size_t(layer)];
    if (const auto loads = engine->tryLockStateLoads(); loads.ownsLock())
    {
        const auto& preset = *engine->currentPreset;
        shown = {juce::uint8(preset.layers[layer].keyZone), preset.featureMatrix[layer].mute != 0};
    }
    return EditorColours::compose(base, muted, layerColourForIndexByte(shown.zone), shown.off, shaded, inverted,
                                  intensity);
}

std::pair<juce::Colour, juce::Colour> OrvelEditor::getOscillatorColours(int oscillator, bool shaded, bool inverted,
                                                                         float intensity)
{
    oscillator = juce::jlimit(0, kNumOscillators - 1, oscillator);
    const auto base = getSkinColour("containerFG");
    const auto muted = getSkinColour("textMuted");
    auto& shown = shownOscillatorColours[size_t(oscillator)];
    if (const auto loads = engine->tryLockStateLoads(); loads.ownsLock())
    {
        const auto& preset = *engine->currentPreset;
        const int type = preset.osc[oscillator].type;
        const auto& name = preset.oscNames[oscillator].name;
        shown = {type, EditorColours::oscillatorNeedsSample(type) &&
                           !EditorColours::isValidSampleReference(name, sizeof(name))};
    }
    const auto palette = getSkinColour(EditorColours::oscillatorColourName(shown.type));
    return EditorColours::compose(base, muted, palette, shown.greyed, shaded, inverted, intensity);
}

// ---- keyboard commands ----

void OrvelEditor::setUpKeyMappings()
{
    const int mode = engine->preferences != nullptr ? int(juce::int8(engine->preferences->keyHookMode)) : 1;
    EditorCommands::setUpKeyMappings(*this, mode);
}

void OrvelEditor::addCommandTarget(juce::ApplicationCommandTarget* target, juce::Component* component)
{
    commandTargets.emplace_back(target, component);
}

void OrvelEditor::removeCommandTarget(juce::ApplicationCommandTarget* target)
{
    std::erase_if(commandTargets, [target](const auto& entry) { return entry.first == target; });
}

bool OrvelEditor::isEligible(const std::pair<juce::ApplicationCommandTarget*, juce::Component*>& entry) const
{
    auto* c = entry.second;
    if (c == nullptr || !c->isShowing() || !c->isEnabled()) return false;
    for (auto* p = c->getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (dynamic_cast<GUI_FocusRect*>(p) != nullptr) return p->hasKeyboardFocus(true);
    return false;
}

juce::ApplicationCommandTarget* OrvelEditor::getNextCommandTarget()
{
    for (size_t i = 1; i < commandTargets.size(); ++i)
        if (isEligible(commandTargets[i])) return commandTargets[i].first;
    return nullptr;
}

juce::ApplicationCommandTarget* OrvelEditor::findNextCommandTarget(juce::ApplicationCommandTarget* target)
{
    const auto n = commandTargets.size();
    size_t start = n;
    for (size_t i = 0; i < n; ++i)
        if (commandTargets[i].first == target)
        {
            start = i;
            break;
        }
    if (start == n) return nullptr;
    for (size_t step = 1; step < n; ++step)
    {
        const auto& entry = commandTargets[(start + step) % n];
        if (isEligible(entry)) return entry.first;
    }
    return nullptr;
}

void OrvelEditor::getAllCommands(juce::Array<juce::CommandID>& ids)
{
    ids.add(EditorCommands::undo);
    ids.add(EditorCommands::redo);
}

void OrvelEditor::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    EditorCommands::fillInfo(id, info);
}

bool OrvelEditor::perform(const InvocationInfo& info)
{
    if (info.commandID == EditorCommands::redo || info.commandID == EditorCommands::undo)
    {
        stepUndo(info.commandID == EditorCommands::redo);
        return true;
    }
    return false;
}

// ---- back panel ----

void OrvelEditor::showBackPanel()
{
    setComponentToRefocus(juce::Component::getCurrentlyFocusedComponent());
    front.setVisible(false);
    back.setVisible(true);
    auto& shown = engine->instance.ui.keyboardExpanded;
    if (shown != 0)
    {
        shown = 0;
        directMemory.fieldChanged(&shown);
    }
}

void OrvelEditor::closeBackPanel()
{
    back.setVisible(false);
    front.setVisible(true);
    if (auto* c = getLastFocusedComponent(); c != nullptr && c->isShowing()) c->grabKeyboardFocus();
}

juce::Component* OrvelEditor::getComponentUnderMouse()
{
    return findComponentUnder(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt());
}

OS_PRESET& OrvelEditor::getEditBuffer() { return *engine->currentPreset; }

juce::Component* OrvelEditor::findComponentUnder(juce::Point<int> position)
{
    return WidgetHost::findDeepestAt(*this, position);
}

// ---- user menu ----

void OrvelEditor::showActivity(int value)
{
    avatarState = value;
    front.getHeader().getAvatar().setState(value);
}

void OrvelEditor::toggleSkinBrowser()
{
    if (skinBrowser != nullptr)
    {
        skinBrowser.reset();
        return;
    }
    if (skinBrowserHost == nullptr) skinBrowserHost = std::make_unique<SkinBrowserHost>(*this);
    skinBrowser = std::make_unique<GUI_SkinBrowser>(*skinBrowserHost);
}

void OrvelEditor::fillMidiLearnMenu(juce::PopupMenu& menu)
{
    juce::Component::SafePointer<OrvelEditor> safe(this);
    menu.addSectionHeader("Midi Learn");
    menu.addItem("Presets...", true, isMidiMapPanelOpen(), [safe]
    {
        if (safe != nullptr) safe->toggleMidiMapPanel();
    });
    menu.addItem("Reset", [safe]
    {
        if (safe != nullptr) MidiMaps::reset(*safe->engine);
    });
}

void OrvelEditor::toggleMidiMapPanel()
{
    if (isMidiMapPanelOpen())
    {
        midiMapPanel.reset();
        return;
    }
    if (engine->midiMapCache == nullptr) return;
    if (midiMapPanel == nullptr)
    {
        auto panel = std::make_unique<GUI_PresetListboxFrame>(*engine->midiMapCache, "midi maps", 400, &front);
        juce::Component::SafePointer<OrvelEditor> safe(this);
        panel->onClose = [safe]
        {
            // The panel asks from its own handler; it goes once that has returned.
            juce::MessageManager::callAsync([safe]
            {
                if (safe != nullptr) safe->midiMapPanel.reset();
            });
        };
        panel->onLoad = [safe](const juce::File& file)
        {
            if (safe != nullptr) MidiMaps::load(*safe->engine, file);
        };
        panel->onSave = [safe](const juce::String& name)
        {
            if (safe == nullptr) return;
            // Saved as the other component presets are: into the user folder, refused without one.
            const auto plan = ComponentPresetIO::planSave(name, "midimap");
            const auto write = [safe, file = plan.file]
            {
                if (safe == nullptr) return;
                if (!MidiMaps::write(safe->engine->instance.midiLearn, file))
                    safe->showMessage("fx_save_error", "button_ok", nullptr);
                else if (auto* open = dynamic_cast<GUI_PresetListboxFrame*>(safe->midiMapPanel.get()))
                    open->list.rescan(); // the new map shows in the panel at once
                else if (safe->engine->midiMapCache != nullptr)
                    safe->engine->midiMapCache->scan();
            };
            if (plan.file == juce::File())
            {
                if (plan.messageKey.isNotEmpty()) safe->showMessage(plan.messageKey, "button_ok", nullptr);
                return;
            }
            if (!plan.asksOverwrite)
            {
                write();
                return;
            }
            safe->showMessage(plan.messageKey, "button_overwrite", [write](int button)
            {
                if (button == 1) write();
            }, !safe->confirmsFileOperations(), {{"name", name}});
        };
        midiMapPanel = std::move(panel);
    }
    static_cast<GUI_PresetListboxFrame*>(midiMapPanel.get())->selectPreset({});
    placeMidiMapPanel();
}

void OrvelEditor::placeMidiMapPanel()
{
    auto* panel = dynamic_cast<GUI_PresetListboxFrame*>(midiMapPanel.get());
    if (panel == nullptr) return;
    // The front is as tall as the design with the keyboard; only what shows of it counts.
    const auto shown = PopupPlacement::shownArea(front);
    panel->showInArea(front, {shown.getRight() - 270, shown.getBottom() - 520, 250, 500});
}

void OrvelEditor::openModulationPopup(int parameter, int layerMask)
{
    modPopup.reset();
    modPopup = std::make_unique<GUI_ModPopup>(*this, parameter, layerMask);
}

void OrvelEditor::closeModulationPopup(GUI_ModPopup* popup)
{
    if (popup != nullptr && popup == modPopup.get()) modPopup.reset();
}
