/*
 * Mixes blocks of samples into a destination under a gain that either holds or glides toward a
 * target. Each public function picks one of three ways of storing a sample at compile time, and
 * the templates share the rest of the logic. A block first tests whether its gain is already close
 * to the target and only then chooses a constant or a ramped loop. The gain reached is handed
 * back, and the caller passes it in again for the next block.
 */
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

enum class Into
{
    add,
    write,
    addWritten
};

// Writing puts the sum where adding into zeros would: 0 + x, not x, so that a -0 comes out as +0 as before; adding
// what was written keeps that step.
template <Into kInto>
inline float into(float destination, float x) noexcept
{
    // The destination value has no part in the result here, so what it held before doesn't matter.
    if constexpr (kInto == Into::write) return 0.0f + x;
    if constexpr (kInto == Into::addWritten) return destination + (0.0f + x);
    return destination + x;
}

template <Into kInto>
float mixOne(float* destination, const float* source, int n, float startGain, float coefficient,
             float targetGain) noexcept
{
    // Tested once per block, so a ramp that gets this close midway still runs to the block's end
    // and snaps to the target in the next one.
    if (std::fabs(targetGain - startGain) < kGainEpsilon)
    {
        if (std::fabs(1.0f - targetGain) < kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = into<kInto>(destination[i], source[i]);
        else if (targetGain >= kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = into<kInto>(destination[i], source[i] * targetGain);
        else if (kInto == Into::write)
            for (int i = 0; i < n; ++i)
                destination[i] = 0.0f;
        else if (kInto == Into::addWritten)
            for (int i = 0; i < n; ++i)
                destination[i] += 0.0f;
        // Returning the target instead of startGain removes the small remaining difference.
        return targetGain;
    }
    float g = startGain;
    for (int i = 0; i < n; ++i)
    {
        // The gain is applied before it moves, so the first sample gets startGain. From 0 toward 1
        // with coefficient 0.5, three samples use 0, 0.5 and 0.75, and 0.875 is returned.
        destination[i] = into<kInto>(destination[i], source[i] * g);
        g += (targetGain - g) * coefficient;
    }
    return g;
}

template <Into kInto>
void mixPair(float* const* destination, const float* const* source, int n, float* gains, const float* coefficients,
             const float* targets) noexcept
{
    const bool heldLeft = std::fabs(targets[0] - gains[0]) < kGainEpsilon;
    const bool heldRight = std::fabs(targets[1] - gains[1]) < kGainEpsilon;
    // Both held at a scaling gain (a voice that has settled): one pass for the two products.
    auto scales = [](float g) noexcept { return std::fabs(1.0f - g) >= kGainEpsilon && g >= kGainEpsilon; };
    // Gains near 1 or below the threshold are left to mixOne, which has shortcuts for them that
    // skip the multiplication.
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
        // Has to do the same additions as into, in the same order, so that a sample comes out the
        // same in the vector loop and in the tail.
        auto sum = [](const float* d, __m128 x) noexcept
        {
            if constexpr (kInto == Into::write) return _mm_add_ps(_mm_setzero_ps(), x);
            if constexpr (kInto == Into::addWritten) return _mm_add_ps(_mm_loadu_ps(d), _mm_add_ps(_mm_setzero_ps(), x));
            return _mm_add_ps(_mm_loadu_ps(d), x);
        };
        // Takes whole groups of four and leaves the rest to the scalar loop: with n = 10 it
        // handles 0 to 7, then 8 and 9 follow singly. Unaligned loads and stores let the buffers
        // start at any float.
        for (; i + 4 <= n; i += 4)
        {
            _mm_storeu_ps(left + i, sum(left + i, _mm_mul_ps(_mm_loadu_ps(fromLeft + i), gain0)));
            _mm_storeu_ps(right + i, sum(right + i, _mm_mul_ps(_mm_loadu_ps(fromRight + i), gain1)));
        }
#endif
        for (; i < n; ++i)
        {
            left[i] = into<kInto>(left[i], fromLeft[i] * g0);
            right[i] = into<kInto>(right[i], fromRight[i] * g1);
        }
        gains[0] = g0;
        gains[1] = g1;
        return;
    }
    // Reached when just one side is held, or when both are and at least one has a shortcut; each
    // channel then picks its own loop.
    if (heldLeft || heldRight)
    {
        for (int c = 0; c < 2; ++c)
            gains[c] = mixOne<kInto>(destination[c], source[c], n, gains[c], coefficients[c], targets[c]);
        return;
    }
    float* left = destination[0];
    float* right = destination[1];
    const float* fromLeft = source[0];
    const float* fromRight = source[1];
    // The gains run in locals and are stored once at the end, as a write through a float pointer
    // could otherwise force them to be reloaded for every sample.
    float g0 = gains[0], g1 = gains[1];
    const float t0 = targets[0], t1 = targets[1], c0 = coefficients[0], c1 = coefficients[1];
    for (int i = 0; i < n; ++i)
    {
        left[i] = into<kInto>(left[i], fromLeft[i] * g0);
        g0 += (t0 - g0) * c0;
        right[i] = into<kInto>(right[i], fromRight[i] * g1);
        g1 += (t1 - g1) * c1;
    }
    gains[0] = g0;
    gains[1] = g1;
}
} // namespace

float mixWithGainRamp(float* destination, const float* source, int n, float startGain, float coefficient,
                      float targetGain) noexcept
{
    return mixOne<Into::add>(destination, source, n, startGain, coefficient, targetGain);
}

void mixPairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                          const float* coefficients, const float* targets) noexcept
{
    mixPair<Into::add>(destination, source, n, gains, coefficients, targets);
}

void writePairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                            const float* coefficients, const float* targets) noexcept
{
    mixPair<Into::write>(destination, source, n, gains, coefficients, targets);
}

void addWrittenPairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                                 const float* coefficients, const float* targets) noexcept
{
    mixPair<Into::addWritten>(destination, source, n, gains, coefficients, targets);
}
} // namespace Tarq
