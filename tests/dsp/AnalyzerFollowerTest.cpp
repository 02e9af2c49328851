/*
 * Tests two effects that watch the signal and leave it unchanged. The analyzer copies samples into
 * display queues while its feed switch is on, and the follower turns the input level into an
 * envelope, optionally delayed. Rendering and skipping both advance them, so the tests mix the two
 * and then read queue counts, spectrum bins or the envelope.
 */
#include "dsp/effects/Analyzer.h"
#include "dsp/effects/Follower.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Analyzer;
using Tarq::fx::Follower;

TEST(Analyzer, FeedsItsThreeDisplaysOnlyWhileShown)
{
    Analyzer a;
    EXPECT_TRUE(a.needsLockToAllocate());
    a.allocate();
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(a, s);
    EXPECT_EQ(s.left, before);
    for (auto* f : a.fifos)
        EXPECT_EQ(f->getNumReady(), 0);
    a.feed = true;
    render(a, s);
    a.skip(100);
    EXPECT_EQ(s.left, before);
    for (auto* f : a.fifos)
        EXPECT_EQ(f->getNumReady(), 541);
    float spectrum[Tarq::SpectrumFifo::kBins];
    a.spectrum.computeSpectrum(spectrum);
    // Computing the spectrum also empties its queue.
    EXPECT_EQ(a.spectrum.getNumReady(), 0);
    a.release();
    // 440 is ten whole blocks of 44. With 441 a last block of one sample would remain, and that
    // one would fit.
    Stereo blocks = FilterTest::noise(440);
    render(a, blocks); // blocks of 44 do not fit into 4 samples: dropped
    for (auto* f : a.fifos)
        EXPECT_EQ(f->getNumReady(), 0);
    EXPECT_FLOAT_EQ(a.getParameter(0), -1.0f);
    EXPECT_FLOAT_EQ(a.getParameter(3), 0.0f);
}

TEST(Analyzer, SpectrumFindsAFullScaleSine)
{
    Analyzer a;
    a.allocate();
    a.feed = true;
    // This frequency completes exactly 100 cycles in 2048 samples, so its energy belongs in bin
    // 100, and bin 300 must stay nearly empty.
    Stereo s = FilterTest::sine(44100.0f * 100.0f / 2048.0f, 2048, 1.0f);
    render(a, s);
    float spectrum[Tarq::SpectrumFifo::kBins];
    a.spectrum.computeSpectrum(spectrum);
    EXPECT_NEAR(spectrum[100], 1.0f, 0.02f);
    EXPECT_LT(spectrum[300], 1e-3f);
}

TEST(Follower, EnvelopeOfASteadyLevelAndItsDecay)
{
    Follower f;
    f.allocated = true;
    f.setParameter(Follower::kGain, 0.25f); // (4 x 0.25)^3 = 1
    f.setParameter(Follower::kAttack, 0.0f);
    f.setParameter(Follower::kRelease, 0.1f);
    // The gain cannot be read back: it answers 0 although 0.25 was just set.
    EXPECT_EQ(f.getParameter(Follower::kGain), 0.0f);
    Stereo s(4410);
    std::fill(s.left.begin(), s.left.end(), 0.5f);
    std::fill(s.right.begin(), s.right.end(), -0.3f);
    const auto before = s.left;
    render(f, s);
    EXPECT_EQ(s.left, before);
    // The envelope follows the larger magnitude of the two channels. Their mean would give 0.4.
    EXPECT_NEAR(f.envelope, 0.5f, 1e-4f);
    // Silence through skip: the average empties over 1024 samples and the envelope falls.
    f.skip(1024 + 2000);
    EXPECT_LT(f.envelope, 0.01f);

    Follower quiet;
    quiet.allocated = true;
    quiet.envelope = 0.8f;
    quiet.setParameter(Follower::kRelease, 0.0f);
    Stereo loud = FilterTest::noise(4410);
    render(quiet, loud); // gain 0: the input counts as 0
    EXPECT_LT(quiet.envelope, 1e-3f);
}

TEST(Follower, DelayAndFeedBlocks)
{
    Follower f;
    f.allocated = true;
    f.setParameter(Follower::kGain, 0.25f);
    // The delay is set before allocate() is called.
    f.setDelayLine(4410, 1000);
    f.allocate();
    f.feed = true;
    Stereo s(1500);
    std::fill(s.left.begin(), s.left.end(), 1.0f);
    render(f, s, 1500);
    // The average reaches its level after 1024 samples; the delay holds it back by 1000 more.
    EXPECT_LT(f.envelope, 0.5f);
    EXPECT_EQ(f.inputFifo.getNumReady(), 2);
    EXPECT_EQ(f.envelopeFifo.getNumReady(), 2);
    float values[2];
    f.inputFifo.read(values, nullptr, 2);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    // After 2048 more samples, 2548 have passed the delay, more than the 1024 the average needs.
    Stereo more(2048);
    std::fill(more.left.begin(), more.left.end(), 1.0f);
    render(f, more);
    EXPECT_GT(f.envelope, 0.9f);
    // Not switched on: nothing happens.
    Follower off;
    render(off, more);
    EXPECT_EQ(off.envelope, 0.0f);
}
