/*
 * Splits each channel into three bands and gives each band an upward and then a downward gain
 * stage before mixing the result with the dry signal. setParameter() stores the controls,
 * process() turns them into smoother targets once per block, and the sample loop glides towards
 * them. In gains, rows 0 to 2 hold the downward gains and rows 3 to 5 the upward ones, with one
 * column per channel. getBandGainsDb() reads those rows for display, guarded by freshData.
 */
#include "dsp/effects/OttCompressor.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/FastMath.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
constexpr EffectSmoother kSmoother{0.0075f, 1.0f, 0.0075f, 0.0f, 0.0f};

float gainStep(float g, float target, float att, float rel) noexcept
{
    // The target is floored at -90 dB. A falling gain uses the attack coefficient and a rising one
    // the release; the final lower limit keeps the gain above zero, because the upward stage
    // divides by it.
    target = std::max(3.1623e-05f, target);
    const float d = target - g;
    g += 1e-10f + (d < 0.0f ? 1.0f - att : 1.0f - rel) * d;
    return limit(g, 1e-10f, 1.0f);
}
} // namespace

OttCompressor::OttCompressor()
{
    std::fill(std::begin(params), std::end(params), -1.0f);
    for (int b = 0; b < 3; ++b)
        bandGain[b] = amount[b] = kSmoother;
    crossover1 = crossover2 = dry = wet = kSmoother;
    smoothers = {&bandGain[0], &bandGain[1], &bandGain[2], &amount[0], &amount[1],
                 &amount[2],   &crossover1,  &crossover2,  &dry,       &wet};
    // Crossover 2 first: crossover 1 is kept at or below it.
    const float defaults[kNumParams] = {0.5f,  0.5f,  -1.0f, 0.5f, 0.5f,  0.5f, 1.0f, 1.0f, 1.0f,
                                        0.07f, 0.55f, 0.25f, 0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 1.0f};
    // With crossover 2 still at -1, crossover 1 would be clamped to 0 instead of 0.07. Index 2 is
    // left out and keeps its -1.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 15, 16, 17})
        setParameter(i, defaults[i]);
    // Targets of the smoothers are set per block; start them where the defaults put them.
    crossover1.target = params[kCrossover1];
    crossover2.target = params[kCrossover2];
    tuneCrossovers();
    allocated = true;
    reset();
}

float OttCompressor::crossoverFrequency(float control) noexcept
{
    // Spans ten octaves: 0 gives 16.35 Hz, 0.5 about 523 Hz and 1 about 16.7 kHz.
    return 16.351599f * fastPow2(10.0f * control);
}

void OttCompressor::tuneCrossovers() noexcept
{
    const float a = crossover1.current, b = crossover2.current;
    crossovers.setCorners(crossoverFrequency(std::min(a, b)), crossoverFrequency(std::max(a, b)));
}

void OttCompressor::reset() noexcept
{
    IEffect::reset();
    crossovers.reset();
    for (auto& g : gains)
        g[0] = g[1] = 1.0f;
}

void OttCompressor::setBlockSize(std::uint32_t frames) noexcept
{
    blockSize = frames;
    crossovers.prepare(sampleRate, blockSize);
}

void OttCompressor::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    crossovers.prepare(sampleRate, blockSize);
}

void OttCompressor::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    float stored = v;
    // Each crossover is clamped against the other one, so getParameter() may return a different
    // value from the one passed in.
    if (index == kCrossover1)
        stored = std::max(0.0f, std::min(params[kCrossover2], v));
    else if (index == kCrossover2)
        stored = std::max(params[kCrossover1], std::min(1.0f, v));
    storeShared(params[index], stored);
    // process() reads the derived dry and wet weights, never the mix value itself, so both must be
    // refreshed here.
    if (index == kMix)
    {
        storeShared(params[kDry], quarterCos(v));
        storeShared(params[kWet], quarterSin(v));
    }
    parametersChanged = true;
}

float OttCompressor::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void OttCompressor::getBandGainsDb(float* out) noexcept
{
    const bool fresh = freshData;
    // Reading uses up the flag: a second call with no block processed in between reports 0 dB for
    // all gains.
    freshData = false;
    for (int i = 0; i < kNumGains; ++i)
    {
        const float g = std::min(gains[i][0], gains[i][1]);
        out[i] = !fresh ? 0.0f : g <= 0.0f ? -100.0f : std::max(-100.0f, 20.0f * std::log10(g));
    }
}

