// An edit's refresh that meets a preset load on another thread: the sound the load installs is the sound a
// load alone installs, whenever in the load the edit comes.
#include "engine/OrvelAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace Tarq;

namespace
{
using Clock = std::chrono::steady_clock;

struct InstalledLink
{
    const IDSPModule* source;
    int curve, kind;
    u32 destination;
    float amount;
    bool operator==(const InstalledLink&) const = default;
};

// Layer 0's modulation links as the audio thread applies them.
std::vector<InstalledLink> installedLinks(const OS& engine)
{
    const auto& links = engine.layers[0].modulationLinks;
    std::vector<InstalledLink> out;
    for (int i = 0; i < links.count; ++i)
    {
        const auto& e = links.entries[i];
        out.push_back({e.source, e.curve, e.outputKind, e.destination, e.amount});
    }
    return out;
}

void routeToCutoff(MODMATRIX2_SLOT& slot, const char* source)
{
    std::memset(&slot, 0, sizeof slot);
    std::strncpy(slot.source, source, sizeof slot.source - 1);
    std::strncpy(slot.destination, "Cut", sizeof slot.destination - 1);
    slot.depth = 64;
    slot.enable = 1;
}

// Sounds A and B differ in layer 0's first matrix slot only: LFO1 or LFO2 to the cutoff.
juce::MemoryBlock soundWith(OS& engine, const char* source)
{
    routeToCutoff(engine.preset.layers[0].modMatrix[0], source);
    engine.updateFromPreset();
    juce::MemoryBlock blob;
    engine.copyState(blob, true);
    return blob;
}

bool load(OS& engine, const juce::MemoryBlock& blob)
{
    return engine.setChunk(blob.getData(), i32(blob.getSize()), true) == i32(blob.getSize());
}

void spinFor(Clock::duration wait)
{
    const auto until = Clock::now() + wait;
    while (Clock::now() < until)
        std::this_thread::yield();
}
} // namespace

TEST(PresetLoadThreaded, AnEditDuringALoadLeavesTheLoadedModulationInstalled)
{
    test::ScopedHome home("edit-during-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const juce::MemoryBlock sounds[2] = {soundWith(engine, "LFO1"), soundWith(engine, "LFO2")};

    // What a load alone installs, and how long one takes.
    std::vector<InstalledLink> clean[2];
    Clock::duration longest{};
    for (int s = 0; s < 2; ++s)
    {
        const auto start = Clock::now();
        ASSERT_TRUE(load(engine, sounds[s]));
        longest = std::max(longest, Clock::now() - start);
        clean[s] = installedLinks(engine);
    }
    ASSERT_EQ(clean[0].size(), 1u);
    ASSERT_EQ(clean[1].size(), 1u);
    ASSERT_NE(clean[0], clean[1]) << "the two sounds must install different links";

    // One thread loads, another refreshes once at a moment spread over the length of a load.
    constexpr int kRounds = 300;
    std::mt19937 random(58);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    int wrong = 0, last = 1;
    for (int round = 0; round < kRounds; ++round)
    {
        const int s = last = int(random() % 2);
        const auto delay = std::chrono::nanoseconds(moment(random));
        std::atomic<bool> go{false};
        bool loaded = false;
        std::thread loader([&] {
            while (!go.load())
                std::this_thread::yield();
            loaded = load(engine, sounds[s]);
        });
        std::thread editor([&] {
            while (!go.load())
                std::this_thread::yield();
            spinFor(delay);
            engine.updateFromPreset();
        });
        go = true;
        loader.join();
        editor.join();
        ASSERT_TRUE(loaded);
        if (installedLinks(engine) != clean[s])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rounds of " << kRounds << " whose installed links differ from a clean load's";

    // Nothing was left behind for a later refresh to keep: the record and the links agree.
    engine.updateFromPreset();
    EXPECT_EQ(installedLinks(engine), clean[last]);
}
