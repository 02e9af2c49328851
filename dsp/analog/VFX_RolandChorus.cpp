/*
 * Runs stereo audio through four delay taps per channel and adds their scaled sum to the dry
 * signal. setParameter turns control values mostly into targets, and process glides towards them
 * while it reads, filters and rewrites the ring buffers. LFO phases are 32-bit fractions of a turn
 * that wrap by unsigned overflow. Audio passes untouched until allocateBuffers has run, because
 * process returns at a null line. Delay targets are in samples, so setSampleRate applies the
 * stored controls again.
 */
#include "dsp/analog/VFX_RolandChorus.h"

#include "dsp/analog/ParabolicSine.h"
#include "dsp/analog/VFX_PanLaw.h"
#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2^32 / 360: one LFO turn spans the whole unsigned range.
constexpr float kPhasePerDegree = 11930465.0f;
constexpr float kDefaults[20] = {0.3f, 0.49f, 0.78f, 0.68f, 0.82f, 0.41f, 0.59f, 1.0f, 1.0f, 1.0f,
                                 1.0f, 1.0f,  0.5f,  0.0f,  0.23f, 0.0f,  0.5f,  1.0f, 0.5f, 1.0f};
constexpr float kDelayScale[4] = {50.0f, 49.0f, 46.899998f, 44.700005f};
constexpr float kDelayOffset[4] = {0.0f, 0.5f, 1.55f, 2.6499999f};

inline int ringIndex(int b, int q) noexcept
{
    // With q = 0 this is the slot before b, the newest one written. The remainder keeps the sign
    // of the dividend and stays above -kLineSize, so one addition brings it into range.
    int i = (b + q - 1) % VFX_RolandChorus<float>::kLineSize;
    return i < 0 ? i + VFX_RolandChorus<float>::kLineSize : i;
}

// One tap read: the delay runs from the base b by trunc(d) and its neighbour.
inline float readTap(const float* line, int b, float d) noexcept
{
    // For d = -10.25 the slots are b - 11 and b - 12 and the neighbour weighs 0.25, so the read
    // lies 11.25 slots behind b.
    const float t = std::trunc(d);
    const float p0 = line[ringIndex(b, int(t))];
    return p0 + (line[ringIndex(b, int(std::trunc(d - 1.0f)))] - p0) * std::fabs(t - d);
}
} // namespace

VFX_RolandChorus<float>::VFX_RolandChorus()
{
    std::copy(kDefaults, kDefaults + 20, defaults);
    // The rate comes first, because the delay targets are computed in samples.
    setSampleRate(44100.0f);
    for (int i = 0; i < 20; ++i)
        setParameter(i, defaults[i]);
}

void VFX_RolandChorus<float>::allocateBuffers()
{
    // Freeing first keeps a second call from leaking the old lines.
    freeBuffers();
    for (Tap& t : taps)
        for (float*& l : t.buffer)
            l = new float[kLineSize];
    clearBuffers();
}

void VFX_RolandChorus<float>::freeBuffers() noexcept
{
    for (Tap& t : taps)
        for (float*& l : t.buffer)
        {
            delete[] l;
            l = nullptr;
        }
}

void VFX_RolandChorus<float>::clearBuffers() noexcept
{
    for (Tap& t : taps)
        for (float* l : t.buffer)
            if (l != nullptr) std::fill_n(l, kLineSize, 0.0f);
}

void VFX_RolandChorus<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    for (Tap& t : taps)
    {
        t.glide = 0.001f;
        t.delay = t.delayTarget = 0;
        t.phase = 0;
        t.modL = t.modR = 0;
        t.counter = 0;
    }
    lpL = lpR = 0;
    clearBuffers();
    phasePerHz = 4294967296.0f * invSampleRate;
    k = VFX_Glide::coefficient(rate, 300.0);

    // The -1 pass forgets every stored value so that all of them apply again; apply the stored ones at once
    // (with jumps), so that delay times in samples follow the new rate without waiting for the next push.
    float stored[kMaxParameters];
    // Copied before the -1 pass overwrites params; a stored -1 marks a control that was not set.
    std::copy(params, params + kMaxParameters, stored);
    setParameter(-1, 0.0f);
    for (int i = 0; i < getNumParameters(); ++i)
        if (stored[i] != -1.0f) setParameter(i, stored[i]);
    // Otherwise computed per block in process; without it here, wet would snap to an old level.
    wet.target = mix * wetGain * (2.0f - std::fabs(mix));
    for (VFX_Glide* g : {&leftPan, &rightPan, &dry, &wet, &direct, &cross})
        g->snap();
}

