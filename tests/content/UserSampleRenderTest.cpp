#include "UserSampleTestSupport.h"
#include "content/samples/OvsContainerReader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
std::filesystem::file_time_type writeTimeOf(const juce::File& file)
{
    return std::filesystem::last_write_time(file.getFullPathName().toStdString());
}

// Returns once a file written now is stamped later than `file`: the file system's clock moves in coarse steps
// (a few milliseconds, more under load), and two writes within one step carry the same time.
void waitUntilWritesComeAfter(const juce::File& file)
{
    const auto probe = file.getSiblingFile(".clock-probe");
    const auto stamp = writeTimeOf(file);
    const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
    do
    {
        juce::Thread::sleep(1);
        probe.replaceWithText("probe");
    } while (writeTimeOf(probe) <= stamp && juce::Time::getMillisecondCounter() < giveUp);
    probe.deleteFile();
}
} // namespace

TEST(UserSampleRender, MultisampleRendersIntoTheUserLibraryAndReadsBack)
{
    UserSampleFixture f("Piano", 2, 20000);
    auto& z = f.addZone(0, 60, 1000, 9000);
    z.loopOn = 1;
    z.loopStart = 5000;
    z.tune = 7;
    f.addZone(0, 72).enabled = 0;
    f.engine->getProps().variationCount = 1;
    ASSERT_TRUE(f.engine->save());
    // The render counts as up to date only when it is newer than the document, to the file system's precision.
    waitUntilWritesComeAfter(f.folder.getChildFile("Piano.sample"));

    const auto result = f.engine->renderSample();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ("User Samples/Piano", result.name);
    const auto target = f.folder.getParentDirectory().getChildFile("Piano.ovs");
    const auto read = readContainerFile(target, result.name);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(1u, read.container.variations.size());
    const auto& v = read.container.variations[0];
    ASSERT_EQ(1u, v.records.size()); // the disabled zone is not written
    EXPECT_EQ(8000u, v.records[0].length);
    EXPECT_EQ(4000u, v.records[0].loopStart);
    EXPECT_EQ(7, v.records[0].fineTune);
    EXPECT_TRUE(v.records[0].isStereo());
    auto* source = f.engine->getSourceBuffer(f.wav.getFileName());
    EXPECT_EQ(SampleEditorEngine::toSample16(source->getSample(1, 1010)), v.channel(0, 1)[10]);

    // Up to date: returned at once; touching the document renders again.
    // Times to the file system's precision: juce::File's whole seconds would not see a second write.
    const auto written = writeTimeOf(target);
    waitUntilWritesComeAfter(target);
    EXPECT_TRUE(f.engine->renderSample().ok);
    EXPECT_TRUE(written == writeTimeOf(target)) << "an up-to-date render was written again";

    f.engine->getProps().variationCount = 2;
    f.addZone(1, 48);
    f.engine->save();
    const auto two = f.engine->renderSample();
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ("User Samples/+Piano", two.name);
    const auto back = readContainerFile(f.folder.getParentDirectory().getChildFile("+Piano.ovs"), two.name);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(2u, back.container.variations.size());
}

// A refused render leaves no container that a later render would take for an up-to-date one.
TEST(UserSampleRender, BrokenZonesFailWithoutLeavingAContainer)
{
    struct Case
    {
        const char* what;
        std::function<void(UserSampleFixture&)> setUp;
    };
    const Case cases[] = {
        {"end past the source", [](auto& f) { f.addZone(0, 60, 0, 50000); }},
        {"start after end", [](auto& f) { f.addZone(0, 60, 3000, 2000); }},
        {"loop outside the zone",
         [](auto& f) {
             auto& z = f.addZone(0, 60, 1000, 5000);
             z.loopOn = 1;
             z.loopStart = 6000;
         }},
        {"missing source", [](auto& f) { f.addZone(0, 60).setSourceName("gone.wav"); }},
        {"used variation without enabled zones",
         [](auto& f) {
             f.addZone(0, 60, 0, 2000);
             f.addZone(1, 60, 0, 2000).enabled = 0;
         }},
        {"no zones at all", [](auto&) {}},
        {"129 zones",
         [](auto& f) {
             for (int i = 0; i < 129; ++i)
                 f.addZone(0, i % 128, 0, 2000);
         }},
    };
    for (const auto& c : cases)
    {
        UserSampleFixture f("Broken", 1, 20000);
        c.setUp(f);
        f.engine->save();
        const auto result = f.engine->renderSample();
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.name.isEmpty()) << c.what;
        EXPECT_FALSE(f.folder.getParentDirectory().getChildFile("Broken.ovs").exists()) << c.what;
    }
}

