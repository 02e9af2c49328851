/*
 * Builds, compares and rearranges four floats at once with compiler vector extensions. Selections
 * are made per lane, without branches. The clamp is composed from the maximum and the minimum, so
 * it inherits their handling of NaN.
 */
#pragma once

#include <cstdint>

namespace Tarq
{
// Four single-precision lanes; the stereo filters carry left and right in lanes 0 and 1.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline Float4 splat4(float v) noexcept { return Float4{v, v, v, v}; }
inline Float4 stereo4(float left, float right) noexcept { return Float4{left, right, 0.0f, 0.0f}; }

inline Float4 abs4(Float4 v) noexcept
{
    // Clearing the sign bit also turns -0 into +0.
    return (Float4)((Int4)v & Int4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}

// Comparisons with NaN are false, so a is returned: a NaN in a survives, one in b is dropped.
inline Float4 min4(Float4 a, Float4 b) noexcept { return b < a ? b : a; }
inline Float4 max4(Float4 a, Float4 b) noexcept { return a < b ? b : a; }
// If lo exceeds hi, hi wins.
inline Float4 clamp4(Float4 v, Float4 lo, Float4 hi) noexcept { return min4(max4(v, lo), hi); }

// Rows become columns: x[j][k] moves to x[k][j].
inline void transpose4(Float4 (&x)[4]) noexcept
{
    // All four interleaves are taken before x is overwritten, which makes the transpose work in
    // place.
    const Float4 t0 = __builtin_shufflevector(x[0], x[1], 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(x[2], x[3], 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector(x[0], x[1], 2, 6, 3, 7);
    const Float4 t3 = __builtin_shufflevector(x[2], x[3], 2, 6, 3, 7);
    x[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    x[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    x[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    x[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}
} // namespace Tarq
