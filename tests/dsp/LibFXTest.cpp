/*
 * Runs three effects, a bit crusher, a distortion and a three-band distortion, through their
 * common process call and compares the output with known results. Most tests set parameters by
 * index, pass a stereo buffer through run, which overwrites it, and check samples, peaks or RMS
 * levels. The multiband tests get a configured effect from bands, or set solo and mute parameters
 * and read the enable flags directly. Filters keep state between calls, so level measurements use
 * the second half of the signal.
 */
#include "dsp/effects/libFXBitcrusher.h"
#include "dsp/effects/libFXDistortion.h"
#include "dsp/effects/libFXMBDistortion.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace FxTest;

namespace
{
void run(libFX::CFXBase& fx, Stereo& s, int block = 64)
{
    // The last block may be shorter: 1000 samples are 15 blocks of 64 and one of 40.
    for (size_t pos = 0; pos < s.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), s.size() - pos));
        // Input and output are the same arrays, so an effect must read a sample before it
        // overwrites it.
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        fx.process(ch, ch, n);
    }
}

libFX::libFXMBDistortion bands(float mix, float drive)
{
    libFX::libFXMBDistortion mb;
    mb.setParameter(libFX::libFXMBDistortion::kMix, mix);
    mb.setParameter(libFX::libFXMBDistortion::kLowCrossover, 200.0f);
    mb.setParameter(libFX::libFXMBDistortion::kHighCrossover, 3000.0f);
    for (int b = 0; b < 3; ++b)
    {
        // Adding b works because the low, mid and high parameters of a group have consecutive
        // indices.
        mb.setParameter(libFX::libFXMBDistortion::kDriveLow + b, drive);
        mb.setParameter(libFX::libFXMBDistortion::kGainLow + b, 0.0f);
        mb.setParameter(libFX::libFXMBDistortion::kMuteLow + b, 0.0f); // enables the band
    }
    mb.reset();
    return mb;
}
} // namespace

TEST(LibFX, BypassCopiesThrough)
{
    std::unique_ptr<libFX::CFXBase> all[] = {std::make_unique<libFX::libFXBitcrusher>(),
                                             std::make_unique<libFX::libFXDistortion>(),
                                             std::make_unique<libFX::libFXMBDistortion>()};
    for (auto& fx : all)
    {
        fx->setBypass(true);
        // Separate buffers are needed here: in place, an effect that did nothing at all would also
        // pass.
        Stereo in = FilterTest::noise(300), out(300);
        float* i[2] = {in.left.data(), in.right.data()};
        float* o[2] = {out.left.data(), out.right.data()};
        fx->process(i, o, 300);
        EXPECT_EQ(out.left, in.left);
    }
}

TEST(LibFX, BitcrusherDepthAndRate)
{
    libFX::libFXBitcrusher clean;
    clean.setParameter(0, 1.0f);
    // At the full 44100 Hz there is a fresh sample every time, and depth 1 is fine enough to stay
    // within 1e-6.
    clean.setParameter(1, 44100.0f);
    Stereo s = FilterTest::noise(1000);
    const auto in = s.left;
    run(clean, s);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(s.left[i], in[i], 1e-6f) << i;

    libFX::libFXBitcrusher slow;
    slow.setParameter(0, 1.0f);
    slow.setParameter(1, 0.0f);
    Stereo n = FilterTest::noise(2000);
    run(slow, n);
    int changes = 0;
    for (size_t i = 1; i < n.size(); ++i)
        changes += n.left[i] != n.left[i - 1];
    // Rate 0 still takes a new sample about every 100, so 2000 samples give about 20 changes; the
    // margin of 1 covers where the first one falls.
    EXPECT_NEAR(changes, 20, 1);

    libFX::libFXBitcrusher two;
    two.setParameter(0, 0.0f);
    two.setParameter(1, 44100.0f);
    EXPECT_NEAR(two.levels, 2.0f, 1e-3f);
    // Two levels per unit means steps of 0.5, cut toward zero: 0.999 x 2 = 1.998 becomes 1, then
    // 0.5. Staying below full scale keeps 1.0 out of the result.
    Stereo c = FilterTest::noise(1000, 0.999f);
    run(two, c);
    const std::set<float> allowed = {-0.5f, 0.0f, 0.5f};
    for (size_t i = 1; i < c.size(); ++i)
        ASSERT_TRUE(allowed.count(c.left[i]) == 1) << c.left[i];
}

