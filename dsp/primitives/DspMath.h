#pragma once

#include <algorithm>

namespace Tarq
{
// The layer convention for parameter plus modulation: the minimum with 1 first, then the maximum with 0.
inline float clampUnit(float v) noexcept { return std::max(std::min(v, 1.0f), 0.0f); }

constexpr float kSemitoneRatio = 1.0594631f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
} // namespace Tarq
