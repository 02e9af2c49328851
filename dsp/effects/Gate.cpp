/*
 * Each sample drives a per-channel envelope follower whose level, compared with two thresholds and
 * a hold timer, decides whether that channel is open. The decision steers a smoothed gain that
 * multiplies the input together with the shared output gain. setParameter turns the controls into
 * the thresholds, times and gains that process reads, and reset returns both channels to closed
 * with zero gain.
 */
#include "dsp/effects/Gate.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
Gate::Gate()
{
    // Minus one differs from every default, so setParameter skips none of them as unchanged and
    // the derived fields get filled.
    std::fill(std::begin(params), std::end(params), -1.0f);
    smoothers = {&outputGain};
    const float defaults[] = {0.8f, 0.9f, 0.0f, 0.0f, 0.2f, 0.4f, 0.0f, 0.0f};
    for (int i = kOpen; i < kNumParams; ++i)
        setParameter(i, defaults[i - kOpen]);
    outputGain.current = outputGain.target;
}

void Gate::allocate()
{
    gainFifo.setSize(4410);
    levelFifo.setSize(4410);
}

void Gate::release()
{
    gainFifo.setSize(4);
    levelFifo.setSize(4);
}

void Gate::reset() noexcept
{
    IEffect::reset();
    for (auto& c : channel)
        c = Channel{};
}

void Gate::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    auto decibels = [](float x) { return std::pow(10.0f, 2.4f * x - 2.4f); };
    switch (index)
    {
    case kOpen:
        // With the defaults, 0.8 gives 10^-0.48 = 0.331 and a close value of 0.9 gives a factor of
        // 0.575, so a channel opens above 0.331 and can close at 0.19.
        openThreshold = decibels(v);
        closeThreshold = openThreshold * closeFactor;
        break;
    case kClose:
        closeFactor = decibels(v);
        closeThreshold = openThreshold * closeFactor;
        break;
    case kHold:
        holdTime = time(v);
        break;
    case kFloor:
        // Zero is a case of its own because the formula would leave a gain of 0.001 there.
        floorGain = v > 0.0f ? std::pow(10.0f, 3.0f * v - 3.0f) : 0.0f;
        break;
    case kAttack:
        attackTime = time(v);
        break;
    case kRelease:
        releaseTime = time(v);
        break;
    case kInvert:
        invert = v >= 0.5f;
        break;
    case kGain:
        outputGain.target = std::pow(10.0f, 1.2f * v);
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float Gate::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Gate::process(float** channels, int n) noexcept
{
    // Per-sample factor that shrinks a distance to 1 percent of itself after t seconds.
    auto coefficient = [this](float t) { return std::pow(0.01f, 1.0f / (t * sampleRate)); };
    const float a = coefficient(attackTime), r = coefficient(releaseTime), h = coefficient(holdTime);
    const int block = int(sampleRate * 0.011609977f);
    for (int i = 0; i < n; ++i)
    {
        const float og = outputGain.current += (outputGain.target - outputGain.current) * outputGain.coefficient;
        float gains[2], outs[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            Channel& c = channel[ch];
            const float x = channels[ch][i];
            const float level = std::fabs(x);
            c.envelope += (level - c.envelope) * (level > c.envelope ? 0.5f : 0.001f);
            c.hold *= h;
            const float threshold = c.open ? closeThreshold : openThreshold;
            if (c.hold <= 0.01f && c.envelope <= threshold)
                c.open = false;
            else
            {
                // Hold starts at the moment of opening and is not restarted while open; once it
                // has decayed to 0.01, after holdTime, the envelope alone decides.
                if (!c.open) c.hold = 1.0f;
                c.open = true;
            }
            const bool passing = c.open != invert;
            c.gain += ((passing ? 1.0f : floorGain) - c.gain) * (passing ? 1.0f - a : 1.0f - r);
            channels[ch][i] = outs[ch] = x * og * c.gain;
            gains[ch] = c.gain;
        }
        if (displayFeed)
        {
            gainFifo.pushPeak(block, std::max(gains[0], gains[1]));
            levelFifo.pushPeak(block, std::max(std::fabs(outs[0]), std::fabs(outs[1])));
        }
    }
}
} // namespace Tarq::fx
