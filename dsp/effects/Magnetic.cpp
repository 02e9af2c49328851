/*
 * Delays both channels by a slowly wobbling amount and then dips their level at pseudo-random
 * moments. Two recursive oscillators set one delay length shared by both channels. A sample
 * counter divided by dropPeriod gives a step number, and hashing that number decides whether the
 * dropout gates head for open or closed. allocate() derives the gate and period values from the
 * sample rate and sizes the delay line, so it must run before process() does any work.
 */
#include "dsp/effects/Magnetic.h"

#include "dsp/primitives/FastMath.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
// Mixes the input in six rounds that rely on unsigned wrap-around. The value after round five is
// handed out as well, so one call supplies bits for both the left and the right gate.
std::uint32_t Magnetic::hash(std::uint32_t a, std::uint32_t* afterFifth) noexcept
{
    a = (a + 0x7ED55D16u) + (a << 12);
    a = (a ^ 0xC761C23Cu) ^ (a >> 19);
    a = (a + 0x165667B1u) + (a << 5);
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = (a + 0xFD7046C5u) + (a << 3);
    if (afterFifth != nullptr) *afterFifth = a;
    return (a ^ 0xB55A4F09u) ^ (a >> 16);
}

std::uint32_t Magnetic::period() const noexcept
{
    const float r = 44100.0f / sampleRate;
    // Higher drop settings shorten the step: at 44100 Hz it runs from 14254 samples at 0 down to
    // 1024 at 1. The minimum of 1 protects the divisions by dropPeriod.
    return std::max<std::uint32_t>(1, std::uint32_t(1024.0f * r) +
                                          std::uint32_t(0.3f * sampleRate * (1.0f - params[kDrops])));
}

void Magnetic::updateGates() noexcept
{
    const float r = 44100.0f / sampleRate;
    const float steps = float(std::uint32_t(1024.0f * r) + std::uint32_t(0.3f * sampleRate * params[kDrops]));
    const float t = std::max(10.0f, 2000.0f * params[kDropSmooth] * steps / sampleRate);
    // t is the time in milliseconds in which a gate covers 99 % of its way; the 10 ms floor keeps
    // dropouts from clicking in abruptly.
    const float k = powFloat(0.01f, 1000.0f / (sampleRate * t));
    gateLRise = gateLFall = gateRRise = gateRFall = k;
}

void Magnetic::updatePeriod() noexcept
{
    const std::uint32_t p = period();
    // Keeps the step number, and with it the current hash, when the period changes. Counter 30000
    // with period 14254 is step 2, so a new period of 1024 restarts at 2048.
    dropCounter = (dropCounter / dropPeriod) * p;
    dropPeriod = p;
}

void Magnetic::allocate()
{
    updateGates();
    updatePeriod();
    delay.setMaximumDelayInSamples(kCapacity);
    delay.prepare({double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2});
    allocated = true;
}

void Magnetic::release()
{
    allocated = false;
    delay.setMaximumDelayInSamples(16);
    delay.reset();
}

void Magnetic::skip(int) noexcept
{
    // Parks both oscillators at x = -1, where 1 + x is zero, so processing resumes without delay
    // and the wobble grows from there. The depths jump to their targets because no samples pass to
    // smooth them.
    wowX = flutterX = -1.0f;
    wowY = flutterY = 0.0f;
    wowDepth.current = wowDepth.target = 0.9f * params[kWowDepth];
    flutterDepth.current = flutterDepth.target = 0.1f * params[kFlutterDepth];
}

void Magnetic::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    if (index == kDropSmooth)
        updateGates();
    else if (index == kDrops)
        updatePeriod();
    parametersChanged = true;
}

float Magnetic::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Magnetic::process(float** channels, int n) noexcept
{
    if (!allocated) return;
    // These are radians per sample. For controls from 0 to 1, wow covers 1 to 10 rad/s and flutter
    // about 11 to 91 rad/s, and neither bracket reaches zero.
    wowCoefficient = 1.0f / (sampleRate * (1.0f - 0.9f * params[kWow]));
    flutterCoefficient = 1.0f / (sampleRate * (0.09f - 0.079f * params[kFlutter]));
    wowDepth.target = 0.9f * params[kWowDepth];
    flutterDepth.target = 0.1f * params[kFlutterDepth];
    const float scale = 0.015f * sampleRate;
    const float depth = std::sqrt(std::max(0.0f, params[kDropDepth]));
    const bool stereo = params[kStereo] > 0.5f;
    for (int i = 0; i < n; ++i)
    {
        wowDepth.current += (wowDepth.target - wowDepth.current) * wowDepth.coefficient;
        flutterDepth.current += (flutterDepth.target - flutterDepth.current) * flutterDepth.coefficient;
        // x must use the y just updated. Computing both from the old values would make the
        // oscillation grow with each sample.
        wowY -= wowCoefficient * wowX;
        wowX += wowCoefficient * wowY;
        flutterY -= flutterCoefficient * flutterX;
        flutterX += flutterCoefficient * flutterY;
        const float d = wowDepth.current * scale * (1.0f + wowX) + flutterDepth.current * scale * (1.0f + flutterX);
        // Full depths swing the delay up to 0.03 s, or 1323 samples at 44100 Hz. The clamp matters
        // above 147 kHz, where that would exceed the line's capacity.
        const float delaySamples = std::clamp(d, 0.0f, float(kCapacity));
        float out[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            delay.pushSample(ch, channels[ch][i]);
            out[ch] = delay.popSample(ch, delaySamples);
        }

        const std::uint32_t step = ++dropCounter / dropPeriod;
        std::uint32_t fifth = 0;
        const std::uint32_t h = hash(step, &fifth);
        // A set bit 15 closes the left gate, whereas a clear bit 19 of the fifth-round value
        // closes the right one. Both goals stay fixed until the step number changes.
        const float gL = (h >> 15) & 1u ? 1.0f : 0.0f;
        const float gR = (fifth >> 19) & 1u ? 0.0f : 1.0f;
        gateL = gL + (gateL - gL) * (gL > gateL ? gateLRise : gateLFall);
        gateR = gR + (gateR - gR) * (gR > gateR ? gateRRise : gateRFall);
        const float eL = gateL * depth, eR = gateR * depth;
        channels[0][i] = out[0] * (1.0f - eL);
        channels[1][i] = out[1] * (1.0f - (stereo ? eR : eL));
    }
}
} // namespace Tarq::fx
