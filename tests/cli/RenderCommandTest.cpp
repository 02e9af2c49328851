#include "cli/RenderCommand.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace Tarq::Cli;

TEST(RenderCommand, ParsesOptionsAndRefusesBadValues)
{
    RenderOptions o;
    ASSERT_TRUE(parseRenderArguments({"--notes", "60,64,67", "--velocity", "90", "--seconds", "0.5", "--rate",
                                      "44100", "--block", "37", "--out", "/tmp/x.wav"},
                                     o));
    EXPECT_EQ(o.notes, (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(o.velocity, 90);
    EXPECT_EQ(o.block, 37);
    const std::vector<juce::StringArray> bad = {
        {"--notes", "60,x", "--out", "a.wav"}, {"--notes", "128", "--out", "a.wav"},
        {"--velocity", "0", "--out", "a.wav"}, {"--rate", "8000", "--out", "a.wav"},
        {"--block", "0", "--out", "a.wav"},    {"--block", "9000", "--out", "a.wav"},
        {"--seconds", "-1", "--out", "a.wav"}, {"--out"}, {"--bogus", "1", "--out", "a.wav"}, {}};
    for (const auto& args : bad)
    {
        RenderOptions r;
        EXPECT_TRUE(parseRenderArguments(args, r).failed()) << args.joinIntoString(" ");
    }
}

TEST(RenderCommand, WritesAFloatStereoWavOfNotesPlusTail)
{
    RenderOptions o;
    o.seconds = 0.25;
    o.rate = 44100.0;
    o.block = 100;
    o.out = Tarq::Paths::cacheFolder().getChildFile("render/out.wav");
    ASSERT_TRUE(runRender(o).wasOk());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(o.out.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->lengthInSamples, juce::int64(0.25 * 44100 + 44100));
    EXPECT_DOUBLE_EQ(reader->sampleRate, 44100.0);
}

TEST(RenderCommand, MissingOrForeignPresetIsAnError)
{
    RenderOptions o;
    o.out = Tarq::Paths::cacheFolder().getChildFile("render/never.wav");
    o.preset = Tarq::Paths::cacheFolder().getChildFile("render/missing.fxp");
    EXPECT_TRUE(runRender(o).failed());
    o.preset.replaceWithText("CcnK not really a preset");
    EXPECT_TRUE(runRender(o).failed());
    EXPECT_FALSE(o.out.exists());
}
