/*
 * Turns the mono sum of the input into a stereo rotating-speaker signal: drive and tone stages, a
 * split into low and high band, then moving levels for both and moving delays for the high one.
 * process runs the audio path per sample and calls controlTick every 16 samples, which turns the
 * rotor angles into increments for gains and tap positions. The countdown, the divisors in
 * controlTick and the speed formulas all rest on that period of 16, so they have to change
 * together.
 */
#include "dsp/analog/VFX_Rotary.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Entry 16 repeats entry 0, so interpolating from step 15 needs no wrap.
constexpr float kTable[17] = {0.31f, 0.28f, 0.32f, 0.13f, 0.05f, 0.24f, 0.5f,  0.77f, 0.97f,
                              0.67f, 0.33f, 0.28f, 0.21f, 0.28f, 0.16f, 0.38f, 0.31f};
constexpr float kHornStep = 22000.0f, kDrumStep = 300.0f;

inline float fold(float x) noexcept
{
    return x > 0.5f ? 1.0f - x : x;
}
} // namespace

VFX_Rotary<float>::VFX_Rotary()
{
    const float dflt[11] = {0.665f, 0.6f, 0.42f, 0.365f, 0.83f, 0.335f, 0.0f, 1.0f, 1.0f, 1.0f, 0.33f};
    std::copy(dflt, dflt + 11, defaults);
    setSampleRate(44100.0f);
    for (int i = 0; i < 11; ++i)
        setParameter(i, defaults[i]);
    // Applied last, so that glides and rotor speeds start at their targets.
    setParameter(-1, 0.0f);
}

void VFX_Rotary<float>::updateLevels() noexcept
{
    const float p3 = params[3], p6 = params[6], p9 = params[9];
    hornShare.target = 0.9f * p3 + 0.05f;
    boost.target = p6;
    micOffset = 3;
    dryTarget = 1.0f - p9;
    wet.target = (2.0f - p9) * p9 * (2.5f * p6 + 1.5f);
}

void VFX_Rotary<float>::setParameter(long index, float v) noexcept
{
    if (!storeIfChanged(index, v)) return;
    const double inv = invSampleRate;
    switch (index)
    {
    case -1:
        for (VFX_Glide* g :
             {&driveA, &driveB, &shaperCoef, &hornShare, &xover, &boost, &outputGain, &wet, &width, &doppler})
            g->snap();
        dry = 1.0f - params[9];
        hornSpeed = hornTarget;
        drumSpeed = drumTarget;
        break;
    case 0:
        // In table steps per control tick: v = 0.665 at 44100 Hz gives about 0.044, and 2756 ticks
        // a second make 7.6 turns of 16 steps.
        hornTarget = float(1669.12 * 1.75 * v * inv);
        drumTarget = float(92.32 * 1.75 * v * inv);
        break;
    case 1:
        // A larger v gives a smaller step and slower rotors. At v = 0.6 and 44100 Hz the horn
        // gains about 1.13e-5 per tick and needs some 1.4 s to reach 0.044.
        accel = float(std::pow(inv, 0.5 * v + 1.7));
        break;
    case 2:
        driveA.target = 8.0f * v;
        driveB.target = (2.0f - v) * v;
        shaperCoef.target = float((5000.0 * v * v + 3160.0) * inv);
        break;
    case 4:
        xover.target = float(std::exp(1.386 * v + 8.7) * inv);
        break;
    case 5:
        damping = 0.6f - 0.35f * v;
        break;
    case 7:
        // v = 0 gives 0.5, which moves both channels to their mean; v = 1 gives -0.15, which
        // pushes them apart.
        width.target = 0.5f - 0.65f * v;
        break;
    case 8:
        doppler.target = 0.00136f * v * sampleRate;
        break;
    case 10:
        outputGain.target = float(std::pow(10.0, 1.2 * v - 1.2));
        break;
    case 3:
    case 6:
    case 9:
        updateLevels();
        break;
    default:
        break;
    }
}

