#pragma once

#include "dsp/effects/FXId.h"
#include "framework/IEffect.h"
#include "dsp/effects/ImpulseData.h"
#include "dsp/effects/InsertFx.h"
#include "dsp/effects/StereoPeak.h"
#include "dsp/modules/CFilter_Butterworth.h"
#include "dsp/modules/CModSource_LFO.h"
#include "dsp/primitives/BlockDelay.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "state/records/EffectRecords.h"
#include "foundation/CriticalRegion.h"
#include "framework/LinkLists.h"
#include "framework/SilenceDetector.h"
#include "tables/ParameterLayout.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ModDestinationMap;
class TranceGate;
struct INSTANCE_SOUND_PRESET;

namespace Tarq
{
class Tolven;
struct TolvenTimeBlock;

namespace fx
{
class Delay;
class Ducker;
class Follower;
class Glitch;
class Impulse;
class MultiBandEQ;
class ReverbWrapper;
class Vinylizer;
} // namespace fx

// Bytes of a stored asset, owned by the asset store for the life of the process.
struct AssetBytes
{
    const void* data = nullptr;
    std::size_t size = 0;
};
using AssetLookup = AssetBytes (*)(const juce::String& name);
// Reads and decodes the impulse a preset names, looked up in the folder, into `out`; false when the chain is to
// keep its response as it is. The chain reads no files itself.
using ImpulseLookup = bool (*)(const juce::String& name, const juce::File& folder, float sampleRate, ImpulseData& out);

// What the engine hands a chain when it prepares it.
struct FxChainSetup
{
    // Bytes 16, 17 and 18 switch the filter, the delay and the reverb off for the whole instance (bit 1).
    const INSTANCE_SOUND_PRESET* instanceSound = nullptr;
    // The group's power byte decides whether the visualiser taps are open.
    const FX_GROUP_PROPERTIES* groupProperties = nullptr;
    FX_CHAIN_PRESET* chainPreset = nullptr;
    Tolven* engine = nullptr;
    const TolvenTimeBlock* timeInfo = nullptr;
    float controlRate = 1000.0f;
    juce::File impulseFolder;
    float sampleRate = 44100.0f;
    int index = 0;
    // Where the vinylizer's recorded noises come from ("Vinylizer/" + name + "L.s8x"); null: none.
    AssetLookup assets = nullptr;
};

// Visualiser feed of one slot: input peaks, output peaks, output minus input. Mode 0 off, 1 all three,
// 2 output only; the effect panels set it.
struct FxSlotTaps
{
    std::unique_ptr<VisualizerFifo> input, output, difference;
    // Set by the editor's panels while the chain renders: 0 closed, 1 input, output and difference, 2 output.
    std::atomic<int> mode{0};
};

// One entry of a chain's ordered slot list.
struct FXSlot
{
    int id = 0;
    IEffect* effect = nullptr;
    IDSPModule* module = nullptr;
    const u8* enable = nullptr;         // the on byte of the id's record; null: always on
    const u8* instanceSwitch = nullptr; // bit 1 switches the slot off for the whole instance
    EffectSmoother lowSplitSmoother{0.001f, 1.0f, 0.001f, 0.0f, 0.0f};
    EffectSmoother highSplitSmoother{0.001f, 1.0f, 0.001f, 0.0f, 0.0f};
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit;
    bool splitPrepared = false;
    FxSlotTaps* taps = nullptr;

    bool isEmpty() const noexcept { return effect == nullptr && module == nullptr; }
};

// The effect rack of one FX group, or of the main chain. It owns one instance of every effect it can run, built
// with it; the group's chain list decides which of them run and in which order. Processing never allocates:
// buffers change only in the apply operations, under the engine lock.
class FxChain
{
  public:
    static constexpr int kNumTaps = 7;
    static constexpr int kSideLength = 64;
    // Every kind once, plus an empty entry for each list name that is unknown or repeated.
    static constexpr int kMaxSlots = FXId::kCount + kMaxChainEntries;
    static constexpr float kMaxCompensationSeconds = 0.02494331f;
    static constexpr int kFxDestinationBase = ParameterLayout::kFxGroupBase;
    static constexpr int kInsertDestinationBase = ParameterLayout::kInsertBase;
    static constexpr int kDestinationsPerGroup = ParameterLayout::kFxGroupStride;
    static constexpr int kDestinationsPerInsert = ParameterLayout::kInsertStride;

