/*
 * Sweeps chains of all-pass filters and mixes them with the input, so that moving notches appear.
 * Work is split in two rates: controlUpdate moves the sweep and designs the filters about once per
 * millisecond, and process runs them per sample while ramping the all-pass coefficients between
 * designs. Parameters set targets or rates for both. The sample rate change clears the filter
 * states and forces a fresh design on the next sample.
 */
#include "dsp/analog/VFX_Phaser.h"

#include "dsp/analog/VFX_PanLaw.h"
#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>
#include <sleef.h>

using Tarq::powFloat;

VFX_Phaser<float>::VFX_Phaser()
{
    const float d[13] = {1.0f, 0.288f, 0.75f, 0.0f, 0.5f, 0.645f, 0.495f, 0.02f, 0.3945f, 0.0f, 0.5f, 1.0f, 0.35f};
    std::copy(d, d + 13, defaults);
    k = VFX_Glide::coefficient(sampleRate, 300.0);
    for (int i = 0; i < 13; ++i)
        setParameter(i, defaults[i]);
}

void VFX_Phaser<float>::updateFrequencies() noexcept
{
    const float l = params[1], u = params[2], s = params[3];
    // kk is 1 at spread 0 and about 1.476 at spread 1, which pulls the range down as the second
    // pair moves up.
    const float kk = (1.0f + s) * 0.47619048f + 0.52380955f;
    const float A = 29.472252f * l / kk, B = (1.0f + s) * A;
    // The cube gives fine steps at low frequencies. A control of 0.288 with no spread gives about
    // 611.5 + 500 = 1111.5 Hz, or -0.9748 at 44100; both pairs then coincide.
    base1 = (A * A * A + 500.0f) * invSampleRate - 1.0f;
    base2 = (B * B * B + 500.0f) * invSampleRate - 1.0f;
    const float r = 160.0f * u / kk;
    sweepRange = r * r * invSampleRate;
    manualRange = 25600.0f * invSampleRate;
    manualPosition = u;
}

void VFX_Phaser<float>::setParameter(long index, float v) noexcept
{
    if (!storeIfChanged(index, v)) return;
    switch (index)
    {
    case -1:
        for (VFX_Glide* g : {&feedback, &leftPan, &rightPan, &dry, &wet, &offset, &direct, &cross})
            g->snap();
        break;
    case 0:
        // 0, 0.5 and 1 select one, two and three groups; the clamp holds values outside 0..1
        // within the three stored states.
        groups = std::max(1, std::min(3, int(std::round(2.0f * v + 1.0f))));
        break;
    case 1:
    case 2:
    case 3:
        updateFrequencies();
        break;
    case 4:
        feedback.target = (2.0f * v - 1.0f) * 0.8f;
        break;
    case 5:
        gainTarget = 36.0f * v - 18.0f;
        break;
    case 6:
        Q = std::max(4.0f * v + 1.0f, 0.05f);
        break; // a modulated Q at or below 0 would divide by 0
    case 7:
        // Exactly 0 switches to manual. Otherwise the phase covers 2 units per cycle, so 20 * v
        // per second means 10 * v Hz: 0.02 gives 0.2 Hz, with a floor of 0.001 Hz.
        manual = v == 0.0f;
        increment = manual ? 0.4 * double(invSampleRate)
                           : (10.0 * double(v) >= 0.001 ? 20.0 * double(v) : 0.002) * double(invSampleRate);
        break;
    case 8:
        exponent = std::max(1.9f * v + 0.1f, 0.0f);
        break; // a negative power of 0 is infinite
    case 9:
        // In phase units, where 2 is a whole cycle: a control of 0.5 puts the right side half a
        // cycle ahead.
        offset.target = 2.0f * v;
        break;
    case 10:
        pan = v;
        vfxPanTargets(v, leftPan, rightPan);
        break;
    case 11:
        vfxWidthTargets(v, cross, direct);
        break;
    case 12:
        dry.target = 1.0f - v;
        wet.target = (2.0f - v) * v;
        break;
    default:
        break;
    }
}

void VFX_Phaser<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    // Zero makes the next sample run controlUpdate, which is needed because the reset below leaves
    // the coefficients and their increments at 0.
    countdown = 0;
    interval = std::max(1, int(0.001f * rate));
    invInterval = float(1.0 / double(interval));
    k = VFX_Glide::coefficient(rate, 300.0);
    for (Channel& c : channel)
        c = Channel{};
    lfoPhase = 0;
    setParameter(-1, 0.0f);
}

void VFX_Phaser<float>::skipSamples(int count) noexcept
{
    // Only the display values fade while audio is skipped, by a factor of e^-8 per second; the
    // filters and the LFO stay where they were.
    const float decay = Sleef_expf_u10(-8.0f * float(count) * invSampleRate);
    display[0] *= decay;
    display[1] *= decay;
}

