/*
 * Declares the compressor together with its per-channel state: smoothers, running gain and two
 * split filters, kept apart so that the channels do not share a gain.
 */
#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/VisualizerFifo.h"

namespace Tarq::fx
{
// Insert feedback compressor, on the whole signal or on a band between the low and the high cut;
// Ratio blends the compressed part with the untouched signal.
class Compressor : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kThreshold,
        kAttack,
        kRelease,
        kGain,
        kRatio,
        kLowCut,
        kHighCut,
        kNumParams
    };

    // Two chained integrators; after run(), hp + bp + lp equals the input up to rounding. They are
    // fed the previous hp, so an input reaches lp one call later: 1 twice from zero with c = 0.5
    // leaves bp 0.5, lp 0.25 and hp 0.25.
    struct SplitFilter
    {
        float hp = 0, bp = 0, lp = 0;
        void run(float input, float c) noexcept
        {
            bp += c * hp;
            lp += c * bp;
            hp = input - lp - bp;
        }
    };

    struct Channel
    {
        EffectSmoother makeup{0.0075f, 1, 0.0075f}, amount{0.0075f, 1, 0.0075f}, lowCut{0.0075f, 1, 0.0075f},
            highCut{0.0075f, 1, 0.0075f};
        float gain = 1.0f;
        SplitFilter low, high;
    };

    Compressor();

    void allocate() override;
    void release() override;
    std::int32_t getTailSamples() noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams];
    Channel channel[2];
    bool displayActive = false;
    VisualizerFifo gainDisplay, outputDisplay;

  private:
    float coefficient(float v) const noexcept;
    // Display peaks cover about 11.6 ms, near 512 samples at 44.1 kHz.
    int peakBlock() const noexcept { return int(sampleRate * 0.011609977f); }
};
} // namespace Tarq::fx
