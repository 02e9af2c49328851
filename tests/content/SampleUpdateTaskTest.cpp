// Following edits of a user sample: the slot's data is swapped in on the audio thread, freed elsewhere.
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/SampleSlotAudio.h"
#include "engine/samples/SampleUpdateTask.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <cstring>
#include <optional>
#include <thread>

using namespace Tarq;

namespace
{
// Fills a slot with one zone per key range over audio of its own.
void giveZones(ORVEL_OSCILLATOR& slot, std::initializer_list<std::pair<int, int>> ranges, i16 value)
{
    auto audio = std::make_shared<SampleSlotAudio>();
    slot.setVariationCount(1);
    int z = 0;
    for (const auto& [low, high] : ranges)
    {
        auto& block = audio->blocks.emplace_back(104, value);
        auto& zone = slot.zones[size_t(z)];
        zone.index = z;
        zone.length = 100;
        zone.rootKey = i8((low + high) / 2);
        zone.lowKey = u8(low);
        zone.highKey = u8(high);
        zone.data[0] = block.data() + 2;
        ++z;
    }
    slot.zoneCounts[0] = z;
    slot.audio = std::move(audio);
    slot.rebuildKeyMap(slot);
}

// Stands in for the user-sample model: rebuilds the copy with three zones, the first at the model's first root.
struct Rebuilder : OS::UserSampleSource
{
    bool loadUserSample(OS&, ORVEL_OSCILLATOR&, const juce::File&, const OS::StopTest&) override { return false; }
    bool loadUserWavetable(OS&, ORVEL_OSCILLATOR&, const juce::File&, const OS::StopTest&) override { return false; }
    int rebuildSlot(OS&, SampleEditorEngine* model, ORVEL_OSCILLATOR& destination) override
    {
        ++calls;
        giveZones(destination, {{0, 40}, {41, 80}, {81, 127}}, 9);
        if (model != nullptr) destination.zones[0].rootKey = model->getZone(0, 0).rootKey;
        return 1;
    }
    std::atomic<int> calls{0}; // the watchdog may rebuild
};

struct Updating
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    Rebuilder rebuilder;

    explicit Updating(bool byHand = true)
    {
        // The steps are run by hand here unless asked; the watchdog would step in after half a second.
        if (byHand) e.watchdog.stop();
        e.userSamples = &rebuilder;
        // The sample editor holds the sample the slot plays.
        e.getSampleEditor().setFileQuietly(juce::File::getCurrentWorkingDirectory().getChildFile("User Samples/Pad/Pad.sample"));
        e.preset.osc[4].type = kOscSample;
        std::strcpy(e.preset.oscNames[4].name, "User Samples/Pad");
        e.createOscillatorGenerators(4);
        std::strcpy(e.oscillators[4].sampleName, "User Samples/Pad");
        giveZones(e.oscillators[4], {{0, 63}, {64, 127}}, 5);
    }
    ~Updating() { e.userSamples = nullptr; }
};
} // namespace

TEST(SampleUpdateThreaded, SwapOnTheAudioThreadAllocatesAndFreesNothingThenTheOldAudioGoes)
{
    Updating u;
    auto& slot = u.e.oscillators[4];
    ASSERT_NE(slot.sampleMain, nullptr);
    std::weak_ptr<const void> oldAudio = slot.audio;
    const auto* oldZones = slot.zones.data();

    OSHelpers::Samples::updateSampleSlot(u.e, 4);
    EXPECT_EQ(u.rebuilder.calls.load(), 1) << "the rebuild ran on the calling thread";
    EXPECT_EQ(slot.zoneCounts[0], 2) << "the audio thread still plays the old slot";

    long allocations = -1;
    std::thread audio(
        [&]
        {
            AllocationCounter counter;
            u.e.coopQueue.runStep(CoopTask::kAudioThread);
            allocations = counter.count;
        });
    audio.join();
    EXPECT_EQ(allocations, 0);
    ASSERT_EQ(slot.zoneCounts[0], 3);
    EXPECT_EQ(slot.zoneForKey(0, 100), &slot.zones[2]) << "the key map came along with its zones";
    EXPECT_EQ(slot.zoneForKey(0, 100)->data[0][0], 9);
    EXPECT_FALSE(slot.sampleMain->fixedZones) << "the updated slot's generators leave their direct paths";
    EXPECT_FALSE(oldAudio.expired()) << "nothing is freed on the audio thread";

    u.e.coopQueue.waitAndRunStep(CoopTask::kMessageThread);
    EXPECT_TRUE(oldAudio.expired()) << "the message thread lets the old audio go";
    EXPECT_EQ(u.e.coopQueue.getState(), 0u);
    EXPECT_NE(slot.zones.data(), oldZones);
}

