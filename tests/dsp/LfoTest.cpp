/*
 * Drives an LFO one tick at a time and checks the values, periods and start phases that come out.
 * A voice is normally set up with setWaveShape and setParameter, then noteOn places its phase, and
 * render ticks it and collects the bipolar values. A tick lasts one millisecond, so a rate of f Hz
 * has a period of 1000 / f ticks. Where the output alone would not pin the state down, the voice
 * phase or the generator state is accessed directly.
 */
#include "dsp/modules/CModSource_LFO.h"
#include "framework/Tolven.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using Lfo = Tarq::CModSource_LFO;

namespace
{
std::vector<float> render(Lfo& lfo, int ticks, int voice = 0)
{
    std::vector<float> out;
    for (int i = 0; i < ticks; ++i)
    {
        lfo.tick(voice);
        out.push_back(lfo.getBipolarValue(voice));
    }
    return out;
}

// Ticks between successive upward zero crossings, averaged.
double measuredPeriod(const std::vector<float>& y)
{
    std::vector<int> ups;
    for (size_t i = 1; i < y.size(); ++i)
        if (y[i - 1] < 0.0f && y[i] >= 0.0f) ups.push_back(int(i));
    // One crossing gives no interval, so the result is 0, which then fails the comparison with an
    // expected period.
    if (ups.size() < 2) return 0.0;
    // Crossings fall on whole ticks, so spanning first to last spreads the rounding over the
    // cycles: crossings at 10, 20 and 31 give 21 / 2 = 10.5.
    return double(ups.back() - ups.front()) / double(ups.size() - 1);
}
} // namespace

