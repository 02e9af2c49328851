/*
 * Hands per-tick voice values from one writing thread to readers without a lock. publish makes a
 * sequence counter odd, stores the fields and makes it even again; read keeps its copy only if the
 * counter was even and unchanged around it. PublishedOscillatorSlot shares four such records among
 * the layers using a slot, and its readers find theirs by voice and tick. Its bookkeeping arrays
 * are not atomic, so all publishing must stay on one thread.
 */
#include "engine/PublishedOscillatorVoice.h"

#include <algorithm>

namespace Tarq
{
void PublishedOscillatorVoice::publish(const Values& values, u32 tick) noexcept
{
    // An odd sequence marks a write under way.
    const u32 s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    // Keeps the odd number ahead of the field stores: a reader that picks up any new field is then
    // bound to see the changed sequence in its final check.
    std::atomic_thread_fence(std::memory_order_release);
    publishedVoice.store(values.voice, std::memory_order_relaxed);
    stamp.store(tick, std::memory_order_relaxed);
    // The order is a contract with read, which unpacks the same nine positions by number.
    const float scalars[kScalars] = {values.note,           values.drive,         values.pulseWidth,
                                     values.syncModulation, values.polygonPhase,  values.wavetablePosition,
                                     values.wavetableSync,  values.wavetableBend, values.wavetableFormant};
    for (int i = 0; i < kScalars; ++i)
        data[size_t(i)].store(scalars[i], std::memory_order_relaxed);
    // The FM elements follow the nine scalars, so element 0 lies in data[9].
    for (size_t i = 0; i < values.fmElements.size(); ++i)
        data[kScalars + i].store(values.fmElements[i], std::memory_order_relaxed);
    zoneRecord.store(values.zoneRecord, std::memory_order_relaxed);
    const int positions = std::clamp(values.playPositionCount, 0, kMaxPlayPositions);
    playPositionCount.store(positions, std::memory_order_relaxed);
    for (int i = 0; i < positions; ++i)
        playPositions[size_t(i)].store(values.playPositions[size_t(i)], std::memory_order_relaxed);
    // Only the sounding grains are written: a full cloud is a few hundred stores, once a tick.
    const int count = std::clamp(values.grainCount, 0, kMaxGrains);
    grainCount.store(count, std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        // Grains are stored flat in threes: grain 2 takes entries 6, 7 and 8.
        const Grain& g = values.grains[size_t(i)];
        grains[size_t(3 * i)].store(g.position, std::memory_order_relaxed);
        grains[size_t(3 * i + 1)].store(g.level, std::memory_order_relaxed);
        grains[size_t(3 * i + 2)].store(g.pan, std::memory_order_relaxed);
    }
    // A sequence of 4 goes to 5 during the write and to 6 here; the release order makes the fields
    // visible to a reader that sees the 6.
    sequence.store(s + 2, std::memory_order_release);
}

bool PublishedOscillatorVoice::read(int voice, u32 tick, Values& out) const noexcept
{
    // A write takes a few dozen stores: a reader that meets one tries again at once, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const u32 before = sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0) continue;
        Values v;
        v.voice = publishedVoice.load(std::memory_order_relaxed);
        // The age test below is unsigned: for tick 10, stamps 9 and 10 pass, while 11 wraps to a
        // huge difference and is refused.
        const u32 when = stamp.load(std::memory_order_relaxed);
        float scalars[kScalars];
        for (int i = 0; i < kScalars; ++i)
            scalars[i] = data[size_t(i)].load(std::memory_order_relaxed);
        for (size_t i = 0; i < v.fmElements.size(); ++i)
            v.fmElements[i] = data[kScalars + i].load(std::memory_order_relaxed);
        v.zoneRecord = zoneRecord.load(std::memory_order_relaxed);
        v.playPositionCount = std::clamp(playPositionCount.load(std::memory_order_relaxed), 0, kMaxPlayPositions);
        for (int i = 0; i < v.playPositionCount; ++i)
            v.playPositions[size_t(i)] = playPositions[size_t(i)].load(std::memory_order_relaxed);
        v.grainCount = std::clamp(grainCount.load(std::memory_order_relaxed), 0, kMaxGrains);
        for (int i = 0; i < v.grainCount; ++i)
            v.grains[size_t(i)] = {grains[size_t(3 * i)].load(std::memory_order_relaxed),
                                   grains[size_t(3 * i + 1)].load(std::memory_order_relaxed),
                                   grains[size_t(3 * i + 2)].load(std::memory_order_relaxed)};
        // Keeps the field loads above from moving past the second look at the sequence.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != before) continue;
        // The voice slot may have started another note since, on a slot it does not play.
        if (v.voice != voice || tick - when > 1u) return false;
        v.note = scalars[0];
        v.drive = scalars[1];
        v.pulseWidth = scalars[2];
        v.syncModulation = scalars[3];
        v.polygonPhase = scalars[4];
        v.wavetablePosition = scalars[5];
        v.wavetableSync = scalars[6];
        v.wavetableBend = scalars[7];
        v.wavetableFormant = scalars[8];
        // `out` is written only here, so a failed read leaves the caller's values as they were.
        out = v;
        return true;
    }
    return false;
}

void PublishedOscillatorSlot::publish(int layer, const PublishedOscillatorVoice::Values& values, u32 tick) noexcept
{
    // The layer's own record is looked for first; claiming a free one straight away could leave a
    // layer holding two.
    int chosen = -1;
    for (int i = 0; i < kRecords && chosen < 0; ++i)
        if (holders[size_t(i)] == layer + 1) chosen = i;
    // A record last written two ticks ago or earlier is one no reader takes any more.
    for (int i = 0; i < kRecords && chosen < 0; ++i)
        if (holders[size_t(i)] == 0 || tick - written[size_t(i)] > 1u) chosen = i;
    if (chosen < 0) return;
    // Stored as layer + 1 because 0 means unclaimed, so layer 0 is kept as 1.
    holders[size_t(chosen)] = layer + 1;
    written[size_t(chosen)] = tick;
    records[size_t(chosen)].publish(values, tick);
}

bool PublishedOscillatorSlot::read(int voice, u32 tick, PublishedOscillatorVoice::Values& out) const noexcept
{
    // A record that is stale, belongs to another voice or is being rewritten just passes the
    // search on to the next.
    for (const auto& record : records)
        if (record.read(voice, tick, out)) return true;
    return false;
}
} // namespace Tarq
