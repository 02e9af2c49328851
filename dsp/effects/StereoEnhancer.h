#pragma once

#include "dsp/effects/CrossoverPair.h"
#include "framework/IEffect.h"

namespace Tarq::fx
{
// Insert stereo widener: mid/side gains on the band between two Linkwitz-Riley crossovers; the low
// and high bands pass unchanged.
class StereoEnhancer : public IEffect
{
  public:
    enum Param
    {
        kWidth = 3,
        kGain,
        kLowCut,
        kHighCut,
        kNumParams
    };

    StereoEnhancer();

    void reset() noexcept override;
    void setBlockSize(std::uint32_t frames) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {0.0f, 0.0f, 0.0f, 0.75f, 0.5f, 0.0f, 1.0f};
    EffectSmoother midGain{0.0075f, 1, 0.0075f}, sideGain{0.0075f, 1, 0.0075f}, lowCut{0.0075f, 1, 0.0075f},
        highCut{0.0075f, 1, 0.0075f};

  private:
    void tuneCrossovers() noexcept;
    CrossoverPair crossovers;
};
} // namespace Tarq::fx
