/*
 * Shifts each channel's frequency by multiplying a 90-degree signal pair with a slow sine and
 * cosine. setParameter sets smoother targets, and process moves them towards those targets sample
 * by sample. Each channel's input is joined by its own previous output, then goes through shift, a
 * 12 kHz low-pass and limit; the result becomes both the next feedback and the wet signal. reset
 * clears the channels and derives the low-pass factor from the sample rate.
 */
#include "dsp/effects/Phaser.h"

#include "dsp/primitives/Limit.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Tarq::fx
{
namespace
{
constexpr float kChainA[3] = {0.232829f, 0.843573f, 0.980351f};
constexpr float kChainB[3] = {0.612779f, 0.942636f, 0.995302f};

// e^x by range reduction to r = x - n ln 2 and a polynomial, scaled by 2^n in two halves.
float fastExp(float x) noexcept
{
    if (x > 100.0f) return std::numeric_limits<float>::infinity();
    if (x < -104.0f) return 0.0f;
    const float n = std::nearbyint(x * 1.442695f);
    // ln 2 is subtracted in two parts, so r keeps digits that a single rounded product would lose.
    const float r = x - n * 0.69314575f - n * 1.4286068e-6f;
    const float p =
        1.0f + r +
        r * r *
            (0.5f +
             r * (0.16666667f + r * (0.041666485f + r * (0.008333361f + r * (0.0013930436f + 0.00019852762f * r)))));
    const int half = int(n) / 2;
    return std::ldexp(std::ldexp(p, half), int(n) - half);
}

// Parabolic sine of a phase in cycles.
inline float parabola(float q) noexcept
{
    // Peaks at 1 for q = 0.25 and at -1 for q = 0.75; q must lie in 0 to 1.
    if (q < 0.5f) return 8.0f * q - 16.0f * q * q;
    const float h = q - 0.5f;
    return 16.0f * h * h - 8.0f * h;
}

inline float frac(float x) noexcept
{
    return x - std::floor(x);
}
} // namespace

// Each section changes phase but not level, and its output feeds the next. The older history
// values must be moved before the newer ones are overwritten.
float Phaser::AllpassChain::run(const float (&c)[3], float input) noexcept
{
    for (int s = 0; s < 3; ++s)
    {
        const float t = c[s] * (y2[s] - input) + x2[s];
        x2[s] = x1[s];
        x1[s] = input;
        y2[s] = y1[s];
        y1[s] = t;
        input = t;
    }
    last = input;
    return input;
}

Phaser::Phaser()
{
    for (EffectSmoother* s : {&dry, &wet, &feedback, &depth})
        s->baseCoefficient = s->coefficient = 0.0075f;
    dry.current = dry.target = 0.0f;
    wet.current = wet.target = 1.0f;
    feedback.current = feedback.target = 0.56f;
    depth.current = depth.target = 0.72f;
    setSmoothers({&dry, &wet, &feedback, &depth});
    reset();
    allocated = true;
}

void Phaser::reset() noexcept
{
    IEffect::reset();
    for (Channel& c : channel)
        c = Channel{};
    // Computed only here, so a new sample rate reaches the low-pass with the next reset.
    k = fastExp(-6.2831855f * 12000.0f / sampleRate);
    oneMinusK = 1.0f - k;
}

void Phaser::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParameters || params[index] == value) return;
    storeShared(params[index], value);
    switch (index)
    {
    case 0:
        dry.target = value;
        break;
    case 1:
        wet.target = value;
        break;
    case 4:
        // The scaling keeps full depth at 0.9 and full feedback at 0.8, below unity; index 3 has
        // no smoother and is read directly in process.
        depth.target = 0.9f * value;
        break;
    case 5:
        feedback.target = 0.8f * value;
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float Phaser::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

// The quarter-cycle offset pairs a cosine with the sine; flipping direction changes the sign of
// one product and thus which sideband remains.
float Phaser::shift(Channel& c, float u, float d, float direction) noexcept
{
    const float a = c.a.run(kChainA, u);
    const float b = c.delayedB; // one sample older than chain A's output
    c.delayedB = c.b.run(kChainB, u);
    return d * (direction * b * parabola(frac(c.phase + 0.25f)) + a * parabola(frac(c.phase)));
}

void Phaser::process(float** channels, int numSamples) noexcept
{
    const float r = params[3];
    // Rate in cycles per sample: a setting of 0.2 gives 0.123 Hz, and 1 gives about 3 Hz.
    const float inc = (3.0f * r * r + 0.003f) / sampleRate;
    for (int n = 0; n < numSamples; ++n)
    {
        feedback.current += (feedback.target - feedback.current) * feedback.coefficient;
        depth.current += (depth.target - depth.current) * depth.coefficient;
        const float fb = feedback.current, d = depth.current;
        const float x[2] = {channels[0][n], channels[1][n]};
        for (int ch = 0; ch < 2; ++ch)
        {
            Channel& c = channel[ch];
            const float sign = ch == 0 ? 1.0f : -1.0f;
            c.phase = frac(c.phase + inc);
            const float u = x[ch] + sign * fb * c.memory;
            const float s = shift(c, u, d, sign) * oneMinusK;
            c.lowPass = k * c.lowPass + s;
            c.memory = limit(c.lowPass, -2.0f, 2.0f);
            // Slow average of the channel, subtracted only from the output; the feedback keeps the
            // offset.
            c.dc += (c.memory - c.dc) * 0.001f;
        }
        dry.current += (dry.target - dry.current) * dry.coefficient;
        wet.current += (wet.target - wet.current) * wet.coefficient;
        for (int ch = 0; ch < 2; ++ch)
            channels[ch][n] = (channel[ch].memory - channel[ch].dc) * wet.current + x[ch] * dry.current;
    }
}
} // namespace Tarq::fx
