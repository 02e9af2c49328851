/*
 * Tests the room reverb through its adapter and then the wrapper that picks an engine family by
 * type name. The wrapper is given a type, then allocated, then rendered; a type of another family
 * drops the engine, so allocate has to follow again. Decay is measured from impulse responses,
 * while limits and conversions are checked by reading parameters back, both from the wrapper and
 * from the engine beneath it.
 */
#include "dsp/effects/ReverbWrapper.h"
#include "dsp/reverb/CAAR_Tarq.h"
#include "tests/dsp/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace EffectTest;
using Tarq::CAAR_Tarq;
using Tarq::fx::ReverbWrapper;

namespace
{
// Builds an adapter with the given mode and decay in seconds and neutral filters and pre-delay, so
// that measured decay depends on these two. The reset comes last, after every setting is in place.
std::unique_ptr<CAAR_Tarq> roomAdapter(int mode, float decaySeconds)
{
    auto a = std::make_unique<CAAR_Tarq>(kBlock, 44100.0f);
    EXPECT_NE(a->getEngine(), nullptr);
    a->setParameter(9, float(mode));
    a->setParameter(2, decaySeconds);
    a->setParameter(0, 0.0f);
    a->setParameter(1, 1.0f);
    a->setParameter(4, 16000.0f); // comb damping off
    a->setParameter(5, 43.0f);
    a->setParameter(6, 0.35f);
    a->setParameter(3, 0.0f);
    a->setParameter(7, 0.0f);
    a->setParameter(8, 20000.0f);
    a->reset();
    return a;
}

// Processes in place, block by block. The last block may be shorter than kBlock, and the
// floating-point mode object outlives the loop, so it covers every block.
void run(CAAR_Tarq& a, Stereo& s)
{
    Tarq::FPControlStack fp;
    Tarq::ScopedRenderFPMode mode(fp);
    for (size_t pos = 0; pos < s.size(); pos += kBlock)
    {
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        a.process(ch, ch, int(std::min<size_t>(kBlock, s.size() - pos)));
    }
}
} // namespace

TEST(RoomReverb, MeasuredDecayMatchesTheDecayTime)
{
    struct Case
    {
        int mode;
        float seconds;
    } cases[] = {{0, 1.0f}, {1, 2.5f}, {2, 4.0f}};
    for (const auto& c : cases)
    {
        auto a = roomAdapter(c.mode, c.seconds);
        // The response runs for 2.5 decay times, for example 110250 samples at 1 s, which leaves
        // plenty of falling tail to measure.
        Stereo s = FilterTest::impulse(size_t(44100 * c.seconds * 2.5f));
        run(*a, s);
        // The tolerance is a fifth of the target: 4 s accepts 3.2 to 4.8.
        EXPECT_NEAR(reverbTimeSeconds(s.left, s.right, 0, 44100.0), c.seconds, 0.2 * c.seconds) << c.mode;
    }
}

TEST(RoomReverb, SameSettingsGiveTheSameNetwork)
{
    auto a = roomAdapter(1, 2.0f), b = roomAdapter(1, 2.0f);
    auto* ea = a->getEngine();
    auto* eb = b->getEngine();
    // Stops the test on a mismatch, since the loop indexes both comb sets with one count.
    ASSERT_EQ(ea->combCount, eb->combCount);
    for (int k = 0; k < ea->combCount; ++k)
    {
        EXPECT_EQ(ea->combs[size_t(k)]->length[0], eb->combs[size_t(k)]->length[0]);
        EXPECT_EQ(ea->combs[size_t(k)]->length[1], eb->combs[size_t(k)]->length[1]);
    }
    EXPECT_EQ(ea->allpasses[0]->length, eb->allpasses[0]->length);
    // Width 1 (arena) with the modulation above 0.2 gives every comb its own left and right time.
    auto c = roomAdapter(2, 2.0f);
    int equal = 0;
    // Adds 1 for each comb whose two sides have the same length; one chance match is accepted
    // below.
    for (int k = 0; k < c->getEngine()->combCount; ++k)
        equal += c->getEngine()->combs[size_t(k)]->length[0] == c->getEngine()->combs[size_t(k)]->length[1];
    EXPECT_LE(equal, 1);
}

