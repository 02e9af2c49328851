#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tarq
{
// Bounded lock-free queue of log lines for real-time threads: many producers, one consumer at a time.
// Pushing copies the text into a fixed slot and never allocates, blocks or waits; a full queue refuses
// the line and counts it.
class RealtimeLogQueue
{
public:
    static constexpr std::size_t kCapacity = 256;
    static constexpr std::size_t kTextSize = 256;

    struct Item
    {
        std::int64_t time = 0;
        std::int32_t level = 0;
        std::uint32_t length = 0;
        char text[kTextSize] = {};
    };

    RealtimeLogQueue() noexcept;
    RealtimeLogQueue(const RealtimeLogQueue&) = delete;
    RealtimeLogQueue& operator=(const RealtimeLogQueue&) = delete;

    // Texts longer than kTextSize - 1 bytes are cut at a UTF-8 character boundary.
    bool push(std::int64_t time, std::int32_t level, const char* text, std::size_t length) noexcept;
    bool pop(Item& item) noexcept;
    bool isEmpty() const noexcept;
    // Lines refused since the last call.
    std::uint32_t takeDropped() noexcept;

private:
    static_assert((kCapacity & (kCapacity - 1)) == 0);

    struct Cell
    {
        std::atomic<std::size_t> sequence{0};
        Item item;
    };

    Cell cells[kCapacity];
    alignas(64) std::atomic<std::size_t> enqueuePosition{0};
    alignas(64) std::atomic<std::size_t> dequeuePosition{0};
    std::atomic<std::uint32_t> dropped{0};
};
} // namespace Tarq
