#pragma once

#include "content/library/ContentManifest.h"
#include "dsp/effects/CutSubsonic.h"
#include "dsp/effects/FxChain.h"
#include "dsp/modules/CModSource_LFO.h"
#include "dsp/modules/LayerDSP.h"
#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"
#include "engine/EventFIFO.h"
#include "engine/LayerPlayState.h"
#include "tables/ModDestinationMap.h"
#include "engine/NoteVoice.h"
#include "engine/OSBase.h"
#include "engine/OrvelOscillator.h"
#include "engine/PreviewNoteSlot.h"
#include "engine/PublishedOscillatorVoice.h"
#include "state/records/InstanceRecords.h"
#include "state/records/PresetRecords.h"
#include "state/StoredState.h"
#include "tables/ParameterLayout.h"
#include "dsp/primitives/BlockDelay.h"
#include "dsp/primitives/NoiseGenerator.h"
#include "foundation/BackgroundThreads.h"
#include "foundation/CriticalRegion.h"
#include "framework/TolvenNSKpreviewPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include "framework/TolvenChunkList.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class AsyncPresetIO;
class OrvelAudioProcessor;
class ExpansionNameCache;
class ImpulseNameCache;
class ArpNameCache;
class TgNameCache;
class OSCNameCache;
class FXRackNameCache;
class FXNameCache;
class SampleNameCache;
class SkinNameCacheMain;
class SkinNameCacheRetro;
class Preferences;
class LayerNames;
class FileChangeHandler;

namespace Tarq
{
class GlobalNotifications;
class OSSamplesWatcherClient;
class SampleEditorEngine;
}

// An enabled key zone of the preset: keys and its index in the zone table.
struct EnabledKeyZone
{
    Tarq::i8 low;
    Tarq::i8 high;
    Tarq::u8 index;
};

// The engine and instrument state of one instance. It holds the whole sound and every module by value
// (many megabytes), so it lives inside the heap-allocated processor and never on a stack.
class OS : public Tarq::OSBase, public Tarq::StoredState
{
public:
    static constexpr int kNumChangeCounters = 99;
    static constexpr int kChangeCounterBytes = kNumChangeCounters * 2;
    static constexpr int kNumPreviewNotes = 32;
    static constexpr int kNumFxChains = 17;

    // The seed of every random sequence in an offline render.
    static constexpr Tarq::u32 kOfflineRandomSeed = 4711;

    explicit OS(OrvelAudioProcessor& processor);
    ~OS() override;

    // Framework operations.
    void initialise() override;
    void beginBlock(Tarq::f32** outputs, Tarq::i32 frames) override;
    void blockSkipped(Tarq::i32 frames) override;
    void afterRender(Tarq::f32** outputs, Tarq::i32 frames) override;
    void endBlock(Tarq::f32** outputs, Tarq::i32 frames) override;
    void midiActivity(Tarq::i32 channel, Tarq::f32 level, Tarq::f32 halfHostRate) override;
    bool controllersEnabled() override { return isMidiLearnEnabled(); }
    void engineHookPointer(void* target) override { setMidiLearnTarget(static_cast<Tarq::u8*>(target)); }
    void engineHook() override { clearMidiLearnTarget(); }
    bool engineHookFlag() override { return isMidiLearnPending(); }
    using Tarq::Tolven::rebuildControllerMap;
    // With save, also stores the record in the preferences: on the message thread only.
    void rebuildControllerMap(bool save) override;
    // Message thread: a learn that incoming MIDI completed on the audio thread is saved as one made from the menu;
    // true when there was one. The editor's poll calls it.
    bool finishMidiLearn();
    // The learn record into the shared preferences' "/midi/map". Message thread only: the preferences are its.
    void saveControllerPreferences();
    void saveControllerPreferences(const MIDILEARN_PRESET& learned);
    void unassignController(Tarq::i32 controller) override;
    void resume() override;
    // While a load runs, the state blob is the one of the state the load started from: a save never waits for a
    // load and never sees a half-built state.
    Tarq::i32 getChunk(void** data, bool preset) override;
    std::shared_ptr<const std::vector<Tarq::u8>> shareChunk(bool preset) override;
    Tarq::i32 setChunk(const void* data, Tarq::i32 size, bool preset) override;
    // Appends the state blob to destination; the block is the caller's, so another thread's save cannot free it.
    bool copyState(juce::MemoryBlock& destination, bool preset);
    // Held by whoever writes instance records a save stores while the editor is open (view state the editor
    // keeps in them), and by the save while it copies the records.
    [[nodiscard]] std::unique_lock<std::mutex> lockSavedRecords() { return std::unique_lock(savedRecordsMutex); }
    // The loads' lock: held for the whole of a state load, and by an edit's refresh while it reads the records a
    // load replaces. Recursive. A refresh that finds another thread holding it is not waited for: it is left to
    // the holder, which makes it (the whole refresh) once it lets go.
    class StateLoadsLock
    {
    public:
        StateLoadsLock(OS& engine, bool wait);
        // Lets go; a refresh left to it that fails (out of memory) is left for the next holder, never thrown here.
        ~StateLoadsLock() { unlockNoThrow(); }
        StateLoadsLock(StateLoadsLock&& other) noexcept : engine(std::exchange(other.engine, nullptr)) {}
        StateLoadsLock(const StateLoadsLock&) = delete;
        StateLoadsLock& operator=(const StateLoadsLock&) = delete;
        StateLoadsLock& operator=(StateLoadsLock&&) = delete;
        bool ownsLock() const noexcept { return engine != nullptr; }
        void unlock();

    private:
        void unlockNoThrow() noexcept;
        OS* engine;
    };
    // For a caller that holds the engine lock across several loads (the batch tools): a load takes this lock
    // before the engine lock, so such a caller takes it first as well, or two loads could wait for each other.
    [[nodiscard]] StateLoadsLock lockStateLoads() { return StateLoadsLock(*this, true); }
    // Never waits: owns nothing while another thread holds it (the editor, which never waits for a load).
    [[nodiscard]] StateLoadsLock tryLockStateLoads() { return StateLoadsLock(*this, false); }

    // MIDI learn.
    bool isMidiLearnEnabled() const noexcept;
    // The editor sets and clears the target while the audio thread consumes it.
    void setMidiLearnTarget(Tarq::u8* controllerByte) noexcept { midiLearnTarget.store(controllerByte); }
    Tarq::u8 getDefaultMidiLearnController(const Tarq::u8* controllerByte) const noexcept;
    void clearMidiLearnTarget() noexcept { midiLearnTarget.store(nullptr); }
    bool isMidiLearnPending() const noexcept { return midiLearnTarget.load() != nullptr; }

