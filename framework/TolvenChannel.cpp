/*
 * Tracks the keys held on one channel in the order they were pressed, along with the first, last,
 * lowest and highest of them. noteDown and noteUp change heldNotes and heldList together, so both
 * hold the same keys, and then update the ends.
 */
#include "framework/TolvenChannel.h"

namespace Tarq
{
TolvenChannel::TolvenChannel()
{
    reset();
}

void TolvenChannel::resetControllers() noexcept
{
    // Controllers not listed here keep their values.
    controllers[7] = 1.0f;
    controllers[8] = 0.5f;
    controllers[10] = 0.5f;
    controllers[11] = 1.0f;
    controllers[64] = 0.0f;
    sustainDown = 0;
}

void TolvenChannel::reset() noexcept
{
    resetControllers();
    heldNotes.clear();
    sustainedNotes.clear();
    heldCount = 0;
    first = last = NoteKey{-1, 0};
    // The extremes start inverted so plain comparisons can narrow them: pressing 60 sets both to
    // 60.
    lowest = NoteKey{127, 0};
    highest = NoteKey{0, 0};
    const i8 presets[5] = {36, 48, 60, 72, 84};
    for (int i = 0; i < 5; ++i)
        presetKeys[i] = NoteKey{presets[i], 0};
}

void TolvenChannel::clearVoiceMaps() noexcept
{
    engineMapA.clear();
    engineMapB.clear();
}

void TolvenChannel::refreshEnds() noexcept
{
    if (heldCount > 0)
    {
        first = heldList[0];
        last = heldList[heldCount - 1];
    }
    else
    {
        first = last = NoteKey{-1, 0};
    }
}

void TolvenChannel::rescanExtremes() noexcept
{
    lowest = NoteKey{127, 0};
    highest = NoteKey{0, 0};
    for (int i = 0; i < heldCount; ++i)
    {
        if (heldList[i] < lowest)
            lowest = heldList[i];
        if (highest < heldList[i])
            highest = heldList[i];
    }
}

i32 TolvenChannel::noteDown(i8 note, i8 id, u8 velocity) noexcept
{
    const NoteKey key{note, id};
    // A repeated key is released first, so it moves to the end of the list instead of appearing
    // twice.
    if (heldNotes.contains(key))
        noteUp(note, id);
    // The returned count excludes the new key, so an accepted key that returns 0 is the only one
    // held.
    const i32 before = heldCount;
    if (note < lowestKey || note > highestKey || int(velocity) < lowestVelocity || int(velocity) > highestVelocity)
        return before;
    // The held list is the bound: a 129th distinct key is not recorded.
    if (heldCount >= kMaxHeld || !heldNotes.set(key, velocity))
        return before;
    sustainedNotes.erase(key);
    heldList[heldCount++] = key;
    if (key < lowest)
        lowest = key;
    if (highest < key)
        highest = key;
    refreshEnds();
    return before;
}

i32 TolvenChannel::noteUp(i8 note, i8 id) noexcept
{
    const NoteKey key{note, id};
    heldNotes.erase(key);
    int index = -1;
    for (int i = 0; i < heldCount; ++i)
        if (heldList[i] == key)
        {
            index = i;
            break;
        }
    if (index < 0)
    {
        refreshEnds();
        return heldCount;
    }
    // Shifting keeps the press order that first and last depend on.
    for (int i = index; i + 1 < heldCount; ++i)
        heldList[i] = heldList[i + 1];
    --heldCount;
    if (heldCount == 0)
    {
        lowest = NoteKey{127, 0};
        highest = NoteKey{0, 0};
    }
    else if (key == lowest || key == highest)
    {
        rescanExtremes();
    }
    refreshEnds();
    return heldCount;
}
} // namespace Tarq
