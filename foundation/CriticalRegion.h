#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
    // enter(), but while blocks are being rendered in the pause after one (see change): what editing threads use.
    void enterBetweenBlocks() noexcept;
    bool tryEnter() noexcept;
    std::int32_t exit() noexcept;
    // How often a waiting thread came in from outside (entries of a holder again are not counted): the measure
    // of how much editing holds up the audio thread.
    std::uint64_t waitingEntries() const noexcept { return entries.load(std::memory_order_relaxed); }
    bool heldByThisThread() const noexcept;
    // Some thread is inside the region right now: a guess for a thread deciding whether to wait for it, which
    // may be out of date by the time it acts.
    bool isHeld() const noexcept { return holder.load(std::memory_order_relaxed) != std::thread::id{}; }
    // This thread holds the region with one entry: its exit lets go.
    bool heldOnceByThisThread() const noexcept { return heldByThisThread() && depth == 1; }

    // Makes `inside` within the region, then runs `after` (which may be empty) once it is left. While this thread
    // has a batch open on the region, both wait for the batch to close. While blocks are being rendered the entry
    // is made in the pause after one (waiting for it at most about two blocks): the audio thread tries the region
    // once per block and a block that finds it held is lost.
    void change(std::function<void()> inside, std::function<void()> after = {});

    // The audio thread, at the end of each callback whether it rendered or not.
    void blockEnded() noexcept;
    std::uint64_t endedBlocks() const noexcept { return blocksEnded.load(std::memory_order_acquire); }

    // Collects the changes its thread makes with `change` and makes them all in one entry when it closes: an edit
    // that switches several structures holds up the audio thread once, for the switches alone. What the thread
    // does meanwhile still sees the structures as they were. A batch opened inside another on the same region
    // hands its changes to the outer one.
    class Batch
    {
    public:
        explicit Batch(CriticalRegion& r);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Whether changes wait for this batch or for one it is inside: what this thread reads of the structures
        // meanwhile is then not what the audio thread will see.
        bool holdsChanges() const noexcept;

    private:
        friend class CriticalRegion;
        CriticalRegion& region;
        Batch* outer;
        std::vector<std::function<void()>> inside, after;
    };

  private:
    void awaitPauseBetweenBlocks() const noexcept;

    std::recursive_mutex mutex;
    int depth = 0; // the holder's own count of entries; only the holder touches it
    std::atomic<std::thread::id> holder{};
    std::atomic<std::thread::id> blockThread{}; // the thread that last ended a block
    std::atomic<std::uint64_t> entries{0};
    // Written by the audio thread alone: how many callbacks ended, when the last did, and the time between the
    // last two (steady clock, nanoseconds).
    std::atomic<std::uint64_t> blocksEnded{0};
    std::atomic<std::int64_t> lastBlockEnd{0};
    std::atomic<std::int64_t> blockPeriod{0};
};

// Waiting scope guard for non-real-time threads; it enters in the pause after a block.
class ScopedCriticalRegion
{
public:
    explicit ScopedCriticalRegion(CriticalRegion& r) noexcept : region(r) { region.enterBetweenBlocks(); }
    ~ScopedCriticalRegion() { region.exit(); }
    ScopedCriticalRegion(const ScopedCriticalRegion&) = delete;
    ScopedCriticalRegion& operator=(const ScopedCriticalRegion&) = delete;

private:
    CriticalRegion& region;
};
} // namespace Tarq
