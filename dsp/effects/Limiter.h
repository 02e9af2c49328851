#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/VisualizerFifo.h"

#include <vector>

namespace Tarq::fx
{
// Insert limiter: type 0 looks ahead by N samples with a held-peak detector and normalises just below
// full scale; type 1 limits instantly in decibels with a smoothed release and no delay.
class Limiter : public IEffect
{
  public:
    enum Param
    {
        kGain = 3,
        kThreshold,
        kAttack,
        kRelease,
        kType,
        kOutGain,
        kNumParams
    };
    // The look-ahead ring holds the longest look-ahead (0.1 s) up to 163 kHz; N is bounded by it so
    // that the reported latency is always the delay applied.
    static constexpr int kRingFrames = 16384;

    // One-pole follower of the instant limiter: covers 99 % of a step in 10 ms.
    struct Follower
    {
        float rate = 0, invRate = 0, coefficient = 0, target = 0, current = 0;
        void setRate(float r) noexcept;
        float next() noexcept { return current = (current - target) * coefficient + target; }
    };

    Limiter();

    void allocate() override;
    void release() override;
    void reset() noexcept override;
    float getLatency() noexcept override;
    std::int32_t getTailSamples() noexcept override { return 2 * std::int32_t(sampleRate); }
    void setSampleRate(float rate) noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams];
    int mode = 1;
    int lookAhead = 1;
    int holdCounter = 0;
    float heldPeak = 0, envelope = 0, attackCoefficient = 0, releaseCoefficient = 0;
    float threshold = 1.0f;
    float autoReleaseTime = 0, autoReleaseFall = 0;
    std::vector<float> ringLeft, ringRight;
    int writeIndex = 0;
    EffectSmoother inputGain{0.0075f, 1, 0.0075f}, makeup{0.0075f, 1, 0.0075f}, thresholdSmoother{0.0075f, 1, 0.0075f},
        outputGain{0.0075f, 1, 0.0075f};
    Follower followers[4]; // input gain, threshold dB, release coefficient, output amount
    float instantEnvelope = 1.0f;
    VisualizerFifo gainReduction, outputPeak;
    bool displayActive = false;

  private:
    void applyAttack() noexcept;
    void applyRelease() noexcept;
    int peakBlock() const noexcept { return int(sampleRate * 0.011609977f); }
    void processLookAhead(float* left, float* right, int n) noexcept;
    void processInstant(float* left, float* right, int n) noexcept;
};
} // namespace Tarq::fx
