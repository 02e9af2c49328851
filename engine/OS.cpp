#include "engine/OS.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/presets/OscillatorPresets.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPreviews.h"
#include "content/library/PresetRewriter.h"
#include "content/samples/ImpulseLoader.h"
#include "engine/samples/OSSamplesWatcherClient.h"
#include "content/samples/SampleEditorEngine.h"
#include "dsp/effects/VinylNoises.h"
#include "engine/samples/SampleLoader.h"
#include "engine/samples/UserSampleSlots.h"
#include "engine/AsyncPresetIO.h"
#include "engine/EngineParameters.h"
#include "state/MidiLearnJson.h"
#include "engine/OfflineProcessor.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/InstanceDefaults.h"
#include "state/records/PresetDefaults.h"
#include "state/records/RecordSanitizer.h"
#include "foundation/Assets.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/FileChangeHandler.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/GlobalNotifications.h"
#include "foundation/LayerNames.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "foundation/Settings.h"
#include "foundation/SharedInstance.h"
#include "foundation/platform/FileSystemWatcher.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>

using namespace Tarq;

namespace
{
// Every engine of the process reads presets through the one shared database.
const bool presetDatabaseInstalled = (PresetNameCache::install(), true);

// The expansion services rewrite presets in headless engines of their own.
class HeadlessPresetRewriter final : public PresetRewriter
{
public:
    bool load(const juce::File& file) override { return processor->getEngine().loadFXP(file); }
    bool save(const juce::File& file) override { return processor->getEngine().saveFXP(file); }
    OS_PRESET& preset() override { return processor->getEngine().preset; }

private:
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>(true);
};
std::unique_ptr<PresetRewriter> makePresetRewriter()
{
    return std::make_unique<HeadlessPresetRewriter>();
}
const bool presetRewriterInstalled = (PresetRewriter::install(&makePresetRewriter), true);

// Parameter row of bytes 8-41 of the MIDI-learn record.
constexpr int kLearnedRows[34] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 37, 38, 39, 40, 41};
// The notification handlers belong to the process, not to the engine that registered them.
const char kNotificationOwner = 0;

template <typename T>
std::shared_ptr<T> shared()
{
    return SharedInstance<T>::get();
}

// The vinylizer's noises as the chains ask for them: a recording in the assets folder, else the loop our own code
// makes. Nothing is made or read while no chain uses a vinylizer: the first lookup after an engine starts looks
// at the assets folder again (so a recording installed meanwhile is found), and the loops are made once per
// process on the first need. Lookups happen where chains apply their presets, never on the audio thread; once
// resolved they only read the finished table. A new table is kept only when the installed recordings changed,
// and the bytes stay for the life of the process: the vinylizer keeps pointers to them.
struct VinylizerNoiseTable
{
    static constexpr int kEntries = 2 * fx::VinylNoises::kNumNoises;
    juce::String names[kEntries];
    AssetBytes bytes[kEntries];
};
std::atomic<const VinylizerNoiseTable*> vinylizerNoiseTable{nullptr};
std::atomic<bool> vinylizerNoisesStale{true};

void resolveVinylizerNoises()
{
    static std::mutex lock; // chains of two engines asking at once
    static std::map<juce::String, juce::MemoryBlock> recordings; // by file path
    static std::deque<VinylizerNoiseTable> tables;
    const std::lock_guard<std::mutex> guard(lock);
    if (!vinylizerNoisesStale.load(std::memory_order_acquire)) return;
    fx::VinylNoises::make();
    VinylizerNoiseTable next;
    for (int i = 0; i < VinylizerNoiseTable::kEntries; ++i)
    {
        const auto name = fx::VinylNoises::assetName(i / 2, i % 2 != 0);
        next.names[i] = name;
        const auto path = getAssetLocation(name).getFullPathName();
        auto it = recordings.find(path);
        if (it == recordings.end() && juce::File(path).existsAsFile())
            if (auto block = loadAssetBlock(name); block.getSize() > 0) it = recordings.emplace(path, std::move(block)).first;
        if (it != recordings.end())
            next.bytes[i] = {it->second.getData(), it->second.getSize()};
        else if (const auto* made = fx::VinylNoises::find(name))
            next.bytes[i] = {made->data(), made->size()};
    }
    const auto* current = vinylizerNoiseTable.load(std::memory_order_acquire);
    const auto same = [&] {
        for (int i = 0; i < VinylizerNoiseTable::kEntries; ++i)
            if (current->bytes[i].data != next.bytes[i].data || current->bytes[i].size != next.bytes[i].size) return false;
        return true;
    };
    if (current == nullptr || !same())
    {
        tables.push_back(next);
        vinylizerNoiseTable.store(&tables.back(), std::memory_order_release);
    }
    vinylizerNoisesStale.store(false, std::memory_order_release);
}

