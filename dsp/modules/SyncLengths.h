#pragma once

#include <array>

namespace Tarq
{
// Musical lengths in bars, built once per process.
using LfoSyncTable = std::array<float, 24>;
using EnvelopeSyncTable = std::array<float, 30>;

// 4, 3, 2, 1, 1/2 ... 1/16, then the eight as triplets, then dotted.
const LfoSyncTable& lfoSyncLengths() noexcept;

// 16, 8, 4, 3, 2, 1, 1/2 ... 1/16, then the ten as triplets, then dotted.
const EnvelopeSyncTable& envelopeSyncLengths() noexcept;

// Index of a length chosen by a 0..1 rate; the rate is clamped first.
template <std::size_t N> int syncIndex(float rate) noexcept
{
    const float r = rate < 1.0f ? (rate > 0.0f ? rate : 0.0f) : 1.0f;
    return int((float(N) - 0.01f) * r);
}
} // namespace Tarq
