#include "dsp/effects/Tube.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
// Coefficients of the fixed stages, computed for 44.1 kHz whatever the rate.
const float kInput = std::exp(-2.0f * float(M_PI) * 30.0f / 44100.0f);
const float kStage = std::exp(-2.0f * float(M_PI) * 8000.0f / 44100.0f);
const float kOutput = std::exp(-2.0f * float(M_PI) * 15.0f / 44100.0f);

float parabola(float p) noexcept
{
    const float q = 1.2732395f * p * (1.0f - std::fabs(0.31830987f * p));
    return q + q * q - 0.1f;
}
} // namespace

float Tube::cutFrequency(float v) noexcept
{
    return std::pow(10.0f, 1.2121875f + 3.0116718f * v);
}

float Tube::coefficientFor(float hz, float rate) noexcept
{
    return std::exp(-2.0f * float(M_PI) * hz / rate);
}

bool Tube::Common::apply(int index, float v, float rate) noexcept
{
    switch (index)
    {
    case kDry:
        dry.target = v * v;
        return true;
    case kWet:
        wet.target = v * v;
        return true;
    case kLowCut:
        lowCutCoefficient = coefficientFor(cutFrequency(v), rate);
        return true;
    case kHighCut:
        highCutCoefficient = coefficientFor(cutFrequency(v), rate);
        return true;
    default:
        return false;
    }
}

Tube::Tube()
{
    std::fill(std::begin(params), std::end(params), -1.0f);
    setParameter(kLowCut, 0.3f);
    setParameter(kHighCut, 0.7f);
    setParameter(kDrive, 0.5f);
}

void Tube::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    parametersChanged = true;
    if (!common.apply(index, v, sampleRate) && index == kDrive) drive.target = v;
}

float Tube::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Tube::process(float** channels, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float gD = common.dry.next(), gW = common.wet.next(), d = drive.next();
        const float k = 0.5f * d + 0.4f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = channels[ch][i];
            const float h = x - input.lowPass(ch, x, kInput);
            const float y1 = x + k * (0.0204f * h / (0.02f * std::fabs(0.02f * h) + 0.02f) - x);
            const float w = parabola(stage1.lowPass(ch, y1, kStage));
            const float y2 = y1 + k * (w - y1);
            const float y3 = y2 + k * (9.174903f * w / (2.5700004f * std::fabs(2.5700004f * w) + 2.5700004f) - y2);
            const float y4 = y3 + k * (parabola(stage2.lowPass(ch, y3, kStage)) - y3);
            const float y5 = y4 - output.lowPass(ch, y4, kOutput);
            const float y6 = y5 - lowCut.lowPass(ch, y5, common.lowCutCoefficient);
            const float y7 = highCut.lowPass(ch, y6, common.highCutCoefficient);
            channels[ch][i] = y7 * gW + x * gD;
        }
    }
}
} // namespace Tarq::fx
