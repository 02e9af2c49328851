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
    float l0 = state[0], l1 = state[1], l2 = state[2], l3 = state[3];
    float r0 = state[4], r1 = state[5], r2 = state[6], r3 = state[7];
    for (int i = 0; i < n; ++i)
    {
        float a = left[i], b = right[i];
        l0 += (a - l0) * g;
        r0 += (b - r0) * g;
        a -= l0;
        b -= r0;
        l1 += (a - l1) * g;
        r1 += (b - r1) * g;
        a -= l1;
        b -= r1;
        l2 += (a - l2) * g;
        r2 += (b - r2) * g;
        a -= l2;
        b -= r2;
        l3 += (a - l3) * g;
        r3 += (b - r3) * g;
        left[i] = a - l3;
        right[i] = b - r3;
    }
    const float states[8] = {l0, l1, l2, l3, r0, r1, r2, r3};
    std::memcpy(state, states, sizeof(state));
}
} // namespace Tarq::fx
