/*
 * Checks the reverb from outside, by rendering impulses, noise and tones, and from inside, by
 * reading its line lengths, gains and size index. Each test that renders takes a fresh engine with
 * a known parameter set, changes the few parameters it is about and passes a stereo buffer through
 * run(), which overwrites the input with the output. A new variant is taken over by the next
 * processed block, so a block has to run before the size or the lengths are read. Measured decay
 * times are held against a figure computed from the loop gain and the mean line length.
 */
#include "dsp/reverb/CFdnReverb_32.h"
#include "tests/dsp/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace EffectTest;
using Tarq::CFdnReverb_32;

namespace
{
std::unique_ptr<CFdnReverb_32> engine(int variant)
{
    auto e = std::make_unique<CFdnReverb_32>();
    EXPECT_TRUE(e->allocateBuffers());
    e->setParameter(0, 1.0f); // wet only
    // Variants 0 to 4 become the quarter steps 0, 0.25, 0.5, 0.75 and 1, so engine(2) shows up as
    // sizeIndex 2 once a block has run.
    e->setParameter(1, float(variant) * 0.25f);
    e->setParameter(2, 0.5f);
    e->setParameter(3, 0.0f);
    e->setParameter(4, 1.0f); // no damping
    e->setParameter(5, 0.0f);
    e->setParameter(6, 1.0f);
    e->setParameter(7, 0.5f);
    e->setParameter(8, 0.0f);
    return e;
}

void run(CFdnReverb_32& e, Stereo& s, int block = kBlock)
{
    Tarq::FPControlStack fp;
    Tarq::ScopedRenderFPMode mode(fp);
    // The last block is cut to what is left: 132300 samples in blocks of 512 end with one of 204.
    for (size_t pos = 0; pos < s.size(); pos += size_t(block))
    {
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        e.process(ch, int(std::min<size_t>(size_t(block), s.size() - pos)));
    }
}

// Reverberation time the network's loop gain predicts: each pass through the mean line length loses
// 20 log10 (sqrt(8) / 2 * g) dB.
double predictedReverbTime(const CFdnReverb_32& e, float decay)
{
    // For a decay of 0.5, g is 0.5 * 0.693 * 1.5 = 0.52, the gain per pass 0.735 or -2.67 dB, and
    // 60 dB take about 22.4 passes. Even at a decay of 1 the gain per pass is 0.98, so the loss
    // never reaches zero.
    const double g = decay * 0.693 * (2.0 - decay);
    double mean = 0;
    // Dividing by 16 gives the mean only while the bank holds 16 base lengths.
    for (float b : e.bank->base)
        mean += b / 16.0;
    const double dbPerPass = 20.0 * std::log10(std::sqrt(8.0) * 0.5 * g);
    return -60.0 / dbPerPass * mean / 44100.0;
}
} // namespace

TEST(FdnReverb, LengthsArePrimesScaledByVariant)
{
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 351.6f), 353);
    // Lengths go up to the next prime, not to the nearest: 577 is closer to 578.75, yet 587 is
    // expected.
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 578.75f), 587);
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 965.89996f), 967);
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 1661.85f), 1663);
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 2445.8f), 2447);
    EXPECT_EQ(CFdnReverb_32::scaledLength(1.0f, 3629.35f), 3631);
    // 0.405 is the scale of variant 0, 0.3 * 0.85 + 0.15; it turns 351.6 into 142.4, and the next
    // prime is 149.
    EXPECT_EQ(CFdnReverb_32::scaledLength(0.405f, 351.6f), 149);

    auto e = engine(2); // nova
    // The silent samples serve to get the chosen variant taken over before its lengths are read.
    Stereo s(64);
    run(*e, s);
    EXPECT_EQ(e->sizeIndex, 2);
    EXPECT_EQ(e->taps[0].delay[0], 353);
    EXPECT_FLOAT_EQ(e->earlyAllpass[0]->delay, 349.0f);
}

TEST(FdnReverb, MeasuredDecayFollowsTheLoopGain)
{
    double previous = 0;
    // The predicted passes to -60 dB are about 10, 22 and 60, so each step more than doubles the
    // time and clears the factor of 1.3 even with the 30 % tolerance on each measurement.
    for (float decay : {0.3f, 0.5f, 0.7f})
    {
        auto e = engine(2);
        e->setParameter(2, decay);
        Stereo s = FilterTest::impulse(44100 * 8);
        run(*e, s);
        const double measured = reverbTimeSeconds(s.left, s.right, 0, 44100.0);
        const double predicted = predictedReverbTime(*e, decay);
        EXPECT_NEAR(measured, predicted, 0.3 * predicted) << decay;
        EXPECT_GT(measured, previous * 1.3) << "longer with more decay";
        previous = measured;
    }
}

