/*
 * Checks how folders of audio files become sample containers, from the naming rules up to the
 * sound. Root keys and keyboard ranges are tried on plain values first. The pack tests then write
 * WAV files into a pack's wav folder in a scratch library, run the compiler on the pack by name,
 * and read back the containers that appear one level above the sources. The last test also has an
 * engine play a compiled container, so that a rate handled wrongly shows up as a wrong pitch.
 */
#include "UserSampleTestSupport.h"
#include "LogCapture.h"
#include "content/samples/OvsContainerReader.h"
#include "content/samples/UserSampleCompiler.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
// Creates the parent folder first, because the tests name files in pack folders that do not exist
// yet.
void wav(const juce::File& file, int frames = 2000, int channels = 1)
{
    juce::WavAudioFormat format;
    file.getParentDirectory().createDirectory();
    writeAudioFile(file, format, channels, frames, 44100, {});
}
} // namespace

TEST(UserSampleCompiler, RootKeysFromFileNamesAndKeyboardSplits)
{
    // C-3 is key 0 in this numbering, so C3 gives 3 * 12 + 36 = 72 and A#-1 gives 10 - 12 + 36 =
    // 34.
    EXPECT_EQ(72, UserSampleCompiler::rootKeyFromFileName("/x/Piano_C3.wav"));
    EXPECT_EQ(34, UserSampleCompiler::rootKeyFromFileName("Lead A#-1.aif"));
    EXPECT_EQ(-1, UserSampleCompiler::rootKeyFromFileName("Kick.wav"));
    // H is the German name for B: 11 + 36 + 36 = 83. Lower case and a missing extension are both
    // accepted.
    EXPECT_EQ(83, UserSampleCompiler::rootKeyFromFileName("x h3"));

    // Reads the ranges back in the order the zones have after the split, which need not be the
    // order of the roots given.
    const auto split = [](std::vector<u32> roots) {
        std::vector<SourceZone> zones(roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i)
            zones[i].rootKey = roots[i];
        UserSampleCompiler::splitKeyboard(zones);
        std::vector<std::pair<int, int>> out;
        for (const auto& z : zones)
            out.push_back({z.lowKey, z.highKey});
        return out;
    };
    // The upper zone starts at the midpoint of the two roots, rounded up: 62 for 60 and 64, and 61
    // for 60 and 61. The lowest zone reaches down to 0 and the highest up to 127, so no key is
    // left silent.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 61}, {62, 127}}), split({64, 60}));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 60}, {61, 127}}), split({60, 61}));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 127}}), split({60}));
}

