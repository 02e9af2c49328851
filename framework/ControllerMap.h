#pragma once

#include "framework/TolvenTypes.h"

#include <array>
#include <atomic>

namespace Tarq
{
// Controller (0-127, 128 pressure, 129 bend) to parameter index, or -1. The audio thread looks controllers
// up while the message thread (or the audio thread itself, after learning) rebuilds the table: a rebuild
// fills a table of its own and publishes it with one atomic store, so a lookup never waits and never sees
// a half-filled table. Rebuilds never wait either: one that finds another under way leaves the work to it.
class ControllerMap
{
public:
    using Table = std::array<i32, kControllerMapSize>;

    ControllerMap() noexcept
    {
        for (auto& t : tables)
            for (auto& entry : t)
                entry.store(-1, std::memory_order_relaxed);
    }
    ControllerMap(const ControllerMap&) = delete;
    ControllerMap& operator=(const ControllerMap&) = delete;

    i32 operator[](int controller) const noexcept
    {
        if (controller < 0 || controller >= kControllerMapSize) return -1;
        return tables[size_t(published.load(std::memory_order_acquire))][size_t(controller)].load(
            std::memory_order_relaxed);
    }

    // `fill` writes a table that starts as all -1; it must read the current state each time it runs,
    // since a rebuild asked for meanwhile runs it again on the thread that holds the building turn.
    template <typename Fill>
    void rebuild(Fill&& fill) noexcept
    {
        pending.store(true, std::memory_order_release);
        while (pending.load(std::memory_order_acquire))
        {
            if (building.test_and_set(std::memory_order_acquire)) return;
            while (pending.exchange(false, std::memory_order_acq_rel))
            {
                Table next;
                next.fill(-1);
                fill(next);
                const int spare = 1 - published.load(std::memory_order_relaxed);
                // A lookup that read `published` just before the previous swap may still read this
                // table; entries are atomics so it sees an old or a new mapping, both whole.
                for (size_t i = 0; i < next.size(); ++i)
                    tables[size_t(spare)][i].store(next[i], std::memory_order_relaxed);
                published.store(spare, std::memory_order_release);
            }
            building.clear(std::memory_order_release);
        }
    }

private:
    std::array<std::atomic<i32>, kControllerMapSize> tables[2];
    std::atomic<int> published{0};
    std::atomic<bool> pending{false};
    std::atomic_flag building = ATOMIC_FLAG_INIT;
};
} // namespace Tarq