TEST(FdnReverb, VariantScalesTheDecay)
{
    // The same loop gain over longer lines rings longer.
    auto small = engine(0), large = engine(3);
    Stereo a = FilterTest::impulse(44100 * 6), b = a;
    run(*small, a);
    run(*large, b);
    const double ta = reverbTimeSeconds(a.left, a.right, 0, 44100.0);
    const double tb = reverbTimeSeconds(b.left, b.right, 0, 44100.0);
    // The scales are 1.2975 for variant 3 and 0.405 for variant 0, so the expected ratio is about
    // 3.2. The wide tolerance accepts 2.2 to 4.2.
    EXPECT_NEAR(tb / ta, (1.35 * 0.85 + 0.15) / (0.3 * 0.85 + 0.15), 1.0);
}

TEST(FdnReverb, DampingShortensTheHighs)
{
    auto open = engine(2), damped = engine(2);
    damped->setParameter(4, 0.0f);
    Stereo a = FilterTest::impulse(44100 * 4), b = a;
    run(*open, a);
    run(*damped, b);
    EXPECT_LT(reverbTimeSeconds(b.left, b.right, 0, 44100.0), reverbTimeSeconds(a.left, a.right, 0, 44100.0));
}

TEST(FdnReverb, PreDelayAndBalanceSetTheOnset)
{
    // The onset is preDelay * 44096 + 2 samples with the fraction dropped: 0 gives 2, 1 gives
    // 44098 and 0.1 gives 4411. The 50000 samples rendered reach past the longest of these.
    struct Case
    {
        float preDelay, balance;
        long onset; // first output sample; -1 means "later than the shortest late path"
    } cases[] = {{0.0f, 0.5f, 2}, {1.0f, 0.5f, 44098}, {0.1f, 0.0f, long(0.1f * 44096 + 2)}};
    for (const auto& c : cases)
    {
        auto e = engine(2);
        e->setParameter(3, c.preDelay);
        e->setParameter(7, c.balance);
        Stereo s = FilterTest::impulse(50000);
        run(*e, s);
        EXPECT_EQ(firstAbove(s.left, 1e-9f), c.onset) << c.preDelay << " " << c.balance;
    }
    // Late only: nothing until the diffusers and the shortest network line have passed.
    auto e = engine(2);
    e->setParameter(7, 1.0f);
    Stereo s = FilterTest::impulse(20000);
    run(*e, s);
    // A silent output would give -1 and fail here too, so this also shows that the late path
    // sounds.
    EXPECT_GT(firstAbove(s.left, 1e-9f), 1000);
}

TEST(FdnReverb, MixEndsAndFadeIn)
{
    auto e = engine(2);
    e->setParameter(0, 0.0f);
    Stereo s = FilterTest::noise(44100);
    const Stereo in = s;
    run(*e, s);
    // Gains start at 0 and ramp in; once settled the dry path is exact.
    EXPECT_LT(std::fabs(s.left[0]), 1e-6f);
    for (size_t i = 20000; i < s.size(); ++i)
        ASSERT_FLOAT_EQ(s.left[i], in.left[i]) << i;

    auto w = engine(2);
    EXPECT_NEAR(w->mix, 1.0f, 0.0f);
    Stereo t = FilterTest::noise(44100);
    run(*w, t);
    // After a second of ramping, the wet-only setting must have brought gains[0] down to 0 and
    // gains[2] up to 0.45.
    EXPECT_NEAR(w->gains[0], 0.0f, 1e-6f);
    EXPECT_NEAR(w->gains[2], 0.45f, 1e-6f);
}

TEST(FdnReverb, FullScaleNoiseAtTheExtremesStaysBounded)
{
    for (int variant : {0, 4})
        for (float decay : {0.0f, 1.0f})
            for (float modulation : {0.0f, 1.0f})
                for (float shimmer : {0.0f, 1.0f})
                {
                    auto e = engine(variant);
                    e->setParameter(2, decay);
                    e->setParameter(4, 0.0f);
                    e->setParameter(8, modulation);
                    e->setParameter(9, shimmer);
                    e->setParameter(10, 1.0f);
                    e->setParameter(11, 12.0f);
                    Stereo s = FilterTest::noise(44100 * 3);
                    run(*e, s, 512);
                    const auto h = FilterTest::check(s.left);
                    // The peak alone would miss a NaN, because the comparison inside check() skips
                    // it; the finite flag catches it.
                    EXPECT_TRUE(h.finite);
                    EXPECT_LT(h.peak, 30.0f) << variant << " " << decay << " " << modulation << " " << shimmer;
                }
}

