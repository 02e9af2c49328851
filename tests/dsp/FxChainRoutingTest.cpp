// Slot kinds, the chain list and the slot list built from it.
#include "FxChainRig.h"
#include "dsp/effects/FXId.h"
#include "engine/EngineParameters.h"
#include "framework/Tolven.h"

#include <gtest/gtest.h>

using namespace Tarq;
using FxChainTest::Rig;

TEST(FXIdNames, NamesRecordsAndLookup)
{
    // The on byte of each kind's record, as stored presets place it.
    constexpr int kOffsets[FXId::kCount] = {38148, 39236, 37980, 37928, 38064, 38072, 38080, 38088,
                                            706,   734,   800,   40324, 41412, 42500, 984,   37908,
                                            43588, 43593, 43598, 43603, 43627, 43637, 43647, 38096};
    auto preset = std::make_unique<FX_CHAIN_PRESET>();
    const auto* base = reinterpret_cast<const u8*>(preset.get());
    for (int id = 0; id < FXId::kCount; ++id)
    {
        EXPECT_EQ(FXId::enableByte(*preset, id) - base, kOffsets[id]) << id;
        EXPECT_EQ(FXId::fromName(FXId::name(id), 16), id);
    }
    EXPECT_EQ(FXId::enableByte(*preset, 24), nullptr);
    EXPECT_EQ(FXId::fromName("HEX EQ", 16), FXId::kHexEq);
    EXPECT_EQ(FXId::fromName("Bucket Delay", 16), FXId::kBucketDelay);
    EXPECT_EQ(FXId::fromName("chorus", 16), -1);
    EXPECT_EQ(FXId::fromName("eq", 16), -1);
    EXPECT_EQ(FXId::fromName("eq12", 16), -1);
    EXPECT_EQ(FXId::fromName("", 16), -1);
    EXPECT_EQ(FXId::fromName(nullptr, 16), -1);
    // A stored field of 16 characters without its terminator is read only within the field.
    const char field[17] = "vowel filterXXXX";
    EXPECT_EQ(FXId::fromName(field, 12), FXId::kVowelFilter);
    EXPECT_EQ(FXId::fromName(field, 16), -1);
}

