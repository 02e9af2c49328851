#pragma once

#include "framework/IDSPModule.h"
#include "dsp/modules/SyncLengths.h"
#include "dsp/primitives/Limit.h"
#include "foundation/SharedValues.h"

#include <algorithm>

namespace Tarq
{
// One voice of a record-driven modulation source (multi-stage envelope, step source).
struct EnvelopeVoice
{
    int point = 0;
    float position = 0.0f;
    float value = 0.0f;
    float bipolarOutput = 0.0f;
    bool released = false;
    float modulation[3] = {};
};

// What the multi-stage envelope and the step source share: 129 voices, a stored record read in place
// and the tempo. Record is the stored preset record type.
template <typename Record, int NumModulations> class EnvelopeVoiceSource : public IDSPModule
{
  public:
    static constexpr int kNumVoices = 129;

    EnvelopeVoiceSource() : syncLengths(envelopeSyncLengths()) {}

    bool init() override
    {
        IDSPModule::init();
        for (int v = 0; v < kNumVoices; ++v)
        {
            voices[v] = EnvelopeVoice{};
            publishPosition(v);
        }
        initialised = true;
        return true;
    }

    void noteOn(int voice) noexcept override
    {
        voices[voice] = EnvelopeVoice{};
        publishPosition(voice);
    }
    void noteOff(int voice) noexcept override { voices[voice].released = true; }
    void setVoiceParameter(int index, int voice, float value) noexcept override
    {
        if (index >= 0 && index < NumModulations) voices[voice].modulation[index] = value;
    }
    float getValue(int voice) noexcept override { return voices[voice].value; }
    float getBipolarValue(int voice) noexcept override { return voices[voice].bipolarOutput; }

    void setEnvelope(const Record* record, float bpm) noexcept
    {
        envelope = record;
        tempo = bpm;
    }
    void copyVoice(int from, int to) noexcept
    {
        voices[to] = voices[from];
        publishPosition(to);
    }
    // Where the voice stands, as its last tick left it; the editor reads it while the audio thread ticks.
    float getPosition(int voice) const noexcept { return loadShared(shownPositions[voice]); }
    const EnvelopeSyncTable& getSyncLengths() const noexcept { return syncLengths; }

    EnvelopeSyncTable syncLengths;
    EnvelopeVoice voices[kNumVoices];
    const Record* envelope = nullptr;
    float tempo = 120.0f;

  protected:
    void publishPosition(int voice) noexcept { storeShared(shownPositions[voice], voices[voice].position); }
    float shownPositions[kNumVoices] = {};

    // Bars per second of the chosen sync length, as time units per tick.
    float syncedUnitsPerTick(float rate) const noexcept
    {
        const float bars = syncLengths[size_t(syncIndex<30>(rate))];
        return (tempo / 60.0f) / (4.0f * bars * controlRate);
    }

    // Shared bend of a segment: c < 0 bends up, c > 0 bends down, 0 is straight.
    static float bend(float x, float c) noexcept
    {
        if (c < 0.0f) return (1.0f - c) * x / (1.0f - c * x);
        return (x - 1.0f) * (c + 1.0f) / ((1.0f - x) * c + 1.0f) + 1.0f;
    }
};
} // namespace Tarq
