/*
 * Compares the partitioned convolver with a plain convolution written out below, then checks
 * reset, memory use and refused arguments. Fixed-seed noise goes through the convolver block by
 * block, and the output is compared sample by sample with no shift, so any delay would show as an
 * error.
 */
#include "foundation/platform/PartitionedConvolver.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using Tarq::PartitionedConvolver;

namespace
{
// A generator that wraps at 32 bits, so a seed gives the same samples on every run. The top 24
// bits are scaled to the range from -1 up to, but not including, 1.
std::vector<float> noise(size_t n, std::uint32_t seed)
{
    std::vector<float> v(n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    return v;
}

// The reference result, summed in double so that rounding happens once per sample. The test k <= n
// treats everything before the first sample as silence.
std::vector<float> direct(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0.0;
        for (size_t k = 0; k < h.size() && k <= n; ++k)
            acc += double(h[k]) * double(x[n - k]);
        y[n] = float(acc);
    }
    return y;
}

// Takes the signal by value because processing overwrites it. The last block may be short: 6000
// samples in blocks of 17 end with one of 16.
std::vector<float> convolve(PartitionedConvolver& c, std::vector<float> x, int block)
{
    for (size_t pos = 0; pos < x.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), x.size() - pos));
        c.process(x.data() + pos, x.data() + pos, n); // in place, as the effect runs it
    }
    return x;
}
} // namespace

// Equal to direct convolution with no added latency, whatever the block size against the partition size.
TEST(PartitionedConvolver, EqualsDirectConvolutionForAnyBlockSize)
{
    struct Case
    {
        // Covers blocks below, equal to and above the partition size, and impulses from one sample
        // up to several partitions.
        int partition, impulseLength, block;
    } cases[] = {
        {1024, 200, 1},   {1024, 200, 17},  {1024, 3000, 512}, {1024, 3000, 1500},
        {64, 300, 17},    {64, 300, 100},   {64, 64, 64},      {1024, 1, 333},
    };
    const auto x = noise(6000, 11);
    for (const auto& c : cases)
    {
        auto h = noise(size_t(c.impulseLength), 99);
        for (size_t i = 0; i < h.size(); ++i)
            h[i] *= float(std::exp(-double(i) / 400.0));
        PartitionedConvolver conv(h.data(), int(h.size()), c.partition);
        const auto want = direct(x, h);
        const auto got = convolve(conv, x, c.block);
        double worst = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max(worst, double(std::fabs(got[i] - want[i])));
        EXPECT_LT(worst, 2e-4) << "partition " << c.partition << " impulse " << c.impulseLength << " block "
                               << c.block;
    }
}

TEST(PartitionedConvolver, UnitSpikePassesAudioUnchangedAndResetForgetsThePast)
{
    const float spike[1] = {1.0f};
    PartitionedConvolver conv(spike, 1);
    const auto x = noise(4096, 5);
    const auto y = convolve(conv, x, 100);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-5f) << i;

    auto h = noise(2500, 3);
    PartitionedConvolver fresh(h.data(), int(h.size()), 256), used(h.data(), int(h.size()), 256);
    // 1000 samples are three partitions of 256 and 232 more, so reset has to clear a partly filled
    // one too. Afterwards both objects do the same arithmetic, hence the exact comparison.
    convolve(used, noise(1000, 8), 37);
    used.reset();
    const auto a = convolve(fresh, x, 64), b = convolve(used, x, 64);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}

TEST(PartitionedConvolver, ProcessingAllocatesNothingAndBadSetUpIsRefused)
{
    auto h = noise(5000, 4);
    PartitionedConvolver conv(h.data(), int(h.size()));
    std::vector<float> block(700, 0.5f);
    // Starts after the convolver and the block exist, so their set-up is not counted. The 20 calls
    // push 14000 samples through, well past the impulse's 5000.
    AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        conv.process(block.data(), block.data(), int(block.size()));
    conv.reset();
    EXPECT_EQ(counter.count, 0);

    EXPECT_THROW(PartitionedConvolver(h.data(), 0), std::invalid_argument);
    EXPECT_THROW(PartitionedConvolver(h.data(), 10, 100), std::invalid_argument);
}