    FxChain();
    ~FxChain();
    FxChain(const FxChain&) = delete;
    FxChain& operator=(const FxChain&) = delete;

    // Engine initialise: takes the set-up, registers the effects with the engine the first time, builds the
    // default slot list, and sizes the taps and the compensation delay.
    void prepare(const FxChainSetup& setup);
    // Hands the member effects and the filter to the engine, once per engine; prepare does it when not done.
    void registerModules(Tolven& engine);

    // Slot list from the chain preset's names (under the engine lock).
    void rebuildRouting();
    // The same after an edit: the lock is taken only when the names give another slot list.
    void refreshRouting();

    // Audio thread, once per control tick.
    void tick(float tempo, const ModDestinationMap& modulation) noexcept;
    // The group's two LFOs from their records and the modulation of their speed and depth; their scaled outputs
    // are what the group's modulation links read.
    void tickLfos(const FX_GROUP_LFO_PRESET (&records)[2], const ModDestinationMap& modulation) noexcept;
    void updateModulation(const ModDestinationMap& modulation) noexcept;
    void pushInsertParameters(int slot, const ModDestinationMap& modulation, bool full) noexcept;
    // An insert slot's whole record: the stored values of every type (or of the selected one) and the per-tick ones.
    void pushInsertPreset(int slot, const ModDestinationMap& modulation, bool everyType) noexcept;
    // One block of at most one control tick, in place. With callerChecksSilence the caller runs both silence
    // stages itself.
    void process(float** channels, int numSamples, bool callerChecksSilence, float tempo) noexcept;
    void processLatencyDelay(float** channels, int numSamples) noexcept;
    // How many blocks process has run (audio thread): what a render spent on the chain.
    std::uint64_t processedBlocks = 0;

    float getLatency() noexcept;
    bool isBypassed() const noexcept;
    void setLatencyCompensation(float seconds);
    int getLatencyCompensationSamples() const noexcept { return compensationSamples; }

    // Effect presets: each reads the chain preset as it is now (write the record first).
    void applyPreset(const ModDestinationMap& modulation);
    // The same, unless nothing it reads changed since the last `applyPreset`: the engine's refresh runs at every
    // edit, and most edits leave most chains alone.
    void applyChangedPreset(const ModDestinationMap& modulation);
    void applyInsertPresets(const ModDestinationMap& modulation);
    void applyEqPresets();
    void applyFilterPreset();
    void applyDelayPreset();
    void applyVinylizerPreset();
    void applyParticlePreset();
    void applyReverbPreset();
    void applyImpulsePreset();
    void applyImpulseEnable();
    void applyGlitchPreset();
    void applyFollowerPreset();

    // Impulse of the convolution slot, decoded by the impulse lookup; without one nothing is loaded. Off the
    // audio thread.
    void setImpulseLookup(ImpulseLookup lookup) noexcept { impulseLookup = lookup; }
    // Where a switched-on convolution slot finds the file it names.
    void setImpulseFolder(const juce::File& folder)
    {
        setup.impulseFolder = folder;
        appliedInputsKnown = false;
    }
    void loadImpulse(const IMPULSE_PRESET& record, const juce::File& folder, float sampleRate);
    void buildImpulseResponse(const IMPULSE_PRESET& record, float sampleRate);
    ImpulseData impulseData;
    // The impulse the chain was last asked to load, and how often its response was built (undo reads these).
    juce::String impulseName;
    int impulseResponseRevision = 0;
    void releaseImpulse() noexcept;
    // The response of the data as the record shapes it; false when there is none (nothing loaded, no memory).
    static bool buildResponse(const ImpulseData& data, const IMPULSE_PRESET& record, float sampleRate,
                              std::vector<float>& left, std::vector<float>& right);

