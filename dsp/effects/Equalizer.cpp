/*
 * Runs one equaliser band as a chain effect and redesigns its filter lazily. A changed parameter
 * or sample rate sets the dirty flag, and the next block that filters computes the coefficients
 * before it runs the band. The display FIFO is fed after the filter, or with silence when the slot
 * is skipped.
 */
#include "dsp/effects/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
Equalizer::Equalizer()
{
    // -1 lies outside the normal parameter range, so the first real value, 0 included, passes the
    // equality test in setParameter.
    std::fill(std::begin(params), std::end(params), -1.0f);
}

void Equalizer::allocate()
{
    spectrum.setSize(4410);
    allocated = true;
}

void Equalizer::release()
{
    spectrum.setSize(4);
    allocated = false;
}

void Equalizer::setSampleRate(float rate) noexcept
{
    if (rate == sampleRate) return;
    IEffect::setSampleRate(rate);
    dirty = true;
}

void Equalizer::skip(int numSamples) noexcept
{
    if (displayActive) spectrum.pushSilence(numSamples);
}

void Equalizer::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == value) return;
    storeShared(params[index], value);
    dirty = true;
    parametersChanged = true;
}

float Equalizer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Equalizer::process(float** channels, int numSamples) noexcept
{
    const int type = int(params[kType]);
    const float gain = params[kGain] * 48.0f - 24.0f;
    // Types from the peak up are left out at 0 dB (stored gain 0.5). The dirty flag then stays
    // set, so the design is made up later by the first block that filters.
    if (!(type >= kEqPeak && std::fabs(gain) < 1e-5f))
    {
        if (dirty)
        {
            dirty = false;
            computeBandCoefficients(band, type, params[kFrequency] * 22050.0f, gain, params[kQ], sampleRate);
        }
        band.process(channels[0], channels[1], numSamples);
    }
    if (displayActive) spectrum.pushSamples(channels, numSamples, 1.0f);
}
} // namespace Tarq::fx