AssetBytes vinylizerNoise(const juce::String& name)
{
    if (vinylizerNoisesStale.load(std::memory_order_acquire)) resolveVinylizerNoises();
    if (const auto* table = vinylizerNoiseTable.load(std::memory_order_acquire))
        for (int i = 0; i < VinylizerNoiseTable::kEntries; ++i)
            if (table->names[i] == name) return table->bytes[i];
    return {};
}

// Engines whose destruction has begun and that are still counted in engineInstanceCount; under engineSetupLock.
int enginesLeaving = 0;
} // namespace

OS::OS(OrvelAudioProcessor& p)
    : OSBase(&engineDescription()), expansionNames(shared<ExpansionNameCache>()), impulseNames(shared<ImpulseNameCache>()),
      arpNames(shared<ArpNameCache>()), tgNames(shared<TgNameCache>()), oscPresetNames(shared<OSCNameCache>()),
      fxRackNames(shared<FXRackNameCache>()), fxNames(shared<FXNameCache>()), sampleNames(shared<SampleNameCache>()),
      mainSkins(shared<SkinNameCacheMain>()), retroSkins(shared<SkinNameCacheRetro>()),
      // An offline engine works on a thread of its own while the message thread changes the shared choices: it
      // reads a copy of them as they were when it was built.
      preferences(p.offline ? shared<Preferences>()->copyForOtherThread() : shared<Preferences>()),
      layerNames(shared<LayerNames>()),
      notifications(shared<GlobalNotifications>()), fileChangeHandler(shared<FileChangeHandler>()), processor(p)
{
    // The edit buffer is a plain member: fields the defaults leave alone must not start as leftover memory.
    zeroRecord(preset);
    setPresetDefaults(preset);
    setInstanceDefaults(instance);
    pendingNotes.reserve(128);
    for (auto& position : shownArpPositions)
        position.store(-1.0f, std::memory_order_relaxed);
    SampleLoader::install(*this);
    UserSampleSlots::install(*this);
    for (auto& chain : fxChains)
        chain.setImpulseLookup(&ImpulseLoader::load);
    // Edits left while a releasing thread made the ones before them, when no other thread lets go of the loads'
    // lock first.
    watchdog.setEveryTurn([this] { runRefreshesLeftByEditsNoThrow(); });
    watchdog.startThread(juce::Thread::Priority::background);

    const juce::ScopedLock construction(engineSetupLock());
    const bool firstEngine = engineInstanceCount == 0;
    if (firstEngine)
        initLogging();
    registerModules();
    mainModulation.controllerState = &getChannel(0);
    initialise();
    bindHostParameters();
    suspend();
    if (firstEngine)
    {
        initShared();
        registerNotificationHandlers();
        fileChangeHandler->attach(nullptr);
        fileChangeHandler->attach(watcher.get());
    }
    if (getUserFolder() != juce::File())
        preferences->loadOnce(getUserFolder());
    // The permission opens the uncompiled content sources to the sample loader and the sample watcher.
    contentDeveloper = settings->contentDeveloper;
    if (!processor.offline)
    {
        attachPreviewManager();
        downloadManager = ContentDownloader::create(30000, 500);
    }
    setInstanceDefaultsFromPreferences(instance, *preferences, *settings);
    volumeExpressionPref = &preferences->midiVolumeExpression;
    presetSelectPref = &preferences->midiPresetSelect;
    initContentFolders(firstEngine);
    vinylizerNoisesStale.store(true, std::memory_order_release);
    initChunkLists();
    initEventPool();
    initPreset(true);
    applyPreset(false, true);
    updateFromPreset();
    resetEngine(false);
    countInstance();
    undoManager.setState(&preset, i32(sizeof(OS_PRESET)));
    installUndoHandlers();
    // Offline engines render on worker threads and take no part in the message thread's watching.
    if (!processor.offline)
        samplesWatcherClient = std::make_unique<OSSamplesWatcherClient>(*this, contentDeveloper);
}