    void updateLayerFilters(int layer);
    // LFOs and both matrices of a layer; the new links are built aside and swapped in under the engine lock.
    void rebuildLayerModulation(int layer);
    void relinkLayerModulation(int layer);
    // A layer LFO record as its modules take it.
    static Tarq::LayerDSP::LfoSettings layerLfoSettings(const LFO_PRESET& lfo) noexcept;
    // Control tick: the main LFOs take their records' shape and settings when they changed.
    void tickMainLfoSettings() noexcept;
    void updateFxGroupLfos(int group);
    // Slots naming no source or destination are reset to "---" in the record.
    void rebuildFxGroupModMatrix(int group);
    // A drag of a modulation slot to another row of the main matrix or of a group's: the slots in between move up
    // or down by one. Edits (applyEdit), with what rendering resolved for the slots moving with them.
    void moveMainModSlot(int from, int to);
    void moveFxGroupModSlot(int group, int from, int to);
    void updateMainLfos();
    void applyTransposeAndTuning();
    // Busy (silent) while a sample slot loads, or a stored state was refused as corrupt or too old, or is of a
    // newer format.
    bool isBusyLoading() const noexcept;

    // The state decoder behind setChunk: refuses a blob it cannot read completely before touching the sound,
    // so a refusal leaves the state the load started from. Returns the size, or -1 when refused.
    Tarq::i32 decodeState(const void* data, Tarq::i32 size, bool preset);
    // Deciphers the name block and the body of a version 3 to 5 blob in place and inflates its chunk stream;
    // empty (and the corrupted flag set) when the size bound or the compressed stream is wrong.
    std::vector<Tarq::u8> decodeBlobBody(std::vector<Tarq::u8>& blob, const Tarq::u32 key[4]);
    // Runs the current state once through a bank save and load; false when no blob could be written. The layers
    // keep the names the records give them: no file is loaded, so none names them (an undone load's sound is
    // put back this way while the preset path still names the newer file).
    bool reloadCurrentState();
    // Writes the sound into a preset chunk and reads it back, which applies it as a loaded preset would.
    bool reloadPresetThroughChunk();
    // The built-in initial sound (one saw oscillator), applied like a loaded preset.
    bool resetToInitSound();
    // A blob the decoder refused before it touched the sound: the refusal flags that silence the output are
    // dropped, so the sound that played plays on. The caller tells the user why.
    void releaseRefusedLoad() noexcept { clearDecodeStatus(); }
    void bindHostParameters();

    // Clears the edit buffer and writes the init patch (with or without its starting sound).
    void initPreset(bool withInitSound);
    // Clamps index and count fields of the edit buffer and the instance records after they came from outside.
    void sanitizePreset();

    void initContentFolders(bool configureCaches);

    // Sample sharing while a preset loads.
    bool prepareOscillatorSample(int slot, const char* name);
    void shareLoadedSamples();
    void resetVariationCounters() noexcept;
    // A slot takes a sample (or waveform) by name, decoded on the calling thread; an edit (applyEdit): while a
    // load on another thread holds the records, the load makes it once it ends, on the slot it leaves.
    void loadOscillatorSample(int slot, const char* name);
    // The same with the name the slot has when the edit runs: its sample read again after its file changed.
    void reloadOscillatorSample(int slot);

    // Zone maps and names.
    static void computeKeyZoneMap(float (&map)[128], Tarq::i32 start, Tarq::i32 fullStart, Tarq::i32 fullEnd,
                                  Tarq::i32 end) noexcept;
    std::vector<EnabledKeyZone> getEnabledKeyZones() const;
    juce::String getNoteName(int note) const;
    juce::String getNoteNamesMenuString() const;

    // Notes 0..11 drive a key-triggered glitch effect instead of the voices.
    bool anyFxChainNoteControlled() const noexcept;
    bool isNoteInFxTriggerRange(Tarq::i32 note) const noexcept
    {
        return fxTriggerLowKey <= note && note <= fxTriggerHighKey;
    }

    // Change counters: the editor compares them to redraw; a counter is one 16-bit word without ordering.
    void bumpChangeCounter(int index) noexcept;
    Tarq::u16 getChangeCounter(int index) const noexcept;

    // The undo manager's hooks.
    void onUndoBeforeRestore(const Tarq::UndoManager::Info& info);
    void onUndoAfterRestore(const Tarq::UndoManager::Info& info);

    // For the preview renderer: (collection, display name) and the version text of a processor's sound.
    static std::pair<juce::String, juce::String> describePreset(juce::AudioProcessor& processor);
    static juce::String describeVersion(juce::AudioProcessor& processor);
    static juce::String formatPresetVersion(Tarq::i32 version);

    // Hold switch of the on-screen keyboard, as the last refresh took it from the instance record: the audio thread
    // reads it before it takes the engine lock, while a load may be rewriting the record.
    bool keyboardHold() const noexcept { return keyboardHoldOn.load(std::memory_order_relaxed); }
    std::atomic<bool> keyboardHoldOn{false};

    AsyncPresetIO* asyncPresetIO = nullptr;
    bool batchMode = false;

    // Resolves the 24 main destination names into parameter indices; unknown names are logged and left at 0.
    void resolveMainModDestinations();
    Tarq::i32 mainModDestination[24] = {};
    // Each slot's destination as last resolved: a refresh looks up (and logs an unknown name) only on a change.
    struct ResolvedMainModSlot
    {
        std::string destination;
        int source = -1;
        Tarq::i32 index = 0;
    };
    ResolvedMainModSlot resolvedMainMod[24];
    float mainModOutput[24] = {};

