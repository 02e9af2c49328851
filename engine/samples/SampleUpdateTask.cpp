#include "engine/samples/SampleUpdateTask.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Tarq;

namespace
{
// Exchanges what the generators read from a slot; buffers change owner, nothing is allocated or freed.
void swapSampleData(ORVEL_OSCILLATOR& a, ORVEL_OSCILLATOR& b) noexcept
{
    std::swap(a.variationCount, b.variationCount);
    a.variationTable.swap(b.variationTable);
    a.zoneCounts.swap(b.zoneCounts);
    a.zones.swap(b.zones);
    a.keyMap.swap(b.keyMap);
    a.audio.swap(b.audio);
    std::swap(a.sampleName, b.sampleName);
    b.loadStatus.store(a.loadStatus.exchange(b.loadStatus.load()));
}

// The slot's first kind of zone-playing generator with its second instance, where the kind has one.
std::pair<SampleGeneratorBase*, SampleGeneratorBase*> zoneGenerators(const ORVEL_OSCILLATOR& slot) noexcept
{
    if (slot.sampleMain != nullptr) return {slot.sampleMain.get(), slot.sampleOctave.get()};
    if (slot.timestretch != nullptr) return {slot.timestretch.get(), nullptr};
    if (slot.cloud != nullptr) return {slot.cloud.get(), nullptr};
    if (slot.grain != nullptr) return {slot.grain.get(), nullptr};
    if (slot.retroMain != nullptr) return {slot.retroMain.get(), slot.retroSecond.get()};
    return {nullptr, nullptr};
}

void setFastPath(const ORVEL_OSCILLATOR& slot, bool on) noexcept
{
    const auto [first, second] = zoneGenerators(slot);
    for (auto* g : {first, second})
        if (g != nullptr) g->fixedZones = on;
}

// Below 0 or past the slots nothing is followed: step ends the task at once.
bool inSlots(int n) noexcept
{
    return n >= 0 && n < kNumOscillators;
}

bool followsEdits(const ORVEL_OSCILLATOR& slot) noexcept
{
    return zoneGenerators(slot).first != nullptr || slot.wavetableMain != nullptr;
}
} // namespace

SampleUpdateTask::SampleUpdateTask(OS& e, int n)
    : engine(e), oscillator(n), snapshot(e.sampleEditor != nullptr ? e.sampleEditor->makeWorkingCopy() : nullptr)
{
    // The slot as the edit found it: a load or a reload of the slot after this makes the update stale. The count
    // is atomic, so it is read whoever writes the slot meanwhile.
    if (inSlots(n)) releasesBefore = e.oscillators[n].releaseCount.load();
}

SampleUpdateTask::Copy SampleUpdateTask::copyLiveSlot()
{
    // A preset load writes the slots while it holds the loads' lock, a slot's own load on the message thread while
    // it holds the engine lock. The watchdog, which runs this step when the message thread does not come, is not
    // that thread: it takes both, without waiting (the audio thread is away too when it runs). Either held
    // elsewhere, the step is held back until it is let go.
    const auto loads = engine.tryLockStateLoads();
    if (!loads.ownsLock()) return Copy::held;
    auto& region = engine.getEngineLock();
    const bool onWatchdog = juce::Thread::getCurrentThread() == &engine.watchdog;
    if (onWatchdog && !region.tryEnter()) return Copy::held;
    const juce::ScopeGuard leave{[&] { if (onWatchdog) region.exit(); }};
    const auto& slot = engine.oscillators[oscillator];
    // Only into the slot the edit was made for: the same load of the sample the editor's model holds.
    if (snapshot == nullptr || slot.releaseCount.load() != releasesBefore || !followsEdits(slot)
        || !textFromField(slot.sampleName).equalsIgnoreCase(snapshot->getSampleName()))
        return Copy::stale;
    std::memcpy(rebuiltFrom, slot.sampleName, sizeof(rebuiltFrom));
    newSlot = slot;
    return Copy::made;
}

std::uint32_t SampleUpdateTask::step(int)
{
    if (!inSlots(oscillator)) return kFinished;
    auto& slot = engine.oscillators[oscillator];
    switch (stage)
    {
    case Stage::rebuild:
    {
        const auto copy = copyLiveSlot();
        if (copy == Copy::held) return kHeld;
        if (copy == Copy::stale)
        {
            snapshot.reset();
            return kFinished;
        }
        result = engine.userSamples != nullptr ? engine.userSamples->rebuildSlot(engine, snapshot.get(), newSlot) : 0;
        // Not needed past the rebuild: freed on this thread, before the audio thread takes its step.
        snapshot.reset();
        stage = Stage::swap;
        return kAudioThread;
    }
    case Stage::swap:
    {
        // The engine lock is what a load holds while it replaces the slots and their generators: a swap never
        // meets one halfway. Only tried, on the audio thread as on the watchdog; held, the next block tries again.
        auto& region = engine.getEngineLock();
        if (!region.tryEnter()) return kHeld;
        const juce::ScopeGuard leave{[&region] { region.exit(); }};
        stage = Stage::release;
        // A load in between (of another sample, or of this one anew, as after an import) made the rebuild
        // stale: it is only freed.
        if (std::strncmp(slot.sampleName, rebuiltFrom, sizeof(rebuiltFrom)) != 0 ||
            slot.releaseCount.load() != releasesBefore)
            return kMessageThread;
        for (const auto& s : engine.oscillators)
            setFastPath(s, true);
        // Swapped, not copied: the audio thread neither allocates nor frees, and the old zones and audio
        // stay alive in the task until the message thread lets them go.
        swapSampleData(slot, newSlot);
        swapSampleData(oldSlot, newSlot);
        const auto [first, second] = zoneGenerators(slot);
        const int count = slot.zoneCounts.empty() ? 0 : std::clamp(slot.zoneCounts[0], 0, int(slot.zones.size()));
        for (auto* g : {first, second})
            if (g != nullptr)
            {
                g->fixedZones = false;
                // The voices' zones moved with the old buffer: every voice is bound to the new zones.
                g->updateZones(true, slot.zones.empty() ? nullptr : slot.zones.data(), count);
            }
        return kMessageThread;
    }
    case Stage::release:
        // Slots that share the old audio keep their reference; the last holder frees it.
        OS::freeSampleZones(oldSlot);
        OS::freeSampleZones(newSlot);
        return kFinished;
    }
    return kFinished;
}

namespace OSHelpers
{
void queueCoopTask(OS& engine, std::unique_ptr<CoopTask> task, bool replaceLast)
{
    engine.watchdog.messageCounter = 0;
    engine.coopQueue.addTask(task, replaceLast);
    engine.coopQueue.waitAndRunStep(CoopTask::kMessageThread);
}

namespace Samples
{
void updateSampleSlot(OS& engine, int oscillator)
{
    if (!inSlots(oscillator)) return;
    {
        // The generators are read under the lock a load writes them under; while a load holds it the task is
        // queued all the same, and its rebuild looks at the slot the load left.
        const auto loads = engine.tryLockStateLoads();
        if (loads.ownsLock() && !followsEdits(engine.oscillators[oscillator])) return;
    }
    queueCoopTask(engine, std::make_unique<SampleUpdateTask>(engine, oscillator), true);
}
} // namespace Samples
} // namespace OSHelpers
