// Undo and redo while a host's state load runs on another thread: a step is refused while the load rewrites the
// records, or made after it, and every round ends with one sound's records, installed as they say. An edit made
// during a load is a step of its own, after the load's.
#include "dsp/effects/FXId.h"
#include "engine/AsyncPresetIO.h"
#include "engine/FxGroupApply.h"
#include "engine/LayerHelpers.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OscillatorHelpers.h"
#include "foundation/TextUtilities.h"
#include "state/records/OscillatorSlotQueries.h"
#include "support/MainChainSounds.h"
#include "support/TestSupport.h"
#include "tests/engine/HeldSampleLoaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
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

// The two sounds as states, written by the given engine.
void writeSounds(OS& engine, juce::MemoryBlock (&sounds)[2])
{
    for (int s = 0; s < 2; ++s)
    {
        test::writeMainChain(engine.preset, s == 0 ? kA : kB);
        engine.updateFromPreset();
        engine.copyState(sounds[s], true);
    }
}

// The preset thread idle, and with it the history open again after an undone load: in short turns, as most
// rounds settle at once.
bool settle(OrvelAudioProcessor& processor)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (processor.getPresetIO().isBusy() || processor.getEngine().undoManager.isBlocked())
    {
        if (Clock::now() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}
} // namespace

