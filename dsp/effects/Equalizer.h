/*
 * Declares a chain effect that pairs one biquad band with its normalised parameters and a spectrum
 * FIFO for the display.
 */
#pragma once

#include "dsp/effects/EqBand.h"
#include "framework/IEffect.h"
#include "dsp/primitives/SpectrumFifo.h"

namespace Tarq::fx
{
// One equaliser band of a chain ("eq1" .. "eq4"): type, frequency, Q, gain.
class Equalizer : public IEffect
{
  public:
    enum Param
    {
        kType,
        kFrequency,
        kQ,
        kGain,
        kNumParams
    };

    Equalizer();

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override { band.clearState(); }
    void setSampleRate(float rate) noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // Kept as handed in: frequency as a fraction of 22050 Hz, whatever the sample rate, and gain
    // as 0 to 1 for -24 to 24 dB.
    float params[kNumParams];
    bool dirty = true;
    EqBand band{};
    bool displayActive = false;
    // Four entries while released; allocate grows it to 4410, which is why allocation asks for the
    // lock.
    SpectrumFifo spectrum{4};
};
} // namespace Tarq::fx
