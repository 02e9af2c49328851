#pragma once

#include "dsp/effects/CFXBase.h"

namespace libFX
{
// Bit-depth and sample-rate reduction of the vinyl simulator.
class libFXBitcrusher : public CFXBase
{
  public:
    void process(float** inputs, float** outputs, int numSamples) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    void reset() noexcept override;

    float bits = 1.0f, rateHz = 1.0f, mix = 1.0f;
    float heldL = 0, heldR = 0;
    float levels = 16002.0f, inverseLevels = 1.0f / 16002.0f;
    float increment = 0.010001481f, phase = 0;
    float rateRatio = 1.0f;
};
} // namespace libFX
