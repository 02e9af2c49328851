#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert ring modulator: each channel times a blend of 1 and a shaped sine; a slow gate fades the
// modulation when the frequency control crosses 0.01.
class FreqShifter : public IEffect
{
  public:
    enum Param
    {
        kDepth = 3,
        kFreq,
        kWidth,
        kTimbre,
        kNumParams
    };

    FreqShifter();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {};
    float phase = 0.0f;
    EffectSmoother depth{0.0075f, 1, 0.0075f}, increment{0.0075f, 1, 0.0075f}, timbre{0.0075f, 1, 0.0075f},
        offset{0.0075f, 1, 0.0075f}, gate{0.0001257062f, 1, 0.0001257062f};
};
} // namespace Tarq::fx