TEST(SampleUpdate, SharedAudioStaysAndADroppedTaskStillFreesItsOld)
{
    Updating u;
    auto& slot = u.e.oscillators[4];
    auto& other = u.e.oscillators[9];
    other = slot; // another slot plays the same sample
    std::weak_ptr<const void> oldAudio = slot.audio;
    {
        SampleUpdateTask task(u.e, 4);
        EXPECT_EQ(task.step(0), CoopTask::kAudioThread);
        EXPECT_EQ(task.step(1), CoopTask::kMessageThread);
        EXPECT_EQ(task.step(2), CoopTask::kFinished);
        EXPECT_FALSE(oldAudio.expired()) << "slot 9 still plays it";
        EXPECT_EQ(other.zoneForKey(0, 10)->data[0][0], 5);
    }
    other = ORVEL_OSCILLATOR();
    EXPECT_TRUE(oldAudio.expired());

    oldAudio = slot.audio;
    std::weak_ptr<const void> built;
    {
        auto task = std::make_unique<SampleUpdateTask>(u.e, 4);
        task->step(0);
        built = task->newSlot.audio;
        task->step(1);
        EXPECT_FALSE(oldAudio.expired());
    } // dropped before its last step
    EXPECT_TRUE(oldAudio.expired()) << "a dropped task frees the audio it swapped out";
    EXPECT_FALSE(built.expired()) << "the slot plays the rebuilt audio";

    // A preset load between the rebuild and the swap gave the slot another sample.
    {
        SampleUpdateTask task(u.e, 4);
        task.step(0);
        std::strcpy(slot.sampleName, "Other/Sample");
        const auto* zones = slot.zones.data();
        task.step(1);
        EXPECT_EQ(slot.zones.data(), zones) << "a stale rebuild is not swapped in";
    }

    // Nothing to follow: no zone-playing or wavetable generator, or no oscillator at all.
    const int calls = u.rebuilder.calls;
    OSHelpers::Samples::updateSampleSlot(u.e, -1);
    OSHelpers::Samples::updateSampleSlot(u.e, 30);
    EXPECT_EQ(u.rebuilder.calls.load(), calls);
    EXPECT_EQ(u.e.coopQueue.size(), 0u);
}