void VFX_Rotary<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    countdown = 1;
    w = r[0] = r[1] = 0;
    q[0] = q[1] = d[0] = d[1] = 0;
    G[0] = G[1] = Ginc[0] = Ginc[1] = D[0] = D[1] = Dinc[0] = Dinc[1] = 0;
    hornAngle = drumAngle = drumSpeed = 0;
    s1 = f1 = f2 = f3 = g1 = g2 = e1 = e2 = 0;
    B = 0.0004f * rate + 1.0f;
    fc = 20000.0f * invSampleRate;
    lc = 1200.0f * invSampleRate;
    // 50 ms of audio. Of the two spare slots, index N mirrors slot 0, so a tap at N - 1 reads its
    // neighbour without wrapping.
    const int length = int(0.05f * rate);
    if (length != N || !line)
    {
        // A new rate comes with the host's preparation, not with audio; without memory the model stays silent.
        line.reset(new (std::nothrow) float[size_t(length) + 2]);
        N = line ? length : 0;
    }
    if (line) std::fill_n(line.get(), N + 2, 0.0f);
    k = VFX_Glide::coefficient(rate, 300.0);
    setParameter(-1, 0.0f);
}

void VFX_Rotary<float>::controlTick() noexcept
{
    doppler.current += (doppler.target - doppler.current) * 0.001f;

    hornSpeed += (hornSpeed < hornTarget ? kHornStep : -kHornStep) * accel;
    hornAngle += hornSpeed;
    // Around a stop the speed swings both ways: keep the angle on the 16-step table either way.
    while (hornAngle >= 16.0f)
        hornAngle -= 16.0f;
    while (hornAngle < 0.0f)
        hornAngle += 16.0f;
    // A tiny negative angle plus 16 can round to 16.0; the clamp then gives i = 15 and f = 1,
    // which reads entry 16.
    const int i = std::min(int(hornAngle), 15);
    const float f = hornAngle - float(i);
    const float a1 = kTable[i] + (kTable[i + 1] - kTable[i]) * f;
    const int j = (i + micOffset) % 16;
    const float a2 = kTable[j] + (kTable[j + 1] - kTable[j]) * f;

    const float am = wet.current * hornShare.current * 0.333f;
    // Spread over the 16 samples up to the next tick, so the gain moves without a jump.
    Ginc[0] = ((1.5f * a1 + 0.2f) * am - G[0]) / 16.0f;
    Ginc[1] = ((1.5f * a2 + 0.2f) * am - G[1]) / 16.0f;
    const float a[2] = {a1, a2}, base[2] = {B, 1.25f * B};
    for (int t = 0; t < 2; ++t)
    {
        // w runs downwards, so r - w, once wrapped, is the delay in samples.
        std::int64_t dist = r[t] - w;
        if (dist < 0) dist += N;
        // The -1 keeps pace with the write position: holding 20 samples gives d = -1, while going
        // from 20 to 36 gives 16 / 16 - 1 = 0 and the tap stands still. The cap at 0 keeps q from
        // growing past 1.
        d[t] = std::min(0.0f, (base[t] - (float(dist) + q[t]) + a[t] * doppler.current) / 16.0f - 1.0f);
    }

    drumSpeed += (drumSpeed < drumTarget ? kDrumStep : -kDrumStep) * accel;
    drumAngle += drumSpeed;
    if (drumAngle > 1.0f) drumAngle -= 1.0f;
    const float u = drumAngle + (drumAngle > 0.67f ? -0.67f : 0.33f);
    const float level = wet.current - hornShare.current * wet.current;
    Dinc[0] = (level * fold(u) * 0.7f + 0.05f - D[0]) / 16.0f;
    Dinc[1] = (level * fold(drumAngle) * 0.7f + 0.05f - D[1]) / 16.0f;
}