void OttCompressor::process(float** channels, int n) noexcept
{
    // f runs from 0.5 to 2 and both times grow with its cube: release from about 23 ms to 1.4 s,
    // attack from about 1.1 to 6.8 ms.
    const float f = 1.5f * params[kTime] + 0.5f;
    const float releaseTime = (0.4882f * f) * (0.4882f * f) * 0.73181176f * f + 0.001f;
    const float attackTime = (0.0787f * f) * (0.0787f * f) * 0.11797129f * f + 0.001f;
    const float att = std::pow(0.01f, 1.0f / (attackTime * sampleRate));
    const float rel = std::pow(0.01f, 1.0f / (releaseTime * sampleRate));
    // Lies between 1 and 2, because the release is never faster than the attack.
    const float base = (1.0f - rel) / (1.0f - att) + 1.0f;
    const float upScale[3] = {2.4f, 2.6f, 2.4f}, downScale[3] = {1.6f, 1.4f, 1.6f};
    float Ku[3], Kd[3], on[3];
    for (int b = 0; b < 3; ++b)
    {
        const float v = params[kLowThreshold + b];
        // At v = 1 the divisor is 1. Lower thresholds shrink it, to about 0.063 for v = 0.5 with
        // scale 2.4, and so raise the factor and deepen the effect.
        Ku[b] = base / powFloat(10.0f, upScale[b] * (v - 1.0f));
        Kd[b] = base / powFloat(10.0f, downScale[b] * (v - 1.0f));
        on[b] = params[kLowOn + b] > 0.5f ? 1.0f : 0.0f;
        const float a = params[kLowAmount + b];
        amount[b].target = 0.95f * a * a;
        bandGain[b].target = powFloat(10.0f, 1.2f * params[kLowGain + b]);
    }
    crossover1.target = limit(params[kCrossover1], 0.0f, 1.0f);
    crossover2.target = limit(params[kCrossover2], 0.0f, 1.0f);
    dry.target = params[kDry];
    wet.target = params[kWet];

    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        const float c1 = crossover1.current, c2 = crossover2.current;
        const bool moved1 = step(crossover1) != c1;
        // crossover2 is stepped on the left of the ||, so it advances on each sample even when
        // crossover1 has already moved.
        if (step(crossover2) != c2 || moved1) tuneCrossovers();
        float a[3], G[3];
        for (int b = 0; b < 3; ++b)
            a[b] = step(amount[b]), G[b] = step(bandGain[b]);
        const float d = step(dry), w = step(wet);
        for (int ch = 0; ch < 2; ++ch)
        {
            float band[3];
            crossovers.split(ch, channels[ch][i], band[0], band[1], band[2]);
            float sum = 0.0f;
            for (int b = 0; b < 3; ++b)
            {
                const float s = band[b];
                float& gu = gains[3 + b][ch];
                float& gd = gains[b][ch];
                // Dividing by gu, which is at most 1, is what lifts quiet material.
                const float v = (1.0f - a[b]) * s + a[b] * G[b] * s / gu;
                // The target uses gu itself. With Ku = 1, silence settles at gu = 0.5, a boost of
                // two, while a full-scale sample aims for 1 and gets none.
                gu = gainStep(gu, 1.0f - (1.0f - std::fabs(limit(s, -1.0f, 1.0f))) * gu * Ku[b], att, rel);
                const float y = gd * v;
                // Feedback detection on the already reduced y: a steady |v| of 1 with Kd = 1
                // settles at gd = 0.5.
                gd = gainStep(gd, 1.0f - std::fabs(y) * Kd[b], att, rel);
                sum += on[b] * (a[b] * G[b] * y + (1.0f - a[b]) * v);
            }
            // The dry part is rebuilt from the bands rather than taken from the input, so it
            // shares the crossover's phase with the wet part. Switched-off bands remain audible in
            // it.
            channels[ch][i] = w * sum + d * (band[0] + band[1] + band[2]);
        }
    }
    freshData = true;
}
} // namespace Tarq::fx