TEST(RoomReverb, AdapterLimitsAndSwitches)
{
    auto a = roomAdapter(0, 1.0f);
    // The decay is held to 4.5 s in mode 0, and the value asked for is not remembered: moving to
    // mode 2 leaves it at 4.5.
    a->setParameter(2, 30.0f);
    EXPECT_FLOAT_EQ(a->getParameter(2), 4.5f);
    a->setParameter(9, 2.0f);
    EXPECT_FLOAT_EQ(a->getParameter(2), 4.5f) << "the limit only shortens";
    EXPECT_FLOAT_EQ(a->getParameter(9), 2.0f);

    a->setParameter(5, 1.0f);
    EXPECT_FLOAT_EQ(a->getEngine()->getRoomSize(), 0.0f);
    // Parameter 5 tops out at 43, which is a room size of 0.7; 1 is size 0.
    a->setParameter(5, 50.0f);
    EXPECT_NEAR(a->getEngine()->getRoomSize(), 0.7f, 1e-5f);
    EXPECT_NEAR(a->getParameter(5), 43.0f, 1e-3f);

    // Below 20 Hz the low cut is switched off. The engine still stores 10 Hz, while the adapter
    // reports its lower limit of 20.
    a->setParameter(7, 10.0f);
    EXPECT_FLOAT_EQ(a->getParameter(7), 20.0f);
    EXPECT_FALSE(a->getEngine()->lowCutOn);
    EXPECT_FLOAT_EQ(a->getEngine()->lowCutHz, 10.0f);
    a->setParameter(8, 20000.0f);
    EXPECT_FLOAT_EQ(a->getParameter(8), 20000.0f);
    a->setParameter(8, 5000.0f);
    EXPECT_FLOAT_EQ(a->getParameter(8), 5000.0f);

    a->getEngine()->setDecayTime(0.001f);
    EXPECT_FLOAT_EQ(a->getEngine()->getDecayTime(), 0.01f);
    a->getEngine()->setModulation(-1.0f);
    EXPECT_NEAR(a->getEngine()->getModulation(), 0.0f, 1e-6f);
}

TEST(RoomReverb, PreDelayShiftsTheOnset)
{
    auto a = roomAdapter(1, 1.0f);
    a->setParameter(3, 100.0f);
    Stereo s = FilterTest::impulse(8000);
    run(*a, s);
    // 100 ms, then the input smear's own one sample plus its modulated read.
    const long onset = firstAbove(s.left, 1e-7f);
    EXPECT_GE(onset, 4410 + 1);
    EXPECT_LE(onset, 4410 + 1 + a->getEngine()->inputSmear->ch[0].depth);
}

TEST(ReverbEffect, TypeSelectionAndAllocation)
{
    ReverbWrapper r;
    // The low 32 bits carry the engine family and the high 32 the variant: hall is family 1,
    // variant 1. An unknown name gives 0, which has no engine.
    EXPECT_EQ(ReverbWrapper::typeFromName("hall"), 1u | (1ull << 32));
    EXPECT_EQ(ReverbWrapper::typeFromName("singularity"), 2u | (4ull << 32));
    EXPECT_EQ(ReverbWrapper::typeFromName("cave"), 0u);

    r.setType("hall");
    EXPECT_EQ(r.getKind(), 1u);
    EXPECT_FLOAT_EQ(r.getParameter(ReverbWrapper::kVariant), 1.0f);
    r.allocate();
    ASSERT_TRUE(r.isAllocated());
    ASSERT_NE(r.getRoomEngine(), nullptr);
    // The wrapper squares its 0..1 decay before scaling to seconds: 0.0831884 squared is 0.00692,
    // times 13.8 plus 0.2 gives about 0.296 s.
    EXPECT_FLOAT_EQ(r.getRoomEngine()->getParameter(2), 0.0831884f * 0.0831884f * 13.8f + 0.2f);
    // The square root of one half, the level of an equal-power mix at its centre.
    EXPECT_NEAR(r.getRoomEngine()->getParameter(0), 0.70710677f, 1e-5f);

    r.setType("nova");
    EXPECT_FALSE(r.isAllocated()) << "a family change drops the engine";
    r.allocate();
    ASSERT_NE(r.getFdnEngine(), nullptr);
    r.setType("space");
    EXPECT_NE(r.getFdnEngine(), nullptr) << "same family keeps the engine";
    EXPECT_FLOAT_EQ(r.getParameter(ReverbWrapper::kVariant), 3.0f);
    // The engine takes the variant as a fraction: 3 becomes 0.75.
    EXPECT_FLOAT_EQ(r.getFdnEngine()->variant.target, 0.75f);
    r.setParameter(ReverbWrapper::kBalance, 0.9f);
    EXPECT_FLOAT_EQ(r.getFdnEngine()->balance, 0.9f);

    r.setType("cave");
    EXPECT_FALSE(r.isAllocated());
    // Allocating an unknown type creates nothing, and rendering then leaves the buffer as it was.
    r.allocate();
    EXPECT_FALSE(r.isAllocated());
    Stereo s = FilterTest::noise(512);
    const Stereo in = s;
    render(r, s);
    EXPECT_EQ(s.left, in.left);
}

