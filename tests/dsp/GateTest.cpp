/*
 * Feeds constant levels, a short burst and noise through a gate and checks its open state and its
 * output. Levels are read from the last sample of a long render, when the gain has settled. The
 * tests also reach into the gate's public state, such as the per-channel open flag and the display
 * queues.
 */
#include "dsp/effects/Gate.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Gate;

TEST(Gate, ThresholdsWithHysteresis)
{
    Gate g; // open at 0.331, close at 0.331 x 0.575 = 0.19
    EXPECT_NEAR(g.openThreshold, 0.3311311f, 1e-5f);
    EXPECT_NEAR(g.closeThreshold, 0.3311311f * 0.57543993f, 1e-5f);
    struct Step
    {
        float input;
        bool open;
    };
    // Between the thresholds the gate keeps whatever state it is in.
    for (const auto& s :
         {Step{0.25f, false}, Step{0.5f, true}, Step{0.25f, true}, Step{0.1f, false}, Step{0.25f, false}})
    {
        Stereo x = constant(22050, s.input);
        render(g, x);
        EXPECT_EQ(g.channel[0].open, s.open) << s.input;
        EXPECT_NEAR(x.left.back(), s.open ? s.input : 0.0f, 1e-3f) << s.input;
    }
}

TEST(Gate, HoldKeepsABurstOpen)
{
    Gate g;
    Stereo x(441);
    for (size_t i = 0; i < 10; ++i)
        x.left[i] = x.right[i] = 1.0f;
    size_t openFor = 0;
    // Single-sample blocks let the state be read after every sample. The burst ends after 10
    // samples, so staying open up to 44 must come from the hold.
    for (size_t i = 0; i < x.size(); ++i)
    {
        float* ch[2] = {&x.left[i], &x.right[i]};
        g.process(ch, 1);
        if (g.channel[0].open) openFor = i + 1;
    }
    EXPECT_GE(openFor, 44u); // at least about 1 ms
}

TEST(Gate, FloorInvertAndGain)
{
    struct Case
    {
        float floor, invert, gain, input;
        double expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.01f, 0.0},            // closed to silence
        {1.0f, 0.0f, 0.0f, 0.01f, 0.01},           // 0 dB floor: transparent
        {0.0f, 1.0f, 0.0f, 0.01f, 0.01},           // inverted: quiet passes
        {0.0f, 1.0f, 0.0f, 0.8f, 0.0},             // inverted: loud is gated
        {0.0f, 0.0f, 1.0f, 0.8f, 0.8 * 15.848932}, // +24 dB
    };
    for (const auto& c : cases)
    {
        Gate g;
        g.setParameter(Gate::kFloor, c.floor);
        g.setParameter(Gate::kInvert, c.invert);
        g.setParameter(Gate::kGain, c.gain);
        Stereo x = constant(44100, c.input);
        render(g, x);
        // The tolerance grows with the level: the +24 dB case expects 12.68 and allows about
        // 0.013.
        EXPECT_NEAR(x.left.back(), c.expected, 1e-3 * std::max(1.0, c.expected)) << c.floor << " " << c.invert;
    }
    Gate g;
    EXPECT_EQ(g.getTailSamples(), 198450);
    EXPECT_TRUE(finiteAndBounded(g, 16.0f));
}

TEST(Gate, DisplayFeed)
{
    Gate g;
    g.allocate();
    g.displayFeed = true;
    Stereo x = FilterTest::noise(1024);
    render(g, x);
    // 1024 samples must yield two entries in each queue, one per 512.
    EXPECT_EQ(g.gainFifo.getNumReady(), 2);
    EXPECT_EQ(g.levelFifo.getNumReady(), 2);
}
