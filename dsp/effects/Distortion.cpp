/*
 * Drives both channels through a band-pass and a curve that folds loud peaks back down, then mixes
 * the result with the input. setParameter moves just the gain targets; process derives the filter,
 * drive and level targets from params at every block. It steps the smoothers once per sample,
 * outside the channel loop, so both channels get the same values.
 */
#include "dsp/effects/Distortion.h"

#include "dsp/effects/QuarterWave.h"

#include <cmath>

namespace Tarq::fx
{
Distortion::Distortion()
{
    smoothers = {&dry, &wet, &filter, &drive, &level};
    allocated = true;
}

void Distortion::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    if (index == kDry)
        dry.target = v;
    else if (index == kWet)
        wet.target = v;
    else if (index == kMix)
    {
        dry.target = quarterCos(v);
        storeShared(params[kDry], dry.target);
        wet.target = quarterSin(v);
        storeShared(params[kWet], wet.target);
    }
    parametersChanged = true;
}

float Distortion::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Distortion::process(float** channels, int n) noexcept
{
    if (!allocated) return;
    const float fc = 150.0f + 2200.0f * params[kFreq] * params[kFreq];
    filter.target = 2.0f * std::sin(float(M_PI) * fc / sampleRate);
    const float t = params[kDrive];
    const float D = 0.1f + 40.0f * t * t;
    drive.target = D;
    // Lowers the output as drive rises: drive 0.5 and gain 1 give D = 10.1 and a level of about
    // 0.6.
    level.target = (0.5f + 0.5f * params[kGain]) * (0.4f * D + 2.0f) / D;
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        const float f = step(filter), d = step(drive), l = step(level);
        const float gd = step(dry), gw = step(wet);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = channels[ch][i];
            // The order matters: high needs the new low, and band the new high.
            low[ch] += f * band[ch];
            high[ch] = d * x - low[ch] - band[ch];
            band[ch] += f * high[ch];
            const float b = band[ch];
            channels[ch][i] = gw * l * b / (b * b + 1.0f) + gd * x;
        }
    }
}
} // namespace Tarq::fx