TEST(UserSampleCompiler, PackFoldersBecomeContainersOnceUntilTheyChange)
{
    const auto library = scratchFolder("compiler-library");
    const auto source = library.getChildFile("Samples/Keys/wav");
    wav(source.getChildFile("Piano/Piano_C3.wav"), 3000, 2);
    wav(source.getChildFile("Piano/Piano_E3.wav"));
    wav(source.getChildFile("+Pads/Soft/Soft_C3.wav"));
    wav(source.getChildFile("+Pads/Hard/Hard_C3.wav"));
    source.getChildFile("+Pads/.git").createDirectory();
    wav(source.getChildFile("&Saw.wav"), 4096);
    wav(source.getChildFile("Lead.wav"));

    // File times may have whole-second steps: the sources are made older than anything written now.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(1);
    for (const auto& f : source.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        f.setLastModificationTime(past);
    // The search above returns what lies below the folder but not the folder itself, so its time
    // is set separately.
    source.setLastModificationTime(past);
    UserSampleCompiler compiler(library);
    std::atomic<bool> stop{false};
    LogCapture log;
    // Piano, +Pads and &Saw make three containers. Lead.wav lies loose in the pack without the &
    // that marks a wavetable, so it is logged and skipped.
    EXPECT_EQ(3, compiler.compileUserSamples("Keys", stop));
    EXPECT_EQ(1, log.count("Wavetable sample names must start with"));
    const auto out = library.getChildFile("Samples/Keys");
    const auto piano = readContainerFile(out.getChildFile("Piano.ovs"), "Keys/Piano", 0x05020C);
    ASSERT_TRUE(piano.ok());
    ASSERT_EQ(2u, piano.container.variations[0].records.size());
    EXPECT_EQ(72, piano.container.variations[0].records[0].rootKey);
    EXPECT_TRUE(piano.container.variations[0].records[0].isStereo());
    // Roots 72 and 76 meet at 74, so the lower zone ends at 73.
    EXPECT_EQ(73, piano.container.variations[0].records[0].highKey);
    const auto pads = readContainerFile(out.getChildFile("+Pads.ovs"), "Keys/+Pads", 0x05020C);
    ASSERT_TRUE(pads.ok());
    // Each subfolder of a + folder is a variation, in name order, so Hard comes before Soft. The
    // .git folder must not count as a third.
    ASSERT_EQ(2u, pads.container.variations.size());
    EXPECT_EQ("Hard_C3", pads.container.variations[0].records[0].getName());
    EXPECT_TRUE(out.getChildFile("&Saw.ovs").existsAsFile());
    EXPECT_FALSE(out.getChildFile("Lead.ovs").existsAsFile());

    EXPECT_EQ(0, compiler.compileUserSamples("Keys", stop));
    EXPECT_EQ(0, compiler.compileUserSamples("../Keys", stop));
    stop = true;
    EXPECT_EQ(0, compiler.compileUserSamples("Keys", stop));
}

// A pack folder with one 384 kHz recording beside a 44.1 kHz one, and a 384 kHz wavetable beside it: the
// containers load, as an oscillator naming them loads them. The recording is held at 192 kHz and plays at its pitch
// and length, its loop where it was, as the other does; the wavetable keeps its frames.
TEST(UserSampleCompiler, SourcesAtRatesNoContainerHoldsMakeContainersThatLoad)
{
    ScopedHome home("compiler-rates");
    const auto library = scratchFolder("compiler-rates-library");
    Paths::contentRootFolder().createDirectory();
    // The processor made further down is given only the name Pack/Strings, so the settings have to
    // point at this scratch library.
    Paths::contentRootFolder()
        .getChildFile("settings.json")
        .replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
    const auto source = library.getChildFile("Samples/Pack/wav");
    source.getChildFile("Strings").createDirectory();
    juce::WavAudioFormat format;
    // Two seconds each, named for their root keys: 441 Hz on key 60, 882 Hz on key 84.
    const auto sine = [](double hz, double rate) {
        return [hz, rate](int, int i) { return float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate)); };
    };
    ASSERT_TRUE(writeAudioFile(source.getChildFile("Strings/Low_C2.wav"), format, 1, 88200, 44100.0, {}, sine(441.0, 44100.0)));
    // The recording loops over its second second.
    juce::StringPairArray loop;
    loop.set("MidiUnityNote", "84");
    loop.set("NumSampleLoops", "1");
    // At 384 kHz one second is 384000 frames. The end names the last frame inside the loop, hence
    // 767999 and not 768000.
    loop.set("Loop0Start", "384000");
    loop.set("Loop0End", "767999");
    loop.set("Loop0Type", "0");
    ASSERT_TRUE(writeAudioFile(source.getChildFile("Strings/High_C4.wav"), format, 2, 768000, 384000.0, loop,
                               sine(882.0, 384000.0)));
    // 384000 / 375 is 1024 frames a cycle, so the 4096 frames hold four whole cycles.
    ASSERT_TRUE(writeAudioFile(source.getChildFile("&Air.wav"), format, 1, 4096, 384000.0, {}, sine(375.0, 384000.0)));
    UserSampleCompiler compiler(library);
    std::atomic<bool> stop{false};
    EXPECT_EQ(2, compiler.compileUserSamples("Pack", stop));
    const auto out = library.getChildFile("Samples/Pack");

    const auto strings = readContainerFile(out.getChildFile("Strings.ovs"), "Pack/Strings", 0x05020C);
    ASSERT_TRUE(strings.ok());
    const auto& records = strings.container.variations[0].records;
    ASSERT_EQ(2u, records.size());
    // Records come in root key order: Low_C2 (key 60) is first, although High_C4 sorts before it
    // by name.
    EXPECT_EQ(44100u, records[0].sampleRate);
    EXPECT_EQ(192000u, records[1].sampleRate);
    // Going from 384 to 192 kHz halves every frame position: 768000 frames become 384000, and the
    // loop start moves from 384000 to 192000. A few frames of slack are left for the conversion.
    EXPECT_NEAR(384000.0, double(records[1].length), 8.0) << "two seconds";
    EXPECT_NEAR(192000.0, double(records[1].loopStart), 8.0) << "the loop from the second second";
    EXPECT_TRUE(records[1].isStereo());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(out.getChildFile("&Air.ovs").loadFileAsData(bytes));
    OvsReadOptions options;
    options.contentVersion = 0x05020C;
    options.sampleName = "Pack/&Air";
    const auto air = OvsContainerReader::readWavetable(static_cast<const u8*>(bytes.getData()), bytes.getSize(), options);
    ASSERT_TRUE(air.ok());
    EXPECT_EQ(4096u, air.record.length);

    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(44100.0, 441);
    processor->prepareToPlay(44100.0, 441);
    auto& e = processor->getEngine();
    e.preset.layers[0].properties.enable = 1;
    e.preset.layers[0].sourceOsc.oscillators[0] = 1;
    e.preset.osc[0].type = kOscSample;
    e.loadOscillatorSample(0, "Pack/Strings");
    ASSERT_EQ(0, e.oscillators[0].loadStatus.load());
    for (const auto& [key, hz] : {std::pair(60, 441.0), std::pair(84, 882.0)})
    {
        SCOPED_TRACE("key " + juce::String(key));
        std::vector<float> held;
        juce::AudioBuffer<float> block(2, 441);
        // Sixty blocks of 441 frames are 600 ms. The first ten are left out so that the note's
        // onset is not measured, and the other fifty give 22050 frames.
        for (int b = 0; b < 60; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
            if (b == 59) midi.addEvent(juce::MidiMessage::noteOff(1, key), 0);
            block.clear();
            processor->processBlock(block, midi);
            if (b >= 10) held.insert(held.end(), block.getReadPointer(0), block.getReadPointer(0) + 441);
        }
        ASSERT_GT(TestAudio::peak(held.data(), int(held.size())), 0.01f);
        // Only the first 16384 kept frames are analysed. The note-off falls at kept frame 49 * 441
        // = 21609, so the release stays out of the measurement. A rate wrong by a factor of two
        // would be an octave off, far beyond the 1 % allowed.
        EXPECT_NEAR(hz, TestAudio::peakFrequency(held.data(), 16384, 44100.0), 0.01 * hz);
    }
}
