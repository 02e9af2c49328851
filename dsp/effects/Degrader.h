/*
 * Keeps settings and tables common to both channels but separate smoothers and filter states for
 * each, so a block continues where the last one ended.
 */
#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert degrader: sample-rate and bit-depth reduction, a hard-clip fuzz and a two-pole high cut.
class Degrader : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kRate,
        kBits,
        kDist,
        kHighCut,
        kNumParams
    };
    static constexpr int kBitEntries = 241;

    Degrader();

    void reset() noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // kMix starts outside 0 to 1, so a first call with either end is not dropped as unchanged.
    float params[kNumParams] = {0.0f, 1.0f, -1.0f, 0.25f, 0.16666667f, 0.3f, 1.0f};
    EffectSmoother dry[2], wet[2], highCut[2];
    float scale[kBitEntries], inverse[kBitEntries];
    float held[2] = {}, counter[2] = {}, s1[2] = {}, s2[2] = {};
};
} // namespace Tarq::fx
