#pragma once

#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"
#include "engine/EventFIFO.h"
#include "engine/LayerPlayState.h"
#include "engine/ModDestinationMap.h"
#include "engine/NoteVoice.h"
#include "engine/OrvelOscillator.h"
#include "engine/PreviewNoteSlot.h"
#include "engine/OSBase.h"
#include "engine/records/InstanceRecords.h"
#include "engine/records/PresetRecords.h"
#include "tables/ParameterLayout.h"
#include "dsp/modules/LayerDSP.h"
#include "dsp/primitives/NoiseGenerator.h"

#include <atomic>
#include <vector>

class OrvelAudioProcessor;

// The engine and instrument state of one instance. It holds the whole sound by value (about a megabyte), so it
// lives inside the heap-allocated processor and never on a stack.
class OS : public Tarq::OSBase
{
public:
    explicit OS(OrvelAudioProcessor& processor);
    ~OS() override;

    using Tarq::Tolven::rebuildControllerMap;
    void rebuildControllerMap(bool save) override;
    void unassignController(Tarq::i32 controller) override;
    void midiActivity(Tarq::i32 channel, Tarq::f32 level, Tarq::f32 halfHostRate) override;
    void resume() override;
    Tarq::i32 getChunk(void** data, bool preset) override;
    Tarq::i32 setChunk(const void* data, Tarq::i32 size, bool preset) override;

    void resetEngine(bool keep);
    bool isBusyLoading() const noexcept;

    // Clears the edit buffer and writes the init patch (with or without its starting sound).
    void initPreset(bool withInitSound);
    // Clamps index and count fields of the edit buffer and the instance records after they came from outside.
    void sanitizePreset();

    // Conversion steps of stored presets. Each works on the current preset, tests the version itself and
    // raises it to the version it is named after. `storedVersion` is the version as decoded, before any step.
    void convertOscillatorNames();
    void convertToVersion2000();
    void convertToVersion2200();
    void convertToVersion3000();
    void convertToVersion3310();
    void convertToVersion3450(Tarq::i32 storedVersion);
    void convertToVersion4000(bool singlePreset);
    void convertToVersion4080(Tarq::i32 storedVersion);
    void convertToVersion4_5_0(Tarq::i32 storedVersion);
    void convertToVersion4_5_4();
    void convertToVersion4_5_5();
    void convertToVersion5_0_0();
    void convertToVersion5_0_2();
    void convertToVersion5_0_4();
    void convertToVersion5_0_6();
    void convertToVersion5_0_12();
    void capitaliseMacroNames();
    void convertToVersion5_0_25();
    void convertToVersion5_1_12();
    void convertToVersion5_1_13(bool singlePreset);
    void convertToVersion5_1_19();

    // Raises the current preset from its stored version to the current one, step by step, and sanitises the
    // result. The names of the steps that ran are appended to `trace` when given.
    void runVersionChain(bool singlePreset, Tarq::i32 storedVersion, std::vector<const char*>* trace = nullptr);

    // The preset's and layers' arpeggiators and the groups' trance gates that fail their load check are
    // repaired once (loop start past the length) when switched on, else reset to "Init".
    void repairPatternSettings();

    // Resolves the 24 main destination names into parameter indices; unknown names are logged and left at 0.
    void resolveMainModDestinations();
    Tarq::i32 mainModDestination[24] = {};
    float mainModOutput[24] = {};

    // Rebuilds the main chain's impulse response when a conversion switched its envelope on; the effect
    // chain provides it.
    class ImpulseRebuilder
    {
    public:
        virtual ~ImpulseRebuilder() = default;
        virtual void buildImpulseResponse(const IMPULSE_PRESET& impulse, double sampleRate) = 0;
    };
    ImpulseRebuilder* mainImpulseRebuilder = nullptr;

    // The edit buffer, the sound being played and edited; widgets and host parameters bind to its fields.
    OS_PRESET preset;
    // The instance records, stored only with the instance state.
    INSTANCE_PRESET instance;
    // Every reader of preset fields goes through this.
    OS_PRESET* currentPreset = &preset;

    // Hold switch of the on-screen keyboard.
    bool keyboardHold() const noexcept { return instance.sound.keyboardHold != 0; }

    CoopTaskQueue coopQueue;
    CoopWatchdog watchdog{coopQueue};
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
    void afterRender(Tarq::f32** outputs, Tarq::i32 frames) override;

