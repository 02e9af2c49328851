#include "foundation/CriticalRegion.h"

#include <algorithm>
#include <chrono>

namespace Tarq
{
namespace
{
// The innermost batch this thread has open, on whichever region.
thread_local CriticalRegion::Batch* openBatch = nullptr;

std::int64_t steadyNanos() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Longer without a block and the audio is taken as stopped (an offline render, a test, a host that paused).
constexpr std::int64_t kIdleNanos = 100'000'000;
// The longest an entry waits for the pause, however long the blocks are.
constexpr std::int64_t kLongestWaitNanos = 100'000'000;
} // namespace

void CriticalRegion::enter() noexcept
{
    mutex.lock();
    if (depth++ == 0)
    {
        entries.fetch_add(1, std::memory_order_relaxed);
        holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
}

void CriticalRegion::enterBetweenBlocks() noexcept
{
    if (!heldByThisThread()) awaitPauseBetweenBlocks();
    enter();
}

bool CriticalRegion::tryEnter() noexcept
{
    if (!mutex.try_lock()) return false;
    if (depth++ == 0) holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

std::int32_t CriticalRegion::exit() noexcept
{
    if (--depth == 0) holder.store(std::thread::id{}, std::memory_order_relaxed);
    mutex.unlock();
    return 0;
}

bool CriticalRegion::heldByThisThread() const noexcept
{
    // Only this thread stores its own id, and clears it before it lets go.
    return holder.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void CriticalRegion::blockEnded() noexcept
{
    const std::int64_t now = steadyNanos();
    blockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    const std::int64_t previous = lastBlockEnd.load(std::memory_order_relaxed);
    if (previous > 0) blockPeriod.store(now - previous, std::memory_order_relaxed);
    lastBlockEnd.store(now, std::memory_order_relaxed);
    blocksEnded.fetch_add(1, std::memory_order_release);
}

void CriticalRegion::awaitPauseBetweenBlocks() const noexcept
{
    // The audio thread itself (an event handled before its block) cannot wait for its own block.
    if (blockThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    // The count first: a block that ends while the times are read is then waited past, not missed.
    const std::uint64_t seen = blocksEnded.load(std::memory_order_acquire);
    const std::int64_t end = lastBlockEnd.load(std::memory_order_relaxed);
    const std::int64_t period = blockPeriod.load(std::memory_order_relaxed);
    const std::int64_t start = steadyNanos();
    if (end == 0 || period <= 0 || start - end > std::max(kIdleNanos, 4 * period)) return;
    // Just after a block the audio thread is away until its next callback.
    if (start - end < period / 8) return;
    const std::int64_t bound = std::min(kLongestWaitNanos, 2 * period + 2'000'000);
    while (blocksEnded.load(std::memory_order_acquire) == seen && steadyNanos() - start < bound)
        std::this_thread::sleep_for(std::chrono::microseconds(period < 2'000'000 ? 10 : 50));
}

void CriticalRegion::change(std::function<void()> inside, std::function<void()> after)
{
    for (Batch* b = openBatch; b != nullptr; b = b->outer)
        if (&b->region == this)
        {
            b->inside.push_back(std::move(inside));
            if (after) b->after.push_back(std::move(after));
            return;
        }
    {
        const ScopedCriticalRegion held(*this);
        inside();
    }
    if (after) after();
}

CriticalRegion::Batch::Batch(CriticalRegion& r) : region(r), outer(openBatch)
{
    openBatch = this;
}

bool CriticalRegion::Batch::holdsChanges() const noexcept
{
    for (const Batch* b = this; b != nullptr; b = b->outer)
        if (&b->region == &region && !b->inside.empty()) return true;
    return false;
}

CriticalRegion::Batch::~Batch()
{
    openBatch = outer;
    for (Batch* b = outer; b != nullptr; b = b->outer)
        if (&b->region == &region)
        {
            for (auto& c : inside)
                b->inside.push_back(std::move(c));
            for (auto& a : after)
                b->after.push_back(std::move(a));
            return;
        }
    if (inside.empty())
    {
        for (auto& a : after)
            a();
        return;
    }
    // A change that changes more while it is made does so at once: this batch is no longer open.
    region.change(
        [this]
        {
            for (auto& c : inside)
                c();
        },
        [this]
        {
            for (auto& a : after)
                a();
        });
}
} // namespace Tarq