TEST(FdnReverb, ShimmerAddsTheOctaveToTheTail)
{
    auto tail880 = [](bool shimmer) {
        auto e = engine(2);
        e->setParameter(2, 0.6f);
        e->setParameter(9, shimmer ? 1.0f : 0.0f);
        e->setParameter(10, 1.0f);
        e->setParameter(11, 12.0f);
        e->setParameter(12, 0.0f);
        Stereo s = FilterTest::sine(440.0f, 44100 * 3, 0.5f);
        // The tone lasts one second and the analysis starts at 1.5 s, so the direct input has
        // ended and what is measured is reverberation. The 66150 samples left hold 660 whole
        // cycles of 440 Hz and 1320 of 880 Hz, which keeps the two correlations from leaking into
        // each other.
        std::fill(s.left.begin() + 44100, s.left.end(), 0.0f);
        std::fill(s.right.begin() + 44100, s.right.end(), 0.0f);
        run(*e, s);
        const std::vector<float> tail(s.left.begin() + 66150, s.left.end());
        return FilterTest::magnitudeDb(tail, 880.0) - FilterTest::magnitudeDb(tail, 440.0);
    };
    // Each value is already 880 Hz relative to 440 Hz, so the level of the tail drops out;
    // subtracting the run without shimmer also removes what the plain reverb has at 880 Hz.
    EXPECT_GT(tail880(true) - tail880(false), 10.0);
}

TEST(FdnReverb, VariantChangeRebuildsAtTheNextBlock)
{
    auto e = engine(1);
    Stereo s = FilterTest::noise(4410);
    run(*e, s);
    e->setParameter(1, 1.0f);
    // Setting the parameter must not resize anything by itself; the old size stays until a block
    // is processed.
    EXPECT_EQ(e->sizeIndex, 1);
    Stereo t(64);
    run(*e, t);
    EXPECT_EQ(e->sizeIndex, 4);
    // Variant 4 scales by 3.3375, so 351.6 becomes 1173.5 and the line gets the next prime, 1181.
    EXPECT_EQ(e->taps[0].delay[0], CFdnReverb_32::scaledLength(3.75f * 0.85f + 0.15f, 351.6f));
    // A pre-delay move below 0.001 is not taken over.
    e->setParameter(3, 0.0005f);
    run(*e, t);
    EXPECT_FLOAT_EQ(e->preDelayLine[0]->delay, 2.0f);
    e->setParameter(3, 0.002f);
    run(*e, t);
    EXPECT_FLOAT_EQ(e->preDelayLine[0]->delay, 0.002f * 44096.0f + 2.0f);
}

TEST(FdnReverb, ClearSilencesEverySection)
{
    // Noise fills every ring, the diffusers' inner sections too; after a clear, silence in gives silence out.
    for (float modulation : {0.0f, 1.0f})
    {
        auto e = engine(2);
        e->setParameter(8, modulation);
        Stereo s = FilterTest::noise(44100);
        run(*e, s);
        e->clear();
        // A full second of silence gives leftovers in the long lines time to reach the output.
        Stereo t(44100);
        run(*e, t);
        EXPECT_EQ(firstAbove(t.left, 1e-30f), -1) << modulation;
        EXPECT_EQ(firstAbove(t.right, 1e-30f), -1) << modulation;
    }
}

TEST(FdnReverb, ANonFiniteModulationKeepsTheReadsInTheRings)
{
    // A NaN or infinite depth makes every line's delay non-finite: the reads must stay in the rings.
    for (float modulation : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto e = engine(2);
        e->setParameter(8, modulation);
        Stereo s = FilterTest::noise(4410);
        run(*e, s);
        // Both channels are checked to the last sample, since a NaN that entered the feedback loop
        // would keep circulating.
        for (size_t i = 0; i < s.left.size(); ++i)
            ASSERT_TRUE(std::isfinite(s.left[i]) && std::isfinite(s.right[i])) << modulation << " at " << i;
    }
}
