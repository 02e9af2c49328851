#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert talkbox: three formant band-passes per channel swept between vowels by a triangle LFO.
class Talkbox : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kSpeed,
        kOffset,
        kFormant,
        kNumParams
    };

    Talkbox();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {0.0f, 1.0f, -1.0f, 0.1f, 0.0f, 0.5f};
    EffectSmoother dry{0.0075f, 1, 0.0075f}, wet{0.0075f, 1, 0.0075f, 1, 1}, shift{0.0075f, 1, 0.0075f, 1.25f, 1.25f},
        offset{0.0075f, 1, 0.0075f};
    float phase = 0.0f;
    float low[2][3] = {}, band[2][3] = {};
};
} // namespace Tarq::fx
