/*
 * Filters a stereo buffer in place through the enabled bands one after another, then applies the
 * output gain. setParameter() only stores a value and marks its band dirty, and process()
 * recomputes coefficients when a dirty band is next used. A rate change marks all bands, as their
 * coefficients depend on it.
 */
#include "dsp/effects/MultiBandEQ.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
MultiBandEQ::MultiBandEQ(int numBandsIn)
    : bandCount(std::max(0, numBandsIn)), params(size_t(5 * bandCount + 1), -1.0f), dirty(size_t(bandCount), 1),
      bands(size_t(bandCount))
{
}

void MultiBandEQ::allocate()
{
    spectrum.setSize(4410);
    allocated = true;
}

void MultiBandEQ::release()
{
    spectrum.setSize(4);
    allocated = false;
}

void MultiBandEQ::reset() noexcept
{
    for (auto& b : bands)
        b.clearState();
}

void MultiBandEQ::setSampleRate(float rate) noexcept
{
    if (rate == sampleRate) return;
    IEffect::setSampleRate(rate);
    std::fill(dirty.begin(), dirty.end(), std::uint8_t(1));
}

void MultiBandEQ::skip(int numSamples) noexcept
{
    if (displayActive) spectrum.pushSilence(numSamples);
}

void MultiBandEQ::setParameter(int index, float value) noexcept
{
    if (index < 0 || size_t(index) >= params.size() || params[size_t(index)] == value) return;
    storeShared(params[size_t(index)], value);
    // Index 13 belongs to band 2. The output gain at 5 * bandCount has no coefficients to refresh.
    if (index < 5 * bandCount) dirty[size_t(index / 5)] = 1;
    parametersChanged = true;
}

float MultiBandEQ::getParameter(int index) noexcept
{
    return index >= 0 && size_t(index) < params.size() ? loadShared(params[size_t(index)]) : 0.0f;
}

void MultiBandEQ::process(float** channels, int numSamples) noexcept
{
    for (int b = 0; b < bandCount; ++b)
    {
        const float* p = &params[size_t(5 * b)];
        if (p[0] <= 0.5f) continue;
        const int type = int(p[1]);
        const float gain = p[4] * 48.0f - 24.0f;
        // From kEqPeak upwards, a gain of 0 dB (p[4] = 0.5) skips the band. Skipped bands keep
        // their dirty mark, so a pending change is computed once they run again.
        if (type >= kEqPeak && std::fabs(gain) < 1e-5f) continue;
        if (dirty[size_t(b)])
        {
            dirty[size_t(b)] = 0;
            computeBandCoefficients(bands[size_t(b)], type, p[2] * 22050.0f, gain, p[3], sampleRate);
        }
        bands[size_t(b)].process(channels[0], channels[1], numSamples);
    }
    const float gainDb = params[size_t(5 * bandCount)];
    // Gains below this value are written as silence, and gains this close to 1 leave the samples
    // untouched.
    constexpr float kSteady = 6.1035156e-5f;
    const float g = gainDb <= -100.0f ? 0.0f : std::pow(10.0f, gainDb / 20.0f);
    if (g < kSteady)
    {
        std::fill_n(channels[0], numSamples, 0.0f);
        std::fill_n(channels[1], numSamples, 0.0f);
    }
    else if (std::fabs(1.0f - g) >= kSteady)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] *= g;
    if (displayActive) spectrum.pushSamples(channels, numSamples, 1.0f);
}
} // namespace Tarq::fx
