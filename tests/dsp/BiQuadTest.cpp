/*
 * Tests a second-order filter section: its low-pass and high-pass designs, its limit near half the
 * sample rate, and the crossfade that follows a redesign. Signals are processed in blocks, and the
 * filter keeps its memory between them. The fade test relies on this by warming up three filters
 * with the same noise, then predicting the output of one from the other two.
 */
#include "framework/primitives/CBiQuad_32.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace FilterTest;

namespace
{
// Takes x by value and filters that copy in place, so the caller's signal survives. The last block
// may be shorter than the others.
std::vector<float> run(Tarq::CBiQuad_32& f, std::vector<float> x, int block)
{
    for (size_t pos = 0; pos < x.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), x.size() - pos));
        f.process(x.data() + pos, x.data() + pos, n);
    }
    return x;
}

double gainDb(bool highPass, float cutoff, float hz)
{
    Tarq::CBiQuad_32 f;
    f.setSampleRate(kRate);
    // The second argument acts as damping, 1/Q: the square root of 2 gives the -3.01 dB corner
    // checked below.
    highPass ? f.designHighPass(cutoff, 1.4142135f) : f.designLowPass(cutoff, 1.4142135f);
    auto y = run(f, sine(hz, 16384, 0.5f).left, 256);
    // Only the second half is compared, after the filter has settled.
    return toDb(rms(y, 8192, 16384) / rms(sine(hz, 16384, 0.5f).left, 8192, 16384));
}
} // namespace

TEST(BiQuad, FreshSectionPassesInputUnchanged)
{
    Tarq::CBiQuad_32 f;
    const auto x = noise(1000).left;
    EXPECT_EQ(run(f, x, 100), x);
}

TEST(BiQuad, ButterworthCornerAndSlope)
{
    for (bool hp : {false, true})
    {
        SCOPED_TRACE(hp ? "high-pass" : "low-pass");
        EXPECT_NEAR(gainDb(hp, 1000.0f, 1000.0f), -3.01, 0.05);
        // Three octaves into the stop band: 12 dB per octave.
        const float corner = hp ? 4000.0f : 200.0f;
        // The tones lie three and four octaves past the corner: 200 x 8 = 1600 and 200 x 16 =
        // 3200, or 4000 / 8 = 500 and 4000 / 16 = 250.
        const double a = gainDb(hp, corner, hp ? 500.0f : 1600.0f);
        const double b = gainDb(hp, corner, hp ? 250.0f : 3200.0f);
        EXPECT_NEAR(a - b, 12.0, 1.5);
        EXPECT_NEAR(gainDb(hp, 1000.0f, hp ? 10000.0f : 50.0f), 0.0, 0.1);
    }
}

TEST(BiQuad, DesignAboveNyquistUsesLimit)
{
    Tarq::CBiQuad_32 a, b;
    // 30000 Hz must give the same coefficients as 0.499 of the rate. No rate is set, so this
    // relies on the default being kRate.
    a.designLowPass(30000.0f, 1.0f);
    b.designLowPass(0.499f * kRate, 1.0f);
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.A1, b.A1);
    EXPECT_EQ(a.A2, b.A2);
    EXPECT_TRUE(std::isfinite(a.b0));
}

// After a redesign, samples 0..9 come from the old filter, 10..m-1 fade linearly, the rest is the new one.
TEST(BiQuad, RedesignCrossFadesFromFilterBeforeFirstDesign)
{
    // The three sizes cover a fade that ends inside the block, one squeezed to the block's length,
    // and a block too short to fade at all.
    for (int block : {64, 25, 6})
    {
        SCOPED_TRACE(block);
        const auto x = noise(size_t(block), 0.5f).left;
        Tarq::CBiQuad_32 oldOnly, newOnly, f;
        oldOnly.designLowPass(500.0f, 1.4f);
        newOnly.designLowPass(500.0f, 1.4f);
        f.designLowPass(500.0f, 1.4f);
        auto warm = noise(100, 0.5f, 7).left;
        run(oldOnly, warm, 100);
        run(newOnly, warm, 100);
        // Uses up the fade of the first design and leaves all three filters with the same memory
        // before the redesign.
        run(f, warm, 100);
        // Two designs before one block: the fade starts from the 500 Hz filter.
        f.designHighPass(3000.0f, 0.7f);
        f.designLowPass(5000.0f, 0.9f);
        newOnly.designLowPass(5000.0f, 0.9f);
        newOnly.fadePending = 0; // the new filter alone, with the same state
        const auto yOld = run(oldOnly, x, block);
        const auto yNew = run(newOnly, x, block);
        const auto y = run(f, x, block);
        const int m = std::min(block, 40);
        for (int i = 0; i < block; ++i)
        {
            // For a block of 64, m is 40, so sample 25 takes 15/30 from each filter. For a block
            // of 25 the fade runs from sample 10 to 24.
            float expected = yNew[size_t(i)];
            if (i < std::min(m, 10))
                expected = yOld[size_t(i)];
            else if (i < m)
                expected = yOld[size_t(i)] * float(m - i) / float(m - 10) + yNew[size_t(i)] * float(i - 10) / float(m - 10);
            EXPECT_NEAR(y[size_t(i)], expected, 1e-6f) << "sample " << i;
        }
        // The fade is finished after one block, even one of 6 samples that came entirely from the
        // old filter.
        EXPECT_EQ(f.fadePending, 0);
    }
}

TEST(BiQuad, ResetClearsSignalMemoryOnly)
{
    Tarq::CBiQuad_32 f;
    f.designLowPass(200.0f, 1.0f);
    run(f, noise(100).left, 100);
    const float b0 = f.b0;
    f.reset();
    EXPECT_EQ(f.s1, 0.0f);
    EXPECT_EQ(f.s2, 0.0f);
    EXPECT_EQ(f.b0, b0);
}