    // Live modulated values for the editor's indicators, from what the last control tick published; any thread,
    // no lock, no allocation. The layer mask picks the layers an oscillator parameter is looked at in.
    float getModulatedParameterValue(int id, Tarq::u32 layerMask) const noexcept;
    // The same for the destination a main (0-23), layer (0-15, 0-13) or FX-group (0-16, 0-7) slot names.
    float getModSlotTargetValue(int slot) const;
    float getLayerModSlotTargetValue(int layer, int slot) const;
    float getFxGroupModSlotTargetValue(int group, int slot) const;
    // Voice slot of each layer's newest voice at the last control tick, -1 for none.
    std::array<std::atomic<Tarq::i16>, Tarq::kNumLayers> newestLayerVoice{};
    // Where that voice stands in the layer's amplifier envelope (0) and its two filter envelopes (1, 2), taken at
    // the same tick: the editor's envelope displays read it on any thread without a lock.
    struct PublishedEnvelopeVoice
    {
        std::atomic<Tarq::i32> stage{Tarq::CModSource_DAHDSR::kIdle};
        std::atomic<float> progress{0.0f}, level{0.0f};
    };
    std::array<std::array<PublishedEnvelopeVoice, 3>, Tarq::kNumLayers> newestEnvelopeVoices;
    // Every sounding voice, by its pool slot, at the same tick: its layer and where it stands in that layer's
    // three envelopes. A slot's bit in soundingVoices is set (release) after its fields are written, so a reader
    // that loads the bits (acquire) never walks the engine's own voice list.
    struct PublishedVoice
    {
        std::atomic<Tarq::i8> layer{-1};
        std::array<PublishedEnvelopeVoice, 3> envelopes;
    };
    std::array<PublishedVoice, Tarq::Tolven::kNoteEventPoolSize> publishedVoices;
    std::array<std::atomic<Tarq::u64>, Tarq::Tolven::kNoteEventPoolSize / 64> soundingVoices{};
    // The number of active voices at the last control tick and at the end of each block, for the editor's
    // voice meters: the active list itself belongs to the audio thread.
    std::atomic<Tarq::i32> shownVoiceCount{0};
    int getShownVoiceCount() const noexcept { return shownVoiceCount.load(std::memory_order_relaxed); }
    // The preset's voice limit as the last refresh took it from the record, for the editor's voice meters: a load
    // rewrites the record while they are drawn.
    std::atomic<Tarq::i32> shownVoiceLimit{0};
    int getShownVoiceLimit() const noexcept { return shownVoiceLimit.load(std::memory_order_relaxed); }
    // The keys held down, for the editor's panels: the held list itself belongs to the audio thread.
    std::atomic<Tarq::i32> shownHeldNoteCount{0};
    int getShownHeldNoteCount() const noexcept { return shownHeldNoteCount.load(std::memory_order_relaxed); }
    void publishNewestLayerVoices() noexcept;
    // Audio thread: whether the last tick published the voices for an open editor (at first, whether the
    // records above may still hold something to clear).
    Tarq::u8 voicesPublished = 1;
    static void publishEnvelopeVoice(PublishedEnvelopeVoice& out, const Tarq::CModSource_DAHDSR& envelope,
                                     int voice) noexcept;
    // Per slot, what its generator took at the last control tick for the newest voice of each layer playing it
    // (the live pulse width, polygon phase and FM operator elements the oscillator pictures draw with; the zone,
    // play heads and grains of the sample kinds). Made with the engine, apart from it: the records are hundreds
    // of kilobytes, and an engine object is often kept on a stack.
    std::unique_ptr<std::array<Tarq::PublishedOscillatorSlot, Tarq::kNumOscillators>> publishedOscillatorVoices =
        std::make_unique<std::array<Tarq::PublishedOscillatorSlot, Tarq::kNumOscillators>>();
    // Any thread: the values slot `osc` took for `voice` at the last control tick; false when it took none.
    bool readOscillatorVoice(int osc, int voice, Tarq::PublishedOscillatorVoice::Values& out) const noexcept;
    Tarq::u32 oscillatorVoiceTick = 0;
    std::atomic<Tarq::u32> publishedOscillatorVoiceTick{0};

    juce::File samplesFolder, impulsesFolder, presetsFolder;
    bool oscillatorInUse[Tarq::kNumOscillators] = {};
    ORVEL_OSCILLATOR oscillators[Tarq::kNumOscillators];
    char missingExpansionName[64] = {};
    Tarq::i32 contentErrorCount = 0;
    Tarq::i32 missingExpansionCount = 0;
    std::atomic<Tarq::i32> sampleLoadTotal{0}; // set by a load, shown by the editor's header
    Tarq::f32 reportedLatency = 0.0f;
    // What the sample and impulse browsers start from when they open again (message thread): whether "All
    // Samples" was selected, and the like filter (0 off, 1 favourites only, 2 no favourites).
    Tarq::u8 sampleBrowserShowAll = 0;
    Tarq::u8 sampleBrowserLikeFilter = 0;
    // The glitch panels' edit tool, one for the instance (message thread): 0 pencil, 1 lasso, 2 eraser.
    Tarq::i8 glitchTool = 0;
    std::atomic<bool> sampleEditorActive{false};
    // The sample editor's model, made on first use and kept until the engine goes; while it exists and
    // sampleEditorActive is set, render mixes in its zone audition. Message thread; an import that ends after the
    // engine has gone still finds it through its own reference.
    std::shared_ptr<Tarq::SampleEditorEngine> sampleEditor;
    // The same model as render reads it: published once it is made, with no wait for the engine lock.
    std::atomic<Tarq::SampleEditorEngine*> auditionModel{nullptr};
    Tarq::SampleEditorEngine& getSampleEditor();
    std::shared_ptr<Tarq::SampleEditorEngine> shareSampleEditor();
    Tarq::TolvenNSKpreviewPlayer nksPreview;
    // The MIDI light's level: written by the render, read by the editor's timers.
    std::atomic<float> midiActivityLevel{0.0f};
    EventFIFO eventFifo;

    // ---- Playing: notes, voices, control tick, render (OSNotes.cpp, OSControlTick.cpp, OSRender.cpp,
    // OSVoiceSetup.cpp, OSPreview.cpp) ----
    void initEventPool() override;
    void noteOn(Tarq::i32 channel, Tarq::i32 note, Tarq::i32 velocity, Tarq::i32 detune, Tarq::i32 offset) override;
    void noteOff(Tarq::i32 channel, Tarq::i32 note, Tarq::i32 velocity, Tarq::i32 detune, Tarq::i32 offset) override;
    void sustainChanged(Tarq::i32 channel, bool down) override;
    void pitchBend(Tarq::i32 channel, Tarq::f32 value) override;
    void controlChange(Tarq::i32 channel, Tarq::i32 controller, Tarq::f32 value) override;
    void controlTick() override;
    void render(Tarq::f32** outputs, Tarq::i32 frames) override;

