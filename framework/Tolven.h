#pragma once

#include "framework/primitives/CSampleRateHelper.h"
#include "framework/primitives/FPControlStack.h"
#include "foundation/CriticalRegion.h"
#include "foundation/SharedValues.h"
#include "framework/TolvenAutomation.h"
#include "framework/TolvenChannel.h"
#include "framework/TolvenTypes.h"

#include <atomic>
#include <memory>
#include <vector>

namespace juce
{
class File;
class MemoryBlock;
} // namespace juce

namespace Tarq
{
class IDSPModule;
class IEffect;

// Time information that every module reads through a pointer.
struct TolvenTimeBlock
{
    u32 tempoSynced = 0;
    f64 controlRateSetting = 1000.0;
    f64 wholeNotesPerTick = 240.0 * 1000.0;
    f64 samplesPerTick = 44.1;
    f64 lastHostSongPosition = 0.0;
    f64 songPosition = 0.0;
    f64 wholeNotePosition = 0.0;
    f64 tempo = 128.0;
    f64 sampleRate = 44100.0;
    TolvenTimeInfo host;

    TolvenTimeBlock()
    {
        host.tempo = 128.0;
        host.sampleRate = 44100.0;
    }
};

// One queued event of the framework's ring.
struct TolvenEvent
{
    i32 time = 0;
    u8 inUse = 0;
    i8 channel = 0;
    i8 note = 0;
    i8 detune = 0;
    i32 code = -1;
    i32 intValue = 0;
    f32 value = 0.0f;

    static constexpr i32 kPolyPressure = 128;
    static constexpr i32 kChannelPressure = 129;
    static constexpr i32 kPitchBend = 130;
    static constexpr i32 kProgramChange = 131;
    static constexpr i32 kNoteOn = 132;
    static constexpr i32 kNoteOff = 133;
};

// The framework's share of a note-event record; the engine's note-event player owns the rest.
struct TolvenNoteEvent
{
    u16 activeIndex = 0;
    u16 poolIndex = 0;
    u16 fieldA = 0;
    u16 fieldB = 0;
    f32 pair[2] = {};
    u8 sounding = 0;
    u8 cut = 0;
    u64 value = 0;
    TolvenChannel* channels = nullptr;
};

// The framework base: events, block processing in control-rate slices, resampling, the engine lock,
// modules and effects, tuning. The engine is driven only through these virtual operations.
class Tolven : public TolvenAutomation
{
public:
    static constexpr int kMaxOutputs = 32;
    static constexpr int kNumChannels = 16;
    static constexpr int kNumBuffers = 80;
    static constexpr int kFirstModuleBuffer = 64;
    static constexpr int kNoteEventPoolSize = 128;
    // Twice the largest host block, so a block's events never wrap onto pending ones.
    static constexpr int kEventRingSize = 32768;
    // Slots kept free for note-offs: a note-off is never refused while note-ons still could be.
    static constexpr int kNoteOffReserve = 1024;

    explicit Tolven(const TolvenDescription* description);
    ~Tolven() override;

    Tolven(const Tolven&) = delete;
    Tolven& operator=(const Tolven&) = delete;

    using TolvenAutomation::rebuildControllerMap;

