#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert tube saturator: filtered soft-clip and parabolic shaping stages set by one drive control.
// Keeps all state inside the instance, so the editor's curve display can run a private copy.
class Tube : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kUnused,
        kLowCut,
        kHighCut,
        kDrive,
        kNumParams
    };

    // One-pole smoother with the same coefficient at every rate.
    struct Glide
    {
        float current = 0, target = 0;
        float next() noexcept { return current += (target - current) * 0.0075f; }
    };

    // Low-pass y = (1 - a) x + a y per channel; a high-pass is x minus it.
    struct OnePole
    {
        float state[2] = {};
        float lowPass(int ch, float x, float a) noexcept { return state[ch] = (1.0f - a) * x + a * state[ch]; }
    };

    static float cutFrequency(float v) noexcept;
    static float coefficientFor(float hz, float rate) noexcept;

    // The controls both saturators share: indices 0 dry, 1 wet, 3 low cut, 4 high cut.
    struct Common
    {
        Glide dry, wet;
        float lowCutCoefficient = 0, highCutCoefficient = 0;
        // Applies one of the shared indices at the given rate; false for any other index.
        bool apply(int index, float v, float rate) noexcept;
    };

    Tube();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams];
    Common common;
    Glide drive;
    OnePole input, stage1, stage2, output, lowCut, highCut;
};
} // namespace Tarq::fx