TEST(Lfo, TableShapes)
{
    Lfo lfo(1);
    lfo.setWaveShape(Lfo::kSine, nullptr);
    lfo.setParameter(2, 0.0f);
    struct Case
    {
        double phase;
        float smooth;
        float expected;
    };
    // Phase 0.15 over 16 steps is 2.4, so without smoothing step 2 is held, 89 / 127. The smoothed
    // cases sit exactly on steps 4 and 8.
    const Case cases[] = {{0.25, 1.0f, 1.0f}, {0.15, 0.0f, 89.0f / 127.0f}, {0.5, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        lfo.setParameter(5, c.smooth);
        lfo.setParameter(0, 0.0f);
        // Rate 0 is 0.025 Hz, which advances the phase by 0.025 / 1000 a tick. Starting one
        // increment early makes the single tick land on the wanted phase.
        lfo.voices[0].phase = c.phase - (0.025 / 1000.0);
        lfo.tick(0);
        EXPECT_NEAR(lfo.getBipolarValue(0), c.expected, 1e-5f) << c.phase;
    }

    // Square without smoothing: -128/127 for the first half, 1 for the second.
    Lfo square(1);
    square.setWaveShape(Lfo::kSquare, nullptr);
    square.setParameter(5, 0.0f);
    square.setParameter(0, 1.0f); // 100 Hz: 10 ticks a cycle
    square.noteOn(0);
    const auto y = render(square, 9);
    // Entry i is read at phase (i + 1) / 10. Entry 4 would sit on the edge at 0.5, where rounding
    // picks the side, so it is left out; stopping at 9 ticks avoids the wrap in the same way.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_FLOAT_EQ(y[size_t(i)], i < 4 ? -128.0f / 127.0f : 1.0f) << i;

    // Granularity 1: six held values per cycle.
    Lfo coarse(1);
    coarse.setWaveShape(Lfo::kSaw, nullptr);
    coarse.setParameter(4, 1.0f);
    // Inverts the free-running law, hz = 99.975 r^2 + 0.025, which gives r of about 0.0988.
    coarse.setParameter(0, std::sqrt((1.0f - 0.025f) / 99.975f)); // 1 Hz: 1000 ticks
    coarse.noteOn(0);
    const auto g = render(coarse, 1000);
    std::set<float> distinct(g.begin(), g.end());
    EXPECT_EQ(distinct.size(), 6u);

    // User shape rebuilds even when it is already current.
    Lfo user(1);
    Tarq::i8 steps[16] = {};
    steps[0] = 64;
    user.setWaveShape(Lfo::kUser, steps);
    steps[0] = 127;
    user.setWaveShape(Lfo::kUser, steps);
    EXPECT_FLOAT_EQ(user.shapeValues[0], 127 * 0.007874016f);
}

TEST(Lfo, FreeAndSyncedRates)
{
    struct Case
    {
        float rate;
        bool sync;
        double bpm;
        double expectedTicks;
    };
    // A synced period in ticks is bars x 4 x 60000 / bpm, so one bar at 120 is 2000. The added
    // 1e-4 keeps 3 / 23.99 x 23.99 just above 3, so truncation cannot fall back to entry 2.
    const Case cases[] = {
        {0.0f, false, 120, 40000.0}, // 0.025 Hz
        {1.0f, false, 120, 10.0},    // 100 Hz
        {0.1f, false, 120, 1000.0 / (0.01 * 99.975 + 0.025)},
        {0.0f, true, 120, 8000.0},                  // 4 bars
        {1.0f, true, 120, 187.5},                   // 3/32 bar
        {3.0f / 23.99f + 1e-4f, true, 120, 2000.0}, // 1 bar: 1/2000 a tick
        {5.0f, true, 120, 187.5},                   // out-of-range rates clamp to the last entry
        {-2.0f, true, 90, 8000.0 * 120.0 / 90.0},
    };
    for (const auto& c : cases)
    {
        Tarq::TolvenTimeBlock time;
        time.tempo = c.bpm;
        Lfo lfo(1);
        lfo.setTimeInfo(&time);
        lfo.setWaveShape(Lfo::kSine, nullptr);
        lfo.setParameter(0, c.rate);
        lfo.setParameter(1, c.sync ? 1.0f : 0.0f);
        lfo.noteOn(0);
        // Three and a half periods contain at least three upward crossings wherever the phase
        // starts.
        const auto y = render(lfo, int(c.expectedTicks * 3.5));
        EXPECT_NEAR(measuredPeriod(y), c.expectedTicks, c.expectedTicks * 1e-3 + 1.0) << c.rate;
    }
}

TEST(Lfo, RetriggerAndStartPhase)
{
    Tarq::TolvenTimeBlock time;
    time.wholeNotePosition = 2.25;
    Lfo lfo(2);
    lfo.setTimeInfo(&time);
    lfo.setSampleRate(44100.0f);
    lfo.setWaveShape(Lfo::kTriangle, nullptr);
    lfo.setParameter(3, 0.3f);
    lfo.noteOn(0);
    // The offset is held as a float, so the expected value is widened from 0.3f; the double 0.3
    // would not compare equal.
    EXPECT_DOUBLE_EQ(lfo.voices[0].phase, double(0.3f));
    lfo.setParameter(2, 0.0f);
    lfo.noteOn(0); // free running with no sample position: phase 0 whatever the offset
    EXPECT_EQ(lfo.voices[0].phase, 0.0);
    lfo.setParameter(1, 1.0f);
    lfo.setParameter(0, 3.0f / 23.99f + 1e-4f); // 1 bar
    lfo.noteOn(1);
    // The synced phase comes from the song position: 2.25 whole notes at one bar a cycle is 2.25
    // cycles, whose fraction is 0.25.
    EXPECT_NEAR(lfo.voices[1].phase, 0.25, 1e-9);

    Lfo unrated(1); // no rate set yet: no division by zero
    unrated.setParameter(2, 0.0f);
    unrated.samplePosition = 1000.0;
    unrated.noteOn(0);
    EXPECT_EQ(unrated.voices[0].phase, 0.0);
}

TEST(Lfo, RandomShapes)
{
    Tarq::NoiseGenerator noise;
    Lfo chaos(1);
    chaos.setNoiseGenerator(&noise);
    chaos.setWaveShape(Lfo::kRandom, nullptr);
    chaos.setParameter(5, 0.0f);
    chaos.setParameter(0, 1.0f); // a wrap every 10 ticks
    chaos.noteOn(0);
    const Tarq::u32 before = noise.state;
    const auto y = render(chaos, 30);
    EXPECT_NE(noise.state, before); // the first tick after note on draws
    // Entries 0 and 5 lie in the same cycle and share one drawn value; entry 12 is past the wrap
    // and has a new one.
    EXPECT_EQ(y[0], y[5]);
    EXPECT_NE(y[0], y[12]);
    for (float v : y)
        EXPECT_LE(std::fabs(v), 1.0f);

    Tarq::NoiseGenerator same;
    Lfo smooth(1);
    smooth.setNoiseGenerator(&same);
    smooth.setWaveShape(Lfo::kRandom, nullptr);
    smooth.setParameter(5, 1.0f);
    smooth.noteOn(0);
    smooth.tick(0);
    EXPECT_NEAR(smooth.getBipolarValue(0), 0.001f * smooth.getCurrentValue(0), 1e-7f);
}

TEST(Lfo, FadeIn)
{
    Lfo lfo(1);
    // The constant shape is 1 throughout, so the rendered values are the fade gain itself.
    lfo.setWaveShape(Lfo::kConstant, nullptr);
    lfo.setParameter(7, 0.0f);                              // linear
    // Inverts the fade law, seconds = 3.99 x^2 + 0.01. One second is 1000 ticks, so entry 499,
    // after 500 ticks, is half way.
    lfo.setParameter(6, std::sqrt((1.0f - 0.01f) / 3.99f)); // one second
    lfo.noteOn(0);
    const auto y = render(lfo, 1200);
    EXPECT_NEAR(y[499], 0.5f, 0.002f);
    EXPECT_NEAR(y[1100], 1.0f, 1e-6f);
    lfo.setParameter(7, 0.5f);
    // The first fade has finished by now; a new note on starts it again from silence.
    lfo.noteOn(0);
    const auto curved = render(lfo, 1200);
    EXPECT_LT(curved[499], 0.01f); // k = 15: 2^(-7.5) at half way
    EXPECT_NEAR(curved[1100], 1.0f, 1e-6f);
}
