/*
 * Makes a signal coarser sample by sample: hold, truncate, clip, smooth twice, then mix with the
 * input. setParameter stores the values and sets the gain targets, while process reads the other
 * settings from params once per block. The hold counter, held sample and filter states carry over
 * between blocks until reset clears them.
 */
#include "dsp/effects/Degrader.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/Limit.h"

#include <cmath>

namespace Tarq::fx
{
Degrader::Degrader()
{
    for (int ch = 0; ch < 2; ++ch)
    {
        dry[ch] = {0.0075f, 1, 0.0075f, 0, 0};
        wet[ch] = highCut[ch] = {0.0075f, 1, 0.0075f, 1, 1};
    }
    smoothers = {&dry[0], &dry[1], &wet[0], &wet[1], &highCut[0], &highCut[1]};
    for (int i = 0; i < kBitEntries - 1; ++i)
    {
        // Ten entries double the scale: entry 40 gives 8, so 0.3 becomes 2.4, truncates to 2 and
        // returns as 0.25. Below entry 10 the inverse stays at 1.
        scale[i] = 0.5f * std::exp2(float(i) / 10.0f);
        inverse[i] = i < 10 ? 1.0f : 1.0f / scale[i];
    }
    scale[kBitEntries - 1] = 8388608.0f;
    inverse[kBitEntries - 1] = 1.0f / 8388608.0f;
    allocated = true;
}

void Degrader::reset() noexcept
{
    IEffect::reset();
    for (int ch = 0; ch < 2; ++ch)
        held[ch] = counter[ch] = s1[ch] = s2[ch] = 0.0f;
}

void Degrader::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    switch (index)
    {
    case kDry:
        dry[0].target = dry[1].target = v;
        break;
    case kWet:
        wet[0].target = wet[1].target = v;
        break;
    // kDry and kWet are stored back too, or later calls would be compared with outdated values and
    // a real change dropped.
    case kMix:
        dry[0].target = dry[1].target = quarterCos(v);
        storeShared(params[kDry], dry[0].target);
        wet[0].target = wet[1].target = quarterSin(v);
        storeShared(params[kWet], wet[0].target);
        break;
    case kHighCut:
        highCut[0].target = highCut[1].target = limit(rateRatio * v, 0.0f, 1.0f);
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float Degrader::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Degrader::process(float** channels, int n) noexcept
{
    const float holdRate = params[kRate] >= 0.99f ? sampleRate : params[kRate] * 44100.0f;
    const int entry = int(limit(params[kBits], 0.0f, 1.0f) * 240.99f);
    const float sc = scale[entry], inv = inverse[entry];
    const float d = params[kDist];
    const float c = limit(rateRatio * params[kHighCut], 0.0f, 1.0f);
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    // Both channels must be closed before the wet path is skipped. The wet gain still steps, so it
    // is current when the cut opens again.
    const bool closed =
        std::fabs(c) <= 0.0001f && std::fabs(highCut[0].current) <= 0.0001f && std::fabs(highCut[1].current) <= 0.0001f;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* x = channels[ch];
        if (closed)
        {
            for (int i = 0; i < n; ++i)
            {
                const float gd = step(dry[ch]);
                step(wet[ch]);
                x[i] *= gd;
            }
            continue;
        }
        highCut[ch].target = c;
        for (int i = 0; i < n; ++i)
        {
            // At 44100 Hz a rate of 0.25 takes off 11025 per sample, so every fourth input is
            // held. Adding sampleRate instead of restarting keeps the remainder for uneven ratios.
            counter[ch] -= holdRate;
            if (counter[ch] <= 0.0f)
            {
                counter[ch] += sampleRate;
                held[ch] = x[i];
            }
            const float q = std::trunc(held[ch] * sc) * inv;
            const float k = step(highCut[ch]);
            // Reaches the clip limit once q passes 1/512; d then blends from plain q at 0 to the
            // clipped value at 1.
            const float f = limit(64.0f * q, -0.125f, 0.125f);
            s1[ch] += k * (q + d * (f - q) - s1[ch]);
            s2[ch] += k * (s1[ch] - s2[ch]);
            const float gd = step(dry[ch]), gw = step(wet[ch]);
            x[i] = gw * s2[ch] + gd * x[i];
        }
    }
}
} // namespace Tarq::fx
