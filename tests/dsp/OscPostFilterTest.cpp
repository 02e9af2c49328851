/*
 * Feeds blocks through one voice of the filter and compares the result with formulas written out
 * here: drive, then fold, then a 10 Hz DC blocker, and an amplitude modulation tuned to the note.
 * Tests set the sample rate and parameters, call noteOn and then process in place, so the output
 * replaces the input and a copy is kept where the input is needed again. Modulation phase and
 * depth belong to the voice and carry over from one block to the next.
 */
#include "dsp/generators/CFilter_OscPost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Post = Tarq::CFilter_OscPost;

namespace
{
struct Pair
{
    explicit Pair(size_t n, float l = 0.0f, float r = 0.0f) : left(n, l), right(n, r) {}
    float* ptrs[2];
    // The pointers are refreshed on each call because tests assign whole new vectors to left and
    // right, which can move their storage.
    float** get()
    {
        ptrs[0] = left.data();
        ptrs[1] = right.data();
        return ptrs;
    }
    std::vector<float> left, right;
};

std::vector<float> testSignal(size_t n)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float(0.9 * std::sin(0.05 * double(i)) + 0.3 * std::sin(0.31 * double(i)));
    return x;
}

// Coefficient g of a one-pole low-pass at 10 Hz, about 0.99858. From a state of 0 the output is y
// - (1 - g) * y = g * y, so a first sample is scaled by just this factor.
const float kDcGain = std::exp(-6.2831853f * 10.0f / 44100.0f); // first sample after note on

// Frequency of the gain applied to a constant, from upward crossings of its mean.
double modulationFrequency(const std::vector<float>& y, size_t from)
{
    double mean = 0;
    for (size_t i = from; i < y.size(); ++i)
        mean += y[i];
    mean /= double(y.size() - from);
    // Crossing times are interpolated between samples, and n crossings span n - 1 periods. The
    // signal has to hold at least two crossings after from.
    std::vector<double> ups;
    for (size_t i = from + 1; i < y.size(); ++i)
        if (y[i - 1] < mean && y[i] >= mean) ups.push_back(double(i - 1) + (mean - y[i - 1]) / (y[i] - y[i - 1]));
    return 44100.0 * double(ups.size() - 1) / (ups.back() - ups.front());
}
} // namespace

TEST(OscPostFilter, NeutralSettingsLeaveAudioUntouched)
{
    Post post;
    post.setSampleRate(44100.0f);
    post.setParameter(2, 1.0f);
    post.noteOn(0);
    Pair p(512);
    p.left = testSignal(512);
    p.right = testSignal(512);
    const auto before = p.left;
    post.process(p.get(), 512, 0);
    // Compared bit for bit, so even the DC blocker must stay out while drive, fold and depth are
    // 0.
    EXPECT_EQ(p.left, before);
    EXPECT_EQ(p.right, before);
    EXPECT_EQ(post.voices[0].amPhase, 0.0f);
    post.setParameter(3, 1.0f);
    post.process(p.get(), 0, 0); // n = 0 changes nothing
    EXPECT_EQ(post.voices[0].amDepth, 0.0f);
    EXPECT_EQ(p.left, before);
}

TEST(OscPostFilter, DriveAndFoldValues)
{
    struct Case
    {
        float drive, fold, input, expected;
    };
    // The threshold is 1.5 * (1 - fold)^4, so this fold gives 1.5 * 2 / 3 = 1.
    const float foldForT1 = 1.0f - std::pow(2.0f / 3.0f, 0.25f); // threshold 1.0
    // Drive 1 at input 0.5 gives 0.5 + (0.5 - 0.5^4) = 0.9375; at -1 the sum is -15 and the floor
    // of -1.5 holds. Threshold 1 folds 3 to 3 - 2 * (3 - 1) = -1 and leaves 0.5 alone. A fold of
    // 1e-7 has a threshold of about 1.5 and turns 3 into 0.
    const Case cases[] = {
        {1.0f, 0.0f, -1.0f, -1.5f},  {1.0f, 0.0f, 1.0f, 1.0f},       {1.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, 0.5f, 0.9375f}, {0.0f, 1.0f, 0.7f, -0.7f},      {0.0f, 1.0f, -0.2f, 0.2f},
        {0.0f, 1e-7f, 3.0f, 0.0f},   {0.0f, foldForT1, 3.0f, -1.0f}, {0.0f, foldForT1, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        Post post;
        post.setSampleRate(44100.0f);
        post.setParameter(0, c.drive);
        post.setParameter(1, c.fold);
        post.noteOn(0);
        Pair p(1, c.input);
        post.process(p.get(), 1, 0);
        EXPECT_NEAR(p.left[0], c.expected * kDcGain, 2e-5f) << c.drive << " " << c.fold << " " << c.input;
    }
    // Fold at 1 negates every sample of a block; the 10 Hz DC blocker follows.
    Post post;
    post.setSampleRate(44100.0f);
    post.setParameter(1, 1.0f);
    post.noteOn(0);
    Pair p(64);
    p.left = testSignal(64);
    post.process(p.get(), 64, 0);
    const auto x = testSignal(64);
    float state = 0.0f;
    for (size_t i = 0; i < 64; ++i)
    {
        state = kDcGain * state + (1.0f - kDcGain) * -x[i];
        EXPECT_NEAR(p.left[i], -x[i] - state, 1e-5f) << i;
    }
}

TEST(OscPostFilter, BlockPathMatchesTheFormulas)
{
    // Odd block lengths mix the four-lane path and the tail; both must give the formula's values.
    for (int n : {1, 3, 4, 37, 64})
    {
        Post post;
        post.setSampleRate(44100.0f);
        post.setParameter(0, 0.6f);
        post.setParameter(1, 0.4f);
        post.noteOn(0);
        Pair p{size_t(n)};
        // The input runs from about -2.7 to 2.1, far enough to reach the floor of -1.5 and to fold
        // on both sides.
        for (int i = 0; i < n; ++i)
            p.left[size_t(i)] = 2.4f * std::sin(0.7f * float(i)) - 0.3f;
        const auto x = p.left;
        post.process(p.get(), n, 0);
        // Drive enters squared, fold as the fourth power of 1 - 0.4.
        const float a = 0.36f, t = 1.5f * 0.6f * 0.6f * 0.6f * 0.6f;
        float state = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float u = x[size_t(i)] - 1.0f;
            float y = std::max(-1.5f, x[size_t(i)] + a * ((1.0f - x[size_t(i)]) - u * u * u * u));
            y -= 2.0f * (std::max(y, t) + std::min(y, -t));
            state = kDcGain * state + (1.0f - kDcGain) * y;
            EXPECT_NEAR(p.left[size_t(i)], y - state, 1e-5f) << n << " " << i;
        }
    }
}

