/*
 * Feeds impulses, noise and sines to the reverb's building blocks and compares the results with
 * values worked out by hand. The modulated delay and the nested allpass are checked sample by
 * sample, partly through their internal fields. The pitch shifter works through a queue: each
 * block is processed first and its output fetched afterwards, which the shift helper does for a
 * whole signal.
 */
#include "dsp/reverb/CStereoModDelay_32.h"
#include "dsp/reverb/NestedElement.h"
#include "dsp/reverb/SpectralPitchShifter.h"
#include "tests/dsp/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace EffectTest;
using Tarq::CStereoModDelay_32;
using Tarq::SpectralPitchShifter;

TEST(StereoModDelay, WithoutFeedbackOrDepthTheOutputIsOneSampleLate)
{
    auto d = std::make_unique<CStereoModDelay_32>();
    d->setLoopLengths(100, 200);
    d->setFeedback(0.0f, 0.0f);
    d->setModulationAmplitudes(0, 0);
    Stereo s = FilterTest::noise(40000);
    const Stereo in = s;
    // Input and output share the same buffers here, so the comparison needs the copy taken above.
    d->process(s.left.data(), s.right.data(), s.left.data(), s.right.data(), int(s.size()));
    for (size_t i = 1; i < s.size(); ++i)
    {
        ASSERT_FLOAT_EQ(s.left[i], in.left[i - 1]) << i;
        ASSERT_FLOAT_EQ(s.right[i], in.right[i - 1]) << i;
    }
}

TEST(StereoModDelay, CrossedFeedbackReturnsAfterTheLoopLength)
{
    // An impulse on the left comes back on the right, negated and scaled by the left gain, one loop
    // length of the receiving line plus the one-sample read after it left.
    auto d = std::make_unique<CStereoModDelay_32>();
    d->setLoopLengths(300, 500);
    d->setFeedback(0.5f, 0.25f);
    d->setModulationAmplitudes(0, 0);
    // Without damping the returning impulse keeps its full height, so the feedback gain can be
    // read straight from the sample.
    d->setDamping(0.0f);
    Stereo s(2000);
    s.left[0] = 1.0f;
    d->process(s.left.data(), s.right.data(), s.left.data(), s.right.data(), int(s.size()));
    EXPECT_FLOAT_EQ(s.left[1], 1.0f);
    // The impulse leaves the left at sample 1, waits 500 samples in the right line and takes one
    // more to be read: sample 502. The left line's 300 plays no part.
    EXPECT_EQ(firstAbove(s.right, 1e-6f), 1 + 500 + 1);
    EXPECT_FLOAT_EQ(s.right[size_t(firstAbove(s.right, 1e-6f))], -0.5f);
}

TEST(StereoModDelay, RateChangeRescalesLengthsByTruncation)
{
    auto d = std::make_unique<CStereoModDelay_32>();
    d->setLoopLengths(268, 422);
    d->setModulationAmplitudes(43, 59);
    // Each length is multiplied by the rate ratio and cut to an integer: 268 * 48000 / 44100 =
    // 291.7 becomes 291. The next change starts from that cut value, so going back gives 291 *
    // 0.91875 = 267.4, hence 267 and not 268.
    d->setSampleRate(48000.0f);
    EXPECT_EQ(d->ch[0].loopLength, 291);
    EXPECT_EQ(d->ch[1].loopLength, 459);
    EXPECT_EQ(d->ch[0].depth, 46);
    EXPECT_EQ(d->ch[1].depth, 64);
    // Half the depth, because the delay swings around its middle: a depth of 46 is 23 either way.
    EXPECT_FLOAT_EQ(d->ch[0].modAmplitude, 23.0f);
    EXPECT_FLOAT_EQ(d->ch[1].modAmplitude, 32.0f);
    d->setSampleRate(44100.0f);
    EXPECT_EQ(d->ch[0].loopLength, 267);
    EXPECT_EQ(d->ch[1].loopLength, 421);
    EXPECT_EQ(d->ch[0].depth, 42);
    EXPECT_EQ(d->ch[1].depth, 58);
}

