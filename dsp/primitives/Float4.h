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
    return (Float4)((Int4)v & Int4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}

inline Float4 min4(Float4 a, Float4 b) noexcept { return b < a ? b : a; }
inline Float4 max4(Float4 a, Float4 b) noexcept { return a < b ? b : a; }
inline Float4 clamp4(Float4 v, Float4 lo, Float4 hi) noexcept { return min4(max4(v, lo), hi); }
} // namespace Tarq
