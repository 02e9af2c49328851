#include "dsp/effects/CutSubsonic.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    float* left = channels[0];
    float* right = channels[1];
    int i = 0;
#if defined(__SSE2__)
    // Both channels side by side in two lanes, two samples a step. Each stage's recursion
    // l += (a - l) * g taken over two samples is l2 = d^2 * l + (d * g * a0 + g * a1) with d = 1 - g, so its
    // chain runs one multiply and one add per two samples instead of three operations per sample; the first
    // output a0 - l1 is (a0 - l) * d. The same filter, rounded differently.
    const float d = 1.0f - g;
    const __m128 vg = _mm_set1_ps(g), vd = _mm_set1_ps(d), vd2 = _mm_set1_ps(d * d), vdg = _mm_set1_ps(d * g);
    __m128 st[4];
    for (int k = 0; k < 4; ++k)
        st[k] = _mm_setr_ps(state[k], state[4 + k], 0.0f, 0.0f);
    for (; i + 2 <= n; i += 2)
    {
        // [left i, right i, left i+1, right i+1]
        const __m128 both = _mm_unpacklo_ps(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(left + i))),
                                            _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(right + i))));
        __m128 a0 = both, a1 = _mm_movehl_ps(both, both);
        for (int k = 0; k < 4; ++k)
        {
            const __m128 l = st[k];
            const __m128 q = _mm_add_ps(_mm_mul_ps(vdg, a0), _mm_mul_ps(vg, a1));
            st[k] = _mm_add_ps(_mm_mul_ps(vd2, l), q);
            a0 = _mm_mul_ps(_mm_sub_ps(a0, l), vd);
            a1 = _mm_sub_ps(a1, st[k]);
        }
        // [left i, left i+1, right i, right i+1]
        const __m128 out = _mm_shuffle_ps(_mm_movelh_ps(a0, a1), _mm_movelh_ps(a0, a1), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storel_pi(reinterpret_cast<__m64*>(left + i), out);
        _mm_storeh_pi(reinterpret_cast<__m64*>(right + i), out);
    }
    alignas(16) float lanes[4];
    for (int k = 0; k < 4; ++k)
    {
        _mm_store_ps(lanes, st[k]);
        state[k] = lanes[0];
        state[4 + k] = lanes[1];
    }
#endif
    // Both channels in one loop: their chains of four recursions overlap instead of running one after the other.
    float l[4], r[4];
    std::memcpy(l, state, sizeof(l));
    std::memcpy(r, state + 4, sizeof(r));
    for (; i < n; ++i)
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