TEST(FxChainRouting, DefaultListBeforeTheFirstRebuild)
{
    Rig rig;
    ASSERT_EQ(rig.chain->getNumSlots(), 24);
    const int expected[24] = {0, 1, 2, 3, 4, 5, 6, 7, 23, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    for (int k = 0; k < 24; ++k)
    {
        const FXSlot& s = rig.chain->getSlot(k);
        EXPECT_EQ(s.id, expected[k]);
        EXPECT_EQ(s.module != nullptr, s.id == FXId::kFilter);
        EXPECT_EQ(s.effect != nullptr, s.id != FXId::kFilter);
        const bool tapped = s.id == FXId::kDelay || s.id == FXId::kReverb || FXId::insertSlot(s.id) >= 0;
        EXPECT_EQ(s.taps != nullptr, tapped) << s.id;
        const bool switched = s.id == FXId::kFilter || s.id == FXId::kDelay || s.id == FXId::kReverb;
        EXPECT_EQ(s.instanceSwitch != nullptr, switched) << s.id;
    }
    EXPECT_EQ(rig.chain->activeSlotCount(), 0);
    EXPECT_TRUE(rig.chain->silence.isSilent());
}

TEST(FxChainRouting, ListFollowsTheStoredNames)
{
    struct Case
    {
        std::initializer_list<const char*> names;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{"delay", "insert1"}, {FXId::kDelay, FXId::kInsert1}},
        {{"eq1", "eq1", "reverb"}, {FXId::kEq1, -1, FXId::kReverb}},
        {{"chorus", "Hex EQ"}, {-1, FXId::kHexEq}},
        {{"insert5", "insert4", "insert3", "insert2", "insert1"}, {13, 12, 11, 1, 0}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.names(c.names);
        EXPECT_EQ(rig.order(), c.order);
        // Every kind is still in the list once (parked behind the active entries).
        int kinds = 0;
        for (int k = 0; k < rig.chain->getNumSlots(); ++k)
            kinds += rig.chain->getSlot(k).isEmpty() ? 0 : 1;
        EXPECT_EQ(kinds, FXId::kCount);
    }
}

TEST(FxChainRouting, RebuildsKeepEachSlotAndDoNotGrow)
{
    Rig rig;
    rig.names({"eq1", "eq1", "insert1", "delay"});
    const FXSlot* insert1 = &rig.chain->getSlot(2);
    const int listed = rig.chain->getNumSlots();
    for (int again = 0; again < 3; ++again)
    {
        rig.chain->rebuildRouting();
        // An empty entry carries id 0, the id of insert1: it must never stand in for the real slot.
        EXPECT_EQ(rig.order(), (std::vector<int>{FXId::kEq1, -1, FXId::kInsert1, FXId::kDelay}));
        EXPECT_EQ(&rig.chain->getSlot(2), insert1);
        EXPECT_EQ(rig.chain->getNumSlots(), listed);
    }
}

// The refresh after an edit: each edit of the names reroutes, also one back to names routed before and one
// after a new preparation put the default list back.
TEST(FxChainRouting, RefreshFollowsEveryEditOfTheNames)
{
    Rig rig;
    rig.names({"delay", "insert1"});
    auto& prop = rig.preset->prop;
    const auto refreshed = [&] { rig.chain->refreshRouting(); return rig.order(); };
    EXPECT_EQ(refreshed(), (std::vector<int>{FXId::kDelay, FXId::kInsert1}));
    setText(prop.entries[0], "reverb");
    EXPECT_EQ(refreshed(), (std::vector<int>{FXId::kReverb, FXId::kInsert1}));
    prop.count = 1;
    EXPECT_EQ(refreshed(), (std::vector<int>{FXId::kReverb}));
    prop.count = 2;
    setText(prop.entries[0], "delay");
    EXPECT_EQ(refreshed(), (std::vector<int>{FXId::kDelay, FXId::kInsert1}));

    FxChainSetup again;
    again.chainPreset = rig.preset.get();
    again.groupProperties = &rig.group;
    again.instanceSound = &rig.instance;
    again.sampleRate = 44100.0f;
    rig.chain->prepare(again);
    EXPECT_EQ(refreshed(), (std::vector<int>{FXId::kDelay, FXId::kInsert1}));
}

TEST(FxChainRouting, DamagedCountsAreLimited)
{
    Rig rig;
    for (int i = 0; i < kMaxChainEntries; ++i)
        setText(rig.preset->prop.entries[i], i % 2 == 0 ? "tg" : "nonsense");
    rig.preset->prop.count = 100;
    rig.chain->rebuildRouting();
    EXPECT_EQ(rig.chain->getNumSlots(), kMaxChainEntries + FXId::kCount - 1);
    EXPECT_LE(rig.chain->activeSlotCount(), rig.chain->getNumSlots());
    FxChainTest::Stereo s = FilterTest::sine(440.0f, 4410);
    const auto in = s.left;
    rig.run(s);
    for (float v : s.left)
        ASSERT_TRUE(std::isfinite(v));

    rig.preset->prop.count = -5;
    rig.chain->rebuildRouting();
    EXPECT_EQ(rig.chain->activeSlotCount(), 0);
    FxChainTest::Stereo t = FilterTest::sine(440.0f, 441);
    rig.run(t);
    EXPECT_EQ(t.left, std::vector<float>(in.begin(), in.begin() + 441));
}

TEST(FxChainRouting, PrepareRegistersTheEffectsOnce)
{
    Tolven engine(&engineDescription());
    auto preset = std::make_unique<FX_CHAIN_PRESET>();
    zeroRecord(*preset);
    FxChain chain;
    FxChainSetup s;
    s.chainPreset = preset.get();
    s.engine = &engine;
    chain.prepare(s);
    // Five inserts of 31 types, then the 16 chain effects; the filter is a module.
    EXPECT_EQ(engine.getNumEffects(), 5 * 31 + 16);
    EXPECT_EQ(engine.getNumModules(), 3); // the chain filter and the two group LFOs
    chain.prepare(s);
    chain.registerModules(engine);
    EXPECT_EQ(engine.getNumEffects(), 5 * 31 + 16);
    EXPECT_EQ(engine.getNumModules(), 3);
}