OS::~OS()
{
    // Edits left and not made yet are not made while the instance goes, as a watchdog's turn would.
    dropRefreshesLeftByEdits();
    backgroundThreads.stopAll(Tarq::BackgroundThreads::kShutdownWaitMs);
    // The process's jobs build headless engines of their own, under the setup lock: the last engine waits for
    // them before it takes that lock, not while it holds it. Engines destroyed at once on several threads are all
    // still counted until they unregister: the one that leaves no other staying is the last, and only one is.
    bool last = false;
    {
        const juce::ScopedLock construction(engineSetupLock());
        last = engineInstanceCount - ++enginesLeaving <= 0;
    }
    if (last)
        Tarq::BackgroundThreads::forProcess().stopAll(Tarq::BackgroundThreads::kShutdownWaitMs);
    const juce::ScopedLock construction(engineSetupLock());
    --enginesLeaving;
    samplesWatcherClient.reset();
    auditionModel.store(nullptr, std::memory_order_release);
    sampleEditor.reset();
    if (usesPreviewManager)
        releasePreviewManager();
    // The watchdog may be running a step that swaps an oscillator slot: it stops before the slots go.
    watchdog.stop();
    for (auto& slot : oscillators)
        slot.clear();
    undoManager.onChange = nullptr;
    undoManager.onBeforeRestore = nullptr;
    undoManager.onAfterRestore = nullptr;
    undoManager.getDescription = nullptr;
    undoManager.holdForStep = nullptr;
    unregisterInstance();
    if (engineInstanceCount == 0)
        teardownProcessWide();
}

std::shared_ptr<SampleEditorEngine> OS::shareSampleEditor()
{
    getSampleEditor();
    return sampleEditor;
}

SampleEditorEngine& OS::getSampleEditor()
{
    if (sampleEditor == nullptr)
    {
        auto model = std::make_shared<SampleEditorEngine>([this](int key) { return getNoteName(key); });
        model->setPlaybackRate(double(getInternalRate()));
        sampleEditor = std::move(model);
        // The audio thread reads its own pointer while it renders: a first use during a load need not wait for
        // the engine lock the load holds.
        auditionModel.store(sampleEditor.get(), std::memory_order_release);
    }
    return *sampleEditor;
}

void OS::registerModules()
{
    for (auto& layer : layers)
    {
        layer.applyBuildDefaults();
        layer.registerModules(*this);
        // The layer's pattern player binds to held-note tracker L once the pattern players exist.
    }
    for (int c = 0; c < kNumFxChains; ++c)
    {
        fxChains[c].onChanged = [this, c] { bumpChangeCounter(66 + c); };
        fxChains[c].registerModules(*this);
    }
    addModule(&mainModulation.vibratoLfo);
    for (auto& lfo : mainModulation.mainLfos)
        addModule(&lfo);
    addEffect(&subsonicPre, "subsonic-pre");
    addEffect(&subsonicPost, "subsonic-post");
    registerVoiceModules();
}

void OS::registerNotificationHandlers()
{
    notifications->addListener(GlobalNotifications::newContent, &kNotificationOwner, [] {
        SharedInstance<FilenameCachePool>::get()->refresh();
        SharedInstance<ExpansionNameCache>::get()->scan();
        PresetLibrary::getInstance()->startScan(true);
    });
    notifications->addListener(GlobalNotifications::askIsRunning, &kNotificationOwner, [] {
        SharedInstance<GlobalNotifications>::get()->post(GlobalNotifications::isRunningYes);
    });
}

void OS::teardownProcessWide()
{
    // Imports and exports that outlived their editor end before the process's services go. The last engine stopped
    // them before it took the setup lock; only one started since would be waited for here.
    Tarq::BackgroundThreads::forProcess().stopAll(Tarq::BackgroundThreads::kShutdownWaitMs);
    notifications->removeListener(GlobalNotifications::newContent, &kNotificationOwner);
    notifications->removeListener(GlobalNotifications::askIsRunning, &kNotificationOwner);
    fileChangeHandler->attach(nullptr);
    cachePool->stop();
}

