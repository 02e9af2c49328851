/*
 * Morphs between vowels by running audio through two low-pass sections and then five peaking
 * sections, whose coefficients come from tables over the fader position. setParameter and the
 * direct writers set the controls; process glides fader, mix and gain and calls update about every
 * millisecond, or sooner when the fader moves, to interpolate fresh coefficients. New vowels wait
 * in pending until the wet signal has faded out; buildTables then copies them to current, so
 * sequence and tables change together. An instance on shared tables copies the sequence but does
 * not build.
 */
#include "dsp/analog/VFX_VowelFilter.h"

#include <cmath>
#include <cstring>
#include <sleef.h>

namespace
{
// Seven vowels: five formants of {frequency Hz, Q, gain dB}.
constexpr float kFormants[7][5][3] = {
    {{652.8f, 4.5f, 30}, {1020, 6.5f, 30}, {2458.2f, 6, 9.11f}, {2723.4f, 4, 14}, {3213, 0.92f, 22}},
    {{800, 2.1f, 27}, {1150, 2.61f, 25}, {2900, 2.29f, 40}, {3900, 6.45f, 30}, {4950, 1.06f, 30}},
    {{800, 2.1f, 27}, {1150, 2.61f, 25}, {2900, 2.29f, 40}, {3900, 6.45f, 30}, {4950, 8.57f, 21}},
    {{351, 1.74f, 20}, {2005, 2.8f, 32}, {2800, 5.52f, 26}, {3900, 7.7f, 20}, {4950, 16, 7}},
    {{268, 1.5f, 19}, {2145, 3.53f, 33}, {2900, 5.13f, 30}, {3900, 6.83f, 23}, {4950, 16, 11}},
    {{445, 2.24f, 19}, {800, 1.36f, 33}, {2830, 2.98f, 38}, {3800, 4.47f, 34}, {4950, 7.41f, 22}},
    {{320, 1.86f, 20}, {700, 1.65f, 32}, {2705, 1.8f, 40}, {3800, 4.43f, 30}, {4950, 8.25f, 20}}};

// Per vowel: the two low-pass frequencies and the level in dB.
constexpr float kVowelShape[7][3] = {{640, 4512.5f, -7}, {800, 800, -10}, {800, 800, -5},   {351, 4512.5f, 1.5f},
                                     {268, 4512.5f, 0},  {445, 445, -2},  {320, 320, -0.0f}};

constexpr float kDefaults[9] = {1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 0.833333373f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f};

float fromBits(std::int32_t bits) noexcept
{
    // memcpy reinterprets the bits without breaking the aliasing rules.
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// 2^x and log2 by the exponent bits, as the tables were voiced with them.
float bitsExp(float scaled) noexcept
{
    // 8388608 units of scaled make one octave. The constant lies slightly below the bits of 1.0,
    // so scaled = 0 gives about 0.971, not 1.
    return fromBits(std::int32_t(scaled + 1064872512.0f));
}

// Morph weight of vowel A: about u^0.5 for a rising frequency, u^2 for a falling one.
float curve(float fA, float fB, float u) noexcept
{
    // u must be above 0, which holds because vowelPair keeps t below 1 for positions from 0 to 1.
    // For u = 0.25 the weight is about 0.49 when the frequency rises and 0.066 when it falls.
    std::int32_t bits;
    std::memcpy(&bits, &u, sizeof bits);
    const float L = float(bits) * 1.1920929e-7f - 126.942696f;
    const float K = fB > fA ? 4194304.0f : 16777216.0f;
    return (fA - fB) * bitsExp(K * L) + fB;
}

int row(std::int64_t vowel) noexcept
{
    // Slots start at -1, which reads as vowel 0.
    return int(std::max<std::int64_t>(0, std::min<std::int64_t>(6, vowel)));
}
} // namespace

VFX_VowelFilter::VFX_VowelFilter(TableBlock* peakingTables, TableBlock* lowPassTables)
{
    // Both tables or neither: with just one pointer the filter builds and owns a pair itself.
    if (peakingTables != nullptr && lowPassTables != nullptr)
    {
        peaking = peakingTables;
        lowPass = lowPassTables;
        sharedTables = true;
    }
    else
    {
        peaking = new TableBlock[kPeaking];
        lowPass = new TableBlock[kLowPass];
    }
    for (int i = 0; i < 8; ++i)
        defaults[i] = kDefaults[i];
    setParameter(0, 1.0f / 3.0f);
    for (int i = 1; i < 9; ++i)
        setParameter(i, kDefaults[i]);
    buildTables();
    // The vowel controls above have set FadingOut; this cancels it, so the filter starts with the
    // wet signal open.
    state = Steady;
    fadeGain = fadeTarget = 1.0f;
}

VFX_VowelFilter::~VFX_VowelFilter()
{
    if (!sharedTables)
    {
        delete[] peaking;
        delete[] lowPass;
    }
}

void VFX_VowelFilter::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    interval = unsigned(0.001f * rate);
    countdown = 0;
    // Each smoother covers 99 % of a step in 10 ms.
    for (Smoother* s : {&mix, &gain, &fader})
        s->setRate(rate, 10.0);
    // A full fade takes rate / 20 samples, which is 50 ms.
    fadeStep = 20.0f * invSampleRate;
    // Clears the filter history and marks the design cache dirty. The cache compares Hz and not
    // the rate, so an old entry would pass as current.
    for (Stage& s : peakingStages)
        s = Stage{};
    for (Stage& s : lowPassStages)
        s = Stage{};
    if (!sharedTables) buildTables();
    setParameter(-1, 0.0f);
    lastFader = fader.current;
    // Makes the next process call put the fader on its target before it interpolates coefficients.
    state = Reset;
}

