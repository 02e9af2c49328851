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
