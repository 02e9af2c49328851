// Module and effect registration, fan-out, and the control-rate link lists.
#include "framework/IEffect.h"
#include "framework/IDSPModule.h"
#include "engine/EngineParameters.h"
#include "framework/LinkLists.h"
#include "framework/Tolven.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
// Records the calls it receives and returns one settable value for any voice, so it can serve as a
// source or as a target of links.
class CountingModule : public IDSPModule
{
public:
    void reset() override { ++resets; }
    float getValue(int) override { return value; }
    void setVoiceParameter(int, int voice, float v) override
    {
        lastVoice = voice;
        lastValue = v;
    }
    int resets = 0;
    float value = 0.0f;
    int lastVoice = -1;
    float lastValue = 0.0f;
};

class CountingEffect : public IEffect
{
public:
    // Counts the call and then passes it on, because the tests also read the blockSize kept by the
    // base class.
    void setSampleRate(float rate) override
    {
        ++rateCalls;
        IEffect::setSampleRate(rate);
    }
    void setBlockSize(std::uint32_t frames) override
    {
        ++blockCalls;
        IEffect::setBlockSize(frames);
    }
    void setParameter(int, float) noexcept override {}
    float getParameter(int) noexcept override { return 0.0f; }
    void process(float**, int) noexcept override {}
    int rateCalls = 0, blockCalls = 0;
};

// Receives modulation results: key keeps the last destination written, while sum adds up the
// values, so repeated links remain visible.
struct Map
{
    int key = -1;
    float sum = 0.0f;
    void addValue(int k, u8, float v)
    {
        key = k;
        sum += v;
    }
};
} // namespace