    NoteVoice* startVoice(Tarq::TolvenChannel* tracker, int layer, int note, int velocity, int cents) noexcept;
    void triggerLayerModulators(int voice, Tarq::LayerDSP& dsp, const LAY_PRESET& layer) noexcept;
    bool passesLayerProbability(int layer) noexcept;
    void legatoGlide(int layer, int note, int cents, bool retrigger) noexcept;
    void releaseLayerNote(int layer, int note, int detune, int velocity) noexcept;
    void releaseVoice(NoteVoice& voice) noexcept;
    void releaseLayerVoices(int layer) noexcept;
    void releaseLayerNoteVoices(int layer, int note, int cents) noexcept;
    void stopLayerVoices(int layer) noexcept;
    void startPatternPlayer(int layer, int velocity, int offset) noexcept;
    void playPatternNote(PatternPlayer& player, int layer, int startDelay, bool silent) noexcept;
    void releasePatternNote(PatternPlayer& player, int layer, bool silent) noexcept;
    void playSequencerEvents(int layer, const SequencePlayerEvents& list, bool releaseOnly) noexcept;
    // The layer-wide LFOs that follow the arpeggiator start again with the first step.
    void restartArpLfos(int layer) noexcept;
    void runSequencer(int layer, Tarq::u8 featureByte) noexcept;
    void stepPatternPlayer(PatternPlayer& player, int layer, Tarq::u8 featureByte) noexcept;
    Tarq::u8 evaluateMainModMatrix() noexcept;
    void processPreviewNotes() noexcept;
    void updateVoice(NoteVoice& voice, float vibrato) noexcept;
    void updateOscillators(NoteVoice& voice, float vibrato) noexcept;

    // Arpeggiator of a layer (preset level first), or null; its glide record, or null.
    const ARP_PRESET* layerArp(int layer) const noexcept;
    const PORTAMENTO_PRESET* layerGlide(int layer) const noexcept;
    // The layer's held-note record (the framework channel of the same index).
    Tarq::TolvenChannel& layerTracker(int layer) noexcept { return getChannel(layer); }
    int activeVoiceCount() const noexcept { return getActiveNoteEventCount(); }
    NoteVoice& activeVoice(int position) noexcept { return voiceStates[getActiveNoteEvent(position)->poolIndex]; }

    // Construction: the layers' and the preset-level modules join the framework's module list.
    void registerVoiceModules();
    // Message thread: the engine takes over layers, oscillators and pattern settings after an edit.
    void refreshVoiceSetup();
    // Sequence changes re-anchor the sequence players; the notes they hand back are released.
    void resyncSequencePlayers() noexcept;

    // Preview notes of the pattern editors (message thread) and the play positions they draw.
    void playPreviewNote(int layer, int note, int startDelay);
    void addPreviewNote(int layer, int note, int startDelay) noexcept;
    void stopPreviewNotes();
    float getLayerArpPosition(int layer) const noexcept;
    float getGlobalArpPosition() const noexcept { return getLayerArpPosition(arpLeadLayer); }

    Tarq::LayerDSP layers[Tarq::kNumLayers];
    LayerPlayState layerPlay[Tarq::kNumLayers];
    ORVEL_OSCILLATOR oscillators[Tarq::kNumOscillators];
    NoteVoice voiceStates[Tarq::Tolven::kNoteEventPoolSize];
    VoiceRecord voiceRecords[Tarq::Tolven::kNoteEventPoolSize];
    Tarq::TolvenChannel globalHeldNotes;
    Tarq::NoiseGenerator random; // every random decision of the note path, in call order
    ModDestinationMap destinations{Tarq::ParameterLayout::kNumParameters, 129};
    ModDestinationMap fxDestinations{Tarq::ParameterLayout::kNumParameters, 129};
    Tarq::u8 tickStamp = 0;
    std::atomic<Tarq::u8> mainModulationReady{0};
    std::atomic<Tarq::u8> tickInProgress{0};
    Tarq::f32 pitchBendAmount = 0.0f;
    bool ampModifierOn = false, filterModifierOn = false; // decided once per tick
    Tarq::f32 retriggerWindow = -1.0f;
    Tarq::i32 arpLeadLayer = 0;
    Tarq::u64 activeOscillatorMask = ~Tarq::u64(0);
    Tarq::i32 generatorRenderCount = 0;
    Tarq::i32 contentErrorCount = 0;
    Tarq::CModSource_LFO vibratoLfo{1};
    Tarq::CModSource_LFO mainLfos[4]{Tarq::CModSource_LFO{1}, Tarq::CModSource_LFO{1}, Tarq::CModSource_LFO{1},
                                     Tarq::CModSource_LFO{1}};
    struct ActivityCounters
    {
        Tarq::i32 oscillator[Tarq::kNumOscillators] = {};
        Tarq::i32 layerOscillator[Tarq::kNumLayers][Tarq::kNumOscillators] = {};
        Tarq::i32 layer[Tarq::kNumLayers] = {};
    } activityCounter;
    std::atomic<Tarq::u8> previewLockEnabled{0};
    Tarq::CriticalRegion previewLock;
    PreviewNoteSlot previewNotes[32];
    PreviewNoteSlot previewStopQueue[32];
    Tarq::i32 previewStopCount = 0;
    // MIDI learn: the controller byte waiting to be learnt, and a flag the editor clears after it ended learn mode.
    std::atomic<Tarq::u8*> midiLearnTarget{nullptr};
    std::atomic<Tarq::u8> midiLearnDone{0};
    // Preference "/midi/preset-select", read on the message thread.
    bool presetSelectByController = false;

    float midiActivityLevel = 0.0f;
    bool offlineRendering = false;

    OrvelAudioProcessor& processor;

private:
    void bindHostParameters();
    std::vector<Tarq::u8> stateBlob;
};
