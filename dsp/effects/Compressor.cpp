/*
 * Compresses each channel with its own gain, which follows the level of the signal after that gain
 * has been applied. setParameter() only stores values; process() derives threshold, time
 * coefficients and smoother targets from them once per block, splits off the band to be compressed
 * and adds the untouched remainder back. The gain carries over between blocks and also sets the
 * tail length.
 */
#include "dsp/effects/Compressor.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/FastMath.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
Compressor::Compressor()
{
    // No default but the one for kMix equals -1, so each setParameter() call below gets past its
    // equality test. kMix is left out because setting it would overwrite kDry and kWet.
    std::fill(std::begin(params), std::end(params), -1.0f);
    smoothers.clear();
    for (auto& c : channel)
        for (auto* s : {&c.makeup, &c.amount, &c.lowCut, &c.highCut})
            smoothers.push_back(s);
    gainDisplay.mode = outputDisplay.mode = VisualizerFifo::FirstChannel;
    const float defaults[kNumParams] = {0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < kNumParams; ++i)
        if (i != kMix) setParameter(i, defaults[i]);
    allocated = true;
    reset();
    gainDisplay.fill(1.0f);
    outputDisplay.fill(0.0f);
}

void Compressor::allocate()
{
    gainDisplay.setSize(4410);
    outputDisplay.setSize(4410);
}

void Compressor::release()
{
    gainDisplay.setSize(4);
    outputDisplay.setSize(4);
}

// 0.01^(1/T) for T = (1.499 v^3 + 0.001) seconds.
float Compressor::coefficient(float v) const noexcept
{
    // Per-sample factor that leaves 1% of a difference after T: v = 0 gives 1 ms, v = 0.5 about
    // 188 ms and v = 1 gives 1.5 s.
    return powFloat(0.01f, 1.0f / ((1.499f * v * v * v + 0.001f) * sampleRate));
}

std::int32_t Compressor::getTailSamples() noexcept
{
    const float rel = coefficient(params[kRelease]);
    const float g = std::min(channel[0].gain, channel[1].gain);
    // 1 / (1 - rel) is about the release time constant in samples. At 44.1 kHz with Release 0.5 it
    // is near 1804, so a gain of 0.5 yields about 2750 samples; a gain of 1 leaves 44.
    return std::int32_t(3.0f * (1.0f - g) / (1.0f - rel)) + 44;
}

void Compressor::skip(int n) noexcept
{
    if (!displayActive) return;
    const int block = peakBlock();
    for (int i = 0; i < n; ++i)
    {
        gainDisplay.pushPeak(block, channel[0].gain);
        outputDisplay.pushPeak(block, 0.0f);
    }
}

void Compressor::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    if (index == kMix)
    {
        storeShared(params[kDry], quarterCos(v));
        storeShared(params[kWet], quarterSin(v));
    }
    parametersChanged = true;
}

float Compressor::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Compressor::process(float** channels, int n) noexcept
{
    const float thr = powFloat(10.0f, 2.4f * (params[kThreshold] - 1.0f));
    const float att = coefficient(params[kAttack]);
    const float rel = coefficient(params[kRelease]);
    // Until the 0.0001 floor is reached, a steady band level |s| balances at gain 1 / (1 + K|s|):
    // K|s| = 3 gives 0.25. The level after the gain then stays below 1 / K, hence below the
    // threshold.
    const float K = ((1.0f - rel) / (1.0f - att) + 1.0f) / thr;
    const float makeupTarget = powFloat(10.0f, 2.4f * params[kGain]);
    const float amountTarget = params[kRatio] * params[kRatio];
    const float lowTarget = limit(params[kLowCut] * params[kLowCut] * rateRatio, 0.0f, 1.0f);
    const float highTarget = limit(params[kHighCut] * params[kHighCut] * rateRatio, 0.0f, 1.0f);
    for (auto& c : channel)
    {
        c.makeup.target = makeupTarget;
        c.amount.target = amountTarget;
        c.lowCut.target = lowTarget;
        c.highCut.target = highTarget;
    }
    const float span = params[kHighCut] - params[kLowCut];
    const bool fullBand = params[kLowCut] == 0.0f && params[kHighCut] == 1.0f;
    const bool lowOnly = params[kLowCut] > 0.0f && params[kHighCut] == 1.0f;
    const bool highOnly = params[kLowCut] == 0.0f && params[kHighCut] < 1.0f;
    const int block = peakBlock();
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };

    for (int ch = 0; ch < 2; ++ch)
    {
        Channel& c = channel[ch];
        float* x = channels[ch];
        for (int i = 0; i < n; ++i)
        {
            const float m = step(c.makeup), a = step(c.amount);
            const float cl = step(c.lowCut), chc = step(c.highCut);
            // An empty band leaves the samples and the gain as they are, but the smoothers have
            // already advanced, so their ramps go on.
            if (span <= 0.0f)
            {
                if (displayActive && ch == 0) gainDisplay.pushPeak(block, 1.0f);
                continue;
            }
            const float in = x[i];
            // Each branch makes s + rest equal the input up to rounding, so an amount of 0 gives
            // the input back.
            float s, rest;
            if (fullBand)
                s = in, rest = 0.0f;
            else if (lowOnly)
            {
                c.low.run(in, cl);
                s = in - c.low.lp;
                rest = c.low.lp;
            }
            else if (highOnly)
            {
                c.high.run(in, chc);
                s = c.high.lp;
                rest = in - s;
            }
            else
            {
                c.low.run(in, cl);
                c.high.run(c.low.hp, chc);
                s = c.high.lp;
                rest = in - s;
            }
            const float y = c.gain * s;
            const float target = std::max(0.0001f, 1.0f - K * std::fabs(y));
            const float k = target < c.gain ? 1.0f - att : 1.0f - rel;
            c.gain = limit(c.gain + 1e-10f + k * (target - c.gain), 0.0f, 1.0f);
            // Makeup scales only the compressed share and comes after detection, so raising it
            // does not push the gain down.
            x[i] = rest + (1.0f - a) * s + m * a * y;
            if (displayActive && ch == 0) gainDisplay.pushPeak(block, c.gain);
        }
    }
    if (displayActive)
        for (int i = 0; i < n; ++i)
            outputDisplay.pushPeak(block, std::max(std::fabs(channels[0][i]), std::fabs(channels[1][i])));
}
} // namespace Tarq::fx
