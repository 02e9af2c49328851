/*
 * Sums modulation amounts per key and publishes copies for readers on other threads. A key is id
 * times slotsPerId plus a slot. In each pass accumulate adds amounts under one stamp, then
 * purgeAndSnapshot drops entries with the stale stamp and copies the rest into atomics for
 * publishedValue. Entries lie densely in an array, found through a linear-probing index; the
 * per-id and per-region summaries must change with each insertion and erasure. Only the snapshot
 * is atomic, so accumulate, purgeAndSnapshot and clear must not run concurrently.
 */
#include "tables/ModDestinationMap.h"

#include "tables/ParameterLayout.h"

#include <algorithm>
#include <bit>

using namespace Tarq;

namespace
{
u64 pack(i32 key, f32 amount) noexcept
{
    // Key and amount share one word, so a reader cannot pair one entry's key with another's
    // amount.
    return (u64(u32(key)) << 32) | std::bit_cast<u32>(amount);
}
} // namespace

// Both sizes are at least 1, which keeps the division by slotsPerId valid. The array sizes use
// idCount, so it must be declared before those members.
ModDestinationMap::ModDestinationMap(int ids, int slots)
    : idCount(std::max(1, ids)), slotsPerId(std::max(1, slots)), entries(new Entry[kCapacity]),
      index(new i16[kIndexSize]), presence(new u64[size_t((idCount + 63) / 64)]()),
      allVoices(new f32[size_t(idCount)]()), perId(new u16[size_t(idCount)]()),
      snapshot(new std::atomic<u64>[kSnapshotSize])
{
    std::fill(index.get(), index.get() + kIndexSize, kEmpty);
}

ModDestinationMap::~ModDestinationMap() = default;

int ModDestinationMap::regionOf(int id) noexcept
{
    namespace L = ParameterLayout;
    // Depends on the bases ascending. Regions 0 and 1 precede the layers, so layer 3 is region 5;
    // FX groups start at 18 and the tail takes the last region.
    if (id < L::kOscillatorBase) return 0;
    if (id < L::kLayerBase) return 1;
    if (id < L::kFxGroupBase) return 2 + (id - L::kLayerBase) / L::kLayerStride;
    if (id < L::kTailBase) return 18 + (id - L::kFxGroupBase) / L::kFxGroupStride;
    return kNumRegions - 1;
}

int ModDestinationMap::find(int key) const noexcept
{
    // The wrap by mask needs kIndexSize to be a power of two, and the loop ends only at a match or
    // an empty slot, so the index must be larger than kCapacity.
    for (int h = hashOf(key);; h = (h + 1) & (kIndexSize - 1))
    {
        const i16 d = index[size_t(h)];
        if (d == kEmpty) return -1;
        if (entries[size_t(d)].key == key) return d;
    }
}

bool ModDestinationMap::accumulate(int key, u8 stamp, float amount) noexcept
{
    const int id = key / slotsPerId;
    // The key's sign is tested itself because division truncates towards zero: with 4 slots per
    // id, key -1 would give id 0.
    if (key < 0 || id >= idCount) return false;
    int h = hashOf(key);
    for (;; h = (h + 1) & (kIndexSize - 1))
    {
        const i16 d = index[size_t(h)];
        if (d == kEmpty) break;
        Entry& e = entries[size_t(d)];
        if (e.key == key)
        {
            // The first amount under a new stamp replaces the old sum and later ones add: 0.3 then
            // 0.2 gives 0.5, and the next stamp starts over.
            e.amount = e.stamp == stamp ? e.amount + amount : amount;
            e.stamp = stamp;
            if (isAllVoicesKey(key, id)) allVoices[size_t(id)] = e.amount;
            return true;
        }
    }
    // When full, only new keys are refused; known keys were already handled in the loop.
    if (count >= kCapacity) return false;
    entries[size_t(count)] = Entry{key, amount, stamp};
    if (isAllVoicesKey(key, id)) allVoices[size_t(id)] = amount;
    // h is still the empty slot that ended the probe, so the new key lands on its own probe path.
    index[size_t(h)] = i16(count);
    ++count;
    ++perId[size_t(id)];
    ++regionCounts[regionOf(id)];
    // Id 70 is bit 6 of word 1.
    presence[size_t(id >> 6)] |= u64(1) << (id & 63);
    return true;
}