TEST(LibFX, DistortionModes)
{
    {
        libFX::libFXDistortion fresh; // no output gain yet: 0.7 x the input
        Stereo s = FilterTest::noise(256);
        const auto in = s.left;
        run(fresh, s);
        EXPECT_NEAR(s.left[100], 0.7f * in[100], 1e-6f);
    }
    libFX::libFXDistortion d;
    // Zero for parameter 1 means unity gain, not silence; until it is set the output is 0.7 x the
    // input.
    d.setParameter(1, 0.0f);
    d.setParameter(6, 22050.0f);
    // A coefficient of 1 makes the low-pass follow its input at once, so half the sample rate as
    // cutoff leaves the signal unchanged.
    EXPECT_NEAR(d.lowPassCoefficient, 1.0f, 1e-6f);
    Stereo s = FilterTest::noise(256);
    const auto in = s.left;
    run(d, s);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(s.left[i], in[i], 1e-6f);
    for (float mode : {0.0f, 1.0f, 2.0f})
        for (float bias : {-1.0f, 0.0f, 0.7f})
        {
            // A new effect for each pair of mode and bias keeps filter state from one combination
            // out of the next.
            libFX::libFXDistortion x;
            x.setParameter(0, 1.0f);
            x.setParameter(1, 6.0f);
            x.setParameter(2, 1.0f);
            x.setParameter(3, 100.0f);
            x.setParameter(4, mode);
            x.setParameter(5, bias);
            x.setParameter(6, 8000.0f);
            Stereo loud = FilterTest::noise(4410);
            run(x, loud);
            EXPECT_LT(peak(loud.left, 0, 4410), 8.0f) << mode << " " << bias;
            // A NaN in recursive filter state stays there, so the last sample also reveals one
            // that arose earlier.
            EXPECT_TRUE(std::isfinite(loud.left.back()));
        }
}

TEST(LibFX, SilenceTracking)
{
    libFX::libFXDistortion d;
    Stereo s(64);
    float* ch[2] = {s.left.data(), s.right.data()};
    d.trackSilence(ch, 64);
    EXPECT_EQ(d.silentSamples, 64);
    EXPECT_FALSE(d.isActive());
    // With the sound in the very last sample no silence follows it, so the count must drop to 0
    // rather than to a remainder.
    s.left[63] = 0.5f;
    d.trackSilence(ch, 64);
    EXPECT_EQ(d.silentSamples, 0);
    EXPECT_TRUE(d.isActive());
}

TEST(LibFXMBDistortion, NeutralBandsEqualTheAllPassSum)
{
    // Mix 0 must make the drive of 0.7 irrelevant, while the other effect is fully wet with no
    // drive. Both should then leave just the recombined bands.
    auto reference = bands(0.0f, 0.7f);
    auto neutral = bands(1.0f, 0.0f);
    Stereo a = FilterTest::sine(1000.0f, 8820, 0.3f), b = a;
    run(reference, a);
    run(neutral, b);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a.left[i], b.left[i], 1e-4f) << i;
    // The amplitude 0.3 over the square root of 2 is the RMS of the input sine, so 0 dB means the
    // split and sum keep its level.
    EXPECT_NEAR(toDb(rms(a.left, 4410, 8820) / (0.3 / std::sqrt(2.0))), 0.0, 0.05);
    // Between and around the crossovers too: the low band is phase-aligned with the upper split.
    for (float hz : {100.0f, 200.0f, 800.0f, 3000.0f, 8000.0f})
    {
        auto allPass = bands(0.0f, 0.0f);
        Stereo x = FilterTest::sine(hz, 8820, 0.3f);
        run(allPass, x);
        EXPECT_NEAR(toDb(rms(x.left, 4410, 8820) / (0.3 / std::sqrt(2.0))), 0.0, 0.05) << hz;
    }
    // Muting the mid band removes 1 kHz from the wet sum only.
    neutral.setParameter(libFX::libFXMBDistortion::kMuteLow + 1, 1.0f);
    Stereo c = FilterTest::sine(1000.0f, 8820, 0.3f);
    run(neutral, c);
    EXPECT_LT(rms(c.left, 4410, 8820), 0.1 * rms(a.left, 4410, 8820));
}

TEST(LibFXMBDistortion, SoloAndMuteRules)
{
    using MB = libFX::libFXMBDistortion;
    struct Step
    {
        int index;
        float value;
        const char* expectedEnable; // low, mid, high
    };
    // The steps act on one object in order, each starting from the flags the previous one left, so
    // moving or removing one changes what the later ones should give.
    const Step steps[] = {
        {MB::kSoloLow, 1, "100"},     // solo low: the others muted
        {MB::kSoloLow + 1, 1, "110"}, // a second solo unmutes it
        {MB::kSoloLow, 0, "010"},     // un-solo one of two: it is muted
        {MB::kSoloLow + 1, 0, "111"}, // un-solo the only one: all flags clear
        {MB::kSoloLow, 1, "100"},     {MB::kSoloLow + 1, 1, "110"},
        {MB::kSoloLow + 2, 1, "111"}, // the third solo clears all three
        {MB::kMuteLow + 2, 1, "110"}, {MB::kMuteLow + 2, 0, "111"},
    };
    MB mb;
    for (const auto& s : steps)
    {
        mb.setParameter(s.index, s.value);
        // Each flag becomes the character 0 or 1, so a failure prints the state of the three bands
        // together.
        const std::string got = {char('0' + int(mb.enable[0])), char('0' + int(mb.enable[1])),
                                 char('0' + int(mb.enable[2]))};
        EXPECT_EQ(got, s.expectedEnable) << s.index << " " << s.value;
    }
    // The third solo cleared the solo flags and the two mute steps after it must not set them
    // again.
    EXPECT_FALSE(mb.solo[0] || mb.solo[1] || mb.solo[2]);
}
