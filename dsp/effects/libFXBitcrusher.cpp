#include "dsp/effects/libFXBitcrusher.h"

#include <cmath>

namespace libFX
{
void libFXBitcrusher::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    rateRatio = 44100.0f / rate;
}

void libFXBitcrusher::setParameter(int index, float v) noexcept
{
    if (index == 0)
        bits = v;
    else if (index == 1)
        rateHz = v;
    else if (index == 2)
    {
        mix = v;
        return;
    }
    else
        return;
    levels = 16002.0f + 8016000.0f * (bits - 1.0f) / (501.0f - 500.0f * bits);
    inverseLevels = 1.0f / levels;
    increment = 1.0f + (0.000336734694f * rateHz - 14.85f) / (15.0f - 0.000317460304f * rateHz);
}

void libFXBitcrusher::reset() noexcept
{
    heldL = heldR = phase = 0.0f;
}

void libFXBitcrusher::process(float** inputs, float** outputs, int n) noexcept
{
    if (passIfBypassed(inputs, outputs, n)) return;
    auto crush = [this](float x)
    { return (x > 0.0f ? std::floor(levels * x) : std::ceil(levels * x)) * inverseLevels; };
    for (int i = 0; i < n; ++i)
    {
        const float L = inputs[0][i], R = inputs[1][i];
        const float l = bits < 1.0f ? crush(L) : L;
        const float r = bits < 1.0f ? crush(R) : R;
        phase += increment * rateRatio;
        if (phase >= 1.0f)
        {
            phase -= std::trunc(phase);
            heldL = l;
            heldR = r;
        }
        outputs[0][i] = L + (heldL - L) * mix;
        outputs[1][i] = R + (heldR - R) * mix;
    }
}
} // namespace libFX
