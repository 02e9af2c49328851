#pragma once

#include "framework/TolvenTypes.h"

#include <bit>
#include <cstddef>
#include <vector>

namespace Tarq
{
// Fixed map from a precomputed name key to an id: filled once at load, then only read, from any thread
// and without a lock. Open addressing keeps one flat array, so a lookup allocates nothing and the
// tables stay small. Inserting a key that is already present keeps the first id.
template <typename Key>
class KeyIndexTable
{
public:
    static constexpr i32 kMissing = -1;

    KeyIndexTable() = default;
    explicit KeyIndexTable(std::size_t expectedEntries) { reserve(expectedEntries); }

    // Load at most 3/4, so probe runs stay short.
    void reserve(std::size_t expectedEntries)
    {
        const std::size_t wanted = std::bit_ceil((expectedEntries * 4) / 3 + 1);
        if (wanted > slots.size())
            rehash(wanted);
    }

    bool insert(Key key, i32 id)
    {
        if ((count + 1) * 4 > slots.size() * 3)
            rehash(slots.empty() ? 16 : slots.size() * 2);
        Slot& s = probe(key);
        if (s.id != kMissing)
            return false;
        s = Slot{key, id};
        ++count;
        return true;
    }

    i32 find(Key key) const noexcept
    {
        if (slots.empty())
            return kMissing;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = spread(key) & mask;; i = (i + 1) & mask)
        {
            const Slot& s = slots[i];
            if (s.id == kMissing || s.key == key)
                return s.id;
        }
    }

    std::size_t size() const noexcept { return count; }
    std::size_t bytesUsed() const noexcept { return slots.capacity() * sizeof(Slot); }

private:
    struct Slot
    {
        Key key{};
        i32 id = kMissing;
    };

    // Keys are hashes already; fold the high bits in so the low bits that pick the slot are well mixed.
    static std::size_t spread(Key key) noexcept
    {
        u64 k = u64(key);
        k ^= k >> 29;
        k *= 0xbf58476d1ce4e5b9ull;
        k ^= k >> 32;
        return std::size_t(k);
    }

    Slot& probe(Key key) noexcept
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = spread(key) & mask;; i = (i + 1) & mask)
            if (slots[i].id == kMissing || slots[i].key == key)
                return slots[i];
    }

    void rehash(std::size_t newSize)
    {
        std::vector<Slot> old(newSize);
        old.swap(slots);
        count = 0;
        for (const Slot& s : old)
            if (s.id != kMissing)
            {
                probe(s.key) = s;
                ++count;
            }
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
};
} // namespace Tarq
