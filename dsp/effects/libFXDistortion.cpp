#include "dsp/effects/libFXDistortion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace libFX
{
namespace
{
const std::array<float, libFXDistortion::kTableSize>& shapeTable()
{
    static const auto built = []
    {
        std::array<float, libFXDistortion::kTableSize> t{};
        for (int i = 0; i < libFXDistortion::kTableSize - 1; ++i)
        {
            const float x = float(i) / 32001.0f;
            t[size_t(i)] = 0.28f * x * (x + 160.0f) / (x * x + 1.0f + 159.0f * x);
        }
        t[libFXDistortion::kTableSize - 1] = 0.28f;
        return t;
    }();
    return built;
}
} // namespace

float libFXDistortion::table(int index) noexcept
{
    return shapeTable()[size_t(index)];
}

libFXDistortion::libFXDistortion()
{
    shapeTable();
    silenceTimeout = 10;
}

void libFXDistortion::updateClip() noexcept
{
    const float a = std::fabs(bias);
    clipLow = -0.0630957261f * (1.0f - a);
    clipHigh = 0.0630957261f + 0.93690425f * a;
    makeup = 1.0f + 2.981071949f * (1.0f - a);
    if (bias < 0.0f)
    {
        clipHigh = 0.0630957261f * (1.0f - a);
        clipLow = -(0.0630957261f + 0.93690425f * a);
    }
}

void libFXDistortion::setParameter(int index, float v) noexcept
{
    switch (index)
    {
    case 0:
        amount = v;
        drive = 1.0f + 125.8926f * v * v;
        updateClip();
        break;
    case 1:
        outputGain = std::pow(10.0f, v / 20.0f);
        break;
    case 2:
        mix = v;
        break;
    case 3:
        highPassCoefficient = 2.0f * v / 44100.0f + 1e-12f;
        break;
    case 4:
    {
        const int m = int(v + 0.02f);
        mode = m == 1 ? kHardClip : m == 2 ? kClippedDrive : kSoftClip;
        break;
    }
    case 5:
        bias = v;
        updateClip();
        break;
    case 6:
        lowPassCoefficient = 2.0f * v / 44100.0f + 1e-12f;
        break;
    default:
        break;
    }
}

void libFXDistortion::reset() noexcept
{
    silentSamples = 0;
    highPass[0] = highPass[1] = 0.0f;
}

float libFXDistortion::shape(float x, float d) const noexcept
{
    const float a = std::fabs(bias);
    switch (mode)
    {
    case kSoftClip:
    {
        const int n = std::clamp(int(d * 32000.0f), -32000, 32000);
        const float v = n >= 0 ? table(n) : -table(-n);
        const float s = d + (v - d) * amount;
        const float k = 1.0f - std::clamp(10.0f * amount, 0.0f, 1.0f);
        const float t = s + (x - s) * k;
        float c;
        if (bias > 0.0f)
            c = x >= 0.0f ? x * a + s : std::clamp(s + 0.25f * a, -1.0f, 0.0f);
        else
            c = x <= 0.0f ? x * a + s : std::clamp(s - 0.25f * a, 0.0f, 1.0f);
        return (t + (c - t) * a) * outputGain;
    }
    case kHardClip:
    {
        const float h = 1.0f - 0.875f * amount;
        const float g = (1.0f + 19.0f * amount) * h;
        const float e = a * h;
        float lower, upper;
        if (bias > 0.0f)
            d >= 0.0f ? (lower = -h, upper = h + 3.0f * e) : (lower = e - h, upper = h);
        else
            d > 0.0f ? (lower = -h, upper = h - e) : (lower = -h - 3.0f * e, upper = h);
        return std::clamp(d * g, lower, std::max(lower, upper)) * outputGain;
    }
    case kClippedDrive:
    default:
        return std::clamp(drive * d, clipLow, clipHigh) * makeup;
    }
}

void libFXDistortion::process(float** inputs, float** outputs, int n) noexcept
{
    if (passIfBypassed(inputs, outputs, n)) return;
    const float driveShare = std::clamp(10.0f * amount, 0.0f, 1.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const float x = inputs[ch][i];
            highPass[ch] += (x - highPass[ch]) * highPassCoefficient;
            const float d = x - highPass[ch];
            const float y = shape(x, d);
            lowPass[ch] += (y - lowPass[ch]) * lowPassCoefficient;
            const float s = lowPass[ch];
            outputs[ch][i] = mode == kClippedDrive ? x + (s * outputGain - x) * driveShare * mix : x + (s - x) * mix;
        }
    trackSilence(outputs, n);
}
} // namespace libFX
