#pragma once

#include "dsp/effects/CrossoverPair.h"
#include "framework/IEffect.h"

namespace Tarq::fx
{
// The chain's three-band upward and downward compressor ("otter"): two Linkwitz-Riley crossovers,
// each band raised when quiet and lowered when loud, mixed with the unprocessed band sum.
class OttCompressor : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kLowThreshold,
        kMidThreshold,
        kHighThreshold,
        kLowAmount,
        kMidAmount,
        kHighAmount,
        kCrossover1,
        kCrossover2,
        kLowGain,
        kMidGain,
        kHighGain,
        kTime,
        kLowOn,
        kMidOn,
        kHighOn,
        kNumParams
    };
    // Gain states in display order: downward low, mid, high, then upward low, mid, high.
    static constexpr int kNumGains = 6;

    OttCompressor();

    void reset() noexcept override;
    void setBlockSize(std::uint32_t frames) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // Six band gains in dB for the editor; zeros when no block ran since the last query.
    void getBandGainsDb(float* out) noexcept;

    static float crossoverFrequency(float control) noexcept;

    float params[kNumParams];
    float gains[kNumGains][2];
    EffectSmoother bandGain[3], amount[3], crossover1, crossover2, dry, wet;
    bool freshData = false;

  private:
    void tuneCrossovers() noexcept;

    CrossoverPair crossovers;
};
} // namespace Tarq::fx
