// Host/engine rate conversion: block counts, pass-through and the quality of a converted sine.
#include "framework/primitives/CSampleRateHelper.h"
#include "framework/primitives/FPControlStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tarq;

TEST(SampleRateHelper, HostBlocksGetExactlyTheirFramesAndEngineBlocksFollowTheRatio)
{
    // The helper works in a fixed order: processInput says how many engine frames this host block
    // needs, getRenderBuffer says where to render them, processOutput converts them into the host
    // buffer.
    CSampleRateHelper h;
    h.setRates(48000.0f, 44100.0f);
    h.setBlockSize(512);
    // 512 host frames need 512 * 44100 / 48000 = 470.4 engine frames, rounded up to 471 as the
    // largest block.
    EXPECT_EQ(h.engineBlock, 471);
    std::vector<float> out(512);
    long engineTotal = 0;
    for (int i = 0; i < 100; ++i)
    {
        // The count varies between calls so that the fraction is carried over; a caller must
        // render the returned n, not engineBlock.
        const int n = h.processInput(nullptr, 512);
        EXPECT_TRUE(n == 470 || n == 471) << n;
        engineTotal += n;
        float* buffer = h.getRenderBuffer(out.data());
        for (int k = 0; k < n; ++k)
            buffer[k] = 1.0f;
        h.processOutput();
    }
    // 100 blocks make 47040 frames. Dropping the 0.4 each time would give 47000, well outside the
    // tolerance.
    EXPECT_NEAR(double(engineTotal), 100 * 512 * 44100.0 / 48000.0, 2.0);
    // Only the last block is still in out, long after the start, so a constant 1 must come through
    // at unity gain.
    for (float x : out)
        EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST(SampleRateHelper, EqualRatesHandTheHostBufferThrough)
{
    CSampleRateHelper h;
    h.setRates(44100.0f, 44100.0f);
    h.setBlockSize(64);
    // The 9 shows up in out if the helper neither copies the input nor clears the buffer.
    std::vector<float> in(64, 0.5f), out(64, 9.0f);
    EXPECT_EQ(h.processInput(in.data(), 64), 64);
    EXPECT_EQ(h.getRenderBuffer(out.data()), out.data());
    EXPECT_EQ(out[10], 0.5f);
    EXPECT_EQ(h.processInput(nullptr, 64), 64);
    h.getRenderBuffer(out.data());
    // With no input the render buffer is cleared, so the 0.5 of the previous block must not
    // remain.
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_EQ(h.processOutput(), out.data());
}

TEST(SampleRateHelper, ConvertedSineKeepsItsFrequencyAndLevel)
{
    // Engine renders a 1 kHz sine at 44.1 kHz; the host side must carry 1 kHz at the same level.
    for (float host : {22050.0f, 48000.0f, 96000.0f})
    {
        CSampleRateHelper h;
        h.setRates(host, 44100.0f);
        h.setBlockSize(256);
        // The phase runs on across blocks, since n differs from call to call and a restart would
        // add jumps.
        double phase = 0.0;
        std::vector<float> out(256), all;
        for (int i = 0; i < 400; ++i)
        {
            const int n = h.processInput(nullptr, 256);
            float* buffer = h.getRenderBuffer(out.data());
            for (int k = 0; k < n; ++k)
            {
                buffer[k] = float(std::sin(phase));
                phase += 2.0 * M_PI * 1000.0 / 44100.0;
            }
            h.processOutput();
            all.insert(all.end(), out.begin(), out.end());
        }
        // Measuring only the second half leaves out the converter's start, and keeps all[i - 1]
        // valid below.
        const size_t start = all.size() / 2;
        double sumSquares = 0.0;
        int crossings = 0;
        for (size_t i = start; i < all.size(); ++i)
        {
            sumSquares += double(all[i]) * all[i];
            // A sine rises through zero once a cycle, so rising crossings per second are its
            // frequency in Hz.
            if (all[i - 1] < 0.0f && all[i] >= 0.0f)
                ++crossings;
        }
        const double seconds = double(all.size() - start) / host;
        EXPECT_NEAR(crossings / seconds, 1000.0, 5.0) << host;
        EXPECT_NEAR(std::sqrt(sumSquares / double(all.size() - start)), std::sqrt(0.5), 0.02) << host;
    }
}

TEST(SampleRateConvert, FirstBlockStartsAtPositionTwoAndUpsamplingHasNoLowPass)
{
    CSampleRateConvert_32 c;
    c.setSourceRate(22050.0f);
    c.setTargetRate(44100.0f);
    EXPECT_DOUBLE_EQ(c.position, 2.0);
    ASSERT_TRUE(c.prepare(64, 129));
    c.ready = true;
    // A step input: with no low-pass the interpolated output reaches the step value exactly.
    std::vector<float> in(64, 1.0f), out(129);
    const int n = c.process(in.data(), out.data(), 64);
    // Doubling 64 frames gives at most about 128; the margin allows for frames held back at the
    // block's end.
    EXPECT_GT(n, 120);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[size_t(n - 1)], 1.0f);
}

TEST(FPControlStack, PushSetsFlushToZeroAndPopRestores)
{
    FPControlStack s;
    const auto before = FPControlStack::current();
    s.push(FPControlStack::renderMode(before));
#if defined(__x86_64__)
    EXPECT_EQ(FPControlStack::current() & 0x8040u, 0x8040u);
#endif
    // The second push nests on a mode that is already set, so two pops are needed to get back to
    // the starting state.
    s.push(FPControlStack::renderMode(FPControlStack::current()));
    s.pop();
    s.pop();
    EXPECT_EQ(FPControlStack::current(), before);
    EXPECT_EQ(s.depth(), 0);
}
