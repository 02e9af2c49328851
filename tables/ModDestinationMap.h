#pragma once

#include "framework/TolvenTypes.h"

#include <atomic>
#include <memory>

// Modulation amounts of one control tick, keyed by parameter id x slots per id + voice slot (slot 128: all
// voices). A presence bit per parameter answers unmodulated look-ups with one bit test. Every table is sized at
// construction: the audio thread inserts, sums and purges without allocating.
class ModDestinationMap
{
  public:
    static constexpr int kSnapshotSize = 1024;
    // Entries the map holds at most: 128 voices x 14 layer links and every global and group link fit with room.
    static constexpr int kCapacity = 8192;

    ModDestinationMap(int idCount, int slotsPerId);
    ~ModDestinationMap();
    ModDestinationMap(const ModDestinationMap&) = delete;
    ModDestinationMap& operator=(const ModDestinationMap&) = delete;

    float getValue(int key) const noexcept
    {
        const int id = key / slotsPerId;
        if (!isModulated(id)) return 0.0f;
        const int i = find(key);
        return i < 0 ? 0.0f : entries[size_t(i)].amount;
    }
    // One bit test for a parameter nothing modulates.
    bool isModulated(int id) const noexcept
    {
        return id >= 0 && id < idCount && (presence[size_t(id >> 6)] & (Tarq::u64(1) << (id & 63))) != 0;
    }
    // The presence bits of the 64 ids from firstId on (bit k for firstId + k; ids past the end read as absent):
    // a reader of many ids of one block tests them all with one load and skips the look-ups nothing modulates.
    Tarq::u64 presenceBits(int firstId) const noexcept
    {
        if (firstId < 0 || firstId >= idCount) return 0;
        const int word = firstId >> 6, shift = firstId & 63;
        const int words = (idCount + 63) >> 6;
        Tarq::u64 bits = presence[size_t(word)] >> shift;
        if (shift != 0 && word + 1 < words) bits |= presence[size_t(word + 1)] << (64 - shift);
        return bits;
    }
    // Entries anywhere in a region of the id space (see regionOf): lets a reader skip a whole block of look-ups.
    bool anyInRegion(int region) const noexcept { return regionCounts[region] != 0; }
    // Regions of the engine's id space: 0 preset level, 1 preset-level oscillators, 2 + L layer L with its
    // oscillators, 18 + g FX group g, 35 the engine-wide tail.
    static constexpr int kNumRegions = 36;
    static int regionOf(int id) noexcept;
    static constexpr int layerRegion(int layer) noexcept { return 2 + layer; }

    // m(id): the amount for all voices. The presence bits are dense and mostly cached; a modulated id's amount
    // is read from its own slot, without a search.
    float getAll(int id) const noexcept { return isModulated(id) ? allVoices[size_t(id)] : 0.0f; }
    // m(id, voice) alone.
    float getVoice(int id, int voice) const noexcept
    {
        if (!isModulated(id)) return 0.0f;
        const int i = find(id * slotsPerId + voice);
        return i < 0 ? 0.0f : entries[size_t(i)].amount;
    }
    // m(id) + m(id, voice).
    float getSum(int id, int voice) const noexcept
    {
        if (!isModulated(id)) return 0.0f;
        const int own = find(id * slotsPerId + voice);
        return allVoices[size_t(id)] + (own < 0 ? 0.0f : entries[size_t(own)].amount);
    }

    // Sums within one stamp; the first write with a new stamp replaces. False when the table is full (the
    // amount is then dropped: never an allocation on the audio thread).
    bool accumulate(int key, Tarq::u8 stamp, float amount) noexcept;
    // The link lists' spelling of accumulate.
    void addValue(int key, Tarq::u8 stamp, float amount) noexcept { accumulate(key, stamp, amount); }

    // Erases every entry last written with staleStamp and copies the others into the snapshot. Without
    // publish, while nothing reads the snapshot, it is emptied instead (once).
    void purgeAndSnapshot(Tarq::u8 staleStamp, bool publish = true) noexcept;
    void clear() noexcept;

    int size() const noexcept { return count; }
    int getIdCount() const noexcept { return idCount; }
    int getSlotsPerId() const noexcept { return slotsPerId; }
    int getSnapshotCount() const noexcept { return snapshotCount.load(std::memory_order_acquire); }
    // The amount the last purge published for a key (the first such entry), or 0. Any thread may ask while
    // the audio thread publishes: entries are single atomic words, so a reader sees this tick's or the last.
    float publishedValue(int key) const noexcept;

  private:
    struct Entry
    {
        Tarq::i32 key = 0;
        Tarq::f32 amount = 0.0f;
        Tarq::u8 stamp = 0;
    };
    static constexpr int kIndexSize = kCapacity * 2; // load at most one half
    static constexpr Tarq::i16 kEmpty = -1;

    static int hashOf(int key) noexcept { return int((Tarq::u32(key) * 2654435761u) >> 18) & (kIndexSize - 1); }
    int find(int key) const noexcept;
    void eraseAt(int denseIndex) noexcept;
    // The key of id's all-voices slot (the last of its slots).
    bool isAllVoicesKey(int key, int id) const noexcept { return key - id * slotsPerId == slotsPerId - 1; }

    int idCount;
    int slotsPerId;
    // Entries are dense (iteration order) and the open-addressing index points into them.
    std::unique_ptr<Entry[]> entries;
    std::unique_ptr<Tarq::i16[]> index;
    std::unique_ptr<Tarq::u64[]> presence;
    // The amount of each id's all-voices entry as the entry holds it, 0 while there is none: the most read
    // look-up waits on one load, where a search waits on the index and then on the entry.
    std::unique_ptr<Tarq::f32[]> allVoices;
    // Entries per parameter, so a purge clears a parameter's bit only with its last entry.
    std::unique_ptr<Tarq::u16[]> perId;
    // Key in the high half, the amount's bits in the low half.
    std::unique_ptr<std::atomic<Tarq::u64>[]> snapshot;
    int regionCounts[kNumRegions] = {};
    std::atomic<int> snapshotCount{0};
    int count = 0;
};
