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
    // Both channels in one loop: their chains of four recursions overlap instead of running one after the other.
    float* left = channels[0];
    float* right = channels[1];
    float l[4], r[4];
    std::memcpy(l, state, sizeof(l));
    std::memcpy(r, state + 4, sizeof(r));
    for (int i = 0; i < n; ++i)
    {
        float a = left[i], b = right[i];
        for (int k = 0; k < 4; ++k)
        {
            l[k] += (a - l[k]) * g;
            r[k] += (b - r[k]) * g;
            a -= l[k];
            b -= r[k];
        }
        left[i] = a;
        right[i] = b;
    }
    std::memcpy(state, l, sizeof(l));
    std::memcpy(state + 4, r, sizeof(r));
}
} // namespace Tarq::fx
