/*
 * Passes log lines from producers to a consumer through a ring of cells, without locks. A push
 * claims a position by advancing enqueuePosition, fills the cell that position maps to, then
 * publishes it through the cell's sequence; a pop claims through dequeuePosition, copies the line
 * out and hands the cell back for the next lap. A line that finds the ring full is counted in
 * dropped until takeDropped reads and resets the count.
 */
#include "foundation/RealtimeLogQueue.h"

#include <cstring>

namespace Tarq
{
// A bounded queue after Dmitry Vyukov's design: each cell's sequence number says whose turn it is.
RealtimeLogQueue::RealtimeLogQueue() noexcept
{
    // A cell whose sequence equals a position is free for the push at that position, so the first
    // lap starts with cell i waiting for position i.
    for (std::size_t i = 0; i < kCapacity; ++i)
        cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool RealtimeLogQueue::push(std::int64_t time, std::int32_t level, const char* text, std::size_t length) noexcept
{
    if (text == nullptr)
        length = 0;
    // One byte stays reserved for the terminator. If the cut falls inside a character, it moves
    // back to that character's first byte: with a three-byte character at bytes 254 to 256,
    // text[255] is a continuation byte, so the length becomes 254 and the whole character is left
    // out.
    if (length > kTextSize - 1)
    {
        length = kTextSize - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }

    std::size_t position = enqueuePosition.load(std::memory_order_relaxed);
    Cell* cell = nullptr;
    for (;;)
    {
        cell = &cells[position & (kCapacity - 1)];
        const std::size_t sequence = cell->sequence.load(std::memory_order_acquire);
        const auto difference = std::intptr_t(sequence) - std::intptr_t(position);
        if (difference == 0)
        {
            // A failed exchange loads the current value into position, so the loop retries with a
            // fresh cell.
            if (enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        }
        else if (difference < 0)
        {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
        {
            position = enqueuePosition.load(std::memory_order_relaxed);
        }
    }

    cell->item.time = time;
    cell->item.level = level;
    cell->item.length = std::uint32_t(length);
    if (length > 0)
        std::memcpy(cell->item.text, text, length);
    cell->item.text[length] = 0;
    // The release store comes after the item is written and pairs with the acquire load in pop, so
    // a consumer that sees position + 1 also sees the complete line.
    cell->sequence.store(position + 1, std::memory_order_release);
    return true;
}

bool RealtimeLogQueue::pop(Item& item) noexcept
{
    std::size_t position = dequeuePosition.load(std::memory_order_relaxed);
    Cell* cell = nullptr;
    for (;;)
    {
        cell = &cells[position & (kCapacity - 1)];
        const std::size_t sequence = cell->sequence.load(std::memory_order_acquire);
        const auto difference = std::intptr_t(sequence) - std::intptr_t(position + 1);
        if (difference == 0)
        {
            if (dequeuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = dequeuePosition.load(std::memory_order_relaxed);
        }
    }

    item.time = cell->item.time;
    item.level = cell->item.level;
    item.length = cell->item.length;
    // The extra byte takes the terminator along, so the copied text ends in zero even when the
    // line is empty.
    std::memcpy(item.text, cell->item.text, std::size_t(item.length) + 1);
    // Frees the cell for the push one lap later: popped at position 3, it gets 259, and position
    // 259 maps to the same cell.
    cell->sequence.store(position + kCapacity, std::memory_order_release);
    return true;
}

bool RealtimeLogQueue::isEmpty() const noexcept
{
    // A snapshot that may be outdated on return. A slot claimed by a push but not yet published
    // still counts as empty, as it does for pop.
    const std::size_t position = dequeuePosition.load(std::memory_order_acquire);
    const std::size_t sequence = cells[position & (kCapacity - 1)].sequence.load(std::memory_order_acquire);
    return sequence != position + 1;
}

std::uint32_t RealtimeLogQueue::takeDropped() noexcept
{
    return dropped.exchange(0, std::memory_order_relaxed);
}
} // namespace Tarq
