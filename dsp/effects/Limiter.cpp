/*
 * Limits a stereo buffer in place with one of two algorithms, selected by mode. setParameter() and
 * setSampleRate() turn controls and rate into targets and coefficients, and the per-sample loops
 * glide towards those targets. The look-ahead path uses the EffectSmoother members and the delay
 * ring, while the instant path uses the four followers and a gain kept in decibels. The
 * coefficients need a positive rate, so setSampleRate() has to come before process(). While
 * displayActive is set, both paths feed the two display queues, and skip() keeps them moving when
 * no audio is processed.
 */
#include "dsp/effects/Limiter.h"

#include "dsp/primitives/FastMath.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
// Stretches the control so that it reaches 1 at v = 0.787 and stays there. The default release
// 0.2857 becomes about 0.363.
float scaled(float v) noexcept
{
    return limit(1.27f * v, 0.0f, 1.0f);
}
} // namespace

void Limiter::Follower::setRate(float r) noexcept
{
    rate = r;
    invRate = 1.0f / r;
    coefficient = fastExp(-4.6051702f * 100.0f / r);
}

Limiter::Limiter() : ringLeft(kRingFrames, 0.0f), ringRight(kRingFrames, 0.0f)
{
    // -1 differs from the defaults set below, so those setParameter() calls get past the equality
    // test and derive their targets. kType is not among them, which is why mode is assigned
    // directly.
    std::fill(std::begin(params), std::end(params), -1.0f);
    smoothers = {&inputGain, &makeup, &thresholdSmoother, &outputGain};
    gainReduction.mode = VisualizerFifo::FirstChannel;
    outputPeak.mode = VisualizerFifo::FirstChannel;
    // No host runs at 0 Hz, so the first real rate always counts as a change.
    sampleRate = 0.0f;
    setParameter(kGain, 0.5f);
    setParameter(kThreshold, 1.0f);
    setParameter(kAttack, 0.01f);
    setParameter(kRelease, 0.28571427f);
    setParameter(kOutGain, 0.66f);
    mode = 1;
    reset();
}

void Limiter::allocate()
{
    gainReduction.setSize(4410);
    outputPeak.setSize(4410);
}

void Limiter::release()
{
    gainReduction.setSize(4);
    outputPeak.setSize(4);
}

void Limiter::reset() noexcept
{
    IEffect::reset();
    holdCounter = 0;
    heldPeak = envelope = params[kThreshold];
    autoReleaseTime = 0.0f;
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    writeIndex = 0;
    gainReduction.fill(1.0f);
    outputPeak.fill(0.0f);
}

float Limiter::getLatency() noexcept
{
    return mode == 0 && sampleRate > 0.0f ? float(lookAhead) / sampleRate : 0.0f;
}

void Limiter::applyAttack() noexcept
{
    if (sampleRate <= 0.0f) return;
    const float c = scaled(params[kAttack]);
    // The time constant is c / 10 seconds. c = 0 would divide by zero, so it is mapped to
    // coefficient 0, which makes the envelope jump straight to the peak.
    attackCoefficient = c == 0.0f ? 0.0f : fastExp(-10.0f / (c * sampleRate));
    // Equals one attack time constant in samples: c = 0.0127 at 44100 Hz gives 56. The lower bound
    // 1 keeps the read slot off the slot about to be written, which still holds the oldest sample,
    // and the upper bound keeps the delay inside the ring.
    lookAhead = std::clamp(int(0.1f * c * sampleRate), 1, kRingFrames - 1);
}

void Limiter::applyRelease() noexcept
{
    if (sampleRate <= 0.0f) return;
    const float c = scaled(params[kRelease]);
    releaseCoefficient = c == 0.0f ? 0.0f : fastExp(-10.0f / (c * sampleRate));
    // The instant path has its own release time, running quadratically from 0.02 s at c = 0 to 1 s
    // at c = 1.
    const float tau = 0.98f * c * c + 0.02f;
    followers[2].target = fastExp(-1.0f / (tau * sampleRate));
}

void Limiter::setSampleRate(float rate) noexcept
{
    // Only the base call depends on a change of rate. The coefficients below are recomputed even
    // for an equal rate, and a rate of zero or less leaves before the divisions.
    if (rate != sampleRate) IEffect::setSampleRate(rate);
    if (rate <= 0.0f) return;
    applyAttack();
    applyRelease();
    for (auto& f : followers)
        f.setRate(rate);
    // Closes 99 % of a gap in rate / 20 samples, which is 50 ms.
    autoReleaseFall = 1.0f - std::pow(0.01f, 20.0f / rate);
    allocated = true;
}

