// Cloud and grain generators: the pre-filled cloud, spawning, grain pitch and direction, the scan, lane
// stealing and the grain generator's focused stream.
#include "dsp/generators/CloudGenerator.h"
#include "framework/Tolven.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"
#include "support/StereoTestZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;

// Holds a generator with its harness and drives voice 0. The harness binds to *g, so g has to stay
// declared before h: members are initialised in declaration order.
template <class G> struct Cloud
{
    std::unique_ptr<G> g = std::make_unique<G>();
    TestAudio::GeneratorHarness h{*g};

    void start(const SampleZone& zone, float start = 0.0f)
    {
        g->noteOn(0);
        g->startVoice(&zone, 0, start, 0.0f);
        g->setNote(0, 60.0f);
        g->setVoiceParameter(1, 0, 0.0f);
        g->setVoiceParameter(2, 0, 0.0f);
    }
    void render(int n, float note = 60.0f)
    {
        h.render(0, n, [&] { g->setNote(0, note); });
    }
    // The info list carries two entries per grain, so a cloud of five reports ten.
    int grains() const { return int(g->getGrainInfo(0).size()) / 2; }
};
} // namespace

TEST(CloudGenerator, AFreshNoteStartsWithAFullCloud)
{
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0), false, true, 0, 44100);
    Cloud<CloudGenerator> c;
    c.start(z.zone);
    float left = 0.0f, right = 0.0f;
    float* out[2] = {&left, &right};
    c.g->process(out, 1, 0);
    const auto info = c.g->getGrainInfo(0);
    ASSERT_EQ(info.size(), 10u);
    // Five grains spread evenly over a triangular window: at phases 0, 0.2, 0.4, 0.6 and 0.8 the
    // height 2 * min(p, 1 - p) gives these values. Only one sample has been rendered, so the
    // windows have hardly moved.
    const float windows[5] = {0.0f, 0.4f, 0.8f, 0.8f, 0.4f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(info[size_t(2 * k)].window, windows[k], 0.01f) << k;
}

TEST(CloudGenerator, SpawningDensityAndTheOneGrainABlockLimit)
{
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0), false, true, 0, 44100);
    Cloud<CloudGenerator> c;
    // 200 grains per second over 441 samples, which is 10 ms, makes the two grains a block that
    // the limit cuts to one.
    c.g->setParameter(7, 200.0f);
    c.g->setParameter(8, 0.025f);
    c.start(z.zone);
    // Blocks of 441 samples: at most one new grain per block although density asks for two.
    std::vector<float> l(441), r(441);
    float* out[2] = {l.data(), r.data()};
    c.g->process(out, 441, 0);
    const int first = c.grains();
    int spawned = 0;
    for (int b = 0; b < 20; ++b)
    {
        const int before = c.grains();
        c.g->process(out, 441, 0);
        // Grains can also end during a block, so an unchanged count is taken as one ending while
        // another starts; only a falling count is left out.
        spawned += c.grains() >= before ? 1 : 0;
        EXPECT_LE(c.grains(), before + 1);
    }
    EXPECT_GE(first, 3);
    EXPECT_GT(spawned, 15);
}

TEST(CloudGenerator, GrainsPlayAtTheZoneRateAndFollowTheNote)
{
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0), false, true, 0, 44100);
    for (float note : {60.0f, 72.0f, 48.0f})
    {
        Cloud<GrainGenerator> c;
        c.start(z.zone);
        c.render(8192 + 16384, note);
        // The sample repeats every 100 frames, which is 441 Hz at 44100; note 72 doubles that to
        // 882 and note 48 halves it to 220.5.
        const double expected = 441.0 * std::pow(2.0, (note - 60.0) / 12.0);
        EXPECT_NEAR(TestAudio::peakFrequency(c.h.left.data() + 8192, 16384, kRate), expected, 2.0) << note;
        EXPECT_GT(TestAudio::rms(c.h.left.data() + 8192, 16384), 0.1);
        EXPECT_LE(c.grains(), 4);
    }
}

TEST(CloudGenerator, ReverseGrainsAndTheScan)
{
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0), true, true, 0, 44100);
    Cloud<CloudGenerator> rev;
    rev.g->setParameter(15, 1.0f);
    rev.start(z.zone);
    rev.render(4410);
    // Each pair takes two adjacent mask bits, 32 pairs to a word, and the lower bit is tested:
    // pair 33 is bit 2 of word 1.
    for (int pair = 0; pair < 64; ++pair)
        if ((rev.g->voices[0].mask[pair / 32] >> ((2 * pair) % 64)) & 1u)
        {
            EXPECT_LT(rev.g->voices[0].grains[pair].increment, 0.0);
        }
    EXPECT_TRUE(TestAudio::allFinite(rev.h.left.data(), 4410));

    struct Case
    {
        float speed;
        int mode;
        double tempo;
        double expectedPerSecond;
    };
    // Free speeds are seconds of sample per second times 10; tempo sync on the table's 1 at 120 BPM crosses in 2 s.
    const Case cases[] = {
        {0.0f, 0, 120, 0.0}, {0.05f, 0, 120, 0.5}, {-0.05f, 0, 120, -0.5}, {5.5f / 29.99f, 1, 120, 0.5}};
    for (const auto& k : cases)
    {
        Cloud<CloudGenerator> c;
        TolvenTimeBlock time;
        time.tempo = k.tempo;
        c.g->setTimeInfo(&time);
        c.g->setParameter(16, k.speed);
        c.g->setParameter(17, float(k.mode));
        c.start(z.zone, 0.5f);
        c.render(4410);
        // The scan starts at 0.5 so that it can move either way without reaching an end. 4410
        // samples are 0.1 s, so a rate of 0.5 per second shifts it by 0.05.
        const double moved = c.g->voices[0].scanPhase - 0.5;
        EXPECT_NEAR(moved, k.expectedPerSecond * 0.1, 1e-3) << k.speed << " mode " << k.mode;
    }
}

TEST(CloudGenerator, AFullCloudStealsItsQuietestGrains)
{
    TestAudio::StereoTestZone z(2000, TestAudio::sineFrames(50.0), false, false);
    Cloud<CloudGenerator> c;
    c.g->setParameter(7, 200.0f);
    c.g->setParameter(8, 1.0f);
    c.g->setParameter(14, 1.0f);
    c.start(z.zone);
    c.render(44100);
    // The count sits exactly at the 64 pairs a voice can hold, because further grains have to take
    // over occupied lanes.
    EXPECT_EQ(c.grains(), 64);
    EXPECT_TRUE(TestAudio::allFinite(c.h.left.data(), 44100));
    EXPECT_LT(TestAudio::peak(c.h.left.data(), 44100), 64.0f);

    SampleZone zones[1] = {z.zone};
    c.g->updateZones(true, zones, 1);
    // The voice was started with z.zone but must now point into the new array, and its running
    // grains are dropped.
    EXPECT_EQ(c.g->getVoiceZone(0), &zones[0]);
    EXPECT_EQ(c.grains(), 0);
}
