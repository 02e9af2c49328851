/*
 * Mixes bits of the two inputs into one mono word per sample and returns it as a stereo effect. An
 * envelope of the left input fades a built-in oscillator into the right input before the bits are
 * combined. The word then splits into a direct path for the left output and a delayed, inverted
 * one for the right, with the same low-pass coefficients. Processing does nothing until allocation
 * has sized the delay line and derived the rate-dependent coefficients.
 */
#include "dsp/effects/Razor.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/FastMath.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tarq::fx
{
// Truncation gives the first three patterns one controller step each: 0.01 becomes 1.27 and picks
// case 1. The two masks of a pair are complements, so a result bit comes from exactly one input.
Razor::Pattern Razor::patternFor(float v) noexcept
{
    switch (int(v * 127.0f))
    {
    case 0:
        return {0x0F0F, 0xF0F0};
    case 1:
        return {0x1C71, 0xE38E};
    case 2:
        return {0x3333, 0xCCCC};
    default:
        return {0x5555, 0xAAAA};
    }
}

void Razor::setDamping(float c) noexcept
{
    // The square gives finer control at the low end: 0 gives 500 Hz, 0.5 gives 5375 Hz and 1 gives
    // 20000 Hz.
    const float fc = 500.0f + 19500.0f * c * c;
    feedback = std::exp(-2.0f * float(M_PI) * fc / sampleRate);
    inputGain = 1.0f - feedback;
}

void Razor::setHaas() noexcept
{
    delay.setDelay(std::min(0.05f * sampleRate * params[kHaas], float(maximumDelay)));
}

void Razor::allocate()
{
    maximumDelay = int(0.05f * sampleRate) + 16;
    delay.setMaximumDelayInSamples(maximumDelay);
    delay.prepare({double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2});
    // These coefficients leave 1 percent of a step after 1 ms for the attack and after 100 ms for
    // the release.
    attackCoefficient = powFloat(0.01f, 1000.0f / sampleRate);
    releaseCoefficient = powFloat(0.01f, 10.0f / sampleRate);
    setDamping(params[kDamping]);
    setHaas();
    allocated = true;
}

void Razor::release()
{
    allocated = false;
    delay.setDelay(0.0f);
    delay.reset();
    maximumDelay = 16;
    delay.setMaximumDelayInSamples(maximumDelay);
}

void Razor::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    if (index == kDamping)
        setDamping(limit(v, 0.0f, 1.0f));
    else if (index == kHaas)
        setHaas();
    else if (index == kMix)
    {
        // Moving the mix overwrites dry and wet, so values set for those two earlier are lost.
        storeShared(params[kDry], quarterCos(v));
        storeShared(params[kWet], quarterSin(v));
    }
    parametersChanged = true;
}

float Razor::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Razor::process(float** channels, int n) noexcept
{
    if (!allocated) return;
    oscCoefficient = 0.0025170068f;
    const Pattern p = patternFor(params[kPattern]);
    const float depth = params[kSelfOsc], dry = params[kDry], wet = params[kWet];
    for (int i = 0; i < n; ++i)
    {
        const float L = channels[0][i], R = channels[1][i];
        const float level = std::fabs(L);
        envelope = level + (envelope - level) * (level > envelope ? attackCoefficient : releaseCoefficient);
        // The second line uses the oscY just updated; this order keeps the sine's amplitude from
        // growing.
        oscY -= oscCoefficient * oscX;
        oscX += oscCoefficient * oscY;
        const float r = limit(R + (oscX - R) * depth * envelope, -1.0f, 1.0f) * 32767.0f;
        const float l = limit(L, -1.0f, 1.0f) * 32767.0f;
        // Magnitudes are masked apart from the signed values. Bit 15 is in every high mask, so the
        // sign of the word follows the left input.
        const int magnitude = (int(std::fabs(r)) & p.low) | (int(std::fabs(l)) & p.high);
        const auto word = std::int16_t((int(r) & p.low) | (int(l) & p.high));
        const float s = float(word < 0 ? -magnitude : magnitude) * 3.05185094e-5f;
        delay.pushSample(1, s);
        const float delayed = delay.popSample(1);
        state1 = feedback * state1 + inputGain * s;
        state2 = feedback * state2 + inputGain * delayed;
        channels[0][i] = L * dry + state1 * wet;
        channels[1][i] = R * dry - state2 * wet;
    }
}
} // namespace Tarq::fx
