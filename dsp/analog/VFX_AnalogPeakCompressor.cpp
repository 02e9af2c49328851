/*
 * Measures the louder channel in dB, maps it through a threshold, knee and slope to a gain change,
 * smooths that in env and applies the same gain to both channels. setParameter converts the 0..1
 * values into smoother targets, and updateDerived recalculates the ones that depend on several
 * parameters together. process advances the smoothers once per sample before reading them.
 */
#include "dsp/analog/VFX_AnalogPeakCompressor.h"

#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>
#include <sleef.h>

using Tarq::powFloat;

VFX_AnalogPeakCompressor<float>::VFX_AnalogPeakCompressor()
{
    const float d[9] = {0.5f, 1.0f, 0.0f, 0.0f, 0.70710677f, 0.2857143f, 0.0f, 1.0f, 0.5f};
    std::copy(d, d + 9, defaults);
    for (auto& s : smoothers)
        s.setRate(sampleRate, 10.0);
    gainQueue.fill(1.0f);
    levelQueue.fill(0.0f);
    setParameter(0, 0.5f);
    for (int i = 1; i < 9; ++i)
        setParameter(i, defaults[i]);
    // Comes last so that the smoothers snap to the targets just set.
    setParameter(-1, 0.0f);
}

float VFX_AnalogPeakCompressor<float>::timeCoefficient(float seconds) const noexcept
{
    // Share of the old envelope kept per sample; 0 seconds gives 0, an immediate jump. 0.01 s at
    // 44100 Hz gives 0.9977.
    return seconds > 0.0f ? Sleef_expf_u10(-1.0f / (seconds * sampleRate)) : 0.0f;
}

void VFX_AnalogPeakCompressor<float>::setParameter(long index, float value) noexcept
{
    if (index >= 0 && index < kMaxParameters)
    {
        value = std::max(std::min(value, 1.0f), 0.0f);
        params[index] = value;
    }
    switch (index)
    {
    case -1:
        for (auto& s : smoothers)
            s.snap();
        env = 0.0f;
        break;
    case 0:
        smoothers[sInputGain].target = powFloat(10.0f, 0.6f * value - 0.3f);
        break;
    case 8:
        smoothers[sOutputGain].target = powFloat(10.0f, 0.6f * value - 0.3f);
        break;
    case 1:
        threshold = 20.0f * value - 20.0f;
        smoothers[sThreshold].target = threshold;
        updateDerived();
        break;
    case 2:
        ratio = 19.0f * value + 1.0f;
        slope = 1.0f / ratio - 1.0f;
        smoothers[sSlope].target = slope;
        updateDerived();
        break;
    case 3:
        knee = 40.0f * value;
        updateDerived();
        break;
    case 4:
        smoothers[sAttack].target = timeCoefficient(0.02f * value * value);
        break;
    case 5:
        smoothers[sRelease].target = timeCoefficient(0.98f * value * value + 0.02f);
        break;
    case 6:
        makeupAmount = 100.0f * value;
        updateDerived();
        break;
    case 7:
        smoothers[sMix].target = value;
        break;
    default:
        break;
    }
}

void VFX_AnalogPeakCompressor<float>::updateDerived() noexcept
{
    const float p = powFloat(10.0f, threshold / 20.0f);
    const float x = threshold + knee * (0.1f * p - 0.1f);
    const float q = powFloat(10.0f, x / 20.0f);
    // r is the gain left to a 0 dB peak. With threshold -20, no knee and ratio 2, q is 0.1 and r
    // is 0.316, so full make-up is 3.16, or 10 dB.
    const float r = powFloat(q, -slope);
    smoothers[sMakeup].target = makeupAmount * 0.01f * (1.0f / r - 1.0f) + 1.0f;
    smoothers[sKneeLow].target = threshold - 0.5f * knee;
    smoothers[sKneeHigh].target = threshold + 0.5f * knee;
    // This makes the curve meet the straight line at the upper knee edge: knee 10 and slope -0.5
    // give -0.025, and 10 * 10 * -0.025 = -2.5 = 5 * -0.5. The zero-knee case avoids dividing by
    // 0.
    smoothers[sCurvature].target = knee > 0.0f ? std::min(1.0f, slope / (2.0f * knee)) : 1.0f;
}