    // Delay line of the envelope follower for a note-length index (0 to 23; other values give no delay).
    struct FollowerDelay
    {
        int maximum = 16, delay = 0;
    };
    static FollowerDelay followerDelayFor(bool on, float sampleRate, float tempo, int noteIndex) noexcept;

    // The effects of the slot list, the silence detector and the compensation delay start afresh.
    void resetEffects() noexcept;
    // The delay's glides reach their targets at once.
    void snapDelay() noexcept;
    // The trance gate starts its pattern, start delay and fade-in again.
    void restartTranceGate() noexcept;
    void onFirstNoteOn() noexcept;
    void onAllNotesOff() noexcept;
    void noteOn(int note, int velocity) noexcept;
    void noteOff(int note) noexcept;
    bool isGlitchKeyTriggered() const noexcept;
    // The envelope follower's level, limited to 0..1: a source of the main modulation matrix.
    float followerEnvelope() const noexcept;

    void openTaps();
    void closeTaps();
    bool tapsOpen() const noexcept;

    // The member effect of a slot kind (the insert slot for an insert id), null for the filter.
    IEffect* effect(int fxId) noexcept;
    InsertFx& insert(int slot) noexcept { return inserts[slot]; }
    // The trance gate's step position as its last tick left it (the editor's playhead); -1 without a gate.
    float getTranceGatePosition() const noexcept;
    CFilter_Butterworth& getFilter() noexcept { return filter; }
    int getNumSlots() const noexcept { return slotCount; }
    const FXSlot& getSlot(int position) const noexcept { return *slots[position]; }
    // Slots that take part: the stored count, never more than the list holds and never below 0.
    int activeSlotCount() const noexcept;
    const FxChainSetup& getSetup() const noexcept { return setup; }

    SilenceDetector silence;
    // The chain's input, then each slot's output; measured while `metering` is on.
    StereoPeak slotPeaks[kMaxSlots + 1];
    FxSlotTaps taps[kNumTaps];
    // Switched by the editor's meters while the chain renders.
    std::atomic<bool> metering{false};
    std::function<void()> onChanged;

    ModulationLinks modLinks;
    CModSource_LFO lfos[2]{CModSource_LFO(1), CModSource_LFO(1)};
    ParamBuffer1 lfoOutputs[2];
    IDSPModule* modSources[2] = {&lfoOutputs[0], &lfoOutputs[1]};

  private:
    void buildDefaultSlots();
    void bindSlot(FXSlot& slot, int id);
    void prepareSplit(FXSlot& slot);
    void snapBandSplit(FXSlot& slot, const FX_CHAIN_FX_PROP& group) noexcept;
    void processBandSplit(FXSlot& slot, const FX_CHAIN_FX_PROP& group, float** channels, int n) noexcept;
    bool slotIsOn(const FXSlot& slot) const noexcept;
    void syncAllocation(IEffect* fx, u8 onByte);
    void applyOnByte(int fxId);
    void changed() const
    {
        if (onChanged) onChanged();
    }
    CriticalRegion& engineLock() noexcept;
    // The amount of the group's own destination at position k (the insert blocks start at 130).
    float modulation(const ModDestinationMap& map, int k) const noexcept;

    std::unique_ptr<IEffect> effects[FXId::kCount]; // null for the inserts and the filter
    InsertFx inserts[kNumInsertSlots];
    CFilter_Butterworth filter;
    TranceGate* tranceGate = nullptr;
    fx::MultiBandEQ* hexEq = nullptr;
    fx::Delay* delay = nullptr;
    fx::ReverbWrapper* reverb = nullptr;
    fx::Glitch* glitch = nullptr;
    fx::Impulse* impulse = nullptr;
    fx::Follower* follower = nullptr;
    fx::Ducker* ducker = nullptr;
    fx::Vinylizer* vinylizer = nullptr;

