/*
 * Splits both channels into three bands, scales the mid and side of the middle band, and adds the
 * outer bands back untouched. Parameter changes are merely stored; the next process call turns
 * them into smoother targets, and the smoothed corners retune the crossovers as they move.
 */
#include "dsp/effects/StereoEnhancer.h"

#include "dsp/effects/QuarterWave.h"

#include <algorithm>

namespace Tarq::fx
{
StereoEnhancer::StereoEnhancer()
{
    smoothers = {&midGain, &sideGain, &lowCut, &highCut};
    // Matches the default high cut, so the corner does not glide up from zero. It must precede the
    // tuning, which reads the current values.
    highCut.current = highCut.target = 1.0f;
    allocated = true;
    tuneCrossovers();
}

void StereoEnhancer::tuneCrossovers() noexcept
{
    const float a = lowCut.current, b = highCut.current;
    // Sorting lets the two controls cross: 0.8 and 0.2 still give corners at 4000 and 16000 Hz.
    crossovers.setCorners(std::min(a, b) * 20000.0f, std::max(a, b) * 20000.0f);
}

void StereoEnhancer::reset() noexcept
{
    IEffect::reset();
    crossovers.reset();
    tuneCrossovers();
}

void StereoEnhancer::setBlockSize(std::uint32_t frames) noexcept
{
    blockSize = frames;
    crossovers.prepare(sampleRate, blockSize);
}

void StereoEnhancer::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    crossovers.prepare(sampleRate, blockSize);
}

void StereoEnhancer::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams) return;
    // The cuts are stored squared and process() squares them again. A control of 0.5 is kept as
    // 0.25 and, at a rate ratio of 1, puts the corner at 0.0625 * 20000 = 1250 Hz.
    const float stored = index == kLowCut || index == kHighCut ? v * v : v;
    if (params[index] == stored) return;
    storeShared(params[index], stored);
    parametersChanged = true;
}

float StereoEnhancer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void StereoEnhancer::process(float** channels, int n) noexcept
{
    if (!allocated) return;
    const float w = params[kWidth];
    midGain.target = 1.4142135f * quarterCos(w);
    sideGain.target = 1.4142135f * quarterSin(w);
    lowCut.target = std::clamp(rateRatio * params[kLowCut] * params[kLowCut], 0.0f, 1.0f);
    highCut.target = std::clamp(rateRatio * params[kHighCut] * params[kHighCut], 0.0f, 1.0f);
    const float G = params[kGain] * 1.4142135f;
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        const float l0 = lowCut.current, h0 = highCut.current;
        const bool movedLow = step(lowCut) != l0;
        // The high cut is stepped first in the condition, so short-circuiting can't skip its
        // smoothing. Retuning stops once both corners rest.
        if (step(highCut) != h0 || movedLow) tuneCrossovers();
        float low[2], band[2], high[2];
        for (int ch = 0; ch < 2; ++ch)
            crossovers.split(ch, channels[ch][i], low[ch], band[ch], high[ch]);
        const float mid = (band[0] + band[1]) * 0.70710677f, side = (band[0] - band[1]) * 0.70710677f;
        const float mg = step(midGain), sg = step(sideGain);
        // Mid plus side is 1.414 times the left band, so a gain of 0.5 with a width of 0.5 gives
        // unity.
        channels[0][i] = (mg * mid + sg * side) * G + high[0] + low[0];
        channels[1][i] = (mg * mid - sg * side) * G + low[1] + high[1];
    }
}
} // namespace Tarq::fx