TEST(UserSampleRender, ConversionAndLoopCrossfade)
{
    const std::pair<float, int> conversions[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16384}, {2.0f, 32767},
                                                 {-3.0f, -32767}, {0.0f, 0}};
    for (auto [in, out] : conversions)
        EXPECT_EQ(out, SampleEditorEngine::toSample16(in)) << in;

    std::vector<i16> x(100);
    for (int i = 0; i < 100; ++i)
        x[std::size_t(i)] = i16(i * 100);
    auto faded = x;
    SampleEditorEngine::applyLoopCrossfade(faded.data(), 50, 100, 10, 0.0f);
    EXPECT_EQ(x[90], faded[90]);
    EXPECT_EQ((x[95] + x[45]) / 2, faded[95]);
    EXPECT_EQ(std::vector<i16>(x.begin(), x.begin() + 90), std::vector<i16>(faded.begin(), faded.begin() + 90));

    // A stored crossfade longer than the audio before the loop is cut to it, not read from before the zone.
    auto cut = x;
    SampleEditorEngine::applyLoopCrossfade(cut.data(), 5, 100, 80, 0.5f);
    EXPECT_EQ(std::vector<i16>(x.begin(), x.begin() + 95), std::vector<i16>(cut.begin(), cut.begin() + 95));
    EXPECT_NE(x[99], cut[99]);
}

TEST(UserSampleRender, WavetableRendersItsCyclesAndRefusesAZoneWithoutOne)
{
    {
        UserSampleHome home("wt");
        auto engine = makeEngine();
        const auto folder = OSHelpers::Samples::getSampleFolder("User Samples").getChildFile("&Saw");
        folder.createDirectory();
        juce::WavAudioFormat wav;
        writeAudioFile(folder.getChildFile("saw.wav"), wav, 1, 4096, 44100, {},
                       [](int, int i) { return float(i % 1024) / 512.0f - 1.0f; });
        engine->setFile(folder.getChildFile("&Saw.sample"));
        engine->addWavetableSource(folder.getChildFile("saw.wav"));
        ASSERT_EQ(3072, engine->getZone(0, 0).loopStart);
        engine->save();
        const auto result = engine->renderSample();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ("User Samples/&Saw", result.name);
        EXPECT_EQ(4096, engine->getZone(0, 0).end);
        EXPECT_EQ(3072, engine->getZone(0, 0).loopStart);

        juce::MemoryBlock bytes;
        folder.getParentDirectory().getChildFile("&Saw.ovs").loadFileAsData(bytes);
        bytes.append("\0", 1);
        OvsReadOptions options;
        options.contentVersion = 0x050212;
        options.sampleName = result.name;
        const auto read = OvsContainerReader::readWavetable(static_cast<const u8*>(bytes.getData()),
                                                            bytes.getSize() - 1, options);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(1024u, read.frameLength);
        EXPECT_EQ(4u, read.frameCount);

        // A zone whose loop starts at its end has no cycle to divide by.
        engine->getZone(0, 0).loopStart = engine->getZone(0, 0).end;
        engine->getWavetable().cycleLength = -1;
        engine->save();
        EXPECT_FALSE(engine->renderSample().ok);
    }
}