TEST(StereoModDelay, DelaySwingsAtTheLfoRate)
{
    auto d = std::make_unique<CStereoModDelay_32>();
    d->setLoopLengths(1000, 1000);
    d->setModulationAmplitudes(40, 40);
    // One cycle lasts 441 samples on channel 0 and 882 on channel 1; the loop below covers two
    // cycles of channel 0.
    d->setLfoRates(44100.0 / 441.0, 44100.0 / 882.0);
    float x = 0;
    float minDelay = 1e9f, maxDelay = -1;
    int period = 0;
    float first = -1;
    for (int i = 0; i < 882; ++i)
    {
        // One sample per call, so that modDelay can be read after every step.
        d->process(&x, &x, &x, &x, 1);
        minDelay = std::min(minDelay, d->ch[0].modDelay);
        maxDelay = std::max(maxDelay, d->ch[0].modDelay);
        // The swing also passes its middle half a cycle in, but 441 is odd, so that crossing falls
        // between samples 220 and 221 and misses the 1e-3 tolerance. The i > 10 guard keeps the
        // start itself from counting as a return.
        if (i == 0)
            first = d->ch[0].modDelay;
        else if (period == 0 && i > 10 && std::fabs(d->ch[0].modDelay - first) < 1e-3f)
            period = i;
    }
    EXPECT_FLOAT_EQ(first, 20.0f) << "a restart begins at phase 0, the middle of the swing";
    EXPECT_NEAR(minDelay, 0.0f, 0.01f);
    EXPECT_NEAR(maxDelay, 40.0f, 0.01f);
    EXPECT_EQ(period, 441);
}

TEST(NestedElement, PlainSectionIsAnAllpassOfItsDelay)
{
    auto e = std::make_unique<Tarq::nested::Element<12000, Tarq::nested::Empty>>();
    e->setDelay(37.0f);
    std::vector<float> y(200);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = e->tick(i == 0 ? 1.0f : 0.0f);
    // With a gain g of 0.33, an allpass answers an impulse with g at once and 1 - g * g = 0.8911
    // after its delay.
    EXPECT_FLOAT_EQ(y[0], 0.33f);
    EXPECT_FLOAT_EQ(y[37], 1.0f - 0.33f * 0.33f);
    // Lossless: the impulse response keeps the impulse's energy.
    double energy = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // The first 200 samples were already drawn into y; ticking goes on from there, as the
        // element cannot be rewound.
        const float v = i < 200 ? y[size_t(i)] : e->tick(0.0f);
        energy += double(v) * v;
    }
    EXPECT_NEAR(energy, 1.0, 1e-4);

    e->writeIndex = 5;
    e->setDelay(100.0f);
    // The read position is the write position minus the delay, wrapped into the buffer: 5 - 100 =
    // -95 becomes 11905.
    EXPECT_EQ(e->readIndex, 12000 - 95);
}

TEST(NestedElement, NestedSectionKeepsEnergy)
{
    // An allpass whose delay path holds another allpass is still lossless, so the energy must
    // again sum to 1.
    auto e = std::make_unique<Tarq::nested::Element<12000, Tarq::nested::Allpass<12000>>>();
    e->setDelay(101.0f);
    e->inner->setDelay(29.0f);
    double energy = 0;
    for (int i = 0; i < 40000; ++i)
    {
        const float v = e->tick(i == 0 ? 1.0f : 0.0f);
        energy += double(v) * v;
    }
    EXPECT_NEAR(energy, 1.0, 1e-4);
}

namespace
{
// Runs a stereo signal through the shifter in owner blocks and collects what it queues.
Stereo shift(SpectralPitchShifter& p, const Stereo& in, int block)
{
    // Only whole blocks are run; a remainder shorter than a block stays zero in the result.
    Stereo out(in.size());
    for (size_t pos = 0; pos + size_t(block) <= in.size(); pos += size_t(block))
    {
        p.process(in.left.data() + pos, in.right.data() + pos, block);
        p.takeQueued(out.left.data() + pos, out.right.data() + pos, block);
    }
    return out;
}

// Returns an enabled shifter at 44.1 kHz. In mode 0 both channels move the same way, in mode 1 the
// right moves by the opposite interval, and mode 2 puts both directions into each output.
std::unique_ptr<SpectralPitchShifter> shifter(int mode, float semitones, int block)
{
    auto p = std::make_unique<SpectralPitchShifter>();
    p->setBlockSize(block);
    p->setSampleRate(44100.0f);
    p->setEnabled(true);
    p->mode = mode;
    p->setInterval(semitones);
    return p;
}
} // namespace

