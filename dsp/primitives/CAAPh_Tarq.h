/*
 * Declares the phaser's controls and keeps its running data in one separately allocated core.
 * Plain fields there hold the clamped values that setters store and getters return, while the
 * smoothers hold the gliding copies used for the sound. Parameters reach their setters and getters
 * by index through two tables of member pointers. An object comes only from create, since the
 * constructor is private and leaves the core pointer empty.
 */
#pragma once

#include "dsp/primitives/IAAPh_Tarq.h"

#include <cstdint>
#include <memory>

namespace Tarq
{
// Stereo phaser: 1..16 first-order all-passes per channel swept by a triangle LFO between two frequencies,
// feedback around the chain, an optional fourth-order low-pass in front. Controls move once per millisecond.
class CAAPh_Tarq : public IAAPh_Tarq
{
  public:
    static constexpr int kNumParameters = 9, kMaxStages = 16;

    // Null when memory for the phaser or its core cannot be had; the effect then runs without one.
    static std::unique_ptr<CAAPh_Tarq> create(float rate) noexcept;
    ~CAAPh_Tarq() override;

    void reset() noexcept override;
    void prepareReset() noexcept override {}
    void clearFilters() noexcept override { reset(); }
    void setSampleRate(float rate) noexcept override;
    float getSampleRate() noexcept override;
    void process(float** channels, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;

    // One-pole step toward the target; a + b must be 1 for it to arrive there. With a 0.25, b
    // 0.75, state 0 and target 1 it gives 0.25, then 0.4375.
    struct Smoother
    {
        float a = 1, b = 0, state = 0, target = 0;
        void move() noexcept { state = a * target + b * state; }
    };

    struct PhaserCore
    {
        float freqLow = 300, freqHigh = 3000, feedback = 0, lfoRate = 0.1f, stereoPhase = 0, lowPassFreq = 20000;
        float lfoOn = 1, dry = 0.5f, wet = 0.5f;
        std::int32_t stages = 4;
        bool lowPassOn = false;
        // The sweep ends as fractions of the sample rate, so they are worked out again when the
        // rate or a frequency changes.
        float lowEnd = 0, highEnd = 0;

        float rate = 44100, invRate = 1.0f / 44100, msSamples = 44.1f;
        // msSamplesInt is msSamples cut to whole samples, the spacing of control steps; a
        // countdown below 1 makes the next sample run one.
        std::int32_t msSamplesInt = 44, countdown = 0;
        float fourRate2 = 0, eightRate2 = 0, twoRate = 0, piOverRate = 0, lpMin = 0, lpMax = 0;

        enum
        {
            sDry,
            sWet,
            sFeedback,
            sStereoPhase,
            sLowEnd,
            sHighEnd,
            sLowPass,
            sLfoRate,
            sLfoOn,
            // Sizes the smoother array, so it must stay last.
            kSmoothers
        };
        Smoother smooth[kSmoothers];

        // Both phases stay within 0..1. The direction, 1 or -1, belongs to the left phase, from
        // which the right one is derived.
        float phaseL = 0, phaseR = 0, direction = 1;
        float coefficient[2][kMaxStages] = {}, state[2][kMaxStages] = {};

        float lowPassDesignedFor = -1; // below 0: not current
        float lpGain = 1, lpA1[2] = {}, lpA2[2] = {};
        float lpState[2][2][2] = {}; // channel, section, state
        // The chain's output for the previous sample, which feeds back into the next.
        float lastOut[2] = {};
    };

    // A plain value written through this reference passes no clamp and does not reach its
    // smoother's target.
    PhaserCore& core() noexcept { return *state; }

  private:
    CAAPh_Tarq() = default;
    void controlStep() noexcept;
    void designLowPass(float frequency) noexcept;
    float normalisedEnd(float hz) const noexcept;

    void setDry(float v) noexcept;
    void setWet(float v) noexcept;
    void setLowPass(float v) noexcept;
    void setStages(float v) noexcept;
    void setLow(float v) noexcept;
    void setHigh(float v) noexcept;
    void setFeedback(float v) noexcept;
    void setLfoRate(float v) noexcept;
    void setStereoPhase(float v) noexcept;
    float getDry() noexcept { return state->dry; }
    float getWet() noexcept { return state->wet; }
    float getLowPass() noexcept { return state->lowPassFreq; }
    float getStages() noexcept { return float(state->stages); }
    float getLow() noexcept { return state->freqLow; }
    float getHigh() noexcept { return state->freqHigh; }
    float getFeedback() noexcept { return state->feedback; }
    float getLfoRate() noexcept { return state->lfoRate; }
    float getStereoPhase() noexcept { return state->stereoPhase; }

    using Setter = void (CAAPh_Tarq::*)(float) noexcept;
    using Getter = float (CAAPh_Tarq::*)() noexcept;
    static const Setter setters[kNumParameters];
    static const Getter getters[kNumParameters];

    std::unique_ptr<PhaserCore> state;
};
} // namespace Tarq