    // The render's own running peaks behind `slotPeaks`: the stretch under way and the one before it.
    struct PeakHold
    {
        float current[2] = {}, previous[2] = {};
    };
    void raisePeak(int index, float** channels, int n) noexcept;
    PeakHold peakHolds[kMaxSlots + 1];
    int peakHoldCounted = 0;
    bool wasMetering = false;

    BlockDelay latencyDelay;
    int compensationSamples = 0;
    int compensationCapacity = 0;
    // The LFO records the group's LFOs last took, on the audio thread.
    FX_GROUP_LFO_PRESET knownLfoRecords[2] = {};
    bool lfoRecordsKnown = false;
    // What the last full apply read: the chain's record (its insert slots aside), the group's power, the tempo
    // the follower's delay follows.
    static constexpr std::size_t kAppliedRecordBytes =
        offsetof(FX_CHAIN_PRESET, glitch) + sizeof(GLITCH_PRESET::enable) +
        (offsetof(FX_CHAIN_PRESET, inserts) - offsetof(FX_CHAIN_PRESET, otter)) +
        (sizeof(FX_CHAIN_PRESET) - offsetof(FX_CHAIN_PRESET, bandBoost));
    struct AppliedInputs
    {
        std::byte record[kAppliedRecordBytes];
        u8 groupActive;
        float tempo;
    };
    // Whether the slot's record moved since it was applied, as far as the sound goes.
    bool insertRecordChanged(int k) const noexcept;
    // An apply of one effect reads `size` bytes of the chain record from `offset`: they are what the chain now
    // plays, so the copy of the last full apply takes them too. Copied before the apply reads them, so an edit
    // meanwhile is still seen as one by the next refresh.
    void noteApplied(std::size_t offset, std::size_t size) noexcept;
    u8 groupActive() const noexcept;
    float followerTempo() const noexcept;
    AppliedInputs appliedInputs{};
    bool appliedInputsKnown = false;
    // Each insert slot's record as last applied: an apply that finds it unchanged pushes nothing.
    INSERT_FX_SLOT appliedInserts[kNumInsertSlots] = {};
    // Around a change of an insert slot's selection: the new member's memory before it, the old ones' after it.
    void allocateSelectedInsert(int slot);
    // The unselected members that take their memory under the engine lock, or the others.
    void releaseUnselectedInserts(int slot, bool lockedOnes);
    void commitRouting(FXSlot* const* plan, int n);
    bool insertApplied[kNumInsertSlots] = {};
    // Value edits of each insert slot, counted by the refresh; the tick (audio thread) pushes the slot's record
    // when the count moved since it last took it.
    std::atomic<std::uint32_t> insertEdits[kNumInsertSlots] = {};
    std::uint32_t insertEditsTaken[kNumInsertSlots] = {};
    // What the follower was last given: an apply that changes none of it takes no lock.
    FollowerDelay followerApplied{-1, -1};
    bool followerAppliedOn = false;

    // Slots live in a fixed pool; the ordered list only holds pointers, so a rebuild moves no filter state.
    FXSlot pool[FXId::kCount];
    // The slot list the chain preset's names give (null for an entry made empty), and putting one in place.
    int planRouting(FXSlot** plan) const noexcept;
    void installRouting(FXSlot* const* plan, int n) noexcept;
    FXSlot emptyPool[kMaxChainEntries];
    // The chain list's names the slot list was made from.
    void noteRoutedNames() noexcept;
    char routedNames[kMaxChainEntries][kChainEntryLength] = {};
    i8 routedCount = 0;
    bool routedNamesKnown = false;
    FXSlot* slots[kMaxSlots] = {};
    int slotCount = 0;

    float sideLeft[kSideLength] = {}, sideRight[kSideLength] = {};
    float* side[2] = {sideLeft, sideRight};

    FxChainSetup setup;
    ImpulseLookup impulseLookup = nullptr;
    Tolven* registeredWith = nullptr;
    CriticalRegion ownLock;
};
} // namespace Tarq
