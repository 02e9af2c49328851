/*
 * Runs each channel through three parallel resonant filters whose frequencies follow a shared
 * triangle sweep, then sums them with the dry signal. Parameter changes set smoother targets,
 * which the process loop approaches sample by sample; the speed is read once per block. Filter
 * states are kept per channel, while one phase serves both, with an offset for the right.
 */
#include "dsp/effects/Talkbox.h"

#include "dsp/effects/QuarterWave.h"

#include <cmath>

namespace Tarq::fx
{
Talkbox::Talkbox()
{
    smoothers = {&dry, &wet, &shift, &offset};
    // The owner sets the real rate before processing.
    sampleRate = 0.0f;
    allocated = true;
}

void Talkbox::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    switch (index)
    {
    case kDry:
        dry.target = v;
        break;
    case kWet:
        wet.target = v;
        break;
    case kMix:
        // The mix replaces dry and wet, both as targets and as stored parameters, so the last
        // control moved wins.
        dry.target = quarterCos(v);
        storeShared(params[kDry], dry.target);
        wet.target = quarterSin(v);
        storeShared(params[kWet], wet.target);
        break;
    case kOffset:
        offset.target = v;
        break;
    case kFormant:
        // Scales the formants by 0.5 to 2; the default 0.5 gives 1.25, where the smoother starts.
        shift.target = 1.5f * v + 0.5f;
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float Talkbox::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Talkbox::process(float** channels, int n) noexcept
{
    // Without a rate the formant coefficients are undefined.
    if (sampleRate <= 0.0f) return;
    // Cycles per sample: a speed of 0.1 sweeps at about 0.22 Hz.
    const float lfoStep = 2.205f * params[kSpeed] / sampleRate;
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        const float kScale = step(shift) * 6.0f / sampleRate;
        const float off = step(offset);
        const float gd = step(dry), gw = step(wet);
        for (int ch = 0; ch < 2; ++ch)
        {
            float p = ch == 0 ? phase : phase + off;
            // Subtracting the floor wraps the offset phase back into 0 to 1.
            p -= std::floor(p);
            const float x = std::fabs(2.0f * p - 1.0f);
            // At x = 0 the formants lie at 2250, 2900 and 270 Hz, at x = 1 at 850, 2200 and 315
            // Hz, before the shift.
            const float k[3] = {(2250.0f - 1400.0f * x) * kScale, (2900.0f - 700.0f * x) * kScale,
                                (270.0f + 1513.0f * x - 1468.0f * x * x) * kScale};
            const float s = channels[ch][i];
            const float u = 0.05f * s;
            for (int f = 0; f < 3; ++f)
            {
                // State-variable filter: the order low, high, band matters, as each step uses the
                // one before. Input and damping share the factor 0.05, which keeps the resonant
                // peak near unity.
                low[ch][f] += k[f] * band[ch][f];
                const float high = u - 0.05f * band[ch][f] - low[ch][f];
                band[ch][f] += k[f] * high;
            }
            const float sum =
                band[ch][0] * (1.0f - 0.3f * x * x) + 0.9f * band[ch][1] + band[ch][2] * (0.2f + 1.8f * (x - x * x));
            channels[ch][i] = 8.0f * gw * sum + gd * s;
        }
        phase += lfoStep;
        phase -= std::floor(phase);
    }
}
} // namespace Tarq::fx
