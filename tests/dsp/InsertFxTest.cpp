// The insert slot: members of every type, forwarding, selection and the chain's allocation pass.
#include "FxChainRig.h"
#include "dsp/effects/EffectFactory.h"
#include "dsp/effects/InsertFx.h"

#include <gtest/gtest.h>

using namespace Tarq;
using FxChainTest::Rig;
using FxChainTest::Stereo;

TEST(InsertFx, HoldsEveryTypeAndForwardsToTheSelectedOne)
{
    InsertFx slot;
    EXPECT_EQ(slot.selectedType, 0);
    EXPECT_EQ(slot.selectedEffect, slot.effectForType(0));
    for (int t = 0; t < 31; ++t)
        ASSERT_NE(slot.effectForType(t), nullptr) << t;
    EXPECT_EQ(slot.effectForType(31), nullptr);
    EXPECT_EQ(slot.effectForType(-1), nullptr);
    EXPECT_NE(slot.effectForType(0), slot.effectForType(1));

    slot.setTempo(140.0f);
    slot.setSampleRate(48000.0f);
    for (int t = 0; t < 31; ++t)
    {
        EXPECT_EQ(slot.effectForType(t)->tempo, 140.0f) << t;
        EXPECT_EQ(slot.effectForType(t)->getSampleRate(), 48000.0f) << t;
    }
    EXPECT_EQ(slot.getSampleRate(), 48000.0f);

    slot.select(28);
    slot.setParameter(3, 0.25f);
    EXPECT_EQ(slot.effectForType(28)->getParameter(3), 0.25f);
    EXPECT_EQ(slot.getParameter(3), 0.25f);
    // The slot's own flags stay clear; callers ask the member.
    EXPECT_FALSE(slot.consumeParametersChanged());
    EXPECT_FALSE(slot.isAllocated());
    EXPECT_TRUE(slot.effectForType(28)->consumeParametersChanged());
}

TEST(InsertFx, WithoutASelectionEverythingIsHarmless)
{
    InsertFx slot;
    for (int type : {31, -1, 127})
    {
        slot.select(type);
        EXPECT_EQ(slot.selectedType, type);
        EXPECT_EQ(slot.selectedEffect, nullptr);
        Stereo s = FilterTest::noise(64);
        const auto in = s.left;
        float* ch[2] = {s.left.data(), s.right.data()};
        slot.process(ch, 64);
        slot.skip(64);
        slot.setParameter(0, 1.0f);
        slot.allocate();
        slot.release();
        slot.reset();
        slot.onFirstNoteOn();
        EXPECT_EQ(s.left, in);
        EXPECT_EQ(slot.getParameter(0), 0.0f);
        EXPECT_EQ(slot.getLatency(), 0.0f);
        EXPECT_EQ(slot.getTailSamples(), 0);
        EXPECT_FALSE(slot.needsLockToAllocate());
    }
}

TEST(InsertFx, TypeChangeKeepsTheMembersState)
{
    InsertFx slot;
    slot.select(19);
    slot.setParameter(5, 0.9f);
    slot.select(18);
    slot.setParameter(5, 0.1f);
    slot.select(19);
    EXPECT_EQ(slot.getParameter(5), 0.9f);
    EXPECT_EQ(slot.effectForType(18)->getParameter(5), 0.1f);
}

TEST(InsertFxInChain, ApplySelectsAndAllocationFollowsPowerAndType)
{
    Rig rig;
    auto& record = rig.preset->inserts[0];
    record.prop = {1, 12}; // limiter: it reports a look-ahead latency
    record.types[12].values[4] = 10;
    rig.names({"insert1"});
    rig.chain->applyPreset(rig.map);
    InsertFx& slot = rig.chain->insert(0);
    EXPECT_EQ(slot.selectedType, 12);
    const float limiterLatency = slot.getLatency();
    EXPECT_GT(limiterLatency, 0.0f);

    // A type byte written into the record takes effect with the apply, which gives the member its memory first:
    // the tick leaves the selection alone.
    record.prop.type = 28;
    rig.chain->updateModulation(rig.map);
    EXPECT_EQ(slot.selectedType, 12);
    rig.chain->applyPreset(rig.map);
    EXPECT_EQ(slot.selectedType, 28);
    EXPECT_EQ(slot.getLatency(), 0.0f);

    // A lock-free member (a stand-in one, whose flag follows its calls): allocated while selected and on, kept
    // when the slot goes off, released when another type is selected.
    int free = 0;
    while (free < 31 && fx::EffectFactory::isInsertEffectBuilt(free))
        ++free;
    if (free < 31)
    {
        record.prop = {1, u8(free)};
        rig.chain->applyPreset(rig.map);
        IEffect& member = rig.member(0, free);
        ASSERT_FALSE(member.needsLockToAllocate());
        EXPECT_TRUE(member.isAllocated());
        record.prop.enable = 0;
        rig.chain->applyPreset(rig.map);
        EXPECT_TRUE(member.isAllocated());
        record.prop.type = 28;
        rig.chain->updateModulation(rig.map);
        EXPECT_EQ(slot.selectedType, free); // off: the per-tick push leaves the slot alone
        rig.chain->applyPreset(rig.map);
        EXPECT_EQ(slot.selectedType, 28);
        EXPECT_FALSE(member.isAllocated());
    }

    // A member that needs the lock is released when its slot goes off.
    record.prop = {1, 27};
    rig.chain->applyPreset(rig.map);
    IEffect& analog = rig.member(0, 27);
    if (analog.needsLockToAllocate())
    {
        EXPECT_TRUE(analog.isAllocated());
        record.prop.enable = 0;
        rig.chain->applyPreset(rig.map);
        EXPECT_FALSE(analog.isAllocated());
    }

    // A type outside the table leaves no selection and the audio unchanged.
    record.prop = {1, u8(-1)};
    rig.chain->applyPreset(rig.map);
    EXPECT_EQ(slot.selectedType, -1);
    EXPECT_EQ(slot.selectedEffect, nullptr);
    Stereo s = FilterTest::noise(441, 0.5f);
    const auto in = s.left;
    rig.run(s);
    EXPECT_EQ(s.left, in);
}

TEST(InsertFxInChain, ChorusFamilyModesAreSetAtPreparation)
{
    Rig rig;
    EXPECT_EQ(rig.member(0, 0).getParameter(3), 0.0f);
    EXPECT_EQ(rig.member(0, 1).getParameter(3), 2.0f);
    EXPECT_EQ(rig.member(4, 3).getParameter(3), 1.0f);
}