    virtual void initialise();
    virtual void noteOn(i32 channel, i32 note, i32 velocity, i32 detune, i32 offset);
    virtual void noteOff(i32 channel, i32 note, i32 velocity, i32 detune, i32 offset);
    virtual void sustainChanged(i32 channel, bool down);
    virtual void channelPressure(i32 channel, f32 value);
    virtual void pitchBend(i32 channel, f32 value);
    virtual void controlChange(i32 channel, i32 controller, f32 value);
    virtual void eventHook() {}
    virtual void beginBlock(f32** outputs, i32 frames);
    virtual void blockSkipped(i32 frames);
    virtual void render(f32** outputs, i32 frames);
    virtual void controlTick();
    virtual void afterRender(f32** outputs, i32 frames);
    virtual void endBlock(f32** outputs, i32 frames);
    virtual void midiActivity(i32 channel, f32 level, f32 halfHostRate);
    virtual bool controllersEnabled() { return true; }
    virtual void engineHookPointer(void*) {}
    virtual i32 engineHookQuery() { return 0; }
    virtual void engineHook() {}
    virtual bool engineHookFlag() { return false; }
    virtual void rebuildControllerMap(bool save);
    virtual void unassignController(i32 controller);
    virtual void engineHookRecord(const void*) {}
    virtual void setSampleRate(f32 hostRate);
    virtual void setBlockSize(i32 maximumHostFrames);
    virtual i32 getChunk(void** data, bool preset);
    // The state blob as a block of its own: it stays valid for as long as the caller holds it, whatever another
    // thread's getChunk or setChunk does meanwhile. Null when there is no state.
    virtual std::shared_ptr<const std::vector<u8>> shareChunk(bool preset);
    virtual i32 setChunk(const void* data, i32 size, bool preset);
    virtual void suspend();
    virtual void resume();
    virtual void processReplacing(f32** inputs, f32** outputs, i32 hostFrames);
    virtual i32 processEvents(const TolvenEventList* events);
    virtual bool getEffectName(char* text, i32 size);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual i32 getVendorVersion();
    virtual const char* getVersionText();
    virtual const char* getProductName();
    virtual const char* getBuildText();
    virtual void initEventPool();

    // Modules and effects (not owned).
    void addModule(IDSPModule* module, const char* format = nullptr, ...);
    void removeModule(IDSPModule* module, bool destroy);
    void addEffect(IEffect* effect, const char* format = nullptr, ...);
    int getNumModules() const noexcept { return int(modules.size()); }
    int getNumEffects() const noexcept { return int(effects.size()); }

    // The engine lock for non-real-time threads.
    void suspendAndLock();
    void unlockAndResume();
    void lock() { engineLock.enter(); }
    void unlock() { engineLock.exit(); }
    CriticalRegion& getEngineLock() noexcept { return engineLock; }

    void setTuningTable(const f32* table);
    i32 getTunedNote(i32 note, i32 cents) const noexcept;
    void resetEngine(i32 keep);
    void resetAllChannels() noexcept;
    void resetControllers() noexcept;

    // Events made by the engine itself (audio thread); null when the ring has no room.
    TolvenEvent* allocEventSlot(i32 channel, i32 time) noexcept;
    void commitEvent() noexcept;
    void sendNoteOn(i32 note, i32 velocity, i32 deltaFrames);
    TolvenNoteEvent* allocNoteEvent() noexcept;
    i32 freeNoteEvent(TolvenNoteEvent* record) noexcept;
    // The records in use, in start order (a freed record's place takes the last one).
    i32 getActiveNoteEventCount() const noexcept { return activeCount; }
    TolvenNoteEvent* getActiveNoteEvent(i32 position) const noexcept { return activeList[position]; }

    // Program and bank files.
    bool saveFXP(const juce::File& file);
    bool saveFXPBank(const juce::File& file);
    bool loadFXP(const juce::File& file);
    bool loadFXPData(const juce::MemoryBlock& data);

    const TolvenDescription& getDescription() const noexcept { return *description; }
    TolvenChannel& getChannel(int c) noexcept { return *channels[size_t(c)]; }
    const TolvenTimeBlock& getTimeBlock() const noexcept { return timeBlock; }
    i32 getPendingEventCount() const noexcept { return pendingEvents; }
    i32 getInternalBlockSize() const noexcept { return internalBlockSize; }
    i32 getInternalFrames() const noexcept { return internalFrames; }
    f32 getInternalRate() const noexcept { return internalRate; }
    f32 getHostRate() const noexcept { return hostRate; }
    f32 getTickCounter() const noexcept { return tickCounter; }
    // Any thread: the render's smoothed share of the block's time.
    f64 getCpuLoad() const noexcept { return cpuLoad.load(std::memory_order_relaxed); }
    const FPControlStack& getFPControlStack() const noexcept { return fpStack; }