void VFX_AnalogPeakCompressor<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    for (auto& s : smoothers)
        s.setRate(rate, 10.0);
    setParameter(-1, 0.0f);
}

void VFX_AnalogPeakCompressor<float>::process(float** channels, long numSamples) noexcept
{
    float* left = channels[0];
    float* right = channels[1];
    const int decimation = meterDecimation();
    for (long i = 0; i < numSamples; ++i)
    {
        for (auto& s : smoothers)
            s.advance();
        const float inputGain = smoothers[sInputGain].current;
        const float peak = std::max(std::fabs(left[i]), std::fabs(right[i])) * inputGain;
        const float level = 8.685889f * Sleef_logf_u10(peak); // -inf for silence

        const float kneeLow = smoothers[sKneeLow].current, kneeHigh = smoothers[sKneeHigh].current;
        // Stays 0 for a NaN level too, since that fails all three comparisons.
        float g = 0.0f;
        if (level < kneeLow)
            g = 0.0f;
        else if (level <= kneeHigh)
            g = (level - kneeLow) * (level - kneeLow) * smoothers[sCurvature].current;
        else if (level > kneeHigh)
            g = (level - smoothers[sThreshold].current) * smoothers[sSlope].current;

        const float d = env - g;
        // Attack times end at 20 ms, where release times begin, so attack has the smaller
        // coefficient and min picks the right one. Falling from 0 to -10 with 0.9977 and 0.9998
        // takes -0.023 (attack); rising from -10 to 0 takes -9.998 (release).
        env = std::min(g + smoothers[sAttack].current * d, g + smoothers[sRelease].current * d);
        const float gain = powFloat(10.0f, 0.05f * env);
        const float w = smoothers[sMakeup].current * gain * inputGain;
        const float m = smoothers[sMix].current;
        // Output gain acts on the wet path only; mix 0 passes the input unchanged and mix 1
        // removes the dry part.
        const float dry = 1.0f - m * m, wet = w * m * smoothers[sOutputGain].current;
        const float l = left[i], r = right[i];
        left[i] = l * dry + l * wet;
        right[i] = r * dry + r * wet;
        if (meterEnabled)
        {
            gainQueue.pushPeak(decimation, gain);
            levelQueue.pushPeak(decimation, std::max(std::fabs(l * w), std::fabs(r * w)));
        }
    }
}

void VFX_AnalogPeakCompressor<float>::skipSamples(int count) noexcept
{
    if (!meterEnabled || count <= 0) return;
    const int decimation = meterDecimation();
    // Keeps the meters moving through skipped audio with the held gain and zero level; env itself
    // does not change.
    const float gain = powFloat(10.0f, 0.05f * env);
    for (int i = 0; i < count; ++i)
    {
        gainQueue.pushPeak(decimation, gain);
        levelQueue.pushPeak(decimation, 0.0f);
    }
}

int VFX_AnalogPeakCompressor<float>::getTailSamples() noexcept
{
    const float a = params[4], r = params[5];
    // Twice the sum of attack and release time. The defaults give 2 * (0.01 + 0.1) = 0.22 s, about
    // 9702 samples at 44100 Hz.
    return int(2.0f * (0.02f * a * a + 0.98f * r * r + 0.02f) * sampleRate);
}

void VFX_AnalogPeakCompressor<float>::allocateBuffers()
{
    gainQueue.setSize(kMeterSize);
    levelQueue.setSize(kMeterSize);
}

void VFX_AnalogPeakCompressor<float>::freeBuffers() noexcept
{
    gainQueue.setSize(4);
    levelQueue.setSize(4);
}
