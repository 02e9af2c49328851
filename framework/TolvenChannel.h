#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>

namespace Tarq
{
struct NoteKey
{
    i8 note = 0;
    i8 id = 0;

    friend bool operator==(NoteKey a, NoteKey b) noexcept { return a.note == b.note && a.id == b.id; }
    friend bool operator<(NoteKey a, NoteKey b) noexcept
    {
        return a.note != b.note ? a.note < b.note : a.id < b.id;
    }
};

// Fixed-capacity map from note keys to a value: the audio thread fills it, so it never allocates.
// Order of iteration is unspecified, as with a hash map.
template <typename Value, int Capacity = 256>
class NoteKeyMap
{
public:
    struct Item
    {
        NoteKey key;
        Value value;
    };

    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    void clear() noexcept { count = 0; }

    const Value* find(NoteKey k) const noexcept
    {
        const int i = indexOf(k);
        return i < 0 ? nullptr : &items[i].value;
    }
    bool contains(NoteKey k) const noexcept { return indexOf(k) >= 0; }

    // False when full; an existing key takes the new value.
    bool set(NoteKey k, Value v) noexcept
    {
        const int i = indexOf(k);
        if (i >= 0)
        {
            items[i].value = v;
            return true;
        }
        if (count >= Capacity)
            return false;
        items[count++] = Item{k, v};
        return true;
    }

    bool erase(NoteKey k) noexcept
    {
        const int i = indexOf(k);
        if (i < 0)
            return false;
        items[i] = items[--count];
        return true;
    }

    const Item* begin() const noexcept { return items; }
    const Item* end() const noexcept { return items + count; }

private:
    int indexOf(NoteKey k) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (items[i].key == k)
                return i;
        return -1;
    }

    Item items[static_cast<std::size_t>(Capacity)];
    int count = 0;
};

// Controller values, held notes and pedal state of one internal MIDI channel.
class TolvenChannel
{
public:
    static constexpr int kMaxHeld = 128;

    TolvenChannel();

    void reset() noexcept;
    void resetControllers() noexcept;
    i32 noteDown(i8 note, i8 id, u8 velocity) noexcept;
    i32 noteUp(i8 note, i8 id) noexcept;
    void clearVoiceMaps() noexcept;

    f32 controllers[128] = {};
    f32 channelPressure = 0.0f;
    f32 pitchBend = 0.0f;
    i8 lowestKey = 0, highestKey = 127, lowestVelocity = 0, highestVelocity = 127;
    NoteKey first{-1, 0}, last{-1, 0}, lowest{127, 0}, highest{0, 0};
    NoteKey presetKeys[5];
    NoteKeyMap<u8> heldNotes;
    NoteKeyMap<u8> sustainedNotes; // a set: the value is unused
    NoteKeyMap<u8> engineMapA;
    NoteKeyMap<u8> engineMapB;
    NoteKey heldList[kMaxHeld];
    i32 heldCount = 0;
    u8 sustainDown = 0;

private:
    void refreshEnds() noexcept;
    void rescanExtremes() noexcept;
};
} // namespace Tarq
