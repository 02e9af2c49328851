// An edit's refresh or an effect panel's apply that meets a preset load on another thread: the sound the load
// installs is the sound a load alone installs, whenever in the load the edit comes.
#include "engine/FxGroupApply.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/MainChainSounds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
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

// Loads the sound on one thread while another edits, both let go at once; true when the load took the state.
bool loadWhileEditing(OS& engine, const juce::MemoryBlock& sound, const std::function<void()>& edit)
{
    std::atomic<bool> go{false};
    bool loaded = false;
    std::thread loader([&] {
        while (!go.load())
            std::this_thread::yield();
        loaded = load(engine, sound);
    });
    std::thread editor([&] {
        while (!go.load())
            std::this_thread::yield();
        edit();
    });
    go = true;
    loader.join();
    editor.join();
    return loaded;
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
        ASSERT_TRUE(loadWhileEditing(engine, sounds[s],
                                     [&]
                                     {
                                         spinFor(delay);
                                         engine.updateFromPreset();
                                     }));
        if (installedLinks(engine) != clean[s])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rounds of " << kRounds << " whose installed links differ from a clean load's";

    // Nothing was left behind for a later refresh to keep: the record and the links agree.
    engine.updateFromPreset();
    EXPECT_EQ(installedLinks(engine), clean[last]);
}

namespace
{
// An effect of the main chain whose structure an apply installs from the record: what the record asks for and what the
// chain has installed, as one number each.
struct EffectApply
{
    const char* name;
    void (*write)(FX_CHAIN_PRESET& record, int sound);
    bool (*apply)(OS& engine, int group);
    long long (*recorded)(const FX_CHAIN_PRESET& record);
    long long (*installed)(FxChain& chain);
};

const EffectApply kEffectApplies[] = {
    {"reverb",
     [](FX_CHAIN_PRESET& r, int sound)
     {
         r.reverb.enable = 1;
         std::memset(r.reverb.type, 0, sizeof r.reverb.type);
         std::strcpy(r.reverb.type, sound == 0 ? "hall" : "singularity");
     },
     OSHelpers::FX::applyFxGroupReverb,
     [](const FX_CHAIN_PRESET& r)
     { return (long long) test::recordedReverbKind(r.reverb) * 2 + (r.reverb.enable != 0 ? 1 : 0); },
     [](FxChain& c)
     {
         auto& reverb = test::installedReverb(c);
         return (long long) reverb.getKind() * 2 + (reverb.isAllocated() ? 1 : 0);
     }},
    {"insert",
     [](FX_CHAIN_PRESET& r, int sound)
     {
         r.inserts[0].prop.enable = 1;
         r.inserts[0].prop.type = u8(sound == 0 ? 5 : 12);
     },
     OSHelpers::FX::applyFxGroupInserts,
     [](const FX_CHAIN_PRESET& r) { return (long long) r.inserts[0].prop.type; },
     [](FxChain& c) { return (long long) c.insert(0).selectedType; }},
    {"delay",
     [](FX_CHAIN_PRESET& r, int sound) { r.delay.enable = u8(sound == 0 ? 1 : 0); },
     OSHelpers::FX::applyFxGroupDelay,
     [](const FX_CHAIN_PRESET& r) { return (long long) (r.delay.enable != 0); },
     [](FxChain& c) { return (long long) c.effect(FXId::kDelay)->isAllocated(); }},
};
} // namespace

// The effect panels apply through the engine's entries: one made at any moment of a load neither installs what
// the half-loaded record said nor leaves the load's own apply undone.
TEST(PresetLoadThreaded, AnEffectApplyDuringALoadLeavesTheLoadedEffectsInstalled)
{
    test::ScopedHome home("apply-during-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    // The main chain: a state stores it whichever layers play.
    constexpr int kGroup = kMainFxGroup;
    auto& record = engine.preset.fxGroups[kGroup].chain;
    auto& chain = engine.fxChains[kGroup];
    constexpr int kCases = int(std::size(kEffectApplies));
    juce::MemoryBlock sounds[2];
    long long asked[2][kCases] = {};
    for (int s = 0; s < 2; ++s)
    {
        for (int c = 0; c < kCases; ++c)
        {
            kEffectApplies[c].write(record, s);
            asked[s][c] = kEffectApplies[c].recorded(record);
        }
        engine.updateFromPreset();
        engine.copyState(sounds[s], true);
    }
    for (int c = 0; c < kCases; ++c)
        ASSERT_NE(asked[0][c], asked[1][c]) << kEffectApplies[c].name << ": the two sounds must differ";

    Clock::duration longest{};
    for (int s = 0; s < 2; ++s)
    {
        const auto start = Clock::now();
        ASSERT_TRUE(load(engine, sounds[s]));
        longest = std::max(longest, Clock::now() - start);
        for (int c = 0; c < kCases; ++c)
            ASSERT_EQ(kEffectApplies[c].installed(chain), asked[s][c]) << kEffectApplies[c].name << " after a load alone";
    }

    // One thread loads; another applies each effect once, each at its own moment spread over a load's length.
    constexpr int kRounds = 300;
    std::mt19937 random(67);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    int wrong[kCases] = {};
    for (int round = 0; round < kRounds; ++round)
    {
        const int s = int(random() % 2);
        std::array<std::pair<long long, int>, kCases> applies{};
        for (int c = 0; c < kCases; ++c)
            applies[size_t(c)] = {moment(random), c};
        std::sort(applies.begin(), applies.end());
        ASSERT_TRUE(loadWhileEditing(engine, sounds[s],
                                     [&]
                                     {
                                         const auto start = Clock::now();
                                         for (const auto& [at, c] : applies)
                                         {
                                             spinFor(start + std::chrono::nanoseconds(at) - Clock::now());
                                             kEffectApplies[c].apply(engine, kGroup);
                                         }
                                     }));
        for (int c = 0; c < kCases; ++c)
            if (kEffectApplies[c].installed(chain) != asked[s][c])
                ++wrong[c];
    }
    for (int c = 0; c < kCases; ++c)
        EXPECT_EQ(wrong[c], 0) << kEffectApplies[c].name << ": rounds of " << kRounds
                               << " that end with another structure than the loaded record's";
}
