#pragma once

#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"
#include "engine/EventFIFO.h"
#include "engine/OSBase.h"
#include "engine/records/InstanceRecords.h"
#include "engine/records/PresetRecords.h"
#include "framework/TolvenChunkList.h"

#include <array>
#include <atomic>
#include <mutex>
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
    // Busy (silent) while a stored state was refused as corrupt or too old, or is of a newer format.
    bool isBusyLoading() const noexcept;

    // The state decoder behind setChunk: refuses a blob it cannot read completely before touching the sound,
    // so a refusal leaves the state the load started from. Returns the size, or -1 when refused.
    Tarq::i32 decodeState(const void* data, Tarq::i32 size, bool preset);
    // Deciphers the name block and the body of a version 3 to 5 blob in place and inflates its chunk stream;
    // empty (and the corrupted flag set) when the size bound or the compressed stream is wrong.
    std::vector<Tarq::u8> decodeBlobBody(std::vector<Tarq::u8>& blob, const Tarq::u32 key[4]);
    // Runs the current state once through a bank save and load; false when no blob could be written.
    bool reloadCurrentState();
    // Hooks of the load: the conversion and refresh they stand for come with preset application.
    void applyPreset(bool legacy, bool isPreset);
    void updateFromPreset();
    void bindHostParameters();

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
    // result. It only rewrites record bytes, so it runs whatever else failed during the load. The oscillator
    // name step is not part of it: preset application runs that one before its own oscillator fixes.
    // The names of the steps that ran are appended to `trace` when given.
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

    float midiActivityLevel = 0.0f;
    bool offlineRendering = false;

    OrvelAudioProcessor& processor;

    // Chunk registry, filled once by the constructor; the rules read the live records.
    void initChunkLists();
    Tarq::TolvenChunkList presetChunks;
    Tarq::TolvenChunkList bankChunks;
    Tarq::TolvenChunkList arpChunks;
    Tarq::TolvenChunkList tranceGateChunks;
    // The old six-band EQ chunk name is read only from presets before 5.1.20.
    static constexpr Tarq::u32 kHexEqRenameVersion = 0x050114;

    // Status of the last decode: [0] out of memory, [1] corrupted, [2] 2.0 bank, [3] 2.0 preset.
    std::array<std::atomic<Tarq::u8>, 4> decodeErrors{};
    std::atomic<Tarq::u8> futureFormat{0};
    juce::String decodeErrorText;
    Tarq::u32 decodedStateVersion = 0;
    Tarq::u32 savedWithVersion = 0;
    std::atomic<bool> restoringState{false};

private:
    bool isOscillatorStored(int slot) const noexcept;
    void clearDecodeStatus() noexcept;
    void resetToLoadStart(bool isPreset);
    Tarq::i32 refuseCorrupted();

    // Serialises whole loads and blob writes; recursive so a nested getChunk sees the loading flag.
    std::recursive_mutex stateMutex;
    std::vector<Tarq::u8> chunkBuffer;
};
