#pragma once

#include <algorithm>

namespace Tarq
{
// The modules' clamp: the minimum with hi first, then the maximum with lo.
inline float limit(float x, float lo, float hi) noexcept
{
    return std::max(std::min(x, hi), lo);
}
} // namespace Tarq