TEST(ModuleRegistry, RegistrationHandsOutRateBuffersAndLaterChanges)
{
    Tolven t(&engineDescription());
    CountingModule early;
    CountingEffect earlyEffect;
    // The name is a printf-style pattern filled from the arguments after it.
    t.addModule(&early, "layer %d", 3);
    t.addEffect(&earlyEffect, "fx");
    // A null module is ignored, so the count below stays at 1.
    t.addModule(nullptr);
    EXPECT_EQ(t.getNumModules(), 1);
    // Before a rate and block size are set, a module has its time info but no buffers, and an
    // effect has been told nothing.
    EXPECT_EQ(early.buffers[0], nullptr);
    EXPECT_EQ(early.timeInfo, &t.getTimeBlock());
    EXPECT_EQ(earlyEffect.rateCalls, 0);
    EXPECT_EQ(earlyEffect.blockCalls, 0);

    t.setSampleRate(48000.0f);
    t.setBlockSize(256);
    // Modules get the engine's internal 44100 Hz and not the 48000 Hz passed in, so the rate ratio
    // is 1.
    EXPECT_EQ(early.sampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(early.rateRatio, 1.0f);
    ASSERT_NE(early.buffers[0], nullptr);
    // The buffers lie in one run of memory, one internal block apart: buffer 15 starts 15 blocks
    // after buffer 0.
    EXPECT_EQ(early.buffers[15] - early.buffers[0], 15 * t.getInternalBlockSize());
    EXPECT_EQ(earlyEffect.blockSize, std::uint32_t(t.getInternalBlockSize()));

    // An effect added once rate and block size are known is told both during registration.
    CountingEffect late;
    t.addEffect(&late);
    EXPECT_EQ(late.rateCalls, 1);
    EXPECT_EQ(late.blockCalls, 1);

    // Compared with a count taken here, since the earlier setup calls may have reset the module as
    // well.
    const int before = early.resets;
    t.resetEngine(0);
    EXPECT_EQ(early.resets, before + 1);
    t.removeModule(&early, false);
    // Removing a module that is no longer registered does nothing.
    t.removeModule(&early, false);
    EXPECT_EQ(t.getNumModules(), 0);
}

TEST(ModuleInterface, Defaults)
{
    CountingModule m;
    EXPECT_EQ(m.findParameter("cutoff"), -1);
    m.value = 0.75f;
    // Maps 0..1 to -1..1: 2 * 0.75 - 1 = 0.5.
    EXPECT_FLOAT_EQ(m.getBipolarValue(0), 0.5f);
    m.setTuning(432.0);
    // The ratio is taken against 440 Hz: 432 / 440 = 0.98181818.
    EXPECT_NEAR(m.tuningRatio, 0.98181818, 1e-7);
    m.setTuning(440.0);
    // Note 0 lies 69 semitones below 440 Hz, at about 8.1758 Hz; divided by 88200, twice 44100,
    // that gives the expected increment.
    EXPECT_NEAR(m.noteZeroIncrement, 9.2696162955e-5, 1e-12);
    m.setSampleRate(48000.0f);
    // The ratio is 44100 / 48000 = 0.91875, so it falls as the rate rises.
    EXPECT_FLOAT_EQ(m.rateRatio, 0.91875f);
}

TEST(FunctionLinks, OperationsTable)
{
    // Some operations have two rows to show both outcomes. Operation 13 snaps y to steps of 1/x,
    // so 0.6 with x = 4 gives 0.5, and x = 0 gives 0 instead of a division by zero. Operations 15
    // and 17 have one row for 1 and one for 0. The unknown number 99 gives 0.
    struct Case
    {
        u8 op;
        float x, y, expected;
    } cases[] = {
        {0, 0.25f, 0.5f, 0.75f}, {1, 0.25f, 0.5f, -0.25f}, {2, 0.2f, 0.4f, 0.3f},  {3, 0.5f, 0.1f, 0.35f},
        {4, 0.4f, 0.2f, 0.2f},   {5, 0.3f, 0.6f, 0.5f},    {6, 0.5f, 0.5f, 0.25f}, {7, 0.5f, 0.5f, -0.25f},
        {8, 0.25f, 0.25f, 0.25f}, {9, -0.5f, -0.25f, 0.75f}, {10, 0.25f, 0.75f, 0.5f}, {11, 0.3f, 0.7f, 0.3f},
        {12, 0.3f, 0.7f, 0.7f},  {13, 4.0f, 0.6f, 0.5f},   {13, 0.0f, 0.6f, 0.0f}, {15, 0.5f, 0.6f, 1.0f},
        {15, 0.4f, 0.6f, 0.0f},  {16, 0.4f, 0.6f, 1.0f},   {17, 0.7f, 0.2f, 1.0f}, {17, 0.7f, 0.8f, 0.0f},
        {99, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FunctionLinks::combine(c.op, c.x, c.y), c.expected, 1e-6f) << int(c.op);
    EXPECT_NEAR(FunctionLinks::combine(14, 0.5f, 0.25f), std::sin(0.75f), 1e-5f);
}

TEST(FunctionLinks, CapacityAndSelfFeedRefused)
{
    CountingModule a, b, target;
    FunctionLinks links;
    // A target may not be either of its own two sources.
    EXPECT_FALSE(links.add(&target, &b, 0, 0, 0, &target));
    EXPECT_FALSE(links.add(&a, &target, 0, 0, 0, &target));
    for (int i = 0; i < FunctionLinks::kCapacity; ++i)
        EXPECT_TRUE(links.add(&a, &b, 0, 0, 0, &target));
    EXPECT_FALSE(links.add(&a, &b, 0, 0, 0, &target));
    EXPECT_EQ(links.count, 5);
    a.value = 0.25f;
    b.value = 0.5f;
    links.apply(7);
    EXPECT_EQ(target.lastVoice, 7);
    // The five links write to the same target and a later write replaces the earlier one, so the
    // result is a single 0.25 + 0.5 and not five times that.
    EXPECT_FLOAT_EQ(target.lastValue, 0.75f);
}

TEST(ModulationLinks, AppliesCurveAmountAndDestinationKey)
{
    CountingModule source;
    source.value = 0.75f;
    ModulationLinks links;
    for (int i = 0; i < ModulationLinks::kCapacity; ++i)
        EXPECT_TRUE(links.add(&source, 0, 1, 3, 0.5f));
    EXPECT_FALSE(links.add(&source, 0, 1, 3, 0.5f));
    Map map;
    links.apply(5, 1, map, [](int, float v) { return v; });
    // The key packs destination and voice as destination * 129 + voice: 3 * 129 + 5 = 392.
    EXPECT_EQ(map.key, 3 * 129 + 5);
    EXPECT_FLOAT_EQ(links.entries[0].result, 0.25f); // bipolar 0.5 times 0.5
    // The 14 identical links add up, 14 * 0.25 = 3.5; the refused fifteenth adds nothing.
    EXPECT_FLOAT_EQ(map.sum, 14 * 0.25f);
}
