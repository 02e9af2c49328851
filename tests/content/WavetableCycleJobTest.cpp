/*
 * Checks the transforms, the blend and the cycle conversion behind wavetable import, and the setup
 * that turns stored settings into a job. The helpers make a source of harmonically different
 * cycles and a job that points at it; a test then sets options on the job, runs it and reads its
 * output buffer. The expected values come from closed formulas, so a changed rule for cycle
 * positions, gains or fades shows as a wrong number. The last test stops at the setup and never
 * runs a job.
 */
#include "content/samples/WavetableCycleJob.h"
#include "state/records/UserSampleRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Tarq;

namespace
{
// Cycle 0 is a pure sine of amplitude 0.3. Later cycles are louder and gain a third harmonic, so a
// mix-up of cycles shows in level and shape. Channel 1 is channel 0 times -0.5, which keeps the
// two distinguishable.
juce::AudioBuffer<float> cycles(int F, int count, int channels = 1)
{
    juce::AudioBuffer<float> b(channels, F * count);
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < count; ++j)
            for (int i = 0; i < F; ++i)
                b.setSample(
                    c, j * F + i,
                    float((0.3 + 0.1 * j) * std::sin(2 * M_PI * i / F) + 0.05 * j * std::sin(6 * M_PI * i / F)) *
                        (c == 0 ? 1.0f : -0.5f));
    return b;
}

// The job keeps the address of `src`, so the buffer must outlive the job; a temporary must not be
// passed here.
WavetableCycleJob job(const juce::AudioBuffer<float>& src, int F, int ci, int co)
{
    WavetableCycleJob j;
    j.source = &src;
    j.cycleLength = F;
    j.inputCycles = ci;
    j.outputCycles = co;
    return j;
}
} // namespace

TEST(WavetableCycleJob, TransformsAreExactForAnyLength)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // Powers of two, a composite length (600), a prime (1031) and an odd one (4095), so an
    // algorithm that handles only some factorisations fails.
    for (const int n : {1, 2, 8, 600, 1024, 1031, 4095})
    {
        std::vector<std::complex<float>> x(static_cast<std::size_t>(n));
        for (auto& v : x)
            v = {u(rng), u(rng)};
        auto y = x;
        fft(y);
        // Against the definition at a few bins.
        for (const int k : {0, 1, n / 3, n - 1})
        {
            // For n = 1 only bin 0 exists, so bin 1 is skipped.
            if (k >= n) continue;
            std::complex<double> sum = 0.0;
            for (int t = 0; t < n; ++t)
                sum += std::complex<double>(x[std::size_t(t)]) * std::polar(1.0, -2.0 * M_PI * double(k) * t / n);
            // The allowed error grows with the square root of n, as the size of the sum over
            // random input does.
            EXPECT_NEAR(std::abs(sum - std::complex<double>(y[std::size_t(k)])), 0.0, 2e-3 * std::sqrt(double(n)))
                << n << " bin " << k;
        }
        ifft(y);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(std::abs(y[i] - x[i]), 0.0f, 1e-4f) << n;
    }
}

TEST(WavetableCycleJob, BlendIsLinearInTheFraction)
{
    for (const int F : {600, 1024})
    {
        const auto src = cycles(F, 2);
        std::vector<float> out(static_cast<std::size_t>(F));
        blendCycles(0.3f, src.getReadPointer(0), F, src.getReadPointer(0, F), F, out.data(), F);
        for (int i = 0; i < F; ++i)
            EXPECT_NEAR(out[std::size_t(i)], 0.7f * src.getSample(0, i) + 0.3f * src.getSample(0, F + i), 1e-5f);
    }
}

TEST(WavetableCycleJob, CycleCountsAndPositions)
{
    const int F = 256;
    const auto src = cycles(F, 2);

    // Equal counts are compared exactly: the samples must come through without the rounding a
    // transform would add.
    auto same = job(src, F, 2, 2);
    processWavetableCycles(same);
    ASSERT_EQ(same.output.getNumSamples(), 2 * F);
    for (int i = 0; i < 2 * F; ++i)
        EXPECT_EQ(same.output.getSample(0, i), src.getSample(0, i));

    // A single output cycle is the first input cycle, not an average of both.
    auto one = job(src, F, 2, 1);
    processWavetableCycles(one);
    ASSERT_EQ(one.output.getNumSamples(), F);
    for (int i = 0; i < F; ++i)
        EXPECT_NEAR(one.output.getSample(0, i), src.getSample(0, i), 1e-5f);

    // The outputs spread evenly from the first input cycle to the last: with 2 in and 3 out,
    // output 1 sits at 1 * (2 - 1) / (3 - 1) = 0.5, an equal mix, and output 2 is exactly the
    // second input.
    auto three = job(src, F, 2, 3);
    processWavetableCycles(three);
    ASSERT_EQ(three.output.getNumSamples(), 3 * F);
    for (int i = 0; i < F; ++i)
    {
        EXPECT_NEAR(three.output.getSample(0, F + i), 0.5f * (src.getSample(0, i) + src.getSample(0, F + i)), 1e-5f);
        EXPECT_NEAR(three.output.getSample(0, 2 * F + i), src.getSample(0, F + i), 1e-5f);
    }
}

