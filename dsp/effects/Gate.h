#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/VisualizerFifo.h"

namespace Tarq::fx
{
// Insert noise gate with open and close thresholds, hold, attack and release toward 1 or a floor,
// invert and output gain; each channel gated by its own envelope.
class Gate : public IEffect
{
  public:
    enum Param
    {
        kOpen = 3,
        kClose,
        kHold,
        kFloor,
        kAttack,
        kRelease,
        kInvert,
        kGain,
        kNumParams
    };

    struct Channel
    {
        float envelope = 0, hold = 0, gain = 0;
        bool open = false;
    };

    Gate();

    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override { return std::int32_t(4.5f * sampleRate); }
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    static float time(float v) noexcept { return 1.499f * v * v * v + 0.001f; }

    float params[kNumParams];
    float openThreshold = 0, closeFactor = 0, closeThreshold = 0, holdTime = 0, floorGain = 0, attackTime = 0,
          releaseTime = 0;
    bool invert = false;
    EffectSmoother outputGain{0.0075f, 1, 0.0075f, 1, 1};
    Channel channel[2];
    bool displayFeed = false;
    VisualizerFifo gainFifo, levelFifo;
};
} // namespace Tarq::fx
