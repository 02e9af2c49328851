/*
 * Measures the level of a signal and smooths it into an envelope, without changing the audio.
 * Every sample's louder channel passes through a gain, a 1024-sample running average, a delay line
 * and an attack/release smoother. A skipped slot feeds zeros through the same steps, so the
 * envelope falls off instead of freezing. When the feed is on, block averages of input and
 * envelope go to two display FIFOs.
 */
#include "dsp/effects/Follower.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
Follower::Follower()
{
    setDelayLine(0, 0);
}

void Follower::setDelayLine(int maximumSamples, int delaySamples)
{
    // The line is sized before the delay is set, and the delay is limited to that size.
    maximumSamples = std::max(0, maximumSamples);
    delay.setMaximumDelayInSamples(maximumSamples);
    delay.prepare({double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 1});
    delay.setDelay(float(std::clamp(delaySamples, 0, maximumSamples)));
}

void Follower::allocate()
{
    envelopeFifo.setSize(4410);
    inputFifo.setSize(4410);
}

void Follower::release()
{
    inputFifo.setSize(4);
    envelopeFifo.setSize(4);
}

void Follower::setParameter(int index, float value) noexcept
{
    if (index >= kGain && index < kNumParams) params[index] = value;
}

void Follower::updateCoefficients() noexcept
{
    const float a = params[kAttack], r = params[kRelease];
    // Squared control law in milliseconds: 0 gives 1 ms, 0.5 gives 500.75 ms and 1 gives 2000 ms.
    const float ta = 1.0f + 1999.0f * a * a, tr = 1.0f + 1999.0f * r * r;
    // With this factor per sample, the distance to a steady level shrinks to one hundredth within
    // the chosen time.
    attackCoefficient = std::pow(0.01f, 999.99994f / (ta * sampleRate));
    releaseCoefficient = std::pow(0.01f, 999.99994f / (tr * sampleRate));
}

void Follower::step(float x) noexcept
{
    // The ring holds the values inside the sum, so swapping the oldest for the newest keeps the
    // average current without adding up 1024 values. The sum is double to keep rounding drift
    // small.
    sum = sum - double(ring[ringIndex]) + double(x);
    ring[ringIndex] = x;
    ringIndex = (ringIndex + 1) % kWindow;
    delay.pushSample(0, float(sum / kWindow));
    const float m = std::fabs(delay.popSample(0));
    envelope = m + (m > envelope ? attackCoefficient : releaseCoefficient) * (envelope - m);
    if (!feed) return;
    feedInput += x;
    feedEnvelope += envelope;
    if (++feedCount >= kFeedBlock)
    {
        inputFifo.pushPeak(1, feedInput / float(feedCount));
        envelopeFifo.pushPeak(1, feedEnvelope / float(feedCount));
        feedCount = 0;
        feedInput = feedEnvelope = 0.0f;
    }
}

void Follower::process(float** channels, int numSamples) noexcept
{
    if (!allocated) return;
    updateCoefficients();
    const float g4 = 4.0f * params[kGain];
    // A stored gain of 0.25 is unity, and 1 gives 4 * 4 * 4 = 64.
    const float g = g4 * g4 * g4;
    for (int i = 0; i < numSamples; ++i)
        step(std::max(std::fabs(channels[0][i]), std::fabs(channels[1][i])) * g);
}

void Follower::skip(int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        step(0.0f);
}
} // namespace Tarq::fx
