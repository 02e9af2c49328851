#pragma once

#include "framework/IEffect.h"

#include <memory>

namespace Tarq::fx
{
// One class for the "chorus", "ensemble" and "flanger" inserts (Mode 0, 1, 2): up to six modulated delay
// voices of 30 ms, even voices for the left output and odd ones for the right.
class Chorus : public IEffect
{
  public:
    static constexpr int kNumParameters = 9, kVoices = 6;
    enum
    {
        pDry,
        pWet,
        pMix,
        pMode,
        pTime,
        pSpeed,
        pDepth,
        pFeedback,
        pWidth
    };

    Chorus();
    ~Chorus() override = default;

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override { return std::int32_t(sampleRate); }
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    struct Voice
    {
        std::unique_ptr<float[]> buffer;
        int length = 0; // M; the ring holds M - 1 past samples
        int write = 0;
        float phase = 0, increment = 0, depth = 0, centre = 0;
        EffectSmoother modulation, feedback;

        float read(float delay) const noexcept;
        void push(float x) noexcept;
    };
    Voice voices[kVoices];
    float params[kNumParameters] = {0.3f, 0.7f, 0.0f, 0.0f, 1.0f, 0.1f, 0.9f, 0.0f, 1.0f};

    int mode() const noexcept;

  private:
    void layoutPhases(bool leftToo) noexcept;
    void recompute() noexcept;
    float step(Voice& v, float x) noexcept;

    EffectSmoother dry, wet;
    bool recomputeNeeded = true, snapNeeded = false;
};
} // namespace Tarq::fx
