/*
 * Checks the audio displays (triggered scope, vector scope, spectrum, LED meter, spectrogram)
 * through their public state instead of by comparing pictures. The scopes are fed as in use:
 * samples are pushed into a fifo, updateFromFifo takes them out, and the test then reads back the
 * path, points or counters. The spectrum and spectrogram are mostly handed ready-made decibel
 * frames, and the meter plain levels. One test runs producer and consumer on separate threads; the
 * others are single-threaded, so there the order of push, update and check fixes the result.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/toolkit/visualisation/GUI_TriggeredScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using Tarq::GUI_TriggeredScope;
using Tarq::VisualizerFifo;

namespace
{
// Writes the same sine, peak 0.8, to both channels. The phase is the caller's and is advanced in
// place, so successive calls join into one unbroken wave; a fresh phase per call would put a jump
// at each block edge.
void pushSine(VisualizerFifo& q, double frequency, int n, double& phase, double rate = 44100.0)
{
    std::vector<float> block(static_cast<size_t>(n), 0.0f);
    for (auto& s : block)
    {
        s = float(0.8 * std::sin(phase));
        phase += 2.0 * M_PI * frequency / rate;
    }
    const float* in[2] = {block.data(), block.data()};
    q.pushSamples(in, n, 1.0f);
}
} // namespace

TEST(TriggeredScope, WindowFollowsTheSampleRateWithinTheRing)
{
    GUI_TriggeredScope scope;
    // The window is a thirtieth of a second: 44100 / 30 = 1470 and 48000 / 30 = 1600. At 384000
    // the same sum gives 12800, which is capped at 8192.
    EXPECT_EQ(scope.getWindowLength(), 1470);
    scope.setSampleRate(48000.0f);
    EXPECT_EQ(scope.getWindowLength(), 1600);
    scope.setSampleRate(384000.0f);
    EXPECT_EQ(scope.getWindowLength(), 8192);
    // Zero, negative and NaN rates have no meaningful window, and 10 Hz would give a third of a
    // sample. Just the lower bound of one sample is required here, not a particular fallback
    // length.
    for (float bad : {0.0f, -1.0f, std::nanf(""), 10.0f})
    {
        scope.setSampleRate(bad);
        EXPECT_GE(scope.getWindowLength(), 1);
    }
    // Full scale maps to 127 on both sides, so out-of-range input clamps symmetrically and never
    // reaches -128. NaN must become 0, since converting it straight to an integer is undefined.
    EXPECT_EQ(GUI_TriggeredScope::quantise(2.0f), 127);
    EXPECT_EQ(GUI_TriggeredScope::quantise(-3.0f), -127);
    EXPECT_EQ(GUI_TriggeredScope::quantise(std::nanf("")), 0);
}

TEST(TriggeredScope, ASineStandsStillAndSilenceHoldsThenRunsFree)
{
    GUI_TriggeredScope scope;
    scope.setBounds(0, 0, 300, 80);
    VisualizerFifo q(4410);
    q.mode = VisualizerFifo::Left;
    double phase = 0.0;
    pushSine(q, 1000.0, 1470, phase);
    scope.updateFromFifo(q);
    const auto first = scope.getPath();
    // At 1 kHz a period is 44.1 samples, so 1470 samples hold 33 1/3 periods and this block starts
    // at a different point of the wave than the first.
    pushSine(q, 1000.0, 1470, phase);
    scope.updateFromFifo(q);
    // Whole periods later the trace is nearly the same: it found the matching crossing.
    EXPECT_NEAR(scope.getPath().getBounds().getY(), first.getBounds().getY(), 2.0f);
    // A found crossing sets the hold to its full 4 refreshes; the silent refreshes below use it up
    // one at a time, reading 3, 2, 1, 0.
    EXPECT_EQ(scope.getHoldCount(), 4);

    // Two windows of silence per refresh, so each search sees only silence.
    const std::vector<float> silence(2940, 0.0f);
    const float* in[2] = {silence.data(), silence.data()};
    for (int i = 0; i < 4; ++i)
    {
        q.pushSamples(in, 2940, 1.0f);
        scope.updateFromFifo(q);
        EXPECT_EQ(scope.getHoldCount(), 3 - i);
    }
    q.pushSamples(in, 2940, 1.0f);
    scope.updateFromFifo(q);
    // With the hold spent, the fifth silent refresh stops looking back to an old trigger and takes
    // its window from offset 0.
    EXPECT_EQ(scope.getLastOffset(), 0);
}

// The routing page refreshes its scopes while the engine keeps writing the layer queues; a scope that
// is not laid out yet must only consume, never write the queue behind the producer's back.
TEST(TriggeredScopeThreaded, UnlaidOutScopeOnlyDrainsWhileTheAudioThreadWrites)
{
    GUI_TriggeredScope scope; // width 0
    VisualizerFifo q(4410);
    q.mode = VisualizerFifo::Left;
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // The lambda captures the locals by reference, so the thread must be joined before they go out
    // of scope. Keep ASSERT macros out of the stretch up to the join: they return early, and
    // destroying a joinable std::thread terminates the program.
    std::thread audio(
        [&]
        {
            float block[64];
            const float* in[2] = {block, block};
            // Counting starts at 1 so that no genuine sample is 0, which lets a zero found later
            // be recognised as filler.
            for (float counter = 1.0f; !stop; counter += 64.0f)
            {
                for (int i = 0; i < 64; ++i)
                    block[i] = counter + float(i);
                if (q.getFreeSpace() >= 64)
                {
                    q.pushSamples(in, 64, 1.0f);
                    ++written;
                }
                std::this_thread::yield();
            }
        });
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    // Ends after 500 blocks or two seconds, whichever comes first, so a stalled producer cannot
    // hang the run.
    while (written < 500 && juce::Time::getMillisecondCounter() < until)
        scope.updateFromFifo(q);
    stop = true;
    audio.join();
    // Whatever is left in the queue is the producer's own, in order: nothing was filled in.
    std::vector<float> left(size_t(q.getNumReady()));
    const int n = q.pop(left.data(), int(left.size()));
    for (int i = 1; i < n; ++i)
        ASSERT_EQ(left[size_t(i)], left[size_t(i - 1)] + 1.0f) << i;
    for (int i = 0; i < n; ++i)
        ASSERT_NE(left[size_t(i)], 0.0f);
    // Guards against an empty pass: with nothing written, the loops over the leftovers would have
    // nothing to check.
    EXPECT_GT(written.load(), 0);
    EXPECT_TRUE(scope.getPath().isEmpty());
}

TEST(VectorScope, MonoIsVerticalAndSideHorizontal)
{
    Tarq::GUI_VectorScope scope;
    scope.setBounds(0, 0, 104, 104); // size 100, centre (52, 52)
    VisualizerFifo q(4410);
    float l[32], r[32];
    const float* in[2] = {l, r};
    std::fill(l, l + 32, 0.5f);
    std::fill(r, r + 32, 0.5f);
    q.pushSamples(in, 32, 1.0f);
    scope.updateFromFifo(q);
    EXPECT_NEAR(scope.getPoints().back().x, 52.0f, 1e-4f);
    // With half the size being 50, a mono level of 0.5 lands 50 * 0.707 = 35.35 from the centre.
    // Component y grows downwards, so positive mono lies below it.
    EXPECT_NEAR(scope.getPoints().back().y, 52.0f + 35.35f, 1e-3f);
    std::fill(r, r + 32, -0.5f);
    q.pushSamples(in, 32, 1.0f);
    scope.updateFromFifo(q);
    EXPECT_NEAR(scope.getPoints().back().x, 52.0f + 35.35f, 1e-3f);
    q.pushSamples(in, 31, 1.0f); // fewer than 32 leave it alone
    const auto before = scope.getPoints().back();
    scope.updateFromFifo(q);
    EXPECT_EQ(scope.getPoints().back(), before);
}

TEST(SpectrumDisplay, PeakHoldFallsOneDecibelPerFrameAndStopsAtTheFloor)
{
    Tarq::GUI_Spectrum spectrum;
    spectrum.setBounds(0, 0, 300, 100);
    std::vector<float> frame(1024, -100.0f);
    frame[10] = 0.0f;
    spectrum.setSpectrum(frame.data());
    EXPECT_FLOAT_EQ(spectrum.getLevels()[10], 0.0f);
    frame[10] = -100.0f;
    for (int i = 0; i < 10; ++i)
        spectrum.setSpectrum(frame.data());
    // The peak at 0 dB loses 1 dB in each of ten frames, giving -10. Another 200 frames would take
    // it to -210 if the fall did not stop at the floor.
    EXPECT_FLOAT_EQ(spectrum.getLevels()[10], -10.0f);
    for (int i = 0; i < 200; ++i)
        spectrum.setSpectrum(frame.data());
    EXPECT_GE(spectrum.getLevels()[10], -101.0f);
    // A NaN bin must not stick in the held levels or spread into the path's coordinates.
    frame[20] = std::nanf("");
    spectrum.setSpectrum(frame.data());
    EXPECT_TRUE(std::isfinite(spectrum.getLevels()[20]));
    EXPECT_TRUE(spectrum.getPath().getBounds().isFinite());
}

TEST(LEDMeter, FullScaleLightsAllAndSixtyDecibelsDownNone)
{
    Tarq::GUI_LEDMeter meter;
    meter.setLevels(1.0f, 0.0f);
    EXPECT_EQ(meter.getLit(false), 14);
    EXPECT_EQ(meter.getLit(true), 0);
    Tarq::GUI_LEDMeter quiet;
    // 0.001 is 20 * log10(0.001) = -60 dB, the point where no light is on. A new meter is used so
    // the full-scale reading above cannot influence the result.
    quiet.setLevels(0.001f, std::nanf(""));
    EXPECT_EQ(quiet.getLit(false), 0);
    EXPECT_EQ(quiet.getLit(true), 0);
}

TEST(AudioDisplays, PaintAtOddSizesInEveryMode)
{
    GUI_TriggeredScope scope;
    Tarq::GUI_VectorScope vector;
    Tarq::GUI_Spectrum spectrum;
    Tarq::GUI_LEDMeter meter;
    Tarq::SpectrumFifo q(4410);
    double phase = 0;
    for (const auto& r : GuiTest::oddSizes)
        for (int bars : {0, 1})
        {
            scope.barMode = bars;
            scope.setCornerRounding(2, 3.0f);
            scope.setAlert(bars == 1);
            spectrum.setShowGrid(bars == 1);
            for (juce::Component* c : std::initializer_list<juce::Component*>{&scope, &vector, &spectrum, &meter})
                c->setBounds(r);
            // Each display gets its own 2100 samples, pushed just before its update, because
            // updating consumes the queue. That is more than the scope's 1470-sample window and
            // fits the 4410 capacity.
            pushSine(q, 440.0, 2100, phase);
            scope.updateFromFifo(q);
            pushSine(q, 440.0, 2100, phase);
            vector.updateFromFifo(q);
            pushSine(q, 440.0, 2100, phase);
            spectrum.updateFromFifo(q);
            meter.setLevels(0.5f, 2.0f);
            for (juce::Component* c : std::initializer_list<juce::Component*>{&scope, &vector, &spectrum, &meter})
            {
                const auto painted = GuiTest::paintToImage(*c);
                // Below 37 by 41 a display may have no room to draw anything, so those sizes
                // merely have to paint without failing.
                if (r.getWidth() >= 37 && r.getHeight() >= 41)
                {
                    EXPECT_TRUE(GuiTest::hasInk(painted)) << r.toString() << " bars " << bars;
                }
            }
        }
}

#include "gui/toolkit/visualisation/GUI_Spectrogram.h"

TEST(Spectrogram, PaletteIndexAndColumnsWrapWithoutDividingByZero)
{
    // The palette spans 48 dB, from -60 at index 0 to -12 at 255. Halfway, -36 gives 24 / 48 * 255
    // = 127.5, truncated to 127.
    EXPECT_EQ(Tarq::GUI_Spectrogram::paletteIndex(-12.0f), 255);
    EXPECT_EQ(Tarq::GUI_Spectrogram::paletteIndex(-36.0f), 127);
    EXPECT_EQ(Tarq::GUI_Spectrogram::paletteIndex(-60.0f), 0);
    EXPECT_EQ(Tarq::GUI_Spectrogram::paletteIndex(std::nanf("")), 0);
    Tarq::GUI_Spectrogram view(0x200000f);
    view.skinChanged();
    EXPECT_EQ(view.getPaletteEntry(255), 0xffffffffu);
    std::vector<float> frame(1024, -20.0f);
    for (const auto& r : GuiTest::oddSizes)
    {
        // One view is resized throughout instead of being rebuilt, so the column position has to
        // cope with the width changing between frames.
        view.setBounds(r);
        for (int i = 0; i < 5; ++i)
            view.setSpectrum(frame.data());
        GuiTest::paintToImage(view);
    }
    EXPECT_LT(view.getWriteColumn(), 2000 + 2);
}
