#pragma once

#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"
#include "engine/EventFIFO.h"
#include "engine/OSBase.h"
#include "engine/records/InstanceRecords.h"
#include "engine/records/PresetRecords.h"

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

    float midiActivityLevel = 0.0f;
    bool offlineRendering = false;

    OrvelAudioProcessor& processor;

private:
    void bindHostParameters();
    std::vector<Tarq::u8> stateBlob;
};
