#pragma once

#include <algorithm>
#include <atomic>

namespace Tarq
{
// A slot's output peaks as the render publishes them for the meters: the largest magnitude of the last 30 to
// 60 ms, so a meter refreshing at any usual rate sees every peak without writing anything back, and a count of
// the blocks published, so a meter lets its level fall while no block comes.
struct StereoPeak
{
    std::atomic<float> left{0.0f}, right{0.0f};
    std::atomic<unsigned> published{0};

    // The render's side: only it writes here.
    void publish(float newLeft, float newRight) noexcept
    {
        left.store(newLeft, std::memory_order_relaxed);
        right.store(newRight, std::memory_order_relaxed);
        published.store(published.load(std::memory_order_relaxed) + 1u, std::memory_order_relaxed);
    }
    void clear() noexcept { publish(0.0f, 0.0f); }
};

// A meter's own copy of a slot's peaks: raised to what the render published since the meter last looked, let
// fall by the meter.
struct StereoPeakFollower
{
    float left = 0.0f, right = 0.0f;
    unsigned seen = 0;

    void follow(const StereoPeak& peak) noexcept
    {
        const unsigned count = peak.published.load(std::memory_order_relaxed);
        if (count == seen) return;
        seen = count;
        left = std::max(left, peak.left.load(std::memory_order_relaxed));
        right = std::max(right, peak.right.load(std::memory_order_relaxed));
    }
    void fall(float fraction) noexcept
    {
        left -= fraction * left;
        right -= fraction * right;
    }
    float larger() const noexcept { return std::max(left, right); }
};
} // namespace Tarq
