#include "framework/primitives/MixWithGainRamp.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tarq
{
namespace
{
constexpr float kGainEpsilon = 6.1035156e-5f; // 2^-14

// Writing puts the sum where adding into zeros would: 0 + x, not x, so that a -0 comes out as +0 as before.
template <bool kWrite>
inline float into(float destination, float x) noexcept
{
    return (kWrite ? 0.0f : destination) + x;
}

template <bool kWrite>
float mixOne(float* destination, const float* source, int n, float startGain, float coefficient,
             float targetGain) noexcept
{
    if (std::fabs(targetGain - startGain) < kGainEpsilon)
    {
        if (std::fabs(1.0f - targetGain) < kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = into<kWrite>(destination[i], source[i]);
        else if (targetGain >= kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = into<kWrite>(destination[i], source[i] * targetGain);
        else if (kWrite)
            for (int i = 0; i < n; ++i)
                destination[i] = 0.0f;
        return targetGain;
    }
    float g = startGain;
    for (int i = 0; i < n; ++i)
    {
        destination[i] = into<kWrite>(destination[i], source[i] * g);
        g += (targetGain - g) * coefficient;
    }
    return g;
}

template <bool kWrite>
void mixPair(float* const* destination, const float* const* source, int n, float* gains, const float* coefficients,
             const float* targets) noexcept
{
    const bool heldLeft = std::fabs(targets[0] - gains[0]) < kGainEpsilon;
    const bool heldRight = std::fabs(targets[1] - gains[1]) < kGainEpsilon;
    // Both held at a scaling gain (a voice that has settled): one pass for the two products.
    auto scales = [](float g) noexcept { return std::fabs(1.0f - g) >= kGainEpsilon && g >= kGainEpsilon; };
    if (heldLeft && heldRight && scales(targets[0]) && scales(targets[1]))
    {
        float* left = destination[0];
        float* right = destination[1];
        const float* fromLeft = source[0];
        const float* fromRight = source[1];
        const float g0 = targets[0], g1 = targets[1];
        int i = 0;
#if defined(__SSE2__)
        // Written out: the compiler's own vector loop spends more on its overlap checks and tails than on
        // the few dozen samples of a control tick.
        const __m128 gain0 = _mm_set1_ps(g0), gain1 = _mm_set1_ps(g1);
        auto base = [](const float* d) noexcept { return kWrite ? _mm_setzero_ps() : _mm_loadu_ps(d); };
        for (; i + 4 <= n; i += 4)
        {
            _mm_storeu_ps(left + i, _mm_add_ps(base(left + i), _mm_mul_ps(_mm_loadu_ps(fromLeft + i), gain0)));
            _mm_storeu_ps(right + i, _mm_add_ps(base(right + i), _mm_mul_ps(_mm_loadu_ps(fromRight + i), gain1)));
        }
#endif
        for (; i < n; ++i)
        {
            left[i] = into<kWrite>(left[i], fromLeft[i] * g0);
            right[i] = into<kWrite>(right[i], fromRight[i] * g1);
        }
        gains[0] = g0;
        gains[1] = g1;
        return;
    }
    if (heldLeft || heldRight)
    {
        for (int c = 0; c < 2; ++c)
            gains[c] = mixOne<kWrite>(destination[c], source[c], n, gains[c], coefficients[c], targets[c]);
        return;
    }
    float* left = destination[0];
    float* right = destination[1];
    const float* fromLeft = source[0];
    const float* fromRight = source[1];
    float g0 = gains[0], g1 = gains[1];
    const float t0 = targets[0], t1 = targets[1], c0 = coefficients[0], c1 = coefficients[1];
    for (int i = 0; i < n; ++i)
    {
        left[i] = into<kWrite>(left[i], fromLeft[i] * g0);
        g0 += (t0 - g0) * c0;
        right[i] = into<kWrite>(right[i], fromRight[i] * g1);
        g1 += (t1 - g1) * c1;
    }
    gains[0] = g0;
    gains[1] = g1;
}
} // namespace

float mixWithGainRamp(float* destination, const float* source, int n, float startGain, float coefficient,
                      float targetGain) noexcept
{
    return mixOne<false>(destination, source, n, startGain, coefficient, targetGain);
}

void mixPairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                          const float* coefficients, const float* targets) noexcept
{
    mixPair<false>(destination, source, n, gains, coefficients, targets);
}

void writePairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                            const float* coefficients, const float* targets) noexcept
{
    mixPair<true>(destination, source, n, gains, coefficients, targets);
}
} // namespace Tarq