void Limiter::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    switch (index)
    {
    case kGain:
        inputGain.target = followers[0].target = 8.0f * v * v;
        break;
    case kThreshold:
    {
        const float c = scaled(v);
        // The range 0.01 to 1 keeps the reciprocal finite. Threshold times makeup is 1 - 0.1 *
        // threshold, so a limited peak lands between 0.9 and 0.999 before the output gain.
        threshold = 0.99f * c + 0.01f;
        thresholdSmoother.target = threshold;
        makeup.target = 1.0f / threshold - 0.1f;
        followers[1].target = 20.0f * c - 20.0f;
        break;
    }
    case kAttack:
        applyAttack();
        break;
    case kRelease:
        applyRelease();
        break;
    case kType:
        mode = v >= 0.003937008f ? 1 : 0;
        break;
    case kOutGain:
        outputGain.target = followers[3].target = 7.964938f * v * v;
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float Limiter::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Limiter::skip(int n) noexcept
{
    if (!allocated || !displayActive || n <= 0) return;
    const int block = peakBlock();
    if (mode == 1)
    {
        const float g = limit(std::pow(10.0f, instantEnvelope / 20.0f), 0.0f, 1.0f);
        for (int i = 0; i < n; ++i)
            gainReduction.pushPeak(block, g);
    }
    else
    {
        // Advances the smoother by one step per call, not per sample, and then reports that one
        // gain for the whole skipped stretch.
        auto& a = thresholdSmoother;
        a.current += (a.target - a.current) * a.coefficient;
        const float g = a.current / envelope;
        for (int i = 0; i < n; ++i)
            gainReduction.pushPeak(block, g);
    }
    outputPeak.pushSilence(n);
}

void Limiter::process(float** channels, int numSamples) noexcept
{
    if (!allocated || numSamples <= 0) return;
    if (mode == 0)
        processLookAhead(channels[0], channels[1], numSamples);
    else if (mode == 1)
        processInstant(channels[0], channels[1], numSamples);
}

void Limiter::processLookAhead(float* left, float* right, int n) noexcept
{
    const int mask = kRingFrames - 1;
    const bool autoRelease = params[kRelease] < 0.01f;
    const int block = peakBlock();
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        const float g = step(inputGain);
        const float sL = left[i] * g, sR = right[i] * g;
        // Flooring the level at the threshold makes quiet input settle at a gain of 1. With
        // threshold 0.5, a steady peak of 1.0 settles at a gain of 0.5.
        const float level = std::max(threshold, std::max(std::fabs(sL), std::fabs(sR)));
        // A louder sample replaces the held peak at once; otherwise it stays until lookAhead
        // samples have passed. The envelope therefore keeps aiming at a peak while that peak is
        // still travelling through the ring.
        if (++holdCounter >= lookAhead || level > heldPeak)
        {
            holdCounter = 0;
            heldPeak = level;
        }
        const float k = heldPeak > envelope ? attackCoefficient : releaseCoefficient;
        envelope = (envelope - heldPeak) * k + heldPeak;
        // The mask wraps negative differences, which requires a power-of-two ring: write 10 with
        // look-ahead 56 gives -46, which becomes 16338.
        const int readIndex = (writeIndex - lookAhead) & mask;
        const float dL = ringLeft[size_t(readIndex)], dR = ringRight[size_t(readIndex)];
        ringLeft[size_t(writeIndex)] = sL;
        ringRight[size_t(writeIndex)] = sR;
        writeIndex = (writeIndex + 1) & mask;
        const float a = step(thresholdSmoother), m = step(makeup), o = step(outputGain);
        const float gain = a / envelope;
        left[i] = dL * gain * m * o;
        right[i] = dR * gain * m * o;
        if (autoRelease)
        {
            const float r = m * gain;
            // Maps the reduction, makeup included, to 0..1, with 1 reached at 24 dB. The curve
            // below turns that into 0.1 ms at d = 0, about 81 ms at 0.5 and 650.1 ms at 1.
            const float d = limit(-std::log10(r) / 1.2f, 0.0f, 1.0f);
            const float t = (4550.0f * d - 4550.0f) / (7.0f - 6.0f * d) + 650.1f;
            // Longer times are taken over immediately and shorter ones approached slowly. As t is
            // at least 0.1, the division below never sees zero.
            if (t > autoReleaseTime)
                autoReleaseTime = t;
            else
                autoReleaseTime += (t + 1.0f - autoReleaseTime) * autoReleaseFall;
            // Here the time is a half-life in milliseconds. This overwrites the value from
            // applyRelease() on each sample while automatic release is on.
            releaseCoefficient = fastExp(-0.6931472f / (autoReleaseTime * 0.001f * sampleRate));
        }
        if (displayActive)
        {
            gainReduction.pushPeak(block, gain);
            outputPeak.pushPeak(block, std::max(std::fabs(left[i]), std::fabs(right[i])));
        }
    }
}

void Limiter::processInstant(float* left, float* right, int n) noexcept
{
    const int block = peakBlock();
    for (int i = 0; i < n; ++i)
    {
        const float g = followers[0].next(), thr = followers[1].next(), r = followers[2].next(),
                    q = followers[3].next();
        const float sL = left[i] * g, sR = right[i] * g;
        const float pk = std::max(std::fabs(sL), std::fabs(sR));
        // Silence gives minus infinity, which is below the threshold and so asks for no change.
        const float level = 20.0f * std::log10(pk);
        const float change = level < thr ? 0.0f : thr - level;
        const float e = (instantEnvelope - change) * r + change;
        // The minimum makes the attack immediate and leaves only the release smoothed. From 0 dB
        // with change = -6 the result is -6 at once; when change returns to 0 with r = 0.999, the
        // next value is -5.994.
        instantEnvelope = std::min(change, e);
        const float gain = std::pow(10.0f, instantEnvelope / 20.0f);
        // q blends between no makeup at 0 and full makeup at 1, where a peak limited to thr comes
        // out at -0.1 dB.
        const float out = gain * (q / std::pow(10.0f, (thr + 0.1f) / 20.0f) + 1.0f - q);
        left[i] = sL * out;
        right[i] = sR * out;
        if (displayActive)
        {
            gainReduction.pushPeak(block, limit(gain, 0.0f, 1.0f));
            outputPeak.pushPeak(block, std::max(std::fabs(left[i]), std::fabs(right[i])));
        }
    }
}
} // namespace Tarq::fx
