#pragma once

#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"
#include "engine/EventFIFO.h"
#include "engine/OSBase.h"

class OrvelAudioProcessor;

// The engine and instrument state of one instance.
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

    // Interim stand-in for the preset fields the host parameters bind to, until the preset records exist.
    struct HostFields
    {
        Tarq::i8 bytes[42] = {};
        float macros[4] = {};
        float pitchBendWheel = 0.5f;
        float modWheel = 0.0f;
    };
    HostFields hostFields;
    // Controller assignments, one byte per function (130 = none).
    Tarq::u8 midiLearn[44] = {};
    static void setMidiLearnDefaults(Tarq::u8* record) noexcept;

    // Hold switch of the on-screen keyboard.
    bool keyboardHold() const noexcept { return interimKeyboardHold; }
    bool interimKeyboardHold = false;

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