void OS::attachPreviewManager()
{
    usesPreviewManager = true;
    if (auto* previews = PresetPreviews::getInstance())
    {
        ++previews->userCount;
        return;
    }
    // Previews render through the simplified offline processor: every random sequence starts from the same
    // seed and the random parts of the sound are off, so a preset's preview is the same on every render.
    PresetPreviews::setInstance(new PresetPreviews(&createPreviewProcessor, &OS::describePreset, &OS::describeVersion));
}

void OS::releasePreviewManager()
{
    auto* previews = PresetPreviews::getInstance();
    if (previews != nullptr && --previews->userCount <= 0)
    {
        PresetPreviews::setInstance(nullptr);
        delete previews;
    }
    usesPreviewManager = false;
}

void OS::initContentFolders(bool configureCaches)
{
    samplesFolder = impulsesFolder = presetsFolder = juce::File();
    const auto library = getLibraryFolder();
    if (library != juce::File())
    {
        impulsesFolder = library.getChildFile("Impulses");
        nksPreview.setContentFolder(library.getChildFile("NKS").getFullPathName());
        samplesFolder = library.getChildFile("Samples");
        presetsFolder = library.getChildFile("Presets");
    }
    // The chains were prepared before the folders were known: an impulse switched on later reads from here.
    for (auto& chain : fxChains)
        chain.setImpulseFolder(impulsesFolder);
    if (!configureCaches)
        return;

    // Every list knows its kind and is rescanned by the pool also without a library: the user's own folders,
    // attached when an editor opens, are then listed by kind from the first start on.
    auto configure = [this, &library](FilenameCache& cache, const juce::String& folder, const char* extension,
                                      bool create) {
        if (extension != nullptr)
            cache.extension = extension;
        if (library != juce::File())
        {
            const auto factory = library.getChildFile(folder);
            if (create)
                factory.createDirectory();
            cache.addFolder(factory);
        }
        cachePool->addCache(&cache);
    };
    if (library != juce::File())
    {
        expansionNames->addFolder(samplesFolder);
        expansionNames->scan();
    }
    configure(*impulseNames, "Impulses", ".imp", false);
    configure(*arpNames, "Arp Presets", ".ova", true);
    configure(*tgNames, "TG Presets", ".ovt", true);
    configure(*fxRackNames, "FX Presets", ".ovp", true);
    // The racks the user saves go to the user presets folder, listed after the factory ones.
    if (library != juce::File())
        fxRackNames->addFolder(ComponentPresetIO::userPresetsFolder());
    configure(*midiMapCache, "MidiMap Presets", ".midimap", true);
    configure(*oscPresetNames, "OSC Presets", OscillatorPresets::filePatterns().toRawUTF8(), true);
    const auto fxPatterns = FXNameCache::makePatternList(FXNameCache::effectSlotKeys());
    configure(*fxNames, "FX Presets", fxPatterns.toRawUTF8(), false);
    configure(*mainSkins, "Skins/O5 Main", ".zip;.json", false);
    configure(*retroSkins, "Skins/O5 Retro", ".zip;.json", false);
    configure(*sampleNames, "Samples", nullptr, false);
}

void OS::installUndoHandlers()
{
    undoManager.onChange = [this] { processor.sendActionMessage("undo_state"); };
    undoManager.getDescription = [this] {
        const auto& name = currentPreset->properties.name;
        return textFromField(name, sizeof(name));
    };
    undoManager.onBeforeRestore = [this](const UndoManager::Info& info) { onUndoBeforeRestore(info); };
    undoManager.onAfterRestore = [this](const UndoManager::Info& info) { onUndoAfterRestore(info); };
    // A step rewrites the records a load rewrites: it is made under the loads' lock, never waiting for a load.
    undoManager.holdForStep = [this]() -> std::shared_ptr<void>
    {
        if (undoStepsRefused())
            return nullptr;
        auto loads = std::make_shared<StateLoadsLock>(tryLockStateLoads());
        return loads->ownsLock() ? loads : nullptr;
    };
}

