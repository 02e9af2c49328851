#include "dsp/effects/CutSubsonic.h"

namespace Tarq::fx
{
void CutSubsonic::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    allocated = true;
}

void CutSubsonic::process(float** channels, int n) noexcept
{
    if (!allocated || n <= 0) return;
    const float g = corner / sampleRate;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* s = state + 4 * ch;
        float* x = channels[ch];
        for (int i = 0; i < n; ++i)
        {
            float v = x[i];
            for (int k = 0; k < 4; ++k)
            {
                s[k] += (v - s[k]) * g;
                v -= s[k];
            }
            x[i] = v;
        }
    }
}
} // namespace Tarq::fx
