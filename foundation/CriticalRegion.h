#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tarq
{
// The lock between the audio thread (which only ever tries it) and the editing threads (which wait).
// Recursive: a holder may enter again and needs one exit per enter.
class CriticalRegion
{
public:
    CriticalRegion() = default;
    ~CriticalRegion() = default;
    CriticalRegion(const CriticalRegion&) = delete;
    CriticalRegion& operator=(const CriticalRegion&) = delete;

    void enter() noexcept;
    bool tryEnter() noexcept;
    std::int32_t exit() noexcept;
    // How often a waiting thread entered: the measure of how much editing holds up the audio thread.
    std::uint64_t waitingEntries() const noexcept { return entries.load(std::memory_order_relaxed); }

  private:
    std::recursive_mutex mutex;
    std::atomic<std::uint64_t> entries{0};
};

// Waiting scope guard for non-real-time threads.
class ScopedCriticalRegion
{
public:
    explicit ScopedCriticalRegion(CriticalRegion& r) noexcept : region(r) { region.enter(); }
    ~ScopedCriticalRegion() { region.exit(); }
    ScopedCriticalRegion(const ScopedCriticalRegion&) = delete;
    ScopedCriticalRegion& operator=(const ScopedCriticalRegion&) = delete;

private:
    CriticalRegion& region;
};
} // namespace Tarq
