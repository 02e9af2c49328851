/*
 * Feeds synthetic noise bursts at known sample positions to the detector and checks where, and how
 * often, it reports an onset. A signal goes through analyse() first and then findOnsets(), which
 * is given the same channels and rate again along with a sensitivity. Channels are pointer and
 * length pairs into the caller's vectors, so those must stay alive across both calls. The
 * remaining cases cover sizes per sample rate and input that must yield nothing.
 */
#include "framework/TransientDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Tarq;

namespace
{
constexpr int kRate = 44100;

// Silence with decaying noise bursts starting at the given sample positions.
std::vector<float> clicks(int length, std::initializer_list<int> positions, float level = 0.9f)
{
    std::vector<float> x(size_t(length), 0.0f);
    std::uint32_t seed = 1;
    for (int p : positions)
        for (int i = 0; i < 400 && p + i < length; ++i)
        {
            // The fixed seed makes each run identical, and it carries on from burst to burst so
            // that two bursts differ. The top 24 bits fit a float exactly and map to -1 up to just
            // below 1.
            seed = seed * 196314165u + 907633515u;
            const float noise = float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
            x[size_t(p + i)] += level * noise * std::exp(-float(i) / 80.0f);
        }
    return x;
}

std::vector<std::uint32_t> onsets(const std::vector<float>& x, float sensitivity, int rate = kRate)
{
    TransientDetector d;
    const TransientDetector::Channels channels{{x.data(), int(x.size())}};
    d.analyse(channels, rate);
    return d.findOnsets(channels, rate, sensitivity);
}
} // namespace

TEST(TransientDetector, SizesFollowTheRate)
{
    struct Case
    {
        int rate, hop, dft, bins;
    };
    // The transform is four hops long, and the bins reach about 10.9 kHz at each rate: 127 * 44100
    // / 512, 117 * 48000 / 512 and 29 * 96000 / 256.
    for (const auto& c : {Case{44100, 128, 512, 127}, Case{48000, 128, 512, 117}, Case{96000, 64, 256, 29}})
    {
        int hop = 0, dft = 0, bins = 0;
        TransientDetector::sizesForRate(c.rate, hop, dft, bins);
        EXPECT_EQ(hop, c.hop) << c.rate;
        EXPECT_EQ(dft, c.dft) << c.rate;
        EXPECT_EQ(bins, c.bins) << c.rate;
    }
    int hop = 0, dft = 0, bins = 0;
    TransientDetector::sizesForRate(8000, hop, dft, bins);
    EXPECT_LE(bins, dft / 2) << "never past the last bin of the transform";
}

TEST(TransientDetector, OneClickOneOnsetAtItsStart)
{
    const int at = 10000;
    const auto x = clicks(kRate / 2, {at});
    for (float sensitivity : {0.0f, 0.3f, 0.7f})
    {
        const auto found = onsets(x, sensitivity);
        ASSERT_EQ(found.size(), 1u) << sensitivity;
        // The tolerance is half of the 128-sample hop, about 1.5 ms.
        EXPECT_NEAR(double(found[0]), double(at), 64.0) << sensitivity;
    }
}

TEST(TransientDetector, MinimumGapBetweenOnsets)
{
    const int gap30 = int(kRate * 0.030), gap60 = int(kRate * 0.060);
    // The two distances, about 1323 and 2646 samples, lie either side of the 50 ms gap of 2205, so
    // the second burst is dropped once and kept once.
    EXPECT_EQ(onsets(clicks(kRate / 2, {5000, 5000 + gap30}), 0.3f).size(), 1u);
    EXPECT_EQ(onsets(clicks(kRate / 2, {5000, 5000 + gap60}), 0.3f).size(), 2u);

    // Every frame is a candidate at full sensitivity: onsets follow at the 50 ms gap.
    const auto all = onsets(clicks(kRate, {5000}), 1.0f);
    ASSERT_GT(all.size(), 10u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i] - all[i - 1], std::uint32_t(kRate * 0.05));
}

TEST(TransientDetector, NothingToFind)
{
    EXPECT_TRUE(onsets(std::vector<float>(size_t(kRate), 0.0f), 0.5f).empty()) << "silence";
    EXPECT_TRUE(onsets(std::vector<float>(100, 0.5f), 0.5f).empty()) << "shorter than one hop";
    EXPECT_TRUE(onsets({}, 0.5f).empty());
    EXPECT_TRUE(onsets(clicks(kRate / 2, {1000}), 0.5f, 0).empty()) << "no rate";
    TransientDetector d;
    // findOnsets() without an earlier analyse() returns an empty list.
    EXPECT_TRUE(d.findOnsets({}, kRate, 0.5f).empty()) << "no analysis";
}

TEST(TransientDetector, QuietSamplesDoNotMoveTheAttack)
{
    const int at = 12000;
    auto x = clicks(kRate / 2, {at});
    auto withHiss = x;
    // The hiss is about 1% of the burst's level and ends where the burst begins, so both signals
    // are identical from the attack on.
    for (int i = 0; i < at; ++i)
        withHiss[size_t(i)] += (i % 2 == 0 ? 0.009f : -0.009f);
    const auto clean = onsets(x, 0.3f);
    const auto hiss = onsets(withHiss, 0.3f);
    ASSERT_EQ(clean.size(), 1u);
    // The hiss may produce an onset of its own at the start, so only the last one is compared, and
    // it must match to the sample.
    ASSERT_FALSE(hiss.empty());
    EXPECT_EQ(hiss.back(), clean[0]);
}

TEST(TransientDetector, StereoChannelsAddUp)
{
    const auto left = clicks(kRate / 2, {8000}, 0.5f);
    const std::vector<float> right(left.size(), 0.0f);
    TransientDetector d;
    const TransientDetector::Channels channels{{left.data(), int(left.size())}, {right.data(), int(right.size())}};
    d.analyse(channels, kRate);
    const auto found = d.findOnsets(channels, kRate, 0.3f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(double(found[0]), 8000.0, 64.0);
}