void VFX_Phaser<float>::design(Channel& c, float sweep, float Ap) noexcept
{
    // Beyond magnitude 1 an all-pass turns unstable; at low rates the highest settings would get there.
    const float t1 = std::max(-0.9999f, std::min(0.9999f, sweep + base1));
    const float t2 = std::max(-0.9999f, std::min(0.9999f, sweep + base2));
    // Steps that reach the new coefficients after one interval. When process redesigns every
    // sample, each step instead closes 1 / interval of the remaining gap.
    c.increment[0] = (t1 - c.coefficient[0]) * invInterval;
    c.increment[1] = (t2 - c.coefficient[1]) * invInterval;
    // Past Nyquist the peaking design loses its stability.
    const double w0 = std::min((2.0 * double(sweep) + double(base1) + double(base2)) * 0.5 + 1.0, 3.1);
    // The peak sits at the mean of the two all-pass settings, with the -1 in each base cancelled.
    // Bases of -0.9748 and a sweep of 0.1 give w0 = 0.1252.
    const float cw = float(std::cos(w0)), alpha = float(std::sin(w0)) / (2.0f * Q);
    const float a0 = 1.0f + alpha / Ap;
    // The gain at the peak is Ap squared. At Ap = 1 the numerator equals the denominator and the
    // filter passes its input unchanged.
    c.b0 = (1.0f + alpha * Ap) / a0;
    c.b1 = c.a1 = -2.0f * cw / a0;
    c.b2 = (1.0f - alpha * Ap) / a0;
    c.a2 = (1.0f - alpha / Ap) / a0;
}

void VFX_Phaser<float>::controlUpdate() noexcept
{
    float ph, range;
    if (manual)
    {
        ph = manualPosition;
        range = manualRange;
        // The LFO is parked at the manual position, so it resumes from there when manual mode
        // ends.
        lfoPhase = ph;
    }
    else
    {
        // The phase runs from -1 to 1. It is wrapped only here, so it can pass 1 slightly between
        // updates.
        if (lfoPhase > 1.0f) lfoPhase -= 2.0f;
        ph = lfoPhase;
        range = sweepRange;
    }
    gain += (gainTarget - gain) * 0.0075f;
    const float Ap = powFloat(10.0f, 0.05f * gain);
    // Boosts are turned down to offset the louder peak, while cuts are left alone: a gain of 10
    // gives about 0.355.
    compensation = gain > 0.0f ? powFloat(10.0f, -0.045f * gain) : 1.0f;
    // Squaring makes the sweep symmetric, falling to 0 at mid-cycle and rising again. A phase of
    // -0.5 with exponent 0.85 gives 0.308 of the range.
    const float wL = powFloat(ph * ph, exponent) * range;
    design(channel[0], wL, Ap);
    float phR = offset.current + ph;
    // One subtraction is enough, since the offset ends at 2 and the phase near 1.
    if (phR > 1.0f) phR -= 2.0f;
    const float wR = powFloat(phR * phR, exponent) * range;
    design(channel[1], wR, Ap);
    display[0] = wL;
    display[1] = wR;
}

namespace
{
// Four first-order all-passes: y = a x + z, z = x - a y; the first two with a, the last two with b.
inline float allpassGroup(float* z, float x, float a, float b) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        // The two pairs can sit at different frequencies, which spreads the notches apart.
        const float c = i < 2 ? a : b;
        const float y = c * x + z[i];
        z[i] = x - c * y;
        x = y;
    }
    return x;
}
} // namespace

void VFX_Phaser<float>::process(float** channels, long numSamples) noexcept
{
    if (numSamples <= 0) return;
    int blockInterval = interval;
    if (std::fabs(gainTarget - gain) >= 0.001f)
    {
        // Dropping the rest of the interval starts the redesign at once. The choice is made per
        // call, so a glide that ends inside the block still updates every sample until its end.
        countdown = 0;
        blockInterval = 1; // the resonance glides: redesign every sample
    }
    for (long n = 0; n < numSamples; ++n)
    {
        if (countdown <= 0)
        {
            controlUpdate();
            countdown = blockInterval;
        }
        lfoPhase += float(increment);
        countdown -= 1;
        for (VFX_Glide* g : {&feedback, &leftPan, &rightPan, &dry, &wet, &offset, &direct, &cross})
            g->step(k);

        const float fb = feedback.current, d = dry.current, g = wet.current;
        float w[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            Channel& c = channel[ch];
            const float x = channels[ch][n];
            c.coefficient[0] += c.increment[0];
            c.coefficient[1] += c.increment[1];
            const float a = c.coefficient[0], b = c.coefficient[1];
            // Feedback takes this group's output from the previous sample, as the current one is
            // not known yet.
            float z = allpassGroup(c.state[0], fb * c.store[0] + x, a, b);
            c.store[0] = z;
            if (groups >= 2)
            {
                // The next group receives a dry and wet blend, so notches form between groups and
                // not only at the output.
                const float m = z * g + x * d;
                const float y2 = allpassGroup(c.state[1], fb * c.store[1] + m, a, b);
                c.store[1] = y2;
                z = y2;
                if (groups == 3)
                {
                    z = allpassGroup(c.state[2], fb * c.store[2] + m * d + y2 * g, a, b);
                    c.store[2] = z;
                }
            }
            // The resonance filter keeps its own history of inputs and outputs, which must be
            // shifted after r is computed.
            const float r = c.b0 * z + c.b1 * c.x1 + c.b2 * c.x2 - c.a1 * c.y1 - c.a2 * c.y2;
            c.x2 = c.x1;
            c.x1 = z;
            c.y2 = c.y1;
            c.y1 = r;
            w[ch] = r * compensation * g;
        }
        const float rightBus = cross.current * w[0] + direct.current * w[1];
        const float leftBus = direct.current * w[0] + cross.current * w[1];
        float L, R;
        vfxPanWet(pan, leftPan.current, rightPan.current, kUnityPan, leftBus, rightBus, L, R);
        // The channel still holds the input at this point, because the loop above only reads it;
        // the dry part depends on that.
        channels[0][n] = L + channels[0][n] * d;
        channels[1][n] = channels[1][n] * d + R;
    }
}