    NoteVoice* startVoice(Tarq::TolvenChannel* tracker, int layer, int note, int velocity, int cents) noexcept;
    void triggerLayerModulators(int voice, Tarq::LayerDSP& dsp, const LAY_PRESET& layer) noexcept;
    bool passesLayerProbability(int layer) noexcept;
    void legatoGlide(int layer, int note, int cents, bool retrigger) noexcept;
    void releaseLayerNote(int layer, int note, int detune, int velocity) noexcept;
    void releaseVoice(NoteVoice& voice) noexcept;
    void releaseLayerVoices(int layer) noexcept;
    void releaseLayerNoteVoices(int layer, int note, int cents) noexcept;
    void stopLayerVoices(int layer) noexcept;
    // The editor's stops of running voices: a layer switched off falls silent at once, a panic resets the running
    // state. Edits (applyEdit): while another thread holds the records, its holder makes them as it lets go.
    void silenceLayer(int layer);
    void panic();
    void startPatternPlayer(int layer, int velocity, int offset) noexcept;
    void playPatternNote(PatternPlayer& player, int layer, int startDelay, bool silent) noexcept;
    void releasePatternNote(PatternPlayer& player, int layer, bool silent) noexcept;
    void playSequencerEvents(int layer, const SequencePlayerEvents& list, bool releaseOnly) noexcept;
    // The layer-wide LFOs that follow the arpeggiator start again with the first step.
    void restartArpLfos(int layer) noexcept;
    void runSequencer(int layer, Tarq::u8 featureByte) noexcept;
    void stepPatternPlayer(PatternPlayer& player, int layer, Tarq::u8 featureByte) noexcept;
    void evaluateMainModMatrix() noexcept;
    void processPreviewNotes() noexcept;
    // The parts of a voice's update that are the same for every voice of a layer in one tick.
    struct LayerVoiceTick
    {
        float volume, boost, mainVolume, pan, lfoPan[2], velocityVolume, velocityTracking;
        struct Filter
        {
            float cutoff, resonance, velocity, envAmount, envModifier, keyTracking, envVelocity,
                resonanceVelocity, saturation;
        } filter[2];
    };
    // Worked out by the layer's first voice of the tick; the others only read it.
    const LayerVoiceTick& layerVoiceTick(int layer, bool globalModulated) noexcept
    {
        return (layerVoiceTickReady >> layer & 1) != 0 ? layerVoiceTicks[layer]
                                                       : workOutLayerVoiceTick(layer, globalModulated);
    }
    const LayerVoiceTick& workOutLayerVoiceTick(int layer, bool globalModulated) noexcept;
    // The layer part of the control tick: envelope times, drive, arpeggiated LFOs and the layer-wide sources.
    // A layer with no voice and nothing that runs on its own is passed over; its first voice catches up.
    void tickLayerSettings(int layer) noexcept;
    void updateVoice(NoteVoice& voice, float vibrato) noexcept;
    template <bool layerModulated>
    void updateVoiceAs(NoteVoice& voice, float vibrato) noexcept;
    void updateOscillators(NoteVoice& voice, float vibrato) noexcept;
    // The 17 effect chains' tick: tempo and trance gate, group LFOs, group links and the modulated pushes.
    void tickFxGroups() noexcept;
    // Note hooks of the chains on an instrument-wide first note; the gates that follow notes start again.
    void startFxChainsOnFirstNote() noexcept;
    // Sample-based slots (OSSampleVoices.cpp): the zone index of a note, the variation and zones a voice starts
    // on, the generators' settings per tick and their render; the render returns the generators it ran.
    int sampleZoneIndex(int oscillator, int layer, int voice, int note) noexcept;
    void startSampleGenerators(ORVEL_OSCILLATOR& slot, int oscillator, NoteVoice& voice, int zoneIndex, float start1,
                               float start2, float range) noexcept;
    void updateSampleOscillator(NoteVoice& voice, int oscillator, float vibrato) noexcept;
    // The zone, play heads or grains of a layer's newest voice in a sample-based slot, for the sample viewer.
    void publishSampleVoice(int oscillator, int layer, int voice, float note) noexcept;
    int renderSampleOscillator(ORVEL_OSCILLATOR& slot, int oscillator, const NoteVoice& voice, float** pair,
                               int frames) noexcept;
    // The voice index is free again in every slot's time-stretcher.
    void releaseTimestretchVoice(int voice) noexcept;

    // Arpeggiator of a layer (preset level first), or null; its glide record, or null.
    const ARP_PRESET* layerArp(int layer) const noexcept;
    const PORTAMENTO_PRESET* layerGlide(int layer) const noexcept;
    // The layer's held-note record (the framework channel of the same index).
    Tarq::TolvenChannel& layerTracker(int layer) noexcept { return getChannel(layer); }
    int activeVoiceCount() const noexcept { return getActiveNoteEventCount(); }
    NoteVoice& activeVoice(int position) noexcept { return voiceStates[getActiveNoteEvent(position)->poolIndex]; }

    // Construction: the layers' and the preset-level modules join the framework's module list.
    void registerVoiceModules();

    // Preview notes of the pattern editors (message thread) and the play positions they draw.
    void playPreviewNote(int layer, int note, int startDelay);
    void addPreviewNote(int layer, int note, int startDelay) noexcept;
    void stopPreviewNotes();
    float getLayerArpPosition(int layer) const noexcept;
    float getGlobalArpPosition() const noexcept { return getLayerArpPosition(arpLeadLayer); }
    // Any thread: the positions above as the last control tick left them, for the editor's play marks (the
    // pattern players belong to the audio thread, and the lead layer is worked out anew at every tick).
    float getShownArpPosition(int layer) const noexcept;
    float getShownGlobalArpPosition() const noexcept;
    void publishArpPositions() noexcept;
    std::array<std::atomic<float>, Tarq::kNumLayers> shownArpPositions{};
    std::atomic<Tarq::i32> shownArpLeadLayer{0};

