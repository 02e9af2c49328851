// Undo and redo while a host's state load runs on another thread: a step is refused while the load rewrites the
// records, or made after it, and every round ends with one sound's records, installed as they say.
#include "engine/AsyncPresetIO.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/MainChainSounds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace Tarq;

namespace
{
using Clock = std::chrono::steady_clock;

// Two sounds apart in every structure of the main chain.
const test::MainChainSound kA{90, "hall", 5, true}, kB{30, "singularity", 12, false};

// A sound as loaded, or with the level edited once.
bool isOneSound(const test::MainChainSound& s)
{
    for (auto sound : {kA, kB})
    {
        if (s == sound) return true;
        sound.output += 1;
        if (s == sound) return true;
    }
    return false;
}

// What the editor does when the preset thread has applied an undone load: the history is open again.
struct EditorStandIn : juce::ActionListener
{
    explicit EditorStandIn(OrvelAudioProcessor& p) : processor(p) { processor.getPresetIO().addActionListener(this); }
    ~EditorStandIn() override { processor.getPresetIO().removeActionListener(this); }
    void actionListenerCallback(const juce::String& message) override
    {
        if (message == "undoFinished") processor.getEngine().undoManager.setBlocked(false);
    }
    OrvelAudioProcessor& processor;
};
} // namespace

TEST(UndoDuringLoadThreaded, AStepDuringAHostsLoadIsRefusedOrMadeAfterItAndLeavesOneSoundInstalled)
{
    test::ScopedHome home("undo-during-load");
    OrvelAudioProcessor processor;
    auto& engine = processor.getEngine();
    EditorStandIn editor(processor);
    juce::MemoryBlock sounds[2];
    for (int s = 0; s < 2; ++s)
    {
        test::writeMainChain(engine.preset, s == 0 ? kA : kB);
        engine.updateFromPreset();
        engine.copyState(sounds[s], true);
    }
    // The preset thread idle and its "undoFinished" taken: in short turns, as most rounds settle at once.
    const auto settled = [&]
    {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (processor.getPresetIO().isBusy() || engine.undoManager.isBlocked())
        {
            if (Clock::now() > end) return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        return true;
    };

    // How long a host's load takes here.
    Clock::duration longest{};
    for (const auto& sound : sounds)
    {
        const auto start = Clock::now();
        processor.setStateInformation(sound.getData(), int(sound.getSize()));
        longest = std::max(longest, Clock::now() - start);
    }
    ASSERT_EQ(test::recordedMainChain(engine.preset), kB);

    // The user edits the sound, the host loads the other one on its thread, and the user steps once, at a moment
    // spread over twice a load's length (in it, or after it): an undo made in the load would put the edit's sound
    // over the loaded structures.
    constexpr int kRounds = 300;
    std::mt19937 random(671);
    std::uniform_int_distribution<long long> moment(0, 2 * std::chrono::nanoseconds(longest).count());
    int made = 0, refused = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const bool onB = test::recordedMainChain(engine.preset).reverb == kB.reverb;
        const auto& next = sounds[onB ? 0 : 1];
        engine.preset.properties.output = i8(engine.preset.properties.output + 1);
        engine.undoManager.addSnapshot(false);
        const auto delay = std::chrono::nanoseconds(moment(random));
        std::atomic<bool> go{false};
        std::thread host([&] {
            while (!go.load())
                std::this_thread::yield();
            processor.setStateInformation(next.getData(), int(next.getSize()));
        });
        go = true;
        const auto until = Clock::now() + delay;
        while (Clock::now() < until)
            std::this_thread::yield();
        const bool back = round % 2 == 0;
        const bool possible = back ? engine.undoManager.canUndo() : engine.undoManager.canRedo();
        const bool stepped = back ? engine.undoManager.undo() : engine.undoManager.redo();
        host.join();
        ASSERT_TRUE(settled()) << "round " << round;
        made += stepped ? 1 : 0;
        refused += possible && !stepped ? 1 : 0;
        const auto now = test::recordedMainChain(engine.preset);
        ASSERT_TRUE(isOneSound(now)) << "round " << round << ": a mixture, " << test::describe(now);
        ASSERT_EQ(test::mainChainDiffers(engine), "") << "round " << round << (stepped ? ", a step made" : ", refused")
                                                     << ": records " << test::describe(now);
    }
    EXPECT_GT(refused, 0) << "some steps must come while a load runs";
    EXPECT_GT(made, 0) << "some steps must come after a load";
}
