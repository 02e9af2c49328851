#pragma once

#include "framework/IDSPModule.h"
#include "dsp/modules/SyncLengths.h"
#include "dsp/primitives/NoiseGenerator.h"
#include "framework/TolvenTypes.h"
#include "foundation/SharedValues.h"

#include <atomic>
#include <vector>

namespace Tarq
{
// Low-frequency oscillator: a 16-step table with cubic interpolation, random shapes or computed shapes,
// free in Hz or synchronised to the host tempo; one bipolar value per voice and control tick.
class CModSource_LFO : public IDSPModule
{
  public:
    enum Shape : int
    {
        kSine = 0,
        kTriangle = 1,
        kSaw = 2,
        kRamp = 3,
        kSquare = 4,
        kConstant = 5,
        kRandom = 6,
        kPositionRandom = 7,
        kUser = 8,
        kPulse = 9,
        kSkewedTriangle = 10,
        kRoundedTriangle = 11
    };

    struct LfoVoice
    {
        float output = 0.0f;
        float phaseCopy = 0.0f;
        float held = 0.0f;
        float target = 0.0f;
        double phase = 0.0;
        double previousPhase = 0.0;
        u32 randomState = 0;
        float fade = 0.0f;
    };

    explicit CModSource_LFO(int numVoices = 129);

    bool init() override;
    void reset() override;
    void setParameter(int index, float value) override;
    // Parameters 0 and 1 as setParameter stores them, without its dispatch: the control tick sends them every
    // tick.
    void setRate(float value) noexcept { rate = value; }
    void setTempoSync(float value) noexcept { tempoSync = value >= 0.5f; }
    void noteOn(int voice) noexcept override;
    void tick(int voice) noexcept override;
    float getValue(int voice) noexcept override { return voices[size_t(voice)].output * 0.5f + 0.5f; }
    float getBipolarValue(int voice) noexcept override { return voices[size_t(voice)].output; }

    void setWaveShape(int newShape, const i8* userSteps);
    // For the editor's displays on the message thread: the copies the tick stores atomically.
    float getPhase(int voice) const noexcept { return loadShared(voices[size_t(voice)].phaseCopy); }
    float getCurrentValue(int voice) const noexcept { return loadShared(voices[size_t(voice)].target); }

    // The random shapes draw from this generator; the engine points it at its own.
    void setNoiseGenerator(NoiseGenerator* generator) noexcept { noise = generator != nullptr ? generator : &ownNoise; }

    std::vector<LfoVoice> voices;
    LfoSyncTable syncLengths;
    i8 shapeSteps[16] = {};
    float shapeValues[16] = {};
    int shape = kRoundedTriangle;

    float rate = 0.1f;
    bool tempoSync = false;
    bool retrigger = true;
    float phaseOffset = 0.0f;
    float granularity = 256.0f;
    float smooth = 1.0f;
    float fadeTime = 0.0f;
    float fadeIncrement = 0.0f;
    float fadeCurve = 0.5f;
    float pulseWidth = 0.5f;
    float pulseWidthComplement = 0.5f;
    double samplePosition = 0.0;

  private:
    double freeIncrementPerSecond() const noexcept { return double(rate) * rate * 99.975 + 0.025; }
    double songBars() const noexcept;
    double tempoBpm() const noexcept;
    float tableValue(double phase) const noexcept;
    float glide(LfoVoice& v) const noexcept;

    NoiseGenerator ownNoise;
    NoiseGenerator* noise = &ownNoise;
};
} // namespace Tarq
