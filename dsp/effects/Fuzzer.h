#pragma once

#include "dsp/effects/Tube.h"

namespace Tarq::fx
{
// Insert fuzz: band-limited, driven hard into a soft clipper, with an offset that follows the level.
class Fuzzer : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kUnused,
        kLowCut,
        kHighCut,
        kDistortion,
        kFuzz,
        kNumParams
    };

    Fuzzer();

    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams];
    Tube::Common common;
    Tube::Glide distortion, fuzz;
    Tube::OnePole lowCut1, lowCut2, highCut1, highCut2, output;
    float envelope[2] = {};
};
} // namespace Tarq::fx