    LayerPlayState layerPlay[Tarq::kNumLayers];
    NoteVoice voiceStates[Tarq::Tolven::kNoteEventPoolSize];
    VoiceRecord voiceRecords[Tarq::Tolven::kNoteEventPoolSize];
    // A voice's pan angle as its gains were last worked out from, bit for bit, and those gains: a held voice's pan
    // seldom moves. The first use works them out, as no angle has the bits it starts with.
    struct PanMemo
    {
        Tarq::u32 angle = ~0u;
        float cosine = 0.0f, sine = 0.0f;
    };
    PanMemo panMemos[Tarq::Tolven::kNoteEventPoolSize];
    // A slot's generator settings that every voice shares, from the tail of its record (the volume on) and whether
    // it plays: worked out again only when one of those moved.
    struct SlotSettings
    {
        float pan, volume, octaveVolume, drive, asymmetry, fold, amDepth, amRate, unisonDetune, unisonWidth;
        float bend, formant, remix, sync, mirror;
    };
    static constexpr size_t kSlotSettingsBytes = sizeof(OSC_PRESET) - offsetof(OSC_PRESET, volume);
    struct SlotSettingsMemo
    {
        unsigned char record[kSlotSettingsBytes] = {};
        Tarq::u32 active = ~0u; // bits no activity has, so the first use works them out
        SlotSettings settings = {};
    };
    SlotSettingsMemo slotSettingsMemos[Tarq::kNumOscillators];
    const SlotSettings& slotSettings(int oscillator, const OSC_PRESET& osc, float active) noexcept;
    Tarq::TolvenChannel globalHeldNotes;
    Tarq::NoiseGenerator random; // every random decision of the note path, in call order
    // Every source writes its amounts here once per control tick, the FX groups' links too; the audio thread
    // alone touches it.
    ModDestinationMap destinations{Tarq::ParameterLayout::kNumParameters, 129};
    // What the chains read when they take a preset over off the audio thread: it stays empty (const: nothing may
    // write it), so those pushes carry no modulation and the next tick adds it.
    const ModDestinationMap fxDestinations{Tarq::ParameterLayout::kNumParameters, 129};
    bool ampModifierOn = false, filterModifierOn = false; // decided once per tick
    LayerVoiceTick layerVoiceTicks[Tarq::kNumLayers] = {};
    // What a layer's settings tick and its voices' shared values were last worked out from, byte for byte: the
    // parts of the preset records they read, the switches and the modulation amounts. Equal inputs give equal
    // results, so the work waits until one of them moves; every writer of the preset or the modulation is
    // covered alike. Each run of record bytes is checked where it lies, against the copy here.
    struct LayerSettingsInputs
    {
        float tempo;
        float modulation[13];
        Tarq::u32 switches; // trigger mode, both modifiers on, arpeggiator playing
        FILTER_PRESET filters[2];
        AMP_PRESET amp;
        Tarq::u8 lfos[2][14]; // each LFO up to its depth amount: rate, depth and their envelope amounts
        LFO_PRESET lfoSetup[2]; // the whole records, for the LFO modules' own settings
        FILTER_MOD_PRESET filterMod;
        AMP_MOD_PRESET ampMod;
    };
    // The shared voice values read the same layer records and modifiers as the settings tick, which runs first
    // for every layer with a voice: they take its record stamp instead of a second copy of the bytes.
    struct LayerVoiceInputs
    {
        float modulation[7];
        Tarq::u64 switches; // both LFOs' pan, volume boost, velocity to volume, both modifiers on
        Tarq::u32 records;
    };
    LayerSettingsInputs layerSettingsInputs[Tarq::kNumLayers] = {};
    LayerVoiceInputs layerVoiceInputs[Tarq::kNumLayers] = {};
    Tarq::LayerDSP::LayerTick layerTicks[Tarq::kNumLayers];
    bool layerSettingsKnown[Tarq::kNumLayers] = {}, layerVoiceTickKnown[Tarq::kNumLayers] = {};
    // Counts the settings tick's finds of changed layer records or modifiers, per layer.
    Tarq::u32 layerRecordStamps[Tarq::kNumLayers] = {};
    Tarq::LayerDSP::VoiceSources voiceSources; // the voice update's inputs to its layer's sources
    Tarq::u32 layerVoiceTickReady = 0; // a bit per layer, cleared at every tick's start
    // Bits of the layers the last tick passed over: startVoice applies their settings before the voice starts.
    Tarq::u32 layerSettingsPending = (1u << Tarq::kNumLayers) - 1;
    // Bits of the layers the tick's layer pass must visit even without a voice: playable ones (as the preset's
    // update derives them), those with a multi-stage envelope or step source on, and those whose arpeggiator ran
    // in the last tick. Any other layer is passed over without its records being read.
    Tarq::u32 playableLayers = 0, sourceRunningLayers = 0, arpActiveLayers = 0;
    // Set when a controller was learnt; the editor ends its learn mode and clears it.
    std::atomic<Tarq::u8> midiLearnDone{0};
    // Activity counters in control ticks: per oscillator, per layer and oscillator, per layer. The editor reads
    // them; they are set through startActivity, which marks them for the tick's count-down.
    static constexpr int oscillatorActivityIndex(int k) noexcept { return k; }
    static constexpr int layerOscillatorActivityIndex(int L, int k) noexcept { return 64 + 64 * L + k; }
    static constexpr int layerActivityIndex(int L) noexcept { return 64 + 16 * 64 + L; }
    static constexpr int kNumActivityCounters = 64 + 16 * 64 + 16;
    // The editor reads the counters while the audio thread sets them and counts them down.
    Tarq::i32 readActivity(int index) const noexcept { return activityCounter[index].load(std::memory_order_relaxed); }
    Tarq::i32 oscillatorActivity(int k) const noexcept { return readActivity(oscillatorActivityIndex(k)); }
    Tarq::i32 layerOscillatorActivity(int L, int k) const noexcept
    {
        return readActivity(layerOscillatorActivityIndex(L, k));
    }
    Tarq::i32 layerActivity(int L) const noexcept { return readActivity(layerActivityIndex(L)); }
    void startActivity(int index, Tarq::i32 ticks) noexcept
    {
        activityCounter[index].store(ticks, std::memory_order_relaxed);
        activityLive[size_t(index >> 6)] |= Tarq::u64(1) << (index & 63);
        activityLiveWords |= 1u << (index >> 6);
    }
    // ---- end of the playing block ----