TEST(ReverbEffect, TailAndTexts)
{
    ReverbWrapper r;
    r.setSampleRate(48000.0f);
    r.setParameter(ReverbWrapper::kPreDelay, 1.0f);
    // One sample less than 1.05 s at 48 kHz, which is 50400 samples. With no pre-delay the
    // reported tail is 0, however long the reverb rings.
    EXPECT_EQ(r.getTailSamples(), 50399);
    r.setParameter(ReverbWrapper::kPreDelay, 0.0f);
    EXPECT_EQ(r.getTailSamples(), 0);

    r.setSampleRate(44100.0f);
    r.setType("room");
    r.allocate();
    EXPECT_EQ(r.getParameterText(ReverbWrapper::kLowCut, 0.04f), "---");
    EXPECT_EQ(r.getParameterText(ReverbWrapper::kHighCut, 1.0f), "---");
    EXPECT_EQ(r.getParameterText(ReverbWrapper::kPreDelay, 0.25f), "250 ms");
    // The wrapper's own curve would reach 14 s at 1; the text shows the room's limit instead.
    EXPECT_EQ(r.getParameterText(ReverbWrapper::kDecay, 1.0f), "4.5 s");
    // The first call may report changes and clears them, so a second in a row must not. If the
    // first reports none, the second is never made.
    EXPECT_FALSE(r.consumeParametersChanged() && r.consumeParametersChanged());
    r.setParameter(ReverbWrapper::kDecay, r.getParameter(ReverbWrapper::kDecay));
    EXPECT_FALSE(r.consumeParametersChanged());
}

TEST(ReverbEffect, DefaultSolarReverbDecaysAndStaysBounded)
{
    ReverbWrapper r;
    r.setType("solar");
    r.setParameter(ReverbWrapper::kMix, 1.0f);
    r.allocate();
    Stereo s = FilterTest::impulse(44100 * 3);
    render(r, s);
    const double t = reverbTimeSeconds(s.left, s.right, 0, 44100.0);
    EXPECT_GT(t, 0.05);
    EXPECT_LT(t, 2.0);
    EXPECT_TRUE(FilterTest::check(s.left).finite);
}

TEST(ReverbEffect, EveryTypeStaysBoundedOnFullScaleNoise)
{
    for (const char* type : {"room", "hall", "arena", "nuclear", "solar", "nova", "space", "singularity"})
        for (float extreme : {0.0f, 1.0f})
        {
            ReverbWrapper r;
            r.setType(type);
            r.allocate();
            // Set after allocate, so the extremes reach a live engine.
            for (int i : {ReverbWrapper::kMix, ReverbWrapper::kDecay, ReverbWrapper::kPreDelay,
                          ReverbWrapper::kDamping, ReverbWrapper::kModulation, ReverbWrapper::kLowCut,
                          ReverbWrapper::kHighCut, ReverbWrapper::kBalance, ReverbWrapper::kShimmerAmount})
                r.setParameter(i, extreme);
            // Kept on in both passes, so the pass at 0 runs with shimmer enabled too.
            r.setParameter(ReverbWrapper::kShimmerOn, 1.0f);
            Stereo s = FilterTest::noise(44100 * 2);
            render(r, s);
            const auto h = FilterTest::check(s.left);
            EXPECT_TRUE(h.finite) << type;
            // A guard against runaway feedback, not a level target: 30 is nearly 30 dB above full
            // scale.
            EXPECT_LT(h.peak, 30.0f) << type << " " << extreme;
        }
}