void ModDestinationMap::eraseAt(int d) noexcept
{
    const int key = entries[size_t(d)].key;
    const int id = key / slotsPerId;
    if (isAllVoicesKey(key, id)) allVoices[size_t(id)] = 0.0f;
    --regionCounts[regionOf(id)];
    // An id may have several keys, so its bit goes only with the last of them.
    if (--perId[size_t(id)] == 0) presence[size_t(id >> 6)] &= ~(u64(1) << (id & 63));

    // Remove the index slot with backward-shift deletion, so probes never meet a hole.
    int hole = hashOf(key);
    // Compares entry numbers, not keys; it ends because each live entry has one index slot.
    while (index[size_t(hole)] != d)
        hole = (hole + 1) & (kIndexSize - 1);
    for (int j = (hole + 1) & (kIndexSize - 1);; j = (j + 1) & (kIndexSize - 1))
    {
        const i16 e = index[size_t(j)];
        if (e == kEmpty) break;
        const int home = hashOf(entries[size_t(e)].key);
        // Move e into the hole when its home does not lie cyclically in (hole, j].
        const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        // With hole 5 and j 7, an entry with home 6 stays, since its probe never crosses the hole.
        // One with home 5 moves, or its probe would stop at the hole.
        if (!between)
        {
            index[size_t(hole)] = e;
            hole = j;
        }
    }
    index[size_t(hole)] = kEmpty;

    // Keep the entries dense: the last one takes the freed place.
    const int last = count - 1;
    if (d != last)
    {
        entries[size_t(d)] = entries[size_t(last)];
        int s = hashOf(entries[size_t(d)].key);
        // Its index slot still holds the old number, so search for last and then point it at d.
        while (index[size_t(s)] != last)
            s = (s + 1) & (kIndexSize - 1);
        index[size_t(s)] = i16(d);
    }
    count = last;
}

void ModDestinationMap::purgeAndSnapshot(u8 staleStamp, bool publish) noexcept
{
    int copied = 0;
    for (int i = 0; i < count;)
    {
        // Tests for equality, so entries with any other stamp survive.
        if (entries[size_t(i)].stamp == staleStamp)
        {
            eraseAt(i); // the last entry moved into i: look at it again
            continue;
        }
        // Entries beyond kSnapshotSize stay live but are not published.
        if (publish && copied < kSnapshotSize)
            snapshot[size_t(copied++)].store(pack(entries[size_t(i)].key, entries[size_t(i)].amount),
                                             std::memory_order_relaxed);
        ++i;
    }
    // Without publishing, copied is 0: the first such call empties the snapshot and later ones
    // skip the write. The release half makes the words stored above visible to a reader that loads
    // the count with acquire.
    if (publish || snapshotCount.load(std::memory_order_relaxed) != 0)
        snapshotCount.exchange(copied, std::memory_order_acq_rel);
}

float ModDestinationMap::publishedValue(int key) const noexcept
{
    const int n = getSnapshotCount();
    for (int i = 0; i < n; ++i)
    {
        const u64 word = snapshot[size_t(i)].load(std::memory_order_relaxed);
        if (i32(u32(word >> 32)) == key) return std::bit_cast<f32>(u32(word));
    }
    // An absent key reads the same as an amount of 0.
    return 0.0f;
}

void ModDestinationMap::clear() noexcept
{
    // Entries and snapshot words are not wiped; the zeroed counts and the empty index put them out
    // of reach.
    std::fill(index.get(), index.get() + kIndexSize, kEmpty);
    std::fill(presence.get(), presence.get() + (idCount + 63) / 64, u64(0));
    std::fill(allVoices.get(), allVoices.get() + idCount, 0.0f);
    std::fill(perId.get(), perId.get() + idCount, u16(0));
    std::fill(std::begin(regionCounts), std::end(regionCounts), 0);
    count = 0;
    snapshotCount.store(0, std::memory_order_release);
}
