#include "dsp/generators/CGenerator_SamplePlayer.h"
#include "support/GuardedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Player = Tarq::CGenerator_SamplePlayer;
using Tarq::SampleZone;

namespace
{
// Zone data laid out as the loader does: two guard frames each side; a looping zone's guards
// after the end repeat the loop start, those before the start repeat the loop end.
struct TestZone
{
    TestZone(std::vector<Tarq::i16> frames, int loopStart, int loopEnd, bool loop, bool guardBefore = false)
    {
        const int n = int(frames.size());
        std::vector<Tarq::i16> laid(frames.size() + 4);
        for (int i = 0; i < n; ++i)
            laid[size_t(i + 2)] = frames[size_t(i)];
        if (n > 0)
        {
            laid[0] = loop ? frames[size_t(loopEnd - 2)] : 0;
            laid[1] = loop ? frames[size_t(loopEnd - 1)] : 0;
            laid[size_t(n + 2)] = loop ? frames[size_t(loopStart)] : 0;
            laid[size_t(n + 3)] = loop ? frames[size_t(loopStart + 1)] : 0;
        }
        memory = std::make_unique<orvel::test::GuardedMemory>(laid.data(), laid.size() * 2, guardBefore);
        zone.length = n;
        zone.loopStart = loopStart;
        zone.loopEnd = loopEnd;
        zone.flags = loop ? SampleZone::kLoop : 0;
        zone.rootKey = 60;
        zone.sampleRate = 44100;
        zone.data[0] = reinterpret_cast<const Tarq::i16*>(memory->data) + 2;
    }
    std::unique_ptr<orvel::test::GuardedMemory> memory;
    SampleZone zone;
};

std::vector<Tarq::i16> ramp(int n, int scale = 100)
{
    auto v = std::vector<Tarq::i16>(size_t(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = Tarq::i16(i * scale);
    return v;
}

struct Rig
{
    Rig() : scratch(16 * 4096), left(4096), right(4096)
    {
        player.setSampleRate(44100.0f);
        player.setBuffers(scratch.data(), 4096);
    }
    // Renders n frames and returns the left channel (mono zones put g * cos(pi/4) on each side).
    std::vector<float> render(int n, int voice = 0)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* out[2] = {left.data(), right.data()};
        player.process(out, n, voice);
        return {left.begin(), left.begin() + n};
    }
    Player player;
    std::vector<float> scratch, left, right;
};

// Output of a mono ramp zone back to its play position (gain 2, pan centre).
float toPosition(float y, int scale = 100)
{
    return y / (2.0f * 0.70710677f) * 32768.0f / float(scale);
}
} // namespace

TEST(SamplePlayer, PlayModes)
{
    using Runs = std::vector<std::pair<int, int>>;
    struct Case
    {
        int mode;
        bool loop;
        Runs intro, cycle; // positions frame by frame; the cycle repeats, silence follows a one-shot
    };
    auto expand = [](const Runs& intro, const Runs& cycle)
    {
        std::vector<int> v;
        auto add = [&v](const Runs& runs)
        {
            for (auto [from, to] : runs)
                for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
                    v.push_back(i);
        };
        add(intro);
        while (!cycle.empty() && v.size() < 300)
            add(cycle);
        return v;
    };
    const Case cases[] = {
        {0, true, {{0, 79}}, {{40, 79}}},           {0, false, {{0, 99}}, {}},
        {1, true, {{99, 40}}, {{79, 40}}},          {2, true, {{99, 0}}, {}},
        {3, true, {{0, 79}}, {{80, 40}, {39, 79}}}, // reflects at the loop end and at loop start - 1
    };
    for (const auto& c : cases)
    {
        TestZone z(ramp(100), 40, 80, c.loop);
        Rig rig;
        rig.player.playMode = c.mode;
        rig.player.noteOn(0);
        rig.player.startVoice(&z.zone, 0, 0.0f, 0.0f);
        rig.player.setNote(0, 60.0f);
        const auto y = rig.render(300);
        const auto expect = expand(c.intro, c.cycle);
        for (size_t i = 0; i < 300; ++i)
        {
            const int e = i < expect.size() ? expect[i] : -1;
            if (e < 0)
            {
                EXPECT_EQ(y[i], 0.0f) << "mode " << c.mode << " frame " << i;
            }
            else if (e >= 1 && e <= 97) // taps inside the ramp
            {
                EXPECT_NEAR(toPosition(y[i]), float(e), 0.01f) << "mode " << c.mode << " frame " << i;
            }
        }
        EXPECT_EQ(rig.player.isVoiceActive(0), !c.cycle.empty()) << c.mode;
    }
}

TEST(SamplePlayer, PitchAndCaching)
{
    TestZone z(ramp(30000, 1), 0, 30000, true);
    Rig rig;
    rig.player.noteOn(0);
    rig.player.startVoice(&z.zone, 0, 0.0f, 0.0f);
    rig.player.setNote(0, 72.0f);
    EXPECT_NEAR(rig.player.voices[0].increment, 2.0, 1e-6);
    rig.render(1000);
    EXPECT_NEAR(rig.player.voices[0].heads[0].position, 2000, 1);

    z.zone.sampleRate = 22050; // the cached pitch hides this until the tuning changes
    rig.player.setNote(0, 72.0f);
    EXPECT_NEAR(rig.player.voices[0].increment, 2.0, 1e-6);
    rig.player.setTuning(440.0);
    rig.player.setNote(0, 72.0f);
    EXPECT_NEAR(rig.player.voices[0].increment, 1.0, 1e-6);
    rig.player.setPlaybackRatio(0, 1.5);
    EXPECT_NEAR(rig.player.voices[0].increment, 0.75, 1e-9);
    // A tempo of 0 on either side: the sample's own speed, never an endless or frozen one.
    for (double ratio : {std::numeric_limits<double>::infinity(), 0.0, -2.0, std::nan("")})
    {
        rig.player.setPlaybackRatio(0, ratio);
        EXPECT_NEAR(rig.player.voices[0].increment, 0.5, 1e-9) << ratio;
    }
    EXPECT_EQ(rig.player.postFilter.voices[0].note, 60.0f);
    // Leaving the tempo for the note again, on the same note as before: the note's speed.
    rig.player.setNote(0, 72.0f);
    EXPECT_NEAR(rig.player.voices[0].increment, 1.0, 1e-6);
    // A zone edited in place to another root key: the speed follows at the next tick.
    z.zone.rootKey = 48;
    rig.player.updateZones(false, nullptr, 0);
    rig.player.setNote(0, 72.0f);
    EXPECT_NEAR(rig.player.voices[0].increment, 2.0, 1e-6);
}

// A cubic through a ramp is the ramp: at a speed between whole frames every output frame gives back the head's
// exact position, forwards and backwards, in calls of a control tick's length that mix runs of four frames
// with single ones. The speeds span the ways taps are read: far below the root key, somewhat below, above.
TEST(SamplePlayer, FractionalSpeedsReadEveryPositionBetweenFrames)
{
    struct Case
    {
        int mode;
        float note;
    };
    const Case cases[] = {{0, 45.2f}, {0, 53.3f}, {0, 71.9f}, {1, 41.7f}, {1, 53.3f}, {1, 66.1f}};
    for (const auto& c : cases)
    {
        TestZone z(ramp(30000, 1), 0, 30000, true);
        Rig rig;
        rig.player.playMode = c.mode;
        rig.player.noteOn(0);
        rig.player.startVoice(&z.zone, 0, 0.0f, 0.0f);
        rig.player.setNote(0, c.note);
        const double increment = rig.player.voices[0].increment;
        const double start = c.mode == 0 ? 0.0 : 29999.0, direction = c.mode == 0 ? 1.0 : -1.0;
        int checked = 0;
        for (int frame = 0; frame < 2000;)
        {
            const int n = 43 + frame % 3;
            const auto y = rig.render(n);
            for (int i = 0; i < n; ++i, ++frame)
            {
                const double expected = start + direction * increment * double(frame);
                if (expected < 1.0 || expected > 29997.0) continue; // taps reach the guard frames
                ASSERT_NEAR(toPosition(y[size_t(i)], 1), expected, 0.01) << "mode " << c.mode << " frame " << frame;
                ++checked;
            }
        }
        EXPECT_GT(checked, 1900) << c.mode;
    }
}

// A stereo zone plays each channel as a mono zone of that channel plays it, forwards and backwards, at pitches
// that land between frames (above the root key and far below it): right is the left channel negated, so its
// output is the mono output negated.
TEST(SamplePlayer, StereoZoneChannelsMatchMonoPlayback)
{
    std::vector<Tarq::i16> tone(200), negated(200);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        tone[i] = Tarq::i16(std::lround(12000.0 * std::sin(0.37 * double(i)) + 3000.0 * std::sin(1.9 * double(i))));
        negated[i] = Tarq::i16(-tone[i]);
    }
    struct Case
    {
        int mode;
        float note;
    };
    const Case cases[] = {{0, 63.37f}, {1, 63.37f}, {3, 63.37f}, {0, 45.5f}, {1, 45.5f}, {3, 45.5f}};
    for (const Case& c : cases)
    {
        TestZone mono(tone, 40, 200, true), left(tone, 40, 200, true), right(negated, 40, 200, true);
        SampleZone stereo = left.zone;
        stereo.data[1] = right.zone.data[0];
        stereo.flags |= SampleZone::kStereo;
        auto play = [&c](const SampleZone& zone, std::vector<float>& l, std::vector<float>& r)
        {
            Rig rig;
            rig.player.playMode = c.mode;
            rig.player.noteOn(0);
            rig.player.startVoice(&zone, 0, 0.0f, 0.0f);
            rig.player.setNote(0, c.note);
            for (int block = 0; block < 5; ++block)
            {
                rig.render(123);
                l.insert(l.end(), rig.left.begin(), rig.left.begin() + 123);
                r.insert(r.end(), rig.right.begin(), rig.right.begin() + 123);
            }
        };
        std::vector<float> monoLeft, monoRight, stereoLeft, stereoRight;
        play(mono.zone, monoLeft, monoRight);
        play(stereo, stereoLeft, stereoRight);
        float peak = 0.0f;
        for (size_t i = 0; i < monoLeft.size(); ++i)
        {
            ASSERT_EQ(stereoLeft[i], monoLeft[i]) << "mode " << c.mode << " note " << c.note << " frame " << i;
            ASSERT_EQ(stereoRight[i], -monoRight[i]) << "mode " << c.mode << " note " << c.note << " frame " << i;
            peak = std::max(peak, std::fabs(monoLeft[i]));
        }
        EXPECT_GT(peak, 0.3f) << c.mode;
    }
}