TEST(WavetableCycleJob, ChannelsNormalisationAndSmoothing)
{
    const int F = 512;
    juce::AudioBuffer<float> full(2, F);
    // Both channels are 1 at the first frame, so a plain sum gives 2. The right channel alone ends
    // in -1, which tells it from the left one.
    for (int i = 0; i < F; ++i)
        full.setSample(0, i, 1.0f), full.setSample(1, i, i < F / 2 ? 1.0f : -1.0f);
    auto mix = job(full, F, 1, 1);
    mix.stereoToMono = 2;
    processWavetableCycles(mix);
    ASSERT_EQ(mix.output.getNumChannels(), 1);
    EXPECT_EQ(mix.output.getSample(0, 0), 2.0f) << "the sum is not halved";
    auto right = job(full, F, 1, 1);
    right.stereoToMono = 1;
    processWavetableCycles(right);
    EXPECT_EQ(right.output.getSample(0, F - 1), -1.0f);

    auto src = cycles(F, 3);
    for (int i = 0; i < F; ++i)
        src.setSample(0, F + i, 0.0005f); // a silent middle cycle
    auto perCycle = job(src, F, 3, 3);
    perCycle.normalization = 2;
    processWavetableCycles(perCycle);
    EXPECT_NEAR(perCycle.output.getMagnitude(0, 0, F), 1.0f, 1e-6f);
    EXPECT_EQ(perCycle.output.getMagnitude(0, F, F), 0.0005f) << "silent cycle unchanged";
    EXPECT_NEAR(perCycle.output.getMagnitude(0, 2 * F, F), 1.0f, 1e-6f);
    // One gain serves the whole output, so only the loudest cycle has to reach 1.
    auto global = job(src, F, 3, 3);
    global.normalization = 1;
    processWavetableCycles(global);
    EXPECT_NEAR(global.output.getMagnitude(0, 0, 3 * F), 1.0f, 1e-6f);

    // Zero smoothing: every cycle fades in from zero and out towards it.
    juce::AudioBuffer<float> dc(1, 2 * F);
    for (int i = 0; i < 2 * F; ++i)
        dc.setSample(0, i, 0.8f);
    auto zero = job(dc, F, 2, 2);
    zero.smoothing = 1;
    processWavetableCycles(zero);
    // The fade is 512 / 32 = 16 frames. Eight frames in, the level is 0.8 * 8 / 16 = 0.4; the last
    // frame of a cycle still holds one step, 0.8 / 16 = 0.05; from frame 16 on the input is
    // unchanged.
    const int n = F / 32;
    EXPECT_EQ(zero.output.getSample(0, F), 0.0f);
    EXPECT_NEAR(zero.output.getSample(0, F + n / 2), 0.4f, 1e-6f);
    EXPECT_NEAR(zero.output.getSample(0, F - 1), 0.8f / n, 1e-6f);
    EXPECT_EQ(zero.output.getSample(0, F + n), 0.8f);

    // Bend smoothing: the cycle's ends meet half-way.
    juce::AudioBuffer<float> ramp(1, F);
    for (int i = 0; i < F; ++i)
        ramp.setSample(0, i, -0.5f + float(i) / F);
    auto bend = job(ramp, F, 1, 1);
    bend.smoothing = 2;
    processWavetableCycles(bend);
    // The ramp runs from -0.5 to about 0.498, so both ends must move to about -0.001. The last
    // frame has a wider tolerance than the first.
    const float mean = 0.5f * (ramp.getSample(0, 0) + ramp.getSample(0, F - 1));
    EXPECT_NEAR(bend.output.getSample(0, 0), mean, 1e-6f);
    EXPECT_NEAR(bend.output.getSample(0, F - 1), mean, 0.05f);

    // Cycles of 16 frames are too short to smooth.
    juce::AudioBuffer<float> tiny(1, 16);
    tiny.clear();
    tiny.setSample(0, 0, 1.0f);
    auto untouched = job(tiny, 16, 1, 1);
    untouched.smoothing = 1;
    processWavetableCycles(untouched);
    EXPECT_EQ(untouched.output.getSample(0, 0), 1.0f);

    // More cycles named than the audio holds: nothing is read beyond it.
    auto tooMany = job(tiny, 16, 9, 4);
    tooMany.normalization = 2;
    processWavetableCycles(tooMany);
    EXPECT_EQ(tooMany.output.getNumSamples(), 16);
}

// A wavetable sample's stored settings name any count up to 32,767: each output cycle is a transform and all of
// their audio is allocated at once (32,767 of 32,767 frames would be 4 GB), so no more are made than the import
// dialog offers or the zone holds.
TEST(WavetableCycleJob, StoredCycleCountsBeyondTheDialogAndTheZoneAreRefused)
{
    struct Case
    {
        i16 cycleLength, outputCycles;
        int zoneCycles;
        bool accepted;
    };
    // The limit is the larger of 256 and the cycles in the zone: 257 fails with a zone of 2, 300
    // passes with a zone of 300, and 301 fails there.
    const Case cases[] = {
        {32767, 32767, 2, false}, {2048, 257, 2, false}, {2048, 256, 2, true}, {256, 300, 300, true},
        {256, 301, 300, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outputCycles);
        // The samples stay unset because only the setup's answer is tested.
        const juce::AudioBuffer<float> src(1, c.cycleLength * c.zoneCycles);
        SAMPLE_PRESET zone{};
        zone.start = 0;
        zone.end = src.getNumSamples();
        zone.loopStart = zone.end - c.cycleLength;
        WAVETABLE_PRESET settings{};
        settings.cycleLength = c.cycleLength;
        settings.inputCycles = i16(c.zoneCycles);
        settings.outputCycles = c.outputCycles;
        WavetableCycleJob j;
        EXPECT_EQ(c.accepted, setUpWavetableJob(j, src, zone, settings));
    }
}
