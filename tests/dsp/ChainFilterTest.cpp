// The chain's Butterworth filter: response names, measured responses, skipping.
#include "FilterTestSupport.h"
#include "dsp/modules/CFilter_Butterworth.h"

#include <gtest/gtest.h>

using namespace Tarq;
using FilterTest::Stereo;

namespace
{
// Measures the level over samples 11025 to 22050 only, so the start-up transient stays out of the
// figure. The input level is taken before render, which overwrites the block in place.
double gainDb(CFilter_Butterworth& f, float hz)
{
    f.reset();
    Stereo s = FilterTest::sine(hz, 22050, 0.25f);
    const double in = FilterTest::rms(s.left, 11025, 22050);
    FilterTest::render(f, s);
    return FilterTest::toDb(FilterTest::rms(s.left, 11025, 22050) / in);
}
} // namespace

TEST(ChainFilter, ResponseNames)
{
    // Each family owns four codes, lp from 0, hp from 4, bp from 8 and ntch from 12, with the
    // slope as offset: hp24 is 4 + 3 = 7.
    const std::pair<const char*, int> names[] = {{"lp6", 0},   {"lp12", 1},   {"lp24", 3},    {"hp6", 4},
                                                 {"hp12", 5},  {"hp24", 7},   {"bp6", 8},     {"bp12", 9},
                                                 {"bp24", 11}, {"ntch6", 12}, {"ntch12", 13}, {"ntch24", 15}};
    for (auto [name, code] : names)
    {
        EXPECT_EQ(CFilter_Butterworth::modeFromName(name), code);
        EXPECT_STREQ(CFilter_Butterworth::nameFromMode(code), name);
    }
    // Unknown and empty names fall back to 0, which is also lp6, so the result alone doesn't tell
    // a failed lookup from a real one.
    EXPECT_EQ(CFilter_Butterworth::modeFromName("lp48"), 0);
    EXPECT_EQ(CFilter_Butterworth::modeFromName(""), 0);
    EXPECT_EQ(CFilter_Butterworth::nameFromMode(2), nullptr);
}

TEST(ChainFilter, MeasuredResponses)
{
    CFilter_Butterworth f;
    f.setSampleRate(44100.0f);
    EXPECT_EQ(f.getMode(), 3);
    f.setParameter(0, 0.5f); // e^-3 of the band: about 1 kHz
    f.setMode(3);
    EXPECT_LT(gainDb(f, 8000.0f), -30.0);
    EXPECT_NEAR(gainDb(f, 100.0f), 0.0, 1.0);
    f.setMode(7);
    EXPECT_LT(gainDb(f, 100.0f), -20.0);
    EXPECT_NEAR(gainDb(f, 12000.0f), 0.0, 1.5);
    // Full resonance stays finite and bounded at every cutoff.
    f.setMode(3);
    f.setParameter(1, 1.0f);
    for (float c : {0.0f, 0.5f, 1.0f})
    {
        f.setParameter(0, c);
        f.reset();
        Stereo s = FilterTest::noise(8820, 1.0f);
        FilterTest::render(f, s);
        for (float v : s.left)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 100.0f) << c;
    }
}

TEST(ChainFilter, SkippingClearsTheVoice)
{
    CFilter_Butterworth f;
    f.setSampleRate(44100.0f);
    f.setParameter(0, 0.2f);
    Stereo s = FilterTest::sine(200.0f, 441, 0.5f);
    FilterTest::render(f, s);
    // The sine has left energy in the filter's state. After this call a silent block must come out
    // as exact zeros; state left over would ring into it.
    f.trigger(44, 0);
    Stereo silent(64);
    float* ch[2] = {silent.left.data(), silent.right.data()};
    f.process(ch, 64, 0);
    for (float v : silent.left)
        EXPECT_EQ(v, 0.0f);
}
