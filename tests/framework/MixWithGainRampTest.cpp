// A voice's pair is mixed into its layer with both channels' gain ramps in one loop; each channel must come out
// as the one-channel mix makes it, whether both ramp, one has settled or both have. Writing into a pair that
// holds nothing yet must give what adding into zeros gives, every sample written; adding what would be written
// must give what adding the written pair gives.
#include "framework/primitives/MixWithGainRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Tarq;

TEST(MixWithGainRamp, PairMixesEachChannelAsOneChannelMixDoes)
{
    struct Case
    {
        const char* what;
        float gains[2], targets[2], coefficients[2];
    };
    const Case cases[] = {
        {"both ramp", {0.0f, 0.9f}, {0.7f, 0.2f}, {0.0075f, 0.3f}},
        {"left settled", {0.5f, 0.1f}, {0.50001f, 0.8f}, {0.0075f, 0.0075f}},
        {"right settled near one", {0.2f, 1.0f}, {0.6f, 0.99999f}, {0.0075f, 0.0075f}},
        {"both settled below the floor", {1e-6f, 0.0f}, {0.0f, 1e-6f}, {0.0075f, 0.0075f}},
        {"both settled", {0.3f, 0.70001f}, {0.30002f, 0.7f}, {0.0075f, 0.0075f}},
        {"both settled, one near one", {0.3f, 1.00001f}, {0.30002f, 1.0f}, {0.0075f, 0.0075f}},
    };
    constexpr int kN = 45;
    for (const Case& c : cases)
    {
        float source[2][kN], one[2][kN], pair[2][kN], zeros[2][kN], written[2][kN], added[2][kN], addedTo[2][kN];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kN; ++i)
            {
                // Some -0 products, which adding into zeros turns into +0.
                source[ch][i] = i % 9 == 4 ? -0.0f : std::sin(0.3f * float(i + 7 * ch));
                one[ch][i] = pair[ch][i] = 0.25f * std::cos(0.11f * float(i));
                zeros[ch][i] = 0.0f;
                written[ch][i] = std::numeric_limits<float>::quiet_NaN();
                // Some -0 samples, which stay -0 only where the written sum is -0 too.
                added[ch][i] = addedTo[ch][i] = i % 5 == 2 ? -0.0f : 0.5f * std::sin(0.17f * float(i + ch));
            }
        float expected[2];
        for (int ch = 0; ch < 2; ++ch)
            expected[ch] = mixWithGainRamp(one[ch], source[ch], kN, c.gains[ch], c.coefficients[ch], c.targets[ch]);
        const float* from[2] = {source[0], source[1]};
        auto run = [&](float (&into)[2][kN], auto mix)
        {
            float gains[2] = {c.gains[0], c.gains[1]};
            float* destination[2] = {into[0], into[1]};
            mix(destination, from, kN, gains, c.coefficients, c.targets);
            EXPECT_EQ(gains[0], expected[0]) << c.what;
            EXPECT_EQ(gains[1], expected[1]) << c.what;
        };
        run(pair, mixPairWithGainRamps);
        EXPECT_EQ(0, std::memcmp(one, pair, sizeof(one))) << c.what;
        run(zeros, mixPairWithGainRamps);
        run(written, writePairWithGainRamps);
        EXPECT_EQ(0, std::memcmp(zeros, written, sizeof(zeros))) << c.what;
        run(added, addWrittenPairWithGainRamps);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kN; ++i)
                addedTo[ch][i] += written[ch][i];
        EXPECT_EQ(0, std::memcmp(addedTo, added, sizeof(added))) << c.what;
    }
}