void VFX_Rotary<float>::process(float** channels, long numSamples) noexcept
{
    if (!line || N < 2 || numSamples <= 0) return;
    float step = 0.0f;
    // Blocks over 1000 samples ramp the dry level linearly to its target; shorter ones cover 0.001
    // of the gap per sample, so 500 samples close half of it.
    if (std::fabs(dry - dryTarget) <= 0.001f)
        dry = dryTarget;
    else
        step = numSamples > 1000 ? (dryTarget - dry) / float(numSamples) : 0.001f * (dryTarget - dry);
    // With the target at zero the angles are drawn to a resting place: 441 samples at 44100 Hz
    // cover 1 percent of the way. 16.1 leads the horn through the wrap, after which 2.2 attracts
    // it.
    if (hornTarget == 0.0f)
    {
        const float t = float(std::min(0.1, double(numSamples) * double(invSampleRate)));
        hornAngle += ((hornAngle <= 2.3f ? 2.2f : 16.1f) - hornAngle) * t;
        drumAngle += (0.33f - drumAngle) * t;
    }
    float* line_ = line.get();
    for (long n = 0; n < numSamples; ++n)
    {
        for (VFX_Glide* g : {&driveA, &driveB, &shaperCoef, &hornShare, &xover, &boost, &outputGain, &wet, &width})
            g->step(k);
        const float am = wet.current * hornShare.current * 0.333f;
        const float cross = 0.4f * am;
        if (--countdown <= 0)
        {
            countdown = 16;
            controlTick();
        }

        const float inL = channels[0][n], inR = channels[1][n];
        const float x = 2.0f * (inL + inR);
        float y = driveA.current * x;
        // At 2 the cubic y - y^3 / 12 has zero slope and the value 4/3, so the clamp joins it
        // without a corner.
        if (std::fabs(y) >= 2.0f) y = y < 0 ? -2.0f : 2.0f;
        const float c = float(double(y) - 0.083333 * double(y) * double(y) * double(y));
        const float b = boost.current * x;
        s1 += (c - (s1 + x + b)) * shaperCoef.current;
        f1 += (driveB.current * (b - s1) - (f1 + f2 + x)) * fc;
        f2 += f1 * fc;
        f3 += (f2 - f3) * lc;
        // h is the high part and drives the horn pair e1 and e2; g2 is the low part for the drum.
        // Each step uses values updated just before it, so the order matters.
        const float h = f2 - (g1 + g2) + f3;
        g1 = float(double(g1) + double(h) * double(xover.current) * 0.33);
        g2 = float(double(g2) + double(g1) * double(xover.current) * 0.33);
        e1 -= (damping * e1 + e2 + h) * xover.current;
        e2 += xover.current * e1;

        line_[w] = e1;
        if (w < 1)
        {
            line_[N] = line_[0];
            w = N - 1;
        }
        else
            w -= 1;
        float p[2];
        for (int t = 0; t < 2; ++t)
        {
            p[t] = line_[r[t]] + (line_[r[t] + 1] - line_[r[t]]) * q[t];
            q[t] += d[t];
            // Passing below 0 moves the tap one slot down: 0.25 - 1 = -0.75 becomes 0.25 at the
            // next slot.
            while (q[t] < 0.0f)
            {
                q[t] += 1.0f;
                r[t] = r[t] < 1 ? N - 1 : r[t] - 1;
            }
        }
        const float outL = cross * p[1] + D[0] * g2 + (e1 + p[0]) * G[0];
        const float outR = cross * p[0] + D[1] * g2 + (p[1] + e1) * G[1];
        const float wd = (outR - outL) * width.current;
        channels[0][n] = (outL + wd) * outputGain.current + inL * dry;
        channels[1][n] = (outR - wd) * outputGain.current + inR * dry;
        dry += step;
        for (int t = 0; t < 2; ++t)
        {
            G[t] += Ginc[t];
            D[t] += Dinc[t];
        }
    }
}
