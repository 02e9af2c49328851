#pragma once

#include "framework/TolvenChunkList.h"
#include "state/records/InstanceRecords.h"
#include "state/records/PresetRecords.h"

#include <vector>

namespace Tarq
{
// The stored state of one instance: the edit buffer and the instance records, the chunk registry that writes
// and reads them, and the steps that raise an older stored state to the current version. The engine is one;
// it lends a conversion the rate of the sound it plays.
class StoredState
{
public:
    StoredState(const StoredState&) = delete;
    StoredState& operator=(const StoredState&) = delete;

    // Conversion steps of stored presets. Each works on the current preset, tests the version itself and
    // raises it to the version it is named after. `storedVersion` is the version as decoded, before any step.
    void convertOscillatorNames();
    void convertToVersion2000();
    void convertToVersion2200();
    void convertToVersion3000();
    void convertToVersion3310();
    void convertToVersion3450(i32 storedVersion);
    void convertToVersion4000(bool singlePreset);
    void convertToVersion4080(i32 storedVersion);
    void convertToVersion4_5_0(i32 storedVersion);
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
    void runVersionChain(bool singlePreset, i32 storedVersion, std::vector<const char*>* trace = nullptr);

    // The preset's and layers' arpeggiators and the groups' trance gates that fail their load check are
    // repaired once (loop start past the length) when switched on, else reset to "Init".
    void repairPatternSettings();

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

    // Chunk registry, filled once by the constructor; the rules read the live records.
    void initChunkLists();
    TolvenChunkList presetChunks;
    TolvenChunkList bankChunks;
    TolvenChunkList arpChunks;
    TolvenChunkList tranceGateChunks;
    // The old six-band EQ chunk name is read only from presets before 5.1.20.
    static constexpr u32 kHexEqRenameVersion = 0x050114;

protected:
    StoredState() = default;
    virtual ~StoredState() = default;

    // The rate the main chain's response is rebuilt at during a conversion.
    virtual double getConversionSampleRate() const noexcept = 0;

private:
    bool isOscillatorStored(int slot) const noexcept;
};
} // namespace Tarq
