#include "cli/RenderCommand.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>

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
        {"--seconds", "-1", "--out", "a.wav"}, {"--seconds", "2s", "--out", "a.wav"},
        {"--seconds", "abc", "--out", "a.wav"}, {"--out"}, {"--bogus", "1", "--out", "a.wav"}, {}};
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
    o.preset.getParentDirectory().createDirectory();
    ASSERT_TRUE(o.preset.replaceWithText("CcnK not really a preset"));
    const auto foreign = runRender(o);
    EXPECT_TRUE(foreign.getErrorMessage().startsWith("not a preset of this instrument")) << foreign.getErrorMessage();
    EXPECT_FALSE(o.out.exists());

    // A preset of a later version is named as such, not as someone else's file.
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        ASSERT_TRUE(p->getEngine().saveFXP(o.preset));
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE(o.preset.loadFileAsData(bytes));
    auto* data = static_cast<char*>(bytes.getData());
    auto* magic = std::search(data, data + bytes.getSize(), "ORVEL5", "ORVEL5" + 6);
    ASSERT_NE(magic, data + bytes.getSize());
    std::memcpy(magic, "ORVEL9 Preset\0\0\0", 16);
    o.preset.replaceWithData(bytes.getData(), bytes.getSize());
    const auto newer = runRender(o);
    EXPECT_TRUE(newer.getErrorMessage().startsWith("a newer format than this version reads")) << newer.getErrorMessage();
    EXPECT_FALSE(o.out.exists());
}

TEST(RenderCommand, RandomPartsRepeatInOfflineRendersAndDifferBetweenLiveInstances)
{
    // White noise draws every sample from the engine's random generator.
    const auto preset = Tarq::Paths::cacheFolder().getChildFile("render/noise.fxp");
    preset.getParentDirectory().createDirectory();
    {
        auto source = std::make_unique<OrvelAudioProcessor>(true);
        OS& os = source->getEngine();
        std::strcpy(os.preset.oscNames[0].name, "OSC/NOISE_WHITE");
        os.rebuildOscillatorGenerators(0);
        ASSERT_TRUE(os.saveFXP(preset));
    }
    RenderOptions o;
    o.seconds = 0.1;
    o.preset = preset;
    juce::AudioBuffer<float> first, second;
    ASSERT_TRUE(renderToBuffer(o, first).wasOk());
    ASSERT_TRUE(renderToBuffer(o, second).wasOk());
    ASSERT_EQ(first.getNumSamples(), second.getNumSamples());
    EXPECT_GT(first.getMagnitude(0, 0, first.getNumSamples()), 0.01f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(first.getReadPointer(ch), second.getReadPointer(ch),
                              sizeof(float) * size_t(first.getNumSamples())), 0)
            << "offline renders are the same byte for byte";

    auto live = [&]
    {
        auto processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(44100.0, 441);
        EXPECT_TRUE(processor->getEngine().loadFXP(preset));
        juce::AudioBuffer<float> block(2, 441);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        for (int i = 0; i < 5; ++i)
        {
            block.clear();
            processor->processBlock(block, midi);
            midi.clear();
        }
        return std::vector<float>(block.getReadPointer(0), block.getReadPointer(0) + 441);
    };
    EXPECT_NE(live(), live()) << "two instances draw different noise";
}
