#pragma once

#include "foundation/SharedValues.h"
#include "framework/IDSPModule.h"

namespace Tarq
{
// Delay, attack, hold, decay, sustain and release, advanced once per control tick per voice. The parameters
// are set while voices tick (a refresh sets delay and hold, the editor reads them back): both sides go through
// storeShared / loadShared.
class CModSource_DAHDSR : public IDSPModule
{
  public:
    enum Stage : int
    {
        kAttack = 0,
        kDecay = 1,
        kSustain = 2,
        kRelease = 3,
        kHold = 4,
        kDelay = 5,
        kIdle = 6,
        kStart = 7
    };

    struct DahdsrVoice
    {
        float level = 0.0f;
        float progress = 0.0f;
        float releaseStart = 0.0f;
        int stage = kIdle;
        float modulation[5] = {};
    };

    static constexpr int kNumVoices = 129;

    CModSource_DAHDSR();

    bool init() override;
    void reset() override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void noteOn(int voice) noexcept override { voices[voice].stage = kStart; }
    void noteOff(int voice) noexcept override;
    bool isVoiceActive(int voice) noexcept override { return voices[voice].stage != kIdle; }
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // The five modulation offsets of a voice at once, as setVoiceParameter 0..4 stores them.
    void setVoiceModulation(int voice, const float (&modulation)[5]) noexcept
    {
        for (int k = 0; k < 5; ++k)
            voices[voice].modulation[k] = modulation[k];
    }
    // Attack, decay, sustain and release at once, as setParameter 1, 3, 4 and 5 store them: the layer sends
    // them every tick, and a call per value through the module interface cost more than the values.
    void setTimes(float a, float d, float s, float r) noexcept
    {
        storeShared(attack, a);
        storeShared(decay, d);
        storeShared(sustain, s * s);
        storeShared(release, r);
    }
    void tick(int voice) noexcept override;
    float getValue(int voice) noexcept override { return voices[voice].level; }

    // The decay and release curve: 1 at p = 0, 0 at p = 1.
    static float fallCurve(float p) noexcept;

    DahdsrVoice voices[kNumVoices];

  private:
    float delay = 0.0f;
    float attack = 0.0f;
    float hold = 0.0f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.5f;
    bool attackCurved = false;
    bool curvedDecay = false;
    float timeScale = 15.0f;
    float attackShape = 0.7f;

    bool step(DahdsrVoice& v, float time) const noexcept;
    float fall(float p) const noexcept { return loadShared(curvedDecay) ? fallCurve(p) : 1.0f - p; }
    float attackLevel(float p) const noexcept;
    void enterAttack(DahdsrVoice& v, float a, float h, float d, float s) const noexcept;
};
} // namespace Tarq
