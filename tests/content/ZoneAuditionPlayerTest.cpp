/*
 * Plays buffers through the audition player block by block and checks how long it sounds, at what
 * level, and that it stays inside its source. The first tests drive the player directly; the last
 * goes through the editor engine, whose source table owns the audio being played.
 */
#include "content/samples/ZoneAuditionPlayer.h"
#include "UserSampleTestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// Renders blocks until the player stops; returns the frames rendered and the peak per channel.
struct Run
{
    int frames = 0;
    float peak[2] = {};
};

// `limit` ends the loop when a player never stops, so such a fault fails a length check instead of
// hanging the test.
Run runUntilStopped(ZoneAuditionPlayer& player, const juce::AudioBuffer<float>& source, int limit)
{
    Run run;
    juce::AudioBuffer<float> out(2, 512);
    while (run.frames < limit && player.isPlayingSource(&source))
    {
        out.clear();
        player.render(out.getArrayOfWritePointers(), 2, 512);
        for (int c = 0; c < 2; ++c)
            run.peak[c] = std::max(run.peak[c], out.getMagnitude(c, 0, 512));
        run.frames += 512;
    }
    return run;
}
} // namespace

TEST(ZoneAuditionPlayer, MonoPlaysOnBothChannelsAndStopsAfterTheResampledLength)
{
    juce::AudioBuffer<float> mono(1, 44100);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample(0, i, 0.5f * std::sin(float(i) * 0.05f));
    ZoneAuditionPlayer player;
    player.setOutputRate(48000);
    // One second at 44100 Hz becomes 48000 output frames. The count grows in blocks of 512, so 94
    // or 95 blocks (48128 or 48640 frames) pass.
    player.play(&mono, 0, 44100, 44100);
    EXPECT_TRUE(player.isPlaying(&mono, 0, 44100));
    const auto run = runUntilStopped(player, mono, 200000);
    EXPECT_GT(run.frames, 48000);
    EXPECT_LT(run.frames, 48000 + 1024);
    EXPECT_NEAR(0.5f, run.peak[0], 0.02f);
    EXPECT_NEAR(0.5f, run.peak[1], 0.02f);

    juce::AudioBuffer<float> cleared(2, 4000);
    cleared.clear();
    player.play(&cleared, 0, 4000, 48000);
    const auto silent = runUntilStopped(player, cleared, 100000);
    EXPECT_EQ(0.0f, silent.peak[0]);
    EXPECT_LT(silent.frames, 5000);
}

TEST(ZoneAuditionPlayer, RegionsAreKeptInsideTheirSource)
{
    juce::AudioBuffer<float> source(2, 1000);
    source.clear();
    ZoneAuditionPlayer player;
    player.setOutputRate(44100);
    // Only frames 900 to 999 exist. Playing to the requested end would take far more than the
    // three blocks allowed below.
    player.play(&source, 900, 100000, 44100);
    const auto run = runUntilStopped(player, source, 100000);
    EXPECT_LT(run.frames, 2048);
}

// Emptying the model's source table while the audition plays must stop the player first.
TEST(ZoneAuditionPlayer, ClearingTheModelStopsTheAudition)
{
    test::UserSampleFixture f("Audition");
    auto& zone = f.addZone(0, 60);
    f.engine->setPlaybackRate(44100);
    f.engine->auditionZone(zone);
    EXPECT_TRUE(f.engine->isAuditioning(zone));
    EXPECT_EQ(std::vector<u32>{0}, f.engine->getPlayPositions(f.wav.getFileName()));
    f.engine->clear();
    juce::AudioBuffer<float> out(2, 256);
    out.clear();
    // Rendering after the clear must add nothing to the zeroed buffer.
    f.engine->renderAudition(out.getArrayOfWritePointers(), 2, 256);
    EXPECT_EQ(0.0f, out.getMagnitude(0, 256));
}
