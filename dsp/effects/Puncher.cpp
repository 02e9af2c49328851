/*
 * Runs each channel through a series of first-order all-passes, optionally through a second bank,
 * and blends the result with the input. setParameter records targets and starts a fade; process or
 * skip advances it and switches the stage count and second pass at the low point. setSampleRate
 * must come first, since it computes the coefficients and enables processing.
 */
#include "dsp/effects/Puncher.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
// All-pass with a single state per channel: the new state needs y, so the output is computed
// first.
float runStage(Puncher::Stage& s, int ch, float x) noexcept
{
    const float y = s.state[ch] - s.coefficient * x;
    s.state[ch] = x + s.coefficient * y;
    return y;
}
} // namespace

void Puncher::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    const float w0 = 1511.8f / rate;
    bank1[0].coefficient = bank1[1].coefficient = w0;
    float f = 1.0f;
    // Fills the stages from index 2 in pairs, with w shrinking from pair to pair, which moves the
    // coefficients closer to 1.
    for (int i = 0; i < 15; ++i)
    {
        float w = 0.957f * f * w0;
        bank1[2 + 2 * i].coefficient = (1.0f - w) / (1.0f + w);
        f *= 0.91584903f;
        w = f * w0;
        bank1[3 + 2 * i].coefficient = (1.0f - w) / (1.0f + w);
    }
    for (int i = 0; i < kStages; ++i)
    {
        bank1[i].state[0] = bank1[i].state[1] = 0.0f;
        bank2[i] = Stage{bank1[i].coefficient, {0.0f, 0.0f}};
    }
    allocated = true;
}

void Puncher::reset() noexcept
{
    IEffect::reset();
    mix = fadeTarget = 1.0f;
    fresh = true;
    // A fade the reset cut short still switches: values given just before the reset (a preset load applies
    // them, then resets) stay.
    count = targetCount;
    twoPass = targetTwoPass;
}

void Puncher::setParameter(int index, float v) noexcept
{
    bool differs;
    if (index == kIntensity)
    {
        // Maps 0 to 1 stage, 0.5 to 16 and 1 to 32.
        targetCount = std::clamp(int(31.0f * v + 1.0f), 1, kStages);
        differs = targetCount != count;
    }
    else if (index == kTwoPass)
    {
        targetTwoPass = v > 0.0f;
        differs = targetTwoPass != twoPass;
    }
    else
        return;
    // Before the first block after a reset nothing plays that could click: the preset applied after a load takes
    // effect at once, where a stored target would wait for some later change.
    if (fresh)
    {
        count = targetCount;
        twoPass = targetTwoPass;
    }
    else if (differs)
        fadeTarget = -1.0f;
}

// The target climbs from -1 to 1 while mix chases it but stops at zero. At 48 kHz a step is
// 1/4800, so dry is reached after 0.1 s and full wet after another 0.1 s. A new change restarts
// the target at -1.
void Puncher::advanceFade(float step) noexcept
{
    fadeTarget = std::min(1.0f, fadeTarget + step);
    mix = mix > fadeTarget ? std::max(mix - step, fadeTarget) : std::min(mix + step, fadeTarget);
    mix = std::max(mix, 0.0f);
}

// Acts in the block where the target passes zero and mix has met it; the tolerance absorbs
// accumulated rounding.
void Puncher::switchIfCrossed(float targetAtStart) noexcept
{
    if (targetAtStart < 0.0f && fadeTarget >= 0.0f && std::fabs(fadeTarget - mix) <= 0.001f)
    {
        count = targetCount;
        twoPass = targetTwoPass;
    }
}

void Puncher::skip(int n) noexcept
{
    // Nothing needs advancing when no fade is running.
    if (!allocated || (mix == 1.0f && fadeTarget == 1.0f)) return;
    const float start = fadeTarget, step = 10.0f / sampleRate;
    for (int i = 0; i < n; ++i)
        advanceFade(step);
    switchIfCrossed(start);
}

void Puncher::process(float** channels, int n) noexcept
{
    if (!allocated) return;
    fresh = false;
    const float start = fadeTarget, step = 10.0f / sampleRate;
    for (int i = 0; i < n; ++i)
    {
        advanceFade(step);
        for (int ch = 0; ch < 2; ++ch)
        {
            // The stages run even at zero mix, so their states keep following the signal.
            const float dry = channels[ch][i];
            float wet = dry;
            for (int s = 0; s < count; ++s)
                wet = runStage(bank1[s], ch, wet);
            if (twoPass)
                for (int s = 0; s < count; ++s)
                    wet = runStage(bank2[s], ch, wet);
            channels[ch][i] = dry + (wet - dry) * mix;
        }
    }
    switchIfCrossed(start);
}
} // namespace Tarq::fx