TEST(OscPostFilter, AmplitudeModulationFollowsTheNote)
{
    struct Case
    {
        float note, tuning;
        double hz;
    };
    // Tuning reaches two octaves each way: note 69 is 440 Hz and becomes 1760 at 1, note 57 is 220
    // Hz and becomes 55 at -1.
    for (const Case c : {Case{69, 1.0f, 1760.0}, Case{57, -1.0f, 55.0}, Case{69, 0.0f, 440.0}})
    {
        Post post;
        post.setSampleRate(44100.0f);
        post.setParameter(3, 1.0f);
        post.setParameter(4, c.tuning);
        post.noteOn(0);
        post.setNote(0, c.note);
        Pair p(44100, 1.0f);
        post.process(p.get(), 44100, 0);
        // The input is constant, so the output is the gain itself; the first 4410 samples are left
        // out while the depth glides in.
        EXPECT_NEAR(modulationFrequency(p.left, 4410), c.hz, c.hz * 2e-3) << c.hz;
        float lowest = 1.0f;
        for (size_t i = 4410; i < p.left.size(); ++i)
            lowest = std::min(lowest, p.left[i]);
        EXPECT_NEAR(lowest, 0.0f, 0.01f); // full depth reaches silence at phase 0.5
    }
}

TEST(OscPostFilter, DepthGlidesAndStereoSwitch)
{
    Post post;
    post.setSampleRate(44100.0f);
    post.setParameter(3, 1.0f);
    post.noteOn(0);
    Pair p(441, 1.0f, 0.25f);
    post.process(p.get(), 441, 0); // 10 ms
    EXPECT_GT(post.voices[0].amDepth, 0.95f);
    EXPECT_LT(post.voices[0].amDepth, 1.0f);
    EXPECT_EQ(p.right, std::vector<float>(441, 0.25f)); // stereo off: second channel untouched

    post.setParameter(3, 0.0f);
    Pair q(441, 1.0f);
    post.process(q.get(), 441, 0);
    EXPECT_GT(post.voices[0].amDepth, 0.0f); // still gliding out
    // The comparison is with exactly 0, so the glide must land there and not just approach it. The
    // block limit ends the loop if it does not.
    for (int k = 0; k < 200 && post.voices[0].amDepth != 0.0f; ++k)
        post.process(q.get(), 441, 0);
    EXPECT_EQ(post.voices[0].amDepth, 0.0f);
    const float phase = post.voices[0].amPhase;
    post.process(q.get(), 441, 0);
    EXPECT_EQ(post.voices[0].amPhase, phase); // the stage has stopped

    // Stereo on: both channels receive the same treatment.
    Post stereo;
    stereo.setSampleRate(44100.0f);
    stereo.setParameter(2, 1.0f);
    stereo.setParameter(0, 0.5f);
    stereo.setParameter(3, -0.5f);
    stereo.noteOn(3);
    Pair s(300);
    s.left = testSignal(300);
    s.right = testSignal(300);
    stereo.process(s.get(), 300, 3);
    EXPECT_EQ(s.left, s.right);
    // Guards against passing because the filter did nothing.
    EXPECT_NE(s.left, testSignal(300));
}