    struct MainModulation
    {
        Tarq::f32 pitchBendAmount = 0.0f;
        Tarq::CModSource_LFO vibratoLfo{1};
        Tarq::CModSource_LFO mainLfos[4] = {Tarq::CModSource_LFO{1}, Tarq::CModSource_LFO{1}, Tarq::CModSource_LFO{1},
                                            Tarq::CModSource_LFO{1}};
        const Tarq::TolvenChannel* controllerState = nullptr;
        // The records the LFOs last took, on the audio thread.
        USER_LFO_PRESET knownLfoRecords[4] = {};
        bool lfoRecordsKnown = false;
    } mainModulation;
    Tarq::u8 tickInProgress = 0;
    Tarq::u16 changeCounters[kNumChangeCounters] = {};
    Tarq::i32 loadedPresetVersion = 0;
    // Loader jobs on several threads add to it while the editor's header shows it.
    std::atomic<Tarq::i32> sampleLoadProgress{0};
    // Into the shared preferences, which the instance page stores while blocks render: read through loadShared.
    const bool* volumeExpressionPref = nullptr;
    const bool* presetSelectPref = nullptr;
    // Layers routed straight to the main chain pass through this line, so they stay aligned with the groups'
    // compensated chains; it keeps running on silence until what it holds has come out.
    juce::AudioBuffer<float> tickBuffer{2, 45};
    Tarq::BlockDelay latencyDelay;
    Tarq::i32 latencyDelayTail = 0;
    std::atomic<Tarq::i32> activityCounter[kNumActivityCounters] = {};
    // The counters that may be above 0, and the oscillator slots whose timers may be: the tick counts down
    // only these, not every record.
    Tarq::u64 activityLive[(kNumActivityCounters + 63) / 64] = {};
    Tarq::u32 activityLiveWords = 0; // a bit per word of activityLive that may be non-zero
    static_assert((kNumActivityCounters + 63) / 64 <= 32);
    Tarq::u64 oscillatorTimersLive = 0;

    std::shared_ptr<ExpansionNameCache> expansionNames;
    std::shared_ptr<ImpulseNameCache> impulseNames;
    std::shared_ptr<ArpNameCache> arpNames;
    std::shared_ptr<TgNameCache> tgNames;
    std::shared_ptr<OSCNameCache> oscPresetNames;
    std::shared_ptr<FXRackNameCache> fxRackNames;
    std::shared_ptr<FXNameCache> fxNames;
    std::shared_ptr<SampleNameCache> sampleNames;
    std::shared_ptr<SkinNameCacheMain> mainSkins;
    std::shared_ptr<SkinNameCacheRetro> retroSkins;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<LayerNames> layerNames;
    std::shared_ptr<Tarq::GlobalNotifications> notifications;
    std::shared_ptr<FileChangeHandler> fileChangeHandler;

    OrvelAudioProcessor& processor;
    // The pattern editors switch it while the audio thread reads it.
    std::atomic<bool> previewLockEnabled{false};
    CoopTaskQueue coopQueue{getEngineLock()};
    CoopWatchdog watchdog{coopQueue};
    // Work the editor started over this engine that goes on after the editor closed (a content tool); the engine
    // stops and joins it before anything of it goes.
    Tarq::BackgroundThreads backgroundThreads;
    Tarq::i32 arpLeadLayer = 0;
    Tarq::f32 retriggerWindow = -1.0f;
    Tarq::i32 fxTriggerLowKey = 0;
    Tarq::i32 fxTriggerHighKey = 11;
    Tarq::i32 cachedProductId = -1;
    nlohmann::json cachedProductInfo;
    Tarq::CriticalRegion previewLock;
    PreviewNoteSlot previewNotes[kNumPreviewNotes];
    PreviewNoteSlot previewStopQueue[kNumPreviewNotes];
    Tarq::i32 previewStopCount = 0;
    // Set after a slot or the stop count was written, so the control tick reads the slots only while there
    // is something to do in them.
    std::atomic<Tarq::u8> previewPending{0};
    std::atomic<bool> visualisersEnabled {false};
    Tarq::LayerDSP layers[Tarq::kNumLayers];
    // What each layer's modulation routing was last rebuilt from (the record, its two matrices, its LFOs' volume
    // and pan amounts): a rebuild that finds the same again has nothing to do.
    struct LayerModulationInputs
    {
        const LAY_PRESET* record = nullptr;
        std::byte matrices[offsetof(LAY_PRESET, modMatrix) + sizeof(LAY_PRESET::modMatrix) -
                           offsetof(LAY_PRESET, funcMatrix)] = {};
        Tarq::i8 lfoAmounts[4] = {};
    };
    LayerModulationInputs layerModulationBuiltFrom[Tarq::kNumLayers];
    Tarq::FxChain fxChains[kNumFxChains];
    // The render runs subsonicPre over the mix before the main chain; subsonicPost takes only the engine's calls.
    Tarq::fx::CutSubsonic subsonicPre, subsonicPost;
    Tarq::u8 tickStamp = 255;
    Tarq::i32 generatorRenderCount = 0;
    // The generator sums of the voices that a render call renders ahead, side by side, by voice index; a call
    // longer than this renders every voice on its own.
    static constexpr int kRenderAheadLength = 64;
    alignas(16) Tarq::f32 renderAheadSamples[Tarq::Tolven::kNoteEventPoolSize][2][kRenderAheadLength] = {};
    Tarq::u64 activeOscillatorMask = 0; // the refresh sets it while voices read it (loadShared / storeShared)
    std::unordered_map<Tarq::i32, Tarq::i32> voiceMap;
    std::atomic<Tarq::u8*> midiLearnTarget{nullptr};
    // Notes queued for the next block start: note in the low byte, velocity in the high byte.
    std::vector<Tarq::u16> pendingNotes;

    // Reads a sample file into a runtime slot; the sample loader installs the real one.
    std::function<bool(ORVEL_OSCILLATOR& slot, const char* name)> readSampleFile;
    // The open editor's bindings: told which restored preset bytes changed.
    std::function<void(const void* field)> fieldChanged;

    bool offlineRendering = false;
    Tarq::f32 fineTune = 0.0f;
    Tarq::i8 octaveTranspose = 0;
    // The transposition each incoming key started with, so that its release finds the same notes even
    // when the transpose changed while it was held.
    Tarq::i8 keyShift[128] = {};

    // Status of the last decode: [0] out of memory, [1] corrupted, [2] 2.0 bank, [3] 2.0 preset.
    std::array<std::atomic<Tarq::u8>, 4> decodeErrors{};
    std::atomic<Tarq::u8> futureFormat{0};
    juce::String decodeErrorText;
    Tarq::u32 decodedStateVersion = 0;
    Tarq::u32 savedWithVersion = 0;


