#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/SpectrumFifo.h"

namespace Tarq::fx
{
// The chain's band boost: low, mid and high weights of two cascaded state-variable stages around one
// frequency. Works free-standing, so the editor can draw its response with a private instance.
class LMH_Equalizer : public IEffect
{
  public:
    enum Param
    {
        kFreq,
        kLow,
        kMid,
        kHigh,
        kNumParams
    };

    LMH_Equalizer();

    void reset() noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    static float bandGain(float v) noexcept;
    static float centreFrequency(float v) noexcept { return 50.0f + 3950.0f * v; }

    float params[kNumParams] = {0.11392405f, 0.5f, 0.5f, 0.5f};
    struct Stage
    {
        float low = 0, band = 0, high = 0;
    };
    Stage stages[2][2]; // channel, stage
    bool spectrumFeed = false;
    SpectrumFifo spectrum{4410};
};
} // namespace Tarq::fx