// A load writes the slots while it holds the loads' lock: a rebuild that meets one copies nothing, counts as no step
// and runs once the lock is let go.
TEST(SampleUpdateThreaded, ARebuildMeetingALoadIsHeldUntilTheLoadLetsGo)
{
    Updating u;
    std::atomic<bool> held{false}, release{false};
    std::thread load(
        [&]
        {
            const auto loads = u.e.lockStateLoads();
            held = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!held)
        std::this_thread::yield();
    SampleUpdateTask task(u.e, 4);
    EXPECT_EQ(task.step(0), CoopTask::kHeld);
    EXPECT_EQ(u.rebuilder.calls.load(), 0) << "the slot is not read while the load holds it";
    release = true;
    load.join();
    EXPECT_EQ(task.step(0), CoopTask::kAudioThread);
    EXPECT_EQ(u.rebuilder.calls.load(), 1);
    EXPECT_EQ(task.step(1), CoopTask::kMessageThread);
    EXPECT_EQ(u.e.oscillators[4].zoneCounts[0], 3) << "swapped in";
    EXPECT_EQ(task.step(2), CoopTask::kFinished);
}

// An update whose swap waits for the audio thread, then another thread holding the engine lock (a load decoding,
// no audio meanwhile): the next updates return at once, the newest replacing the one not begun, and each lands in
// turn once the lock is let go.
TEST(SampleUpdateThreaded, UpdatesWhileAnotherThreadHoldsTheEngineLockReturnAtOnceAndLandAfterIt)
{
    Updating u;
    auto& queue = u.e.coopQueue;
    auto& model = u.e.getSampleEditor();
    std::atomic<bool> held{false}, returned{false}, letGo{false};
    std::thread holder(
        [&]
        {
            {
                const ScopedCriticalRegion locked(u.e.getEngineLock());
                held = true;
                // Until the updates have returned, or 20 s for one that waits for the lock.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!returned && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                letGo = true;
            }
            // The audio thread comes back.
            for (int i = 0; i < 1000 && !queue.runStep(CoopTask::kAudioThread); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    while (!held)
        std::this_thread::yield();
    model.getZone(0, 0).rootKey = 50;
    OSHelpers::Samples::updateSampleSlot(u.e, 4);
    EXPECT_EQ(queue.getState(), CoopTask::kAudioThread) << "the first update's swap waits for the audio thread";
    model.getZone(0, 0).rootKey = 51;
    OSHelpers::Samples::updateSampleSlot(u.e, 4);
    const bool secondBeforeRelease = !letGo;
    model.getZone(0, 0).rootKey = 52;
    OSHelpers::Samples::updateSampleSlot(u.e, 4);
    const bool thirdBeforeRelease = !letGo;
    returned = true;
    holder.join();
    EXPECT_TRUE(secondBeforeRelease) << "the second update waited for the engine lock";
    EXPECT_TRUE(thirdBeforeRelease) << "the third update waited for the engine lock";

    // The audio thread's blocks and the editor's ticks run the rest.
    for (int i = 0; i < 20 && queue.size() > 0; ++i)
    {
        queue.runStep(CoopTask::kAudioThread);
        queue.removeFinishedTasks();
        queue.runStep(CoopTask::kMessageThread);
    }
    queue.removeFinishedTasks();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(u.rebuilder.calls.load(), 2) << "the first update and the newest; the one it replaced never ran";
    ASSERT_EQ(u.e.oscillators[4].zoneCounts[0], 3);
    EXPECT_EQ(u.e.oscillators[4].zones[0].rootKey, 52) << "the newest update landed last";
}

namespace
{
// CPU seconds the thread has used so far.
double cpuSeconds(pthread_t thread)
{
    clockid_t clock{};
    timespec now{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &now) != 0) return -1.0;
    return double(now.tv_sec) + 1.0e-9 * double(now.tv_nsec);
}
} // namespace

// An update queued while a load holds the loads' lock: neither the watchdog nor the caller tries the rebuild again
// and again for the 3 s that follow (a core at full load, once), whether the load holds that lock for them or lets
// go of it and keeps the engine lock (the watchdog's try takes both), and the update is made once it lets go.
TEST(SampleUpdateThreaded, AnUpdateMeetingAHeldLoadWaitsWithoutSpinningAndRunsAfterIt)
{
    struct Hold
    {
        const char* what;
        bool engineLockOnly; // the loads' lock let go at once, the engine lock kept
    };
    for (const auto& hold : {Hold{"the loads' lock held", false}, Hold{"the engine lock held alone", true}})
    {
        SCOPED_TRACE(hold.what);
        Updating u(false);
        const auto watchdog = pthread_t(u.e.watchdog.getThreadId());
        const auto caller = pthread_self();
        std::atomic<bool> held{false}, queued{false};
        std::atomic<int> callsWhileHeld{-1};
        std::thread load(
            [&]
            {
                auto loads = u.e.lockStateLoads();
                std::optional<ScopedCriticalRegion> engine;
                if (hold.engineLockOnly) engine.emplace(u.e.getEngineLock());
                held = true;
                if (hold.engineLockOnly)
                {
                    while (!queued)
                        std::this_thread::yield();
                    loads.unlock();
                }
                std::this_thread::sleep_for(std::chrono::seconds(3));
                callsWhileHeld = u.rebuilder.calls.load();
            });
        while (!held)
            std::this_thread::yield();
        const double before = cpuSeconds(watchdog) + cpuSeconds(caller);
        OSHelpers::Samples::updateSampleSlot(u.e, 4);
        queued = true;
        load.join();
        const double spent = cpuSeconds(watchdog) + cpuSeconds(caller) - before;
        EXPECT_EQ(callsWhileHeld.load(), 0) << "nothing is rebuilt while the load holds the slots";
        EXPECT_GE(spent, 0.0);
        EXPECT_LT(spent, 0.3) << "CPU seconds the update cost while the load held the lock for 3 s";
        // The watchdog (no audio and no editor here) rebuilds, swaps and releases.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (u.e.coopQueue.size() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(u.e.coopQueue.size(), 0u) << "the update never ran after the load";
        EXPECT_EQ(u.rebuilder.calls.load(), 1);
        EXPECT_EQ(u.e.oscillators[4].zoneCounts[0], 3);
    }
}
