/*
 * Encodes 16-bit signals to blocks and decodes them again, expecting the same samples back. Two
 * further tests pin the sizes of short and silent blocks and check that altered or shortened
 * blocks are refused.
 */
#include "content/samples/SampleBlockCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Tarq;

namespace
{
// The generator is seeded from kind and length, so a failing case repeats exactly: kind 2 with
// 1000 samples has seed 16838.
std::vector<i16> signal(int kind, std::size_t n)
{
    std::mt19937 rng(unsigned(kind * 7919 + int(n)));
    std::vector<i16> x(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        switch (kind)
        {
        case 0:
            x[i] = 0;
            break;
        case 1:
            x[i] = i16(std::lround(20000.0 * std::sin(double(i) * 0.05)));
            break;
        case 2:
            x[i] = i16(std::uniform_int_distribution<int>(-32768, 32767)(rng));
            break;
        case 3:
            // Neighbours differ by 65535, which does not fit into 16 signed bits.
            x[i] = (i & 1) ? 32767 : -32768;
            break;
        case 4:
            x[i] = i16(1234);
            break;
        default:
            x[i] = i16(std::uniform_int_distribution<int>(-40, 40)(rng) + int(i % 300));
            break;
        }
    }
    return x;
}
} // namespace

TEST(SampleBlockCodec, RoundTripsEverySignalAndLength)
{
    // The lengths lie on both sides of 64 and 128, and include the empty block.
    for (const std::size_t n : {0u, 1u, 7u, 63u, 64u, 65u, 127u, 128u, 1000u, 4103u, 20000u})
        for (int kind = 0; kind < 6; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "n=" << n << " kind=" << kind);
            const auto x = signal(kind, n);
            const auto block = encodeSampleBlock(x.data(), n);
            EXPECT_GE(block.size(), minimumSampleBlockSize(n));
            // The extra element holds 77 to catch a write behind the last sample, and gives the
            // empty case a buffer.
            std::vector<i16> y(n + 1, 77);
            ASSERT_TRUE(decodeSampleBlock(block.data(), block.size(), n, y.data()));
            EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin()));
            EXPECT_EQ(y[n], 77) << "wrote past the count";
        }
}

TEST(SampleBlockCodec, LayoutOfShortAndSilentBlocks)
{
    const auto x63 = signal(1, 63);
    // Below 64 samples the block is a 32-byte header followed by the plain samples, 63 times 2
    // bytes.
    EXPECT_EQ(encodeSampleBlock(x63.data(), 63).size(), 32u + 126u);

    const std::vector<i16> silent(64, 0);
    const auto b = encodeSampleBlock(silent.data(), 64);
    // Silence takes 56 bytes, where 64 plain samples with the header would take 160.
    ASSERT_EQ(b.size(), 32u + 1u + 8u + 15u);
    EXPECT_EQ(b[32], 0x00) << "width 1, multiplier 0";
    for (std::size_t i = 33; i < b.size(); ++i)
        EXPECT_EQ(b[i], 0);
}

TEST(SampleBlockCodec, RefusesDamagedBlocks)
{
    const auto x = signal(2, 1000);
    const auto good = encodeSampleBlock(x.data(), x.size());
    std::vector<i16> out(x.size());
    EXPECT_FALSE(decodeSampleBlock(good.data(), good.size(), 999, out.data())) << "count differs";

    struct Case
    {
        const char* what;
        std::size_t offset;
        u8 value;
        std::size_t keep;
    };
    const Case cases[] = {
        {"magic", 0, 'X', good.size()},
        {"control count", 8, 0xFF, good.size()},
        {"packed size", 15, 0x7F, good.size()},
        {"truncated", 0, 'K', good.size() - 20},
        {"header only", 0, 'K', 31},
    };
    // The byte is replaced before the block is cut, so the offsets refer to the full block.
    // Keeping 31 bytes leaves less than a header.
    for (const auto& c : cases)
    {
        auto bad = good;
        bad[c.offset] = c.value;
        bad.resize(c.keep);
        EXPECT_FALSE(decodeSampleBlock(bad.data(), bad.size(), x.size(), out.data())) << c.what;
    }
}
