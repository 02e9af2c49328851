// The retro generator: exact playback at full resolution, bit and rate reduction, channels, loop and end.
#include "dsp/generators/RetroGenerator.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"
#include "support/StereoTestZone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
struct Retro
{
    RetroGenerator g;
    TestAudio::GeneratorHarness h{g};

    Retro() { g.setParameter(7, 1.0f); } // 16 bits unless a case asks otherwise

    void play(const SampleZone& zone, int n, float note = 60.0f, float start = 0.0f)
    {
        g.noteOn(0);
        g.startVoice(&zone, 0, start, 0.0f);
        g.setParameter(1, 0.0f); // hard left: the left output carries the first channel at gain g
        h.render(0, n,
                 [&]
                 {
                     g.setNote(0, note);
                     g.setVoiceParameter(2, 0, 0.0f);
                 });
    }
};

int ramp(int, int i)
{
    return (i * 37) % 32000 - 16000;
}
} // namespace

TEST(RetroGenerator, BitsAndHoldShapeTheSamples)
{
    struct Case
    {
        float bits, rate;
        Tarq::u16 mask;
        int hold;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0xFFFF, 1}, {0.0f, 1.0f, 0xF000, 1}, {1.0f, 0.0f, 0xFFFF, 10}, {0.5f, 0.5f, 0xFFC0, 5}};
    TestAudio::StereoTestZone z(4000, ramp);
    for (const auto& c : cases)
    {
        Retro r;
        r.g.setParameter(7, c.bits);
        r.g.setParameter(8, c.rate);
        r.play(z.zone, 2000);
        // Gain 2 (volume 1, voice gain 1) on the left; the mixer fades in from 0 over the first frames.
        for (int i = 1500; i < 2000; ++i)
        {
            const int source = i - i % c.hold;
            const float expected = 2.0f * float(Tarq::i16(Tarq::u16(ramp(0, source)) & c.mask)) / 32768.0f;
            ASSERT_NEAR(r.h.left[size_t(i)], expected, 1e-4f) << "bits " << c.bits << " rate " << c.rate << " @" << i;
        }
    }
}

TEST(RetroGenerator, PitchChannelsLoopAndEnd)
{
    // A 100-frame sine an octave up plays at 882 Hz.
    TestAudio::StereoTestZone sine(44100, TestAudio::sineFrames(100.0), false, true, 0, 44100);
    Retro up;
    up.play(sine.zone, 16384, 72.0f);
    EXPECT_NEAR(TestAudio::zeroCrossingFrequency(up.h.left.data() + 1000, 15000, 44100.0), 882.0, 0.5);

    TestAudio::StereoTestZone stereo(
        1000, [](int c, int i) { return c == 0 ? 1000 + i : -1000 - i; }, true);
    for (bool leftOnly : {false, true})
    {
        Retro r;
        r.g.setParameter(9, leftOnly ? 1.0f : 0.0f);
        r.g.setParameter(7, 1.0f);
        r.g.noteOn(0);
        r.g.startVoice(&stereo.zone, 0, 0.0f, 0.0f);
        r.h.render(0, 600, [&] { r.g.setNote(0, 60.0f); });
        EXPECT_EQ(r.h.right[500] > 0.0f, leftOnly) << r.h.right[500];
    }

    // One-shot: inactive at the end, the rest of the block silent; looping: keeps sounding.
    TestAudio::StereoTestZone once(500, ramp);
    Retro r;
    r.play(once.zone, 1000);
    EXPECT_FALSE(r.g.isVoiceActive(0));
    EXPECT_EQ(TestAudio::peak(r.h.left.data() + 501, 499), 0.0f);
    TestAudio::StereoTestZone looped(500, ramp, false, true, 100, 500);
    Retro l;
    l.play(looped.zone, 3000);
    EXPECT_TRUE(l.g.isVoiceActive(0));
    EXPECT_EQ(l.g.getPlayPositions(0).size(), 1u);
    EXPECT_NEAR(l.h.left[2500], 2.0f * float(ramp(0, 100 + (2500 - 500) % 400)) / 32768.0f, 1e-3f);
}

TEST(RetroGenerator, OutOfRangeStartsAndZonesStayInsideTheData)
{
    TestAudio::StereoTestZone z(300, ramp);
    for (float start : {-0.7f, -3.0f, 0.999f, 5.5f})
    {
        Retro r;
        r.play(z.zone, 600, 60.0f, start);
        EXPECT_TRUE(TestAudio::allFinite(r.h.left.data(), 600)) << start;
        EXPECT_GE(r.g.getPlayPositions(0)[0], 0);
    }
    // A loop end past the data plays to the length only.
    TestAudio::StereoTestZone bad(300, ramp, false, true, 0, 300);
    bad.zone.loopEnd = 100000;
    Retro r;
    r.play(bad.zone, 2000, 84.0f);
    EXPECT_TRUE(TestAudio::allFinite(r.h.left.data(), 2000));
    // Zones swapped in by the editor: the nearest by range and root, or none.
    SampleZone zones[2];
    zones[0] = z.zone;
    zones[1] = z.zone;
    zones[1].rootKey = 61;
    Retro swap;
    swap.play(z.zone, 100);
    swap.g.updateZones(true, zones, 2);
    EXPECT_EQ(swap.g.getVoiceZone(0), &zones[0]);
    swap.g.updateZones(true, zones, 0);
    EXPECT_EQ(swap.g.getVoiceZone(0), nullptr);
    EXPECT_FALSE(swap.g.isVoiceActive(0));
}
