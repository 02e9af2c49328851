#include "dsp/effects/CutSubsonic.h"

#include <cstdint>
#include <cstring>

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
    // Settled states and a silent block give a silent block: an idle instance skips the eight recursions.
    bool settled = true;
    for (float s : state)
        settled = settled && s == 0.0f;
    if (settled)
    {
        // Bits below the sign: zero only for +0 and -0 (a NaN runs the filters as before).
        std::uint32_t any = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                std::uint32_t bits;
                std::memcpy(&bits, channels[ch] + i, sizeof(bits));
                any |= bits & 0x7fffffffu;
            }
        if (any == 0) return;
    }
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
