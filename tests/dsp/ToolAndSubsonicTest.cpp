#include "dsp/effects/CutSubsonic.h"
#include "dsp/effects/Tool.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::CutSubsonic;
using Tarq::fx::Tool;

namespace
{
struct Difference
{
    double largest = 0.0;
    int channel = 0;
    size_t sample = 0;
};

std::ostream& operator<<(std::ostream& out, const Difference& d)
{
    return out << d.largest << " (channel " << d.channel << ", sample " << d.sample << ")";
}

// The four-stage cascade in double precision, sample by sample: the largest difference of the filtered samples
// from it, over both channels, and where it is.
Difference largestDifferenceFromCascade(const CutSubsonic& cut, const Stereo& source, const Stereo& filtered)
{
    const double g = double(cut.corner) / double(cut.sampleRate);
    Difference d;
    for (int ch = 0; ch < 2; ++ch)
    {
        const std::vector<float>& in = ch == 0 ? source.left : source.right;
        const std::vector<float>& out = ch == 0 ? filtered.left : filtered.right;
        double l[4] = {};
        for (size_t i = 0; i < in.size(); ++i)
        {
            double a = in[i];
            for (double& stage : l)
            {
                stage += (a - stage) * g;
                a -= stage;
            }
            if (const double e = std::fabs(double(out[i]) - a); e > d.largest) d = {e, ch, i};
        }
    }
    return d;
}
} // namespace

TEST(Tool, GainAndPanFactors)
{
    struct Case
    {
        float gain, pan;
        double left, right;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0, 1.0},
        {-1.0f, 0.0f, 0.0, 0.0},
        {1.0f, 0.0f, 4.0, 4.0},
        {0.0f, -1.0f, std::sqrt(2.0), 0.0},
        {0.0f, 1.0f, 0.0, std::sqrt(2.0)},
        {0.5f, 3.0f, 0.0, std::sqrt(2.0) * 2.25}, // both clamped to -1..1 (pan 1)
        {-0.5f, 0.0f, 0.25, 0.25},
    };
    for (const auto& c : cases)
    {
        Tool t;
        t.setParameter(Tool::kGain, c.gain);
        t.setParameter(Tool::kPan, c.pan);
        Stereo s = constant(4410, 1.0f);
        render(t, s);
        EXPECT_NEAR(s.left.back(), c.left, 1e-4) << c.gain << " " << c.pan;
        EXPECT_NEAR(s.right.back(), c.right, 1e-4) << c.gain << " " << c.pan;
    }
}

TEST(Tool, FadesInFromSilenceAndStoresOnlyItsIndices)
{
    Tool t;
    Stereo s(10);
    std::fill(s.left.begin(), s.left.end(), 1.0f);
    render(t, s);
    EXPECT_NEAR(s.left[0], 0.0075f, 1e-6f);
    t.consumeParametersChanged();
    t.setParameter(7, 0.5f);
    EXPECT_TRUE(t.consumeParametersChanged());
    EXPECT_EQ(t.getParameter(7), 0.0f);
    t.setParameter(Tool::kGain, 5.0f);
    EXPECT_EQ(t.getParameter(Tool::kGain), 1.0f);
    t.setSampleRate(88200.0f);
    EXPECT_FLOAT_EQ(t.left.coefficient, 0.00375f);
}

TEST(CutSubsonic, HighPassNearFiveHertz)
{
    CutSubsonic cut;
    {
        Stereo s = FilterTest::noise(100);
        const auto before = s.left;
        render(cut, s);
        EXPECT_EQ(s.left, before); // no rate yet
    }
    cut.setSampleRate(44100.0f);
    EXPECT_TRUE(cut.isAllocated());
    struct Case
    {
        float hz;
        double db, tolerance;
    };
    for (const auto& c : {Case{1000.0f, 0.0, 0.02}, Case{100.0f, 0.0, 0.1}, Case{4.8f, -12.0, 2.0}})
    {
        CutSubsonic f;
        f.setSampleRate(44100.0f);
        EXPECT_NEAR(sineGainDb(f, c.hz, 0.1f, 44100 * 4), c.db, c.tolerance) << c.hz;
    }
    // DC decays to nothing; a reset keeps the states, so the next block continues smoothly.
    Stereo dc(44100 * 2);
    std::fill(dc.left.begin(), dc.left.end(), 1.0f);
    render(cut, dc);
    EXPECT_LT(std::fabs(dc.left.back()), 1e-3f);
    const float before = cut.state[0];
    cut.reset();
    EXPECT_EQ(cut.state[0], before);
}

TEST(CutSubsonic, BlocksOfAnyLengthFollowTheFourStageCascade)
{
    // The cascade in double precision, sample by sample, is the reference; odd and even block lengths and
    // different left and right signals check that the state carries across blocks and channels stay apart.
    const Stereo input = FilterTest::noise(2000);
    Stereo s = input;
    for (size_t i = 0; i < s.size(); ++i)
        s.right[i] = 0.5f * s.right[(i * 7) % s.size()] + 0.3f;
    const Stereo source = s;
    CutSubsonic cut;
    cut.setSampleRate(44100.0f);
    const int lengths[] = {45, 1, 44, 3, 2, 64, 17};
    size_t done = 0;
    for (int k = 0; done < s.size(); ++k)
    {
        const int n = int(std::min<size_t>(size_t(lengths[k % 7]), s.size() - done));
        float* pair[2] = {s.left.data() + done, s.right.data() + done};
        cut.process(pair, n);
        done += size_t(n);
    }
    const Difference d = largestDifferenceFromCascade(cut, source, s);
    EXPECT_LT(d.largest, 1e-5) << d;
}

TEST(CutSubsonic, AMinuteOfDcOrOfTwentyHertzStaysOnTheCascade)
{
    // A state map a little off, or rounding that builds up, shows only over many time constants (about 1,500
    // samples): a minute of DC and of a 20 Hz sine, in 45-sample blocks, which take every step length.
    constexpr size_t kMinute = 60 * 44100;
    for (const float hz : {0.0f, 20.0f})
    {
        Stereo s(kMinute);
        for (size_t i = 0; i < kMinute; ++i)
        {
            const double phase = 2.0 * M_PI * double(hz) * double(i) / 44100.0;
            s.left[i] = float(std::cos(phase));
            s.right[i] = -0.5f * float(std::cos(phase + 1.0));
        }
        const Stereo source = s;
        CutSubsonic cut;
        cut.setSampleRate(44100.0f);
        render(cut, s, 45);
        const Difference d = largestDifferenceFromCascade(cut, source, s);
        EXPECT_LT(d.largest, 1e-5) << hz << " Hz: " << d;
        if (hz == 0.0f)
        {
            EXPECT_LT(peak(s.left, kMinute - 44100, kMinute), 1e-6f); // DC gone and staying gone
        }
    }
}