TEST(UndoDuringLoadThreaded, AStepDuringAHostsLoadIsRefusedOrMadeAfterItAndLeavesOneSoundInstalled)
{
    test::ScopedHome home("undo-during-load");
    OrvelAudioProcessor processor;
    auto& engine = processor.getEngine();
    juce::MemoryBlock sounds[2];
    writeSounds(engine, sounds);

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
        ASSERT_TRUE(settle(processor)) << "round " << round;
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

// A fresh instance whose first history entry is a host's state load, then an edit of the reverb's kind through its
// panel's engine entry: every step and every host load after it leaves the records and the chains of one sound. A
// chain changed by one effect's apply must not be taken for the sound it last applied whole.
TEST(UndoDuringLoadThreaded, TheFirstEntryAfterAHostsStateLoadIsUndoneWithItsStructures)
{
    test::ScopedHome home("undo-first-entry");
    const test::MainChainSound kEdited{kA.output, "nuclear", kA.insert, kA.delay};
    for (int run = 0; run < 6; ++run)
    {
        SCOPED_TRACE("run " + juce::String(run));
        OrvelAudioProcessor processor;
        auto& engine = processor.getEngine();
        juce::MemoryBlock sounds[2];
        {
            // Written by another engine: this one's first entry is the host's load.
            OrvelAudioProcessor author(true);
            writeSounds(author.getEngine(), sounds);
        }
        const auto hostLoads = [&](int s)
        {
            std::thread host([&] { processor.setStateInformation(sounds[s].getData(), int(sounds[s].getSize())); });
            host.join();
        };
        const auto edit = [&]
        {
            test::writeMainChain(engine.preset, kEdited);
            ::OSHelpers::FX::applyFxGroupReverb(engine, kMainFxGroup);
            engine.undoManager.addSnapshot(false);
        };
        const auto expectSound = [&](const test::MainChainSound& sound, const char* when)
        {
            ASSERT_TRUE(settle(processor)) << when;
            EXPECT_EQ(test::recordedMainChain(engine.preset), sound) << when;
            EXPECT_EQ(test::mainChainDiffers(engine), "") << when;
        };
        const auto step = [&](bool redo) { return redo ? engine.undoManager.redo() : engine.undoManager.undo(); };

        hostLoads(0);
        ASSERT_EQ(engine.undoManager.getPosition(), 0) << "the host's load is the first entry";
        edit();
        ASSERT_TRUE(step(false));
        expectSound(kA, "the edit undone");
        ASSERT_TRUE(step(true));
        expectSound(kEdited, "the edit redone");
        hostLoads(1);
        ASSERT_TRUE(step(false));
        expectSound(kEdited, "the host's load undone");
        // The host restores what it saved before the edit, as on a revert of its project.
        hostLoads(0);
        expectSound(kA, "the host's state put back");
        edit();
        hostLoads(0);
        expectSound(kA, "the host's state put back over an edit");
    }
}

// An edit made while a load on another thread holds the records (the preset thread's load of a file, a host's
// state load) goes in once the load lets go, as a step of its own: the first undo takes back the edit alone, on the
// loaded sound, and the second the load.
TEST(UndoDuringLoadThreaded, AnEditLeftToALoadIsUndoneAloneAndTheLoadAfterIt)
{
    test::ScopedHome home("undo-left-edit");
    // The sound to load: a second layer plays a sample, so the load waits for its loader.
    constexpr int kHeldSlot = 3, kNewLayer = 2; // the first layer the held sound leaves off
    const auto file = test::scratchFolder("undo-left-edit").getChildFile("LD Held.fxp");
    juce::MemoryBlock state;
    {
        OrvelAudioProcessor author(true);
        auto& sound = author.getEngine().preset;
        sound.layers[1] = sound.layers[0];
        sound.layers[1].sourceOsc.oscillators[kHeldSlot] = 1;
        sound.osc[kHeldSlot].type = kOscSample;
        copyStringZeroed(sound.oscNames[kHeldSlot].name, "Rom5/Piano", i32(sizeof sound.oscNames[kHeldSlot].name));
        copyStringZeroed(sound.properties.name, "LD Held", i32(sizeof sound.properties.name));
        author.getEngine().updateFromPreset();
        ASSERT_TRUE(author.getEngine().saveFXP(file));
        author.getStateInformation(state);
    }

    struct Edit
    {
        const char* name;
        std::function<void(OS&)> make;
        std::function<bool(const OS&)> made;
    };
    const Edit edits[] = {
        {"add an effect",
         [](OS& e) { EXPECT_EQ(OSHelpers::FX::addNewEffect(e, kMainFxGroup, FXId::kBoost, -1, -1), OSHelpers::FX::kLeftToLoad); },
         [](const OS& e) { return OSHelpers::FX::isInChain(e.preset.mainFxGroup().chain, FXId::kBoost); }},
        {"make a layer", [](OS& e) { LayerHelpers::createLayer(e); },
         [](const OS& e) { return e.preset.layers[kNewLayer].properties.enable != 0; }},
        {"change an oscillator kind",
         [](OS& e) { OscillatorHelpers::setOscillatorKind(e, getLayerOscillators(e.preset, 0)[0], kOscWavetable); },
         [](const OS& e) { return e.preset.osc[getLayerOscillators(e.preset, 0)[0]].type == kOscWavetable; }},
    };
    // Starts the load; returns what waits for its end.
    using Start = std::function<std::function<void()>(OrvelAudioProcessor&)>;
    const std::pair<const char*, Start> loads[] = {
        {"the preset thread's load of a file",
         [&](OrvelAudioProcessor& p) -> std::function<void()>
         {
             EXPECT_TRUE(p.getPresetIO().loadPresetAsync(file.getFullPathName()));
             return [] {};
         }},
        {"a host's load on its own thread",
         [&](OrvelAudioProcessor& p) -> std::function<void()>
         {
             auto host = std::make_shared<std::thread>([&] { p.setStateInformation(state.getData(), int(state.getSize())); });
             return [host] { host->join(); };
         }},
    };
    for (const auto& [loadName, start] : loads)
        [&, &start = start, loadName = loadName]
        {
            test::HeldSampleLoaders held;
            OrvelAudioProcessor processor;
            auto& engine = processor.getEngine();
            auto* const loaders = engine.sampleLoaders;
            engine.sampleLoaders = &held;
            engine.readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return true; };
            const juce::ScopeGuard restore{[&] { engine.sampleLoaders = loaders; }};
            // The sound to come back to is itself a loaded one, as the undone load applies it again.
            {
                juce::MemoryBlock begin;
                processor.getStateInformation(begin);
                processor.setStateInformation(begin.getData(), int(begin.getSize()));
            }
            const auto isLoaded = [&] { return textFromField(engine.preset.properties.name) == "LD Held"; };
            for (const auto& edit : edits)
            {
                SCOPED_TRACE(juce::String(loadName) + ", " + edit.name);
                ASSERT_FALSE(isLoaded());
                ASSERT_FALSE(edit.made(engine));
                auto before = std::make_unique<OS_PRESET>(engine.preset);
                held.hold();
                const auto ended = start(processor);
                ASSERT_TRUE(held.started.wait(10000));
                edit.make(engine);
                EXPECT_FALSE(edit.made(engine)) << "left to the load";
                held.release.signal();
                ended();
                ASSERT_TRUE(settle(processor));
                EXPECT_TRUE(isLoaded());
                EXPECT_TRUE(edit.made(engine)) << "made after the load";

                ASSERT_TRUE(engine.undoManager.undo());
                ASSERT_TRUE(settle(processor));
                EXPECT_TRUE(isLoaded()) << "the first undo takes back the edit alone";
                EXPECT_FALSE(edit.made(engine));

                ASSERT_TRUE(engine.undoManager.undo());
                ASSERT_TRUE(settle(processor));
                EXPECT_FALSE(isLoaded()) << "the second undo takes back the load";
                // Named as it was, not after the newer file's category, whose path the preset thread still holds.
                EXPECT_EQ(textFromField(engine.preset.layers[0].properties.name),
                          textFromField(before->layers[0].properties.name));
                EXPECT_EQ(std::memcmp(&engine.preset, before.get(), sizeof(OS_PRESET)), 0) << "the sound before the load";
            }
        }();
}