    // Fields the engine and the processor write directly.
    u8 processingActive = 0;
    f32 internalRate = 44100.0f;
    f32 internalRateRatio = 1.0f; // 44,100 / internal rate
    f32 tempo = 120.0f; // the audio thread's own; other threads read sharedTempo()
    f32 sharedTempo() const noexcept { return loadShared(tempo); }
    f32 inverseTempo = 1.0f / 120.0f;
    TolvenTimeBlock timeBlock;
    FPControlStack fpStack;
    i32 maxHostBlock = 0;
    f32 hostRate = 1.0f;
    const TolvenTimeInfo* hostTimeInfo = nullptr;
    CriticalRegion engineLock;
    f64 tempoOverride = 0.0; // set by the message thread (loadShared / storeShared)
    const TolvenDescription* description = nullptr;
    char versionText[16] = {};
    char buildText[16] = {};
    f32 tickCounter = 0.0f;
    f32 controlRate = 1000.0f;
    f32 tuning[128] = {};
    i32 internalBlockSize = 0;
    i32 internalFrames = 0;
    f32 lastRateSet = 1.0f;
    f32 rateRatio = 1.0f;  // internal / host
    f32 frameRatio = 1.0f; // internal frames / host frames of the block
    std::unique_ptr<CSampleRateHelper> resamplers[kMaxOutputs];
    i8 channelMap[16] = {};
    i8 transpose[kNumChannels] = {};
    i8 noteMemory[kNumChannels][128] = {};
    f32 velocityCurve[kNumChannels] = {};
    std::unique_ptr<TolvenChannel> channels[kNumChannels];
    i32 activityCounters[kNumChannels] = {};
    i32 reportedActivity[kNumChannels] = {};
    f32* bufferBlock = nullptr;
    f32* renderBuffers[kMaxOutputs] = {};
    i32 hostFrames = 0;
    f32* buffers[kNumBuffers] = {};
    // Smoothed output levels for the editor's meters: written by the render only, read by any thread.
    std::atomic<f32> outputLevels[kMaxOutputs] = {};
    f32 targetGains[kMaxOutputs] = {};
    f32 currentGains[kMaxOutputs] = {};
    std::atomic<u8> fadeOutRequest{0};
    f64 clockFactor = 0.0;
    std::atomic<f64> cpuLoad{0.0};
    f64 blockStartTime = 0.0;
    std::atomic<u8> editorOpen{0};

protected:
    // Dispatches the events due before `limit` internal samples of this block.
    void dispatchEvents(i32 limit, i32 activity, i32 sliceStart) noexcept;
    // The two halves of endBlock, for engines that mix into the host's outputs in between: resample
    // into the host outputs (returns the host frames), then release the block and the engine lock.
    i32 resampleOutputs(f32** hostOutputs) noexcept;
    void releaseBlock() noexcept;
    int numOutputs() const noexcept;

private:
    bool prepareBlock(f32** inputs, f32** outputs, i32 frames) noexcept;
    void processSlice(f32** inputs, f32** outputs, i32 frames) noexcept;
    void updateTime(i32 frames) noexcept;
    void outputStage(i32 frames) noexcept;
    void updateCpuLoad(i32 frames) noexcept;
    void lowerActivity() noexcept;
    f64 now() const noexcept;
    bool writeFxp(const juce::File& file, bool bank);

    struct ModuleEntry
    {
        IDSPModule* module = nullptr;
        char label[32] = {};
    };
    struct EffectEntry
    {
        IEffect* effect = nullptr;
        char label[32] = {};
    };
    std::vector<ModuleEntry> modules;
    std::vector<EffectEntry> effects;

    std::unique_ptr<TolvenEvent[]> ring;
    i32 ringWrite = 0;
    i32 ringRead = 0;
    i32 pendingEvents = 0;

    TolvenNoteEvent notePool[kNoteEventPoolSize];
    TolvenNoteEvent* freeStack[kNoteEventPoolSize] = {};
    u16 freeCount = 0;
    TolvenNoteEvent* activeList[kNoteEventPoolSize] = {};
    u16 activeCount = 0;
    i32 lastInternalFrames = 0;
};
} // namespace Tarq