void VFX_RolandChorus<float>::setParameter(long index, float v) noexcept
{
    if (!storeIfChanged(index, v)) return;
    switch (index)
    {
    case -1:
        for (VFX_Glide* g : {&leftPan, &rightPan, &dry, &wet, &direct, &cross})
            g->snap();
        snapNext = true;
        std::fill(params, params + kMaxParameters, -1.0f);
        break;
    case 0:
    case 1:
    case 2:
    case 3:
    {
        Tap& t = taps[index];
        // Tap 0 at v = 0.3 gives 15, and 15 * 44100 * 0.0005 = 330.75 samples.
        t.delayTarget = (kDelayScale[index] * v + kDelayOffset[index]) * sampleRate * 0.0005f;
        if (snapNext) t.delay = t.delayTarget;
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
        taps[index - 4].amount = 0.2f * v;
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        taps[index - 8].on = v >= 0.5f ? 1.0f : 0.0f;
        break;
    case 12:
        feedbackTarget = 0.95f * v;
        if (snapNext) feedback = feedbackTarget;
        break;
    case 13:
        vfxOnePoleFromControl(v, sampleRate, a, b);
        break;
    case 14:
        lfoRate = 10.0f * v;
        break;
    case 15:
        offsetTarget = 180.0f * v;
        if (snapNext) offset = offsetTarget;
        break;
    case 16:
        // Runs from -6 dB to +6 dB; v = 0.5 gives a gain of 1.
        wetGain = float(std::pow(10.0, (12.0 * double(v) - 6.0) / 20.0));
        break;
    case 17:
        mix = v;
        // At v = 0.5 this is 1.5 * 0.5 = 0.75, the same factor that wet gets before wetGain.
        dry.target = (2.0f - std::fabs(1.0f - v)) * (1.0f - v);
        break;
    case 18:
        pan = v;
        vfxPanTargets(v, leftPan, rightPan);
        break;
    case 19:
        vfxWidthTargets(v, cross, direct);
        break;
    default:
        break;
    }
}

void VFX_RolandChorus<float>::process(float** channels, long numSamples) noexcept
{
    for (const Tap& t : taps)
        if (t.buffer[0] == nullptr || t.buffer[1] == nullptr) return;
    if (numSamples <= 0) return;
    wet.target = mix * wetGain * (2.0f - std::fabs(mix));
    const auto inc = std::uint32_t(std::int64_t(lfoRate * phasePerHz));
    for (long n = 0; n < numSamples; ++n)
    {
        offset += (offsetTarget - offset) * 0.0075f;
        // Through 64 bits: half a turn or more does not fit an int, and the phase wraps anyway.
        const auto offs = std::uint32_t(std::int64_t(offset * kPhasePerDegree));
        float lfoL[kTaps], lfoR[kTaps];
        for (int i = 0; i < kTaps; ++i)
        {
            lfoL[i] = 4.0f * taps[i].amount * parabolicSine(taps[i].phase);
            lfoR[i] = 4.0f * taps[i].amount * parabolicSine(taps[i].phase + offs);
        }
        for (int i = 0; i < kTaps; ++i)
            taps[i].phase += inc >> i; // rate, half, quarter and eighth
        for (VFX_Glide* g : {&leftPan, &rightPan, &dry, &wet, &direct, &cross})
            g->step(k);

        const float inL = channels[0][n], inR = channels[1][n];
        float sumL = 0, sumR = 0;
        for (int i = 0; i < kTaps; ++i)
        {
            Tap& t = taps[i];
            // counter can stand at kLineSize after the last slot, so it is wrapped before use.
            const int base = int(((t.counter % kLineSize) + kLineSize) % kLineSize);
            t.delay += (t.delayTarget - t.delay) * t.glide;

            // A positive LFO value shortens the left delay here and lengthens the right one below.
            float tap = readTap(t.buffer[0], base, t.modL - t.delay);
            // The four taps share lpL and lpR, and feedback moves once per tap, so the tap order
            // is part of the result.
            lpL = a * lpL + 2.0f * b * tap;
            float h = tap - lpL;
            feedback += (feedbackTarget - feedback) * 0.0075f;
            // Written after the read, since slot base held the oldest sample until now. A tap that
            // is off is still fed, so switching it on finds current audio.
            t.buffer[0][base] = feedback * h + inL;
            sumL += t.on * wet.current * h;

            // The right tap reads the other way: from -(delay + modulation) and its neighbour one further.
            const float e = t.delay + t.modR;
            const float te = std::trunc(-e);
            const float q0 = t.buffer[1][ringIndex(base, int(te))];
            tap = q0 + (t.buffer[1][ringIndex(base, int(std::trunc(-1.0f - e)))] - q0) * std::fabs(e + te);
            lpR = a * lpR + 2.0f * b * tap;
            h = tap - lpR;
            sumR += t.on * wet.current * h;
            t.buffer[1][base] = h * feedback + inR;

            t.counter = base + 1;
            // Scaled by the delay, so the depth is relative to it; used on the next sample.
            t.modL = lfoL[i] * t.delay;
            t.modR = t.delay * lfoR[i];
        }
        const float A = direct.current * 0.25f * sumL + cross.current * 0.25f * sumR;
        const float B = cross.current * 0.25f * sumL + direct.current * 0.25f * sumR;
        float L, R;
        vfxPanWet(pan, leftPan.current, rightPan.current, 1.0f, A, B, L, R);
        channels[0][n] = inL * dry.current + L;
        channels[1][n] = inR * dry.current + R;
    }
    // Controls set before the first processed block jump to their values; later ones glide.
    snapNext = false;
}