void VFX_VowelFilter::setParameter(long index, float value) noexcept
{
    if (index >= 0 && index < kMaxParameters)
    {
        // Values outside 0..1 would pick vowels and table entries that do not exist.
        value = std::max(0.0f, std::min(1.0f, value));
        const float previous = params[index];
        params[index] = value;
        if (previous == value) return;
    }
    switch (index)
    {
    case -1:
        for (Smoother* s : {&mix, &gain, &fader})
            s->current = s->target;
        levelGain = 1.0f;
        break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    {
        // 6.9 rather than 7 keeps v = 1 on the last vowel, 6; v = 0.5 gives 3.45 and so 3.
        const auto n = std::int64_t(6.9f * value);
        // Compared with the pending vowel, so going back to the old one during a fade ends on it.
        if (n != pending[index])
        {
            pending[index] = n;
            state = FadingOut;
            fadeTarget = 0.0f;
        }
        break;
    }
    case 5:
        fader.target = value;
        break;
    case 6:
        mix.target = value;
        break;
    case 7:
        // The bits rise evenly with v, so the gain rises nearly exponentially: about 0.30 at 0,
        // 0.60 at 0.5 and 1.19 at 1.
        gain.target = fromBits(std::int32_t(value * 16646209.0f + 1050307072.0f));
        break;
    case 8:
        brightness = value;
        break;
    default:
        break;
    }
}

void VFX_VowelFilter::writeFader(float v) noexcept
{
    if (params[5] != v)
    {
        // Stored as well, so that a later setParameter with the same value changes nothing.
        params[5] = v;
        fader.target = v;
    }
}

void VFX_VowelFilter::writeBrightness(float v) noexcept
{
    if (params[8] != v)
    {
        params[8] = v;
        brightness = v;
    }
}

void VFX_VowelFilter::vowelPair(float position, int& a, int& b, float& t) const noexcept
{
    // With five slots in use, position 0.6 gives f = 2.4: slots 2 and 3 with t = 0.4. At position
    // 1 both are the last slot and t = 0.
    const float f = float(lastVowelIndex) * position;
    const int lo = std::max(0, std::min(lastVowelIndex, int(f)));
    const int hi = std::max(0, std::min(lo + 1, lastVowelIndex));
    a = row(current[lo]);
    b = row(current[hi]);
    t = f - float(lo);
}