TEST(SpectralPitchShifter, ShiftsBySemitonesPerMode)
{
    struct Case
    {
        int mode;
        float semitones;
        // An octave takes 500 Hz to 1000 Hz up or 250 Hz down; seven semitones multiply by
        // 2^(7/12) = 1.4983.
        double leftHz, rightHz;
    } cases[] = {{0, 12.0f, 1000.0, 1000.0}, {1, 12.0f, 1000.0, 250.0}, {0, 7.0f, 500.0 * 1.4983071, 500.0 * 1.4983071}};
    for (const auto& c : cases)
    {
        auto p = shifter(c.mode, c.semitones, 441);
        const Stereo in = FilterTest::sine(500.0f, 44100, 0.5f);
        const Stereo out = shift(*p, in, 441);
        // Skips the first half second, which holds the shifter's start-up delay.
        const size_t from = 22050;
        auto db = [&](const std::vector<float>& v, double hz) {
            return FilterTest::magnitudeDb(std::vector<float>(v.begin() + long(from), v.end()), hz);
        };
        // The shifted tone must stand at least ten times in amplitude above what is left at the
        // input frequency.
        EXPECT_GT(db(out.left, c.leftHz) - db(out.left, 500.0), 20.0) << c.mode << " " << c.semitones;
        EXPECT_GT(db(out.right, c.rightHz) - db(out.right, 500.0), 20.0) << c.mode << " " << c.semitones;
        // Held to the input's level: never louder than what came in.
        EXPECT_LE(FilterTest::check(out.left).peak, 0.6f);
    }
}

TEST(SpectralPitchShifter, BothWaysMixesTwoVoices)
{
    auto p = shifter(2, 12.0f, 441);
    const Stereo out = shift(*p, FilterTest::sine(500.0f, 44100, 0.5f), 441);
    const std::vector<float> tail(out.left.begin() + 22050, out.left.end());
    EXPECT_GT(FilterTest::magnitudeDb(tail, 1000.0) - FilterTest::magnitudeDb(tail, 500.0), 15.0);
    EXPECT_GT(FilterTest::magnitudeDb(tail, 250.0) - FilterTest::magnitudeDb(tail, 500.0), 15.0);
}

TEST(SpectralPitchShifter, UnisonIntervalQueuesSilence)
{
    auto p = shifter(0, 0.0f, 441);
    const Stereo out = shift(*p, FilterTest::sine(500.0f, 8820, 0.5f), 441);
    EXPECT_EQ(FilterTest::check(out.left).peak, 0.0f);
}

TEST(SpectralPitchShifter, SmallBlocksNeverFeedBack)
{
    // A queue sized for 60-sample blocks never holds the 66 samples a read needs.
    auto p = shifter(0, 12.0f, 60);
    const Stereo out = shift(*p, FilterTest::sine(500.0f, 44100, 0.5f), 60);
    EXPECT_EQ(FilterTest::check(out.left).peak, 0.0f);
    EXPECT_LE(p->getNumQueued(), 60);
}

TEST(SpectralPitchShifter, ReadBackAddsWithTheFeedbackGain)
{
    auto p = shifter(0, 12.0f, 441);
    const Stereo in = FilterTest::sine(500.0f, 441 * 20, 0.5f);
    // Nineteen blocks go in and the first eighteen are fetched, which leaves exactly one block of
    // 441 in the queue for readFeedback.
    for (int b = 0; b < 19; ++b)
    {
        p->process(in.left.data() + 441 * b, in.right.data() + 441 * b, 441);
        // The temporary vectors live until the end of the full call, so their pointers stay valid
        // while the discarded samples are written.
        if (b < 18)
            p->takeQueued(std::vector<float>(441).data(), std::vector<float>(441).data(), 441);
    }
    ASSERT_EQ(p->getNumQueued(), 441);
    std::vector<float> l(441, 1.0f), r(441, 1.0f);
    p->feedback = 0.0f;
    p->readFeedback(l.data(), r.data(), 441);
    EXPECT_EQ(l, std::vector<float>(441, 1.0f)) << "gain 0 adds nothing";
    EXPECT_EQ(p->getNumQueued(), 0) << "but the samples are consumed";
}

TEST(SpectralPitchShifter, DisabledQueuesNothing)
{
    auto p = shifter(0, 12.0f, 441);
    p->setEnabled(false);
    shift(*p, FilterTest::sine(500.0f, 4410), 441);
    EXPECT_EQ(p->getNumQueued(), 0);
}