void OS::initialise()
{
    Tolven::initialise();
    // Offline renders repeat byte for byte; live instances draw apart, also two started in the same millisecond.
    static std::atomic<u32> instancesSeeded{0};
    randomSeed(random, processor.offline
                           ? kOfflineRandomSeed
                           : juce::Time::getMillisecondCounter() + 0x9E3779B9u * instancesSeeded.fetch_add(1));
    arpLeadLayer = 0;
    // The chains and the compensation line run inside the render, at the engine's rate, not the host's.
    const double rate = double(getInternalRate() > 1.0f ? getInternalRate() : 44100.0f);
    const auto maxBlock = juce::uint32(std::ceil(rate / double(controlRate > 0.0f ? controlRate : 1000.0f)));
    latencyDelay.prepare(int(float(rate) * 0.024943311f) + 1);
    latencyDelayTail = 0;
    tickBuffer.setSize(2, int(std::max<juce::uint32>(maxBlock, 45)));
    for (int k = 0; k < kNumFxChains; ++k)
    {
        FxChainSetup setup;
        setup.instanceSound = &instance.sound;
        setup.groupProperties = &currentPreset->fxGroups[k].properties;
        setup.chainPreset = &currentPreset->fxGroups[k].chain;
        setup.engine = this;
        setup.timeInfo = &getTimeBlock();
        setup.controlRate = controlRate;
        setup.impulseFolder = impulsesFolder;
        setup.sampleRate = float(rate);
        setup.index = k;
        setup.assets = &vinylizerNoise;
        fxChains[k].prepare(setup);
    }
    voiceMap.reserve(128);
    initEventPool();
    updateFromPreset();
}

void OS::initPreset(bool withInitSound)
{
    initPresetRecord(preset, withInitSound);
}

void OS::sanitizePreset()
{
    ::sanitizePreset(preset);
    sanitizeInstance(instance);
}

void OS::bindHostParameters()
{
    auto& main = preset.mainFxGroup().chain;
    bindParameter("main filter", &main.filter.enable, kStoreInt8);
    bindParameter("main cutoff", &main.filter.cutoff, kStoreInt8);
    bindParameter("main resonance", &main.filter.resonance, kStoreInt8);
    bindParameter("delay mix", &main.delay.mix, kStoreInt8);
    bindParameter("delay modulation", &main.delay.modulation, kStoreInt8);
    bindParameter("delay feedback", &main.delay.feedback, kStoreInt8);
    bindParameter("delay low-cut", &main.delay.lowCut, kStoreInt8);
    bindParameter("delay high-cut", &main.delay.highCut, kStoreInt8);
    bindParameter("reverb mix", &main.reverb.mix, kStoreInt8);
    bindParameter("reverb modulation", &main.reverb.modulation, kStoreInt8);
    bindParameter("reverb decay", &main.reverb.decay, kStoreInt8);
    bindParameter("reverb low-cut", &main.reverb.lowCut, kStoreInt8);
    bindParameter("reverb high-cut", &main.reverb.highCut, kStoreInt8);
    bindParameter("output", &preset.properties.output, kStoreInt8);

    auto& flt = preset.filterMod;
    bindParameter("flt-mod envelope", &flt.envelope, kStoreInt8);
    bindParameter("flt-mod cutoff", &flt.cutoff, kStoreInt8);
    bindParameter("flt-mod resonance", &flt.resonance, kStoreInt8);
    bindParameter("flt-mod attack", &flt.attack, kStoreInt8);
    bindParameter("flt-mod decay", &flt.decay, kStoreInt8);
    bindParameter("flt-mod sustain", &flt.sustain, kStoreInt8);
    bindParameter("flt-mod release", &flt.release, kStoreInt8);
    bindParameter("flt-mod velocity", &flt.velocity, kStoreInt8);

    auto& amp = preset.ampMod;
    bindParameter("amp-mod pan", &amp.pan, kStoreInt8);
    bindParameter("amp-mod spike", &amp.spike, kStoreInt8);
    bindParameter("amp-mod spread", &amp.spread, kStoreInt8);
    bindParameter("amp-mod attack", &amp.attack, kStoreInt8);
    bindParameter("amp-mod decay", &amp.decay, kStoreInt8);
    bindParameter("amp-mod sustain", &amp.sustain, kStoreInt8);
    bindParameter("amp-mod release", &amp.release, kStoreInt8);
    bindParameter("amp-mod drive", &amp.drive, kStoreInt8);

    for (int m = 0; m < 4; ++m)
        bindParameter(engineParameterTable[36 + m].name, &preset.macros[m].value, kStoreFloat);
    bindParameter("pitchbend wheel", &preset.pitchBendWheel, kStoreFloat);
    bindParameter("mod wheel", &preset.modWheel, kStoreFloat);
    processor.updateHostDisplayFunc.call();
}