    // ---- Preset application, refresh after edits and oscillator slots (OSPresetApply.cpp, OSRefresh.cpp,
    // OSOscillatorSlots.cpp) ----
    // Makes a freshly read preset consistent and playable: byte order, repairs, the version chain, the parts
    // the keep flags hold from `previous` (a preset load only; null keeps nothing), generators and sample loads.
    // Runs under the engine lock on the preset or message thread, never on the audio thread.
    void applyPreset(bool legacy, bool isPreset, const OS_PRESET* previous = nullptr);
    // Copies what the instance's keep flags lock (modifiers, main effects, arpeggiator, the modulation page's
    // sections) from the previous sound into the edited one.
    void keepLockedParts(const OS_PRESET& previous);
    // The first folder of a slot's sample name that is not factory content; empty when all are.
    juce::String getRequiredExpansionName() const;

    // Derives everything rendering reads from the preset after an edit. The engine lock is entered only when a
    // structure changes, once for all of them.
    void updateFromPreset();
    // An edit's apply of records to the structures they select (an effect panel's, a chain's rebuild): made under
    // the loads' lock, its changes of structure in one entry of the engine lock together with the latencies they
    // move. While a load on another thread holds the loads' lock it is not waited for: the load makes it once it
    // lets go, after its own refresh, reading the records as they are then; edits left earlier and not made yet go
    // in before it. True when it was made now.
    bool applyEdit(std::function<void()> apply);
    // An edit that takes away a part of the sound the user saw (a layer, a wire, a group's effect or settings, a
    // slot's settings, a key zone) names that part by its place. A load that installs another sound before the edit
    // runs puts some other part there: the edit takes the stamp when asked for, and is made only while the sound
    // installed is still the one stamped (a refused edit is logged). With an editor open the stamp is the sound its
    // pages last refreshed to, not the one a load has just installed: until the editor's refresh after the load
    // the user still sees, and clicks on, the sound before.
    Tarq::u32 shownSound() const noexcept;
    bool stillShows(Tarq::u32 shown) const;
    // The editor: its pages now show the sound `installed` names (taken before they read the records); false when
    // it closes, and the stamp follows the installs again.
    Tarq::u32 installedSound() const noexcept { return soundsInstalled.load(std::memory_order_acquire); }
    void noteSoundShown(Tarq::u32 installed) noexcept;
    void setSoundsViewed(bool viewed) noexcept { soundsViewed.store(viewed, std::memory_order_release); }
    // applyEdit for an edit that picks what it changes as it runs (the first layer or slot that is free then) and
    // returns its pick, -1 for none. Returns the pick when the edit was made now; -1 when a load on another thread
    // holds the records, and madeLater (when given) then hears of the pick once that load has made the edit, on
    // whichever thread made it.
    int applyPickingEdit(std::function<int()> apply, std::function<void(int)> madeLater);
    // Undo and redo wait for the preset thread: while it has a job (a load, a save, an undone load being applied)
    // they are refused.
    bool undoStepsRefused() const;
    void updateOscillatorMuteSolo();
    // Both hand their settings to the audio thread, which takes them over at the start of its next block: the
    // generators and the arpeggiators' note orders are read while a block renders.
    void updateOscillatorSetup(int slot);
    void updatePatternPlayers();
    // Silences the running state; soft keeps modules, effects and controllers.
    void resetEngine(bool soft);

    void releaseOscillatorSample(int slot);
    // Switches a slot on or off as a source of a layer, an edit (applyEdit): a slot no enabled layer used gets the
    // default saw first, a slot only this layer used is released.
    void setLayerSourceOscillator(int layer, int slot, bool on);
    // The generators of the slot's kind from its preset name, in place of any it had; the caller holds the engine
    // lock.
    void createOscillatorGenerators(int slot);
    void deleteOscillatorGenerators(int slot);
    // The slot's generators made again from its records (a new mode); an edit.
    void rebuildOscillatorGenerators(int slot);
    // Sample names come from presets and become paths: ".." parts and absolute paths are refused.
    static bool isSafeSampleName(const char* name) noexcept;
    // A name that points at content to read: a folder and a sample, not a built-in "OSC/" waveform.
    static bool namesContent(const juce::String& name);

    // The sample loaders (file decoding on the pool) implement this; without one nothing is decoded.
    class SampleLoaderSource
    {
    public:
        virtual ~SampleLoaderSource() = default;
        // A pool job that decodes the data read for the slot and adds to the load progress.
        virtual std::unique_ptr<juce::ThreadPoolJob> createLoader(OS& engine, int slot, const juce::String& name) = 0;
        // Decodes one slot on the calling thread (a single slot's content change).
        virtual void decode(OS& engine, int slot, const juce::String& name) = 0;
    };
    SampleLoaderSource* sampleLoaders = nullptr;
    // Asked while the applying thread waits for its loaders; true cancels the remaining jobs.
    std::function<bool()> sampleLoadCancelled;
    // Counts the sample pools made (one per preset that has content to load).
    Tarq::i32 samplePoolsCreated = 0;

    // ---- Sample loading (samples/OSSampleLoading.cpp) ----
    // Load statuses of a slot besides 0 (ok).
    static constexpr Tarq::i32 kLoadOutOfMemory = 3, kLoadMissing = 5, kLoadCorrupt = 6;
    // What the applying thread read for one slot, for its loader job: a file, or a container's bytes
    // followed by one zero byte.
    struct SampleRead
    {
        juce::File file;
        juce::MemoryBlock bytes;
        bool rawSource = false;
        Tarq::i64 memoryUsed = 0;
        juce::String missingName;
    };
    SampleRead sampleReads[Tarq::kNumOscillators];
    // Factory containers are compared with the content installer's manifests before they are decoded.
    Tarq::ContentManifest contentManifest;
    // The current user may load the uncompiled sources of content folders.
    bool contentDeveloper = false;
    using StopTest = std::function<bool()>;
    // Resolves a stored sample name to a file and reads it for the slot (slot.oscillatorIndex set).
    bool loadSample_readFile(ORVEL_OSCILLATOR& slot, const juce::String& name, bool developer);
    // The loader job's work: decodes what was read for the slot by the kind of its generators.
    void decodeSampleSlot(int slot, const juce::String& name, const StopTest& shouldStop);
    bool loadSample_decodeOVS(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop);
    bool loadSample_decodeOVSWavetable(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop);
    bool loadSample_decodeWavWavetable(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop);
    // An uncompiled folder of audio files; "/+" in the name makes each subfolder a variation.
    bool loadSample_decodeWavFolder(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop);
    // Empties zones, counts, key map and audio of the slot; the generators stay.
    static void freeSampleZones(ORVEL_OSCILLATOR& slot);
    // "OSC" followed by the installed sample content folders.
    juce::StringArray getSampleFolderList() const;

