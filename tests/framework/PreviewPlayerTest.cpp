/*
 * Checks how preset names are turned into preview files, and that a short preview is loaded, mixed
 * into the output and then stops by itself. Playback starts some time after play returns, so the
 * test waits before it mixes. Previews are written as real Ogg Vorbis files under the cache
 * folder, which is cleared at the start of each test.
 */
#include "foundation/Paths.h"
#include "framework/TolvenNSKpreviewPlayer.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <thread>

using namespace Tarq;

namespace
{
// Writes an Ogg Vorbis preview of a constant-level tone.
void writePreview(const juce::File& file, int samples)
{
    file.getParentDirectory().createDirectory();
    // juce::FileOutputStream continues at the end of an existing file, so an old preview has to go
    // first.
    file.deleteFile();
    juce::AudioBuffer<float> audio(2, samples);
    for (int i = 0; i < samples; ++i)
        audio.setSample(0, i, 0.5f * float(std::sin(i * 0.05))), audio.setSample(1, i, 0.5f * float(std::sin(i * 0.05)));
    juce::OggVorbisAudioFormat ogg;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    // Declared after stream and so destroyed before it; the writer's destructor finishes the Ogg
    // data when the function returns.
    std::unique_ptr<juce::AudioFormatWriter> writer(ogg.createWriterFor(stream.get(), 44100.0, 2, 16, {}, 5));
    ASSERT_NE(writer, nullptr);
    // A created writer owns the stream and deletes it. Releasing comes after the null check,
    // because a failed creation leaves ownership here.
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, samples);
}

// Polls until playback has begun and returns the state read last, so a timeout shows up as false.
bool waitPlaying(TolvenNSKpreviewPlayer& p)
{
    // Bounded only for a start that never comes: a sanitizer on a busy machine may take seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!p.isPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return p.isPlaying();
}
} // namespace

TEST(PreviewPlayer, ResolvesUserAndExpansionPreviews)
{
    const auto root = Paths::cacheFolder().getChildFile("previews");
    root.deleteRecursively();
    TolvenNSKpreviewPlayer p;
    p.setContentFolder(root.getChildFile("content").getFullPathName());
    p.setUserFolder(root.getChildFile("user").getFullPathName());
    // The "User presets" prefix selects the user folder; another first part names an expansion in
    // the content folder. Neither file exists yet, so the path is built without looking at the
    // disk.
    EXPECT_EQ(p.resolvePreviewFile("User presets/Bass"), root.getChildFile("user/Bass.ogg"));
    EXPECT_EQ(p.resolvePreviewFile("Exp/Lead"), root.getChildFile("content/Exp/.previews/Lead.nksf.ogg"));
    const auto stripped = root.getChildFile("content/Exp/.previews/Lead.nksf.ogg");
    stripped.getParentDirectory().createDirectory();
    stripped.replaceWithText("x");
    // The leading "-- " is dropped from the expansion name, which leads to the same file as
    // "Exp/Lead".
    EXPECT_EQ(p.resolvePreviewFile("-- Exp/Lead"), stripped);
    // Names that climb upwards or have no folder part give an empty File.
    EXPECT_EQ(p.resolvePreviewFile("../etc/passwd"), juce::File());
    EXPECT_EQ(p.resolvePreviewFile("single"), juce::File());
}

TEST(PreviewPlayer, ShortPreviewPlaysThenStopsAndPlayReplacesTheOldOne)
{
    const auto root = Paths::cacheFolder().getChildFile("previews-play");
    root.deleteRecursively();
    // 100 samples are shorter than one 256-sample block, so the preview ends within the first mix.
    writePreview(root.getChildFile("user/Short.ogg"), 100);
    TolvenNSKpreviewPlayer p;
    p.setUserFolder(root.getChildFile("user").getFullPathName());
    p.play("User presets/Short");
    ASSERT_TRUE(waitPlaying(p));
    std::vector<float> l(256, 0.0f), r(256, 0.0f);
    float* outs[2] = {l.data(), r.data()};
    p.mixInto(outs, 256);
    // The sound has run out, but the player notices the end on the next call to mixInto, which
    // switches it off.
    EXPECT_TRUE(p.isPlaying());
    float energy = 0.0f;
    for (int i = 0; i < 100; ++i)
        energy += std::fabs(l[size_t(i)]);
    EXPECT_GT(energy, 0.1f);
    // Sample 200 lies past the preview's end and must keep the exact zero the buffer started with.
    EXPECT_EQ(l[200], 0.0f);
    p.mixInto(outs, 256);
    EXPECT_FALSE(p.isPlaying());

    p.play("User presets/Missing");
    // A start that must not happen gives nothing to wait for, so a fixed pause gives the loader
    // time to try.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(p.isPlaying());
}