void OS::rebuildControllerMap(bool save)
{
    controllerMap.rebuild([this](ControllerMap::Table& map) {
        map[kControllerPitchBend] = i32(findParameter("pitchbend wheel"));
        map[kControllerChannelPressure] = i32(findParameter("aftertouch"));
        map[1] = i32(findParameter("mod wheel"));
        const auto& learned = instance.midiLearn.controllers;
        for (int b = MIDILEARN_PRESET::kFirstParameter; b <= MIDILEARN_PRESET::kLastParameter; ++b)
            if (const u8 c = loadShared(learned[b]); c < kControllerNone)
                map[c] = kLearnedRows[b - MIDILEARN_PRESET::kFirstParameter];
    });
    if (save) saveControllerPreferences();
}

void OS::saveControllerPreferences()
{
    // A copy taken byte by byte: the audio thread may be learning the next controller meanwhile.
    MIDILEARN_PRESET learned;
    copySharedBytes(&learned, &instance.midiLearn, sizeof learned);
    saveControllerPreferences(learned);
}

void OS::saveControllerPreferences(const MIDILEARN_PRESET& learned)
{
    preferences->midiMap = writeMidiLearnJson(learned);
    preferences->save();
}

bool OS::finishMidiLearn()
{
    // The audio thread stored the learnt byte before it set the flag.
    if (midiLearnDone.exchange(0, std::memory_order_acquire) == 0) return false;
    saveControllerPreferences();
    return true;
}

void OS::unassignController(i32 controller)
{
    if (controller == i32(kControllerNone))
        return;
    // Positions 5-7 and 43 are reserved: they hold 0 and are no controller positions.
    auto& bytes = instance.midiLearn.controllers;
    for (int b = 0; b <= MIDILEARN_PRESET::kModWheel; ++b)
        if ((b <= MIDILEARN_PRESET::kNextFolder || b >= MIDILEARN_PRESET::kFirstParameter) &&
            loadShared(bytes[b]) == controller)
            storeShared(bytes[b], u8(kControllerNone));
}

bool OS::isMidiLearnEnabled() const noexcept
{
    return loadShared(preferences->midiCC);
}

u8 OS::getDefaultMidiLearnController(const u8* controllerByte) const noexcept
{
    const auto* first = instance.midiLearn.controllers;
    if (controllerByte < first || controllerByte >= first + sizeof(instance.midiLearn.controllers))
        return u8(kControllerNone);
    MIDILEARN_PRESET defaults;
    setMidiLearnDefaults(defaults);
    return defaults.controllers[controllerByte - first];
}

void OS::midiActivity(i32, f32 level, f32)
{
    midiActivityLevel.store(level, std::memory_order_relaxed);
}


void OS::resume()
{
    resetEngine(false);
    Tolven::resume();
}

bool OS::isBusyLoading() const noexcept
{
    for (const auto& slot : oscillators)
        if (slot.loadStatus.load(std::memory_order_relaxed) != 0)
            return true;
    return decodeErrors[1] != 0 || decodeErrors[2] != 0 || decodeErrors[3] != 0 || futureFormat != 0;
}

void OS::bumpChangeCounter(int index) noexcept
{
    if (index < 0 || index >= kNumChangeCounters)
        return;
    storeShared(changeCounters[index], u16(loadShared(changeCounters[index]) + 1));
}

u16 OS::getChangeCounter(int index) const noexcept
{
    if (index < 0 || index >= kNumChangeCounters)
        return 0;
    return loadShared(changeCounters[index]);
}

bool OS::anyFxChainNoteControlled() const noexcept
{
    for (const auto& chain : fxChains)
        if (chain.isGlitchKeyTriggered())
            return true;
    return false;
}