TEST(SamplePlayer, UnisonHeadsAndPans)
{
    std::vector<Tarq::i16> constant(40000, 16384);
    TestZone z(constant, 0, 40000, true);
    struct Case
    {
        int heads;
        float detune, width, pan;
        std::vector<double> increments; // heads 0..c-1
        std::vector<float> pans;
    };
    const Case cases[] = {
        {5, 1.0f, 0.2f, 0.5f, {1.0, 1.10, 0.90, 1.05, 0.95}, {0.5f, 0.9f, 0.1f, 0.7f, 0.3f}},
        {4, 0.5f, 0.1f, 0.5f, {1.05, 0.95, 1.025, 0.975}, {0.7f, 0.3f, 0.6f, 0.4f}},
        {2, 1.0f, 0.6f, 0.2f, {1.05, 0.95}, {0.8f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.player.setParameter(2, 1.0f);
        rig.player.setParameter(4, float(c.heads - 2) / 3.0f);
        rig.player.setParameter(5, c.detune);
        rig.player.setParameter(6, c.width);
        rig.player.setParameter(1, c.pan);
        rig.player.noteOn(0);
        rig.player.startVoice(&z.zone, 0, 0.0f, 0.0f);
        rig.player.setNote(0, 60.0f);
        const auto start = rig.player.getPlayPositions(0);
        ASSERT_EQ(int(start.size()), c.heads);
        rig.render(2000);
        const auto end = rig.player.getPlayPositions(0);
        double expectLeft = 0, expectRight = 0;
        for (int h = 0; h < c.heads; ++h)
        {
            EXPECT_NEAR(end[size_t(h)] - start[size_t(h)], 2000.0 * c.increments[size_t(h)], 1.0)
                << c.heads << " head " << h;
            expectLeft += 2.0 * 0.5 * std::cos(c.pans[size_t(h)] * M_PI / 2);
            expectRight += 2.0 * 0.5 * std::sin(c.pans[size_t(h)] * M_PI / 2);
        }
        EXPECT_NEAR(rig.left[1000], expectLeft, 1e-4) << c.heads;
        EXPECT_NEAR(rig.right[1000], expectRight, 1e-4) << c.heads;
    }

    // Pan alone: hard left and centre.
    for (float p : {0.0f, 0.5f})
    {
        Rig rig;
        rig.player.setParameter(1, p);
        rig.player.noteOn(0);
        rig.player.startVoice(&z.zone, 0, 0.0f, 0.0f);
        rig.render(16);
        EXPECT_NEAR(rig.left[8], p == 0.0f ? 1.0f : 0.70710677f, 1e-5f);
        EXPECT_NEAR(rig.right[8], p == 0.0f ? 0.0f : 0.70710677f, 1e-5f);
    }
}

TEST(SamplePlayer, LoopCrossfadeSmoothsTheWrap)
{
    // A sine whose loop points do not line up: the plain loop clicks, the crossfaded one does not.
    std::vector<Tarq::i16> s(4000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = Tarq::i16(20000.0 * std::sin(2.0 * M_PI * double(i) / 97.3));
    auto maxStep = [&](bool crossfade)
    {
        TestZone z(s, 1000, 3000, true);
        z.zone.crossfadeLength = 400;
        Rig rig;
        rig.player.fixedZones = !crossfade;
        rig.player.noteOn(0);
        rig.player.startVoice(&z.zone, 0, 2500.0f / 4000.0f, 0.0f);
        const auto y = rig.render(1000); // crosses the loop end at frame 500
        float worst = 0.0f;
        for (size_t i = 1; i < y.size(); ++i)
            worst = std::max(worst, std::fabs(y[i] - y[i - 1]));
        return worst;
    };
    const float smoothStep = 2.0f * 0.7071f * 20000.0f / 32768.0f * float(2.0 * M_PI / 97.3);
    EXPECT_GT(maxStep(false), 1.5f * smoothStep);
    EXPECT_LT(maxStep(true), 1.1f * smoothStep);
}

TEST(SamplePlayer, StartOffsetsAndBrokenZonesStayInside)
{
    struct Case
    {
        const char* name;
        int mode;
        float start, range;
        bool random;
        int length, loopStart, loopEnd;
        bool loop;
        bool expectSound;
    };
    const Case cases[] = {
        {"negative start", 0, -0.75f, 0.0f, false, 500, 100, 400, true, true},
        {"start past end", 0, 3.3f, 0.0f, false, 500, 100, 400, true, true},
        {"random below zero", 3, -0.5f, -2.0f, true, 500, 100, 400, true, true},
        {"reverse negative", 1, -4.0f, 0.0f, false, 500, 100, 400, true, true},
        {"reverse once past", 2, 7.0f, 0.5f, true, 500, 100, 400, false, true},
        {"empty zone", 0, 0.0f, 0.0f, false, 0, 0, 0, true, false},
        {"inverted loop", 0, 0.0f, 0.0f, false, 300, 200, 100, true, true},
        {"loop past data", 3, 0.0f, 0.0f, false, 300, 100, 900, true, true},
        {"zero-length loop", 1, 0.5f, 0.0f, false, 300, 150, 150, true, true},
    };
    // Above and far below the root key (the taps are read in different ways), up to the guard frames.
    for (const int run : {0, 1, 2, 3})
        for (const auto& c : cases)
        {
            const bool guardBefore = (run & 1) != 0;
            const float note = run < 2 ? 67.0f : 40.0f;
            TestZone z(ramp(std::max(c.length, 0), 50), 0, std::max(c.length, 0), false, guardBefore);
            z.zone.loopStart = c.loopStart;
            z.zone.loopEnd = c.loopEnd;
            z.zone.flags = c.loop ? SampleZone::kLoop : 0;
            Rig rig;
            rig.player.setParameter(2, 1.0f);
            rig.player.setParameter(4, 1.0f);
            rig.player.setParameter(3, c.random ? 1.0f : 0.0f);
            rig.player.playMode = c.mode;
            rig.player.noteOn(0);
            rig.player.startVoice(&z.zone, 0, c.start, c.range);
            for (int h = 0; h < Player::kNumHeads; ++h)
            {
                EXPECT_GE(rig.player.voices[0].heads[h].position, 0) << c.name;
                EXPECT_LT(rig.player.voices[0].heads[h].position, std::max(c.length, 1)) << c.name;
            }
            rig.player.setNote(0, note);
            float energy = 0.0f;
            for (int block = 0; block < 20; ++block)
                for (float v : rig.render(441))
                    energy += v * v;
            EXPECT_EQ(energy > 0.0f, c.expectSound) << c.name << " note " << note;
            EXPECT_TRUE(std::isfinite(energy)) << c.name;
        }
}

TEST(SamplePlayer, UpdateZonesRebindsAndClamps)
{
    TestZone a(ramp(1000, 10), 100, 900, true);
    TestZone shortened(ramp(300, 10), 100, 250, true);
    Rig rig;
    rig.player.noteOn(0);
    rig.player.startVoice(&a.zone, 0, 0.8f, 0.0f);
    rig.player.updateZones(false, nullptr, 0);
    EXPECT_EQ(rig.player.getVoiceZone(0), &a.zone);

    // The edited zone replaces the old one in place; heads beyond its end move to end - 1.
    a.zone.length = 300;
    a.zone.loopEnd = 250;
    rig.player.updateZones(false, nullptr, 0);
    EXPECT_EQ(rig.player.voices[0].heads[0].position, 249);

    SampleZone candidates[3] = {shortened.zone, shortened.zone, shortened.zone};
    candidates[0].rootKey = 40;
    candidates[1].rootKey = 61;
    candidates[2].rootKey = 59; // as near as the second: the earlier one wins
    rig.player.updateZones(true, candidates, 3);
    EXPECT_EQ(rig.player.getVoiceZone(0), &candidates[1]);
    rig.player.updateZones(true, candidates, 0);
    EXPECT_EQ(rig.player.getVoiceZone(0), nullptr);
    EXPECT_FALSE(rig.player.isVoiceActive(0));
}
