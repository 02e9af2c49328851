/*
 * Takes the render command from its arguments to the WAV it writes, and checks what it refuses.
 * Parsing is tested without rendering; the other tests fill RenderOptions by hand and call
 * renderToBuffer for audio in memory or runRender for a file. The presets they need are saved by
 * an engine made on the spot, then rendered, loaded into a processor or altered as bytes to
 * provoke a refusal. Failures come back as a juce::Result, so the tests can check both the outcome
 * and the message.
 */
#include "cli/RenderCommand.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>
#include <functional>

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
    // "2s" and "60,x" catch a parser that reads the leading digits and ignores the rest, and 128
    // is one above the highest MIDI note. The last three lists are an option without its value, an
    // unknown option and no arguments at all.
    const std::vector<juce::StringArray> bad = {
        {"--notes", "60,x", "--out", "a.wav"}, {"--notes", "128", "--out", "a.wav"},
        {"--velocity", "0", "--out", "a.wav"}, {"--rate", "8000", "--out", "a.wav"},
        {"--block", "0", "--out", "a.wav"},    {"--block", "9000", "--out", "a.wav"},
        {"--seconds", "-1", "--out", "a.wav"}, {"--seconds", "2s", "--out", "a.wav"},
        {"--seconds", "abc", "--out", "a.wav"}, {"--out"}, {"--bogus", "1", "--out", "a.wav"}, {}};
    for (const auto& args : bad)
    {
        // Fresh options for each list, so that nothing an earlier parse stored can carry over.
        RenderOptions r;
        EXPECT_TRUE(parseRenderArguments(args, r).failed()) << args.joinIntoString(" ");
    }
}

TEST(RenderCommand, WritesAFloatStereoWavOfNotesPlusTail)
{
    RenderOptions o;
    o.seconds = 0.25;
    o.rate = 44100.0;
    // The whole render is 55,125 frames, which is 551 blocks of 100 and 25 frames over. Output
    // rounded to whole blocks would fail the length check below.
    o.block = 100;
    o.out = Tarq::Paths::cacheFolder().getChildFile("render/out.wav");
    ASSERT_TRUE(runRender(o).wasOk());
    juce::WavAudioFormat wav;
    // The reader takes over the stream, hence the release; `true` has the format delete the stream
    // when it cannot open it.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(o.out.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    // 11,025 frames of notes and one second of tail, 44,100 frames, make 55,125.
    EXPECT_EQ(reader->lengthInSamples, juce::int64(0.25 * 44100 + 44100));
    EXPECT_DOUBLE_EQ(reader->sampleRate, 44100.0);
}

// Each refusal names the file and why: a preset that is damaged is not said to be someone else's.
TEST(RenderCommand, ARefusedPresetIsNamedWithItsReason)
{
    const auto folder = Tarq::Paths::cacheFolder().getChildFile("render-refused");
    // A file left by an earlier run would make the check that no output exists fail for the wrong
    // reason.
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    juce::MemoryBlock ours;
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        const auto file = folder.getChildFile("ours.fxp");
        ASSERT_TRUE(p->getEngine().saveFXP(file));
        ASSERT_TRUE(file.loadFileAsData(ours));
    }
    // Each call changes its own copy of the good preset, so the cases do not add up, and returns
    // the file it wrote.
    const auto withBytes = [&](const char* name, const std::function<void(juce::MemoryBlock&)>& change)
    {
        auto bytes = ours;
        change(bytes);
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    };
    // Finds the format word by search, not at a fixed offset; the 6 leaves out the terminating
    // zero. The word must be present, since the search otherwise gives the end of the data, where
    // the callers would then write.
    const auto magic = [](juce::MemoryBlock& bytes)
    {
        static constexpr char kWord[] = "ORVEL5";
        auto* data = static_cast<char*>(bytes.getData());
        return std::search(data, data + bytes.getSize(), kWord, kWord + 6);
    };
    // Opens with CcnK, the id at the start of VST 2 preset files, while the text file below does
    // not. The two must get different reasons.
    const auto foreign = folder.getChildFile("foreign.fxp");
    ASSERT_TRUE(foreign.replaceWithText("CcnK not really a preset"));
    const auto text = folder.getChildFile("text.fxp");
    ASSERT_TRUE(text.replaceWithText("a list of presets I like, not a preset at all"));

    struct Case
    {
        juce::File preset;
        const char* starts;
        const char* reason;
    };
    // The files are written while this array is built, so they exist before the loop starts. The
    // newer one changes only the format word and its text: 13 characters and three zeros fill the
    // 16 bytes copied.
    const Case cases[] = {
        {folder.getChildFile("missing.fxp"), "preset not found: ", ""},
        {foreign, "not a preset of this instrument: ", "(it is a preset of another instrument)"},
        {text, "not a preset of this instrument: ", "(it is not a preset file)"},
        {withBytes("damaged.fxp",
                   [&](juce::MemoryBlock& bytes)
                   {
                       // The stream after the header, scrambled: the decoder refuses it whole.
                       auto* body = magic(bytes) + 64;
                       // Starting 64 bytes past the format word leaves the word whole, so the file
                       // still counts as this instrument's and has to fail as damaged, not as
                       // foreign.
                       for (auto* b = body; b < static_cast<char*>(bytes.getData()) + bytes.getSize(); ++b) *b ^= 0x5a;
                   }),
         "the preset cannot be read: ", "(the preset data is damaged)"},
        {withBytes("newer.fxp", [&](juce::MemoryBlock& bytes) { std::memcpy(magic(bytes), "ORVEL9 Preset\0\0\0", 16); }),
         "a newer format than this version reads: ", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preset.getFileName());
        RenderOptions o;
        o.preset = c.preset;
        o.out = folder.getChildFile("never.wav");
        const auto refused = runRender(o);
        ASSERT_TRUE(refused.failed());
        const auto message = refused.getErrorMessage();
        EXPECT_TRUE(message.startsWith(c.starts)) << message;
        EXPECT_TRUE(message.contains(c.preset.getFullPathName())) << message;
        EXPECT_TRUE(message.endsWith(c.reason)) << message;
        // The refusal has to come before the output is created, or a failed run would leave a file
        // behind.
        EXPECT_FALSE(o.out.exists());
    }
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
        // The name was written straight into the preset, past any code that would react to it, so
        // the rebuild is called by hand before saving.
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
    // Two silent renders would also be equal, so the comparison below means something only if
    // there is sound.
    EXPECT_GT(first.getMagnitude(0, 0, first.getNumSamples()), 0.01f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(first.getReadPointer(ch), second.getReadPointer(ch),
                              sizeof(float) * size_t(first.getNumSamples())), 0)
            << "offline renders are the same byte for byte";

    // Every call makes its own processor, holds one note for five blocks of 441 frames (50 ms at
    // 44.1 kHz) and returns the left channel of the last block, frames 1,764 to 2,204.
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
            // Without this the note-on would be sent again with every block.
            midi.clear();
        }
        return std::vector<float>(block.getReadPointer(0), block.getReadPointer(0) + 441);
    };
    // Two silent blocks would be equal, so this also fails when the note does not sound.
    EXPECT_NE(live(), live()) << "two instances draw different noise";
}