    // What the user-sample model provides: it parses ".sample" files and rebuilds slots from its edits.
    class UserSampleSource
    {
    public:
        virtual ~UserSampleSource() = default;
        // Fill the slot from the file; false with the slot's status set (or left for a stop) on failure.
        virtual bool loadUserSample(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                                    const StopTest& shouldStop) = 0;
        virtual bool loadUserWavetable(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                                       const StopTest& shouldStop) = 0;
        // Builds `destination` (a copy of the slot) from a copy of the sample editor's model taken on the message
        // thread (null when there was none), on whichever thread runs the step. 0 nothing built, 1 built, 2 error
        // (status set), 3 a variation without zones.
        virtual int rebuildSlot(OS& engine, Tarq::SampleEditorEngine* snapshot, ORVEL_OSCILLATOR& destination) = 0;
    };
    UserSampleSource* userSamples = nullptr;
    // Reloads the slots whose user samples change on disk, for as long as the engine lives (not offline).
    std::unique_ptr<Tarq::OSSamplesWatcherClient> samplesWatcherClient;

    // Per layer: the slots its voices start (ascending; the same slots as bits) and its key range (255, 255
    // without a zone).
    struct LayerSounding
    {
        Tarq::i32 count = 0;
        Tarq::u8 slots[Tarq::kNumOscillators] = {};
        Tarq::u64 mask = 0;
    };
    LayerSounding layerSounding[Tarq::kNumLayers];
    Tarq::u8 layerZoneRange[Tarq::kNumLayers][2] = {};
    // Whether an arpeggiator drives each layer, recorded by a hard reset.
    bool layerArpDriven[Tarq::kNumLayers] = {};
    // Positions of the change signature.
    static constexpr int kPresetCounter = 0, kMainLfoCounter = 1, kFirstOscCounter = 2, kFirstFxGroupCounter = 66,
                         kFirstLayerCounter = 83;
    // ---- end of preset application ----

private:
    // The refresh without its latency report; the changes of structure it makes wait for the caller's batch.
    void refreshDerivedState();
    // updateFromPreset once the loads' lock is held.
    void refreshSound();
    // loadOscillatorSample's work, as the edit makes it; the name is not the slot's own field.
    void putOscillatorSample(int slot, const char* name);
    // `work` with the loads' lock held: its changes of structure batched, then the latencies they move.
    void runEdit(const std::function<void()>& work);
    // An edit's refresh holds the loads' lock, or holds nothing and has left a whole refresh to the holder, and
    // `leftApply` (when given) with it.
    StateLoadsLock lockForRefresh(std::function<void()>* leftApply = nullptr);
    // The refreshes edits left while another thread held the loads' lock; run as the lock is let go, and at the
    // watchdog's turns for those left while the last holder made the others.
    void runRefreshesLeftByEdits();
    void runRefreshesLeftByEditsNoThrow() noexcept;
    // By the holder: the whole refresh, then the applies in order.
    void makeLeftEdits(std::vector<std::function<void()>> applies);
    static void logLeftRefreshFailed() noexcept;
    // The instance goes: edits not made by then are not made.
    void dropRefreshesLeftByEdits() noexcept;
    void registerModules();
    void registerNotificationHandlers();
    void installUndoHandlers();
    void attachPreviewManager();
    void releasePreviewManager();
    void teardownProcessWide();

    bool undoLockHeld = false;
    bool usesPreviewManager = false;
    // Set while reloadCurrentState applies the records, under the loads' lock.
    bool keepingLayerNames = false;
    // Counts the sounds a load (a file, a host's state, an undone step) installed.
    std::atomic<Tarq::u32> soundsInstalled{0};
    // The count the open editor's pages last refreshed to.
    std::atomic<Tarq::u32> soundOnView{0};
    std::atomic<bool> soundsViewed{false};

    double getConversionSampleRate() const noexcept override { return getTimeBlock().sampleRate; }
    void clearDecodeStatus() noexcept;
    void resetToLoadStart(bool isPreset);
    Tarq::i32 refuseCorrupted();
    bool reloadThroughChunk(bool isPreset);

    std::vector<Tarq::u8> writePlainState(bool isPreset);
    using Blob = std::shared_ptr<const std::vector<Tarq::u8>>;
    Blob currentBlob(bool isPreset);
    void keepLoadStartState();
    void releaseLoadStartState();

    // Serialises whole loads, and refreshes with them (StateLoadsLock).
    std::recursive_mutex stateMutex;
    int stateLoadsDepth = 0; // the holder's own count of entries; only the holder touches it
    // Guards the flag: an edit sets it when it finds the lock held, its holder takes it when it lets go.
    std::mutex refreshHandOver;
    bool refreshLeftByEdit = false;
    std::vector<std::function<void()>> appliesLeftByEdits;
    // Held only for a blob write or a copy of the records, never for a load: the blob buffers, the load-start
    // copies and the count of loads running.
    std::mutex blobMutex;
    std::mutex savedRecordsMutex;
    // The blob getChunk last handed out by address; shared blocks outlive it for as long as their holders keep them.
    Blob chunkBuffer;
    int loadsRunning = 0;
    std::vector<Tarq::u8> loadStartPreset, loadStartBank;
    char loadStartName[sizeof(PROPERTIES_PRESET::name)] = {};
    Blob loadStartBlobs[2]; // preset, bank
    // Slots and layers whose settings wait for the audio thread's next block (updateOscillatorSetup,
    // updatePatternPlayers).
    std::atomic<Tarq::u64> oscillatorSetupsPending{0};
    std::atomic<Tarq::u32> patternSetupsPending{0};
    void takeOverPendingSetups() noexcept;
    void takeOverOscillatorSetups() noexcept; // a voice start reads the slots' key and velocity maps
    void applyOscillatorSetup(int slot) noexcept;
    void applyPatternSetup(int layer) noexcept;
    // Posted callbacks (an import finishing after the instance closed) reach the engine through this.
    JUCE_DECLARE_WEAK_REFERENCEABLE(OS)
};
