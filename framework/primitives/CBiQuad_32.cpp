/*
 * Filters a mono block through one second-order section and hides coefficient changes behind a
 * short fade. A design call first saves the running coefficients and state through beginDesign,
 * then computes new ones; the next process call runs both filters over the start of the block and
 * blends them. The sample rate must be set before a design, since prewarp uses it.
 */
#include "framework/primitives/CBiQuad_32.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <sleef.h>

namespace Tarq
{
void CBiQuad_32::reset() noexcept
{
    // Only the signal memory is cleared; the coefficients and a pending fade stay.
    s1 = s2 = 0;
    oldS1 = oldS2 = 0;
    std::fill(std::begin(scratch), std::end(scratch), 0.0f);
}

void CBiQuad_32::beginDesign() noexcept
{
    // Several designs before one block keep the filter in force before the first of them.
    if (fadePending != 1)
    {
        oldB0 = b0;
        oldB1 = b1;
        oldB2 = b2;
        oldA1 = A1;
        oldA2 = A2;
        oldS1 = s1;
        oldS2 = s2;
    }
    fadePending = 1;
}

float CBiQuad_32::prewarp(float frequency) const noexcept
{
    const float rate = 1.0f / invSampleRate;
    // The tangent grows without bound towards half the sample rate, so the frequency stops just
    // short of it, at about 22006 Hz for 44100.
    const float f = std::min(frequency, 0.499f * rate);
    return Sleef_tanf_u35(float(M_PI) * f * invSampleRate);
}

void CBiQuad_32::designLowPass(float frequency, float d) noexcept
{
    beginDesign();
    const float t = prewarp(frequency);
    const float t2 = t * t;
    const float n = 1.0f / (d * t + 1.0f + t2);
    b0 = t2 * n;
    b1 = 2.0f * t2 * n;
    b2 = t2 * n;
    // A1 and A2 are stored with the sign that lets process add the feedback terms. The scaling
    // gives a gain of 1 at DC.
    A1 = (2.0f - 2.0f * t2) * n;
    A2 = (d * t - 1.0f - t2) * n;
}

void CBiQuad_32::designHighPass(float frequency, float d) noexcept
{
    beginDesign();
    const float t = prewarp(frequency);
    const float t2 = t * t;
    const float n = 1.0f / (d * t + 1.0f + t2);
    // The numerator sums to zero, so DC is blocked, and the gain is 1 at half the sample rate.
    b0 = n;
    b1 = -2.0f * n;
    b2 = n;
    A1 = (2.0f - 2.0f * t2) * n;
    A2 = (d * t - 1.0f - t2) * n;
}

void CBiQuad_32::process(const float* x, float* y, int n) noexcept
{
    if (n <= 0)
        return;
    if (fadePending == 1)
    {
        const int m = std::min(n, kFadeLength);
        float w1 = oldS1, w2 = oldS2;
        for (int i = 0; i < m; ++i)
        {
            const float w = x[i] + oldA1 * w1 + oldA2 * w2;
            scratch[i] = oldB0 * w + oldB1 * w1 + oldB2 * w2;
            w2 = w1;
            w1 = w;
        }
        oldS1 = w1;
        oldS2 = w2;
        // x and y may alias: the old filter has read the first m inputs already.
        for (int i = 0; i < n; ++i)
        {
            const float w = x[i] + A1 * s1 + A2 * s2;
            y[i] = b0 * w + b1 * s1 + b2 * s2;
            s2 = s1;
            s1 = w;
        }
        const int head = std::min(m, 10);
        for (int i = 0; i < head; ++i)
            y[i] = scratch[i];
        // The first 10 outputs come from the old filter alone, then the new one takes over
        // linearly: with m = 40, sample 25 is half of each. The loop runs only when m exceeds 10,
        // so the divisor is never zero.
        for (int i = 10; i < m; ++i)
            y[i] = scratch[i] * float(m - i) / float(m - 10) + y[i] * float(i - 10) / float(m - 10);
        fadePending = 0;
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float w = x[i] + A1 * s1 + A2 * s2;
            y[i] = b0 * w + b1 * s1 + b2 * s2;
            s2 = s1;
            s1 = w;
        }
    }
    // A state that has decayed to almost nothing is zeroed, since denormal floats can be slow to
    // compute with.
    if (std::fabs(s1) < 1e-34f)
        s1 = 0;
    if (std::fabs(oldS1) < 1e-34f)
        oldS1 = 0;
}
} // namespace Tarq