void VFX_VowelFilter::Stage::store(float b0, float b1, float b2, float a0, float a1, float a2) noexcept
{
    // The other coefficients stay undivided by a0; run multiplies by inv at the end.
    const float inv = 1.0f / a0;
    const float values[16] = {inv, inv, 0, 0, a1, a2, a1, a2, b0, b0, 0, 0, b1, b2, b1, b2};
    std::memcpy(set.c, values, sizeof values);
    dirty = false;
}

void VFX_VowelFilter::Stage::designPeaking(float hz, float q, float gainDb, float invRate) noexcept
{
    // A new frequency sets moved, because alpha is built on sinw and has to follow it; the gain
    // has no such tie.
    bool changed = dirty, moved = dirty;
    if (moved || std::fabs(hz - frequency) >= 1e-5f)
    {
        frequency = hz;
        const float w0 = hz * 6.2831855f * invRate;
        cosw = Sleef_cosf_u10(w0);
        sinw = Sleef_sinf_u10(w0);
        changed = moved = true;
    }
    if (moved || std::fabs(q - Q) >= 1e-5f)
    {
        Q = q;
        alpha = sinw / (2.0f * Q);
        changed = true;
    }
    if (dirty || std::fabs(gainDb - dB) >= 1e-5f)
    {
        dB = gainDb;
        // Approximates 10^(dB / 40): 30 dB gives about 5.69, against the exact 5.62.
        A = bitsExp(dB * 693592.0f);
        changed = true;
    }
    if (changed)
        store(1.0f + alpha * A, -2.0f * cosw, 1.0f - alpha * A, 1.0f + alpha / A, -2.0f * cosw, 1.0f - alpha / A);
}

void VFX_VowelFilter::Stage::designLowPass(float hz, float invRate) noexcept
{
    if (!dirty && std::fabs(hz - frequency) < 1e-5f) return;
    frequency = hz;
    Q = 0.5f;
    const float w0 = hz * 6.2831855f * invRate;
    cosw = Sleef_cosf_u10(w0);
    alpha = Sleef_sinf_u10(w0) / (2.0f * 0.5f);
    store((1.0f - cosw) * 0.5f, 1.0f - cosw, (1.0f - cosw) * 0.5f, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha);
}

void VFX_VowelFilter::Stage::run(const CoefficientSet& k, float& left, float& right) noexcept
{
    // Coefficients come from k and not from set, while x and y hold the history. buildTables can
    // therefore design with the same stages and leave the running filter state alone.
    const float inv = k.c[0], a1 = k.c[4], a2 = k.c[5], b0 = k.c[8], b1 = k.c[12], b2 = k.c[13];
    const float yl = (b0 * left + b1 * x[0] + b2 * x[1] - a1 * y[0] - a2 * y[1]) * inv;
    const float yr = (b0 * right + b1 * x[2] + b2 * x[3] - a1 * y[2] - a2 * y[3]) * inv;
    x[1] = x[0];
    x[0] = left;
    x[3] = x[2];
    x[2] = right;
    y[1] = y[0];
    y[0] = yl;
    y[3] = y[2];
    y[2] = yr;
    left = yl;
    right = yr;
}

void VFX_VowelFilter::buildTables() noexcept
{
    for (int i = 0; i < 5; ++i)
        current[i] = pending[i];
    // Trailing zeros shorten the fader: {2, 0, 4, 0, 0} ends at slot 2 and keeps the zero in the
    // middle.
    lastVowelIndex = 0;
    for (int i = 4; i >= 0; --i)
        if (current[i] != 0)
        {
            lastVowelIndex = i;
            break;
        }
    // The sequence is needed even with shared tables, because update takes the level from it.
    if (sharedTables) return;
    for (int i = 0; i < 128; ++i)
    {
        int a, b;
        float t;
        vowelPair(float(i) * (1.0f / 127.0f), a, b, t);
        const float u = 1.0f - t;
        for (int k = 0; k < kPeaking; ++k)
        {
            const float* fa = kFormants[a][k];
            const float* fb = kFormants[b][k];
            peakingStages[k].designPeaking(curve(fa[0], fb[0], u), fa[1] * u + fb[1] * t, fa[2] * u + fb[2] * t,
                                           invSampleRate);
            peaking[k].entries[i] = peakingStages[k].set;
        }
        for (int j = 0; j < kLowPass; ++j)
        {
            lowPassStages[j].designLowPass(curve(kVowelShape[a][j], kVowelShape[b][j], u), invSampleRate);
            lowPass[j].entries[i] = lowPassStages[j].set;
        }
    }
}

void VFX_VowelFilter::update() noexcept
{
    const float fd = fader.current;
    countdown = interval;
    lastFader = fd;
    int a, b;
    float t;
    vowelPair(fd, a, b, t);
    const auto lookup = [fd](const TableBlock& block, CoefficientSet& out) noexcept
    {
        const float x = std::max(0.0f, std::min(127.0f, (fd - block.low) * 127.0f / (block.high - block.low)));
        const int e = std::min(127, int(std::floor(x)));
        const float w = x - float(e);
        const CoefficientSet& e0 = block.entries[e];
        // A fader at 0.5 over a range of 0 to 1 gives x = 63.5, halfway between entries 63 and 64.
        // At x = 127 the neighbour index stays at 127 and w is 0.
        const CoefficientSet& e1 = block.entries[std::min(e, 126) + 1];
        for (int j = 0; j < 16; ++j)
            out.c[j] = e0.c[j] + (e1.c[j] - e0.c[j]) * w;
    };
    for (int k = 0; k < kPeaking; ++k)
        lookup(peaking[k], active[k]);
    for (int j = 0; j < kLowPass; ++j)
        lookup(lowPass[j], active[kPeaking + j]);
    const float levelA = kVowelShape[a][2], levelB = kVowelShape[b][2];
    // The level is not tabled, so brightness acts at the next update: 1 lowers the level by about
    // 3 dB and sets stageMix to 0.8, which lets a fifth of the signal past each low-pass.
    levelGain = bitsExp((-3.0f * brightness + levelA + (levelB - levelA) * t) * 1387184.0f);
    stageMix = 1.0f + brightness * -0.199999988f;
}

void VFX_VowelFilter::process(float** channels, long numSamples) noexcept
{
    if (channels == nullptr || channels[0] == nullptr) return;
    float* left = channels[0];
    float* right = channels[1];
    for (long n = 0; n < numSamples; ++n)
    {
        mix.advance();
        gain.advance();
        const float fd = fader.advance();
        fadeGain = fadeGain < fadeTarget ? std::min(fadeTarget, fadeGain + fadeStep)
                                         : std::max(fadeTarget, fadeGain - fadeStep);
        // The fade states advance only here, so a finished fade can wait up to one interval.
        if (countdown == 0 || std::fabs(fd - lastFader) > 0.0001f)
        {
            if (state == Reset)
            {
                fader.current = fader.target;
                state = Steady;
            }
            else if (state == FadingOut && std::fabs(fadeGain) <= 0.001f)
            {
                // The wet signal is near zero now, so the jump in coefficients is hardly heard.
                // With own tables the rebuild of 128 positions for seven sections runs within this
                // one sample.
                state = FadingIn;
                fadeTarget = 1.0f;
                buildTables();
            }
            else if (state == FadingIn && std::fabs(1.0f - fadeGain) <= 0.001f)
                state = Steady;
            update();
        }
        else
            --countdown;

        const float dryL = left[n], dryR = right != nullptr ? right[n] : 0.0f;
        float l = dryL, r = dryR;
        for (int j = 0; j < kLowPass; ++j)
        {
            float yl = l, yr = r;
            lowPassStages[j].run(active[kPeaking + j], yl, yr);
            l += (yl - l) * stageMix;
            r += (yr - r) * stageMix;
        }
        for (int k = 0; k < kPeaking; ++k)
            peakingStages[k].run(active[k], l, r);
        // levelGain scales the dry part too. m = 0.5 gives dry 0.75 and wet 0.5; at m = 1 the
        // output is wet alone, so a vowel change passes through silence.
        const float m = mix.current, g = gain.current * levelGain;
        left[n] = g * ((1.0f - m * m) * dryL + m * fadeGain * l);
        if (right != nullptr) right[n] = g * ((1.0f - m * m) * dryR + m * fadeGain * r);
    }
}
