#include "UserSampleTestSupport.h"
#include "LogCapture.h"
#include "content/samples/OvsContainerReader.h"
#include "content/samples/UserSampleCompiler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
void wav(const juce::File& file, int frames = 2000, int channels = 1)
{
    juce::WavAudioFormat format;
    file.getParentDirectory().createDirectory();
    writeAudioFile(file, format, channels, frames, 44100, {});
}
} // namespace

TEST(UserSampleCompiler, RootKeysFromFileNamesAndKeyboardSplits)
{
    EXPECT_EQ(72, UserSampleCompiler::rootKeyFromFileName("/x/Piano_C3.wav"));
    EXPECT_EQ(34, UserSampleCompiler::rootKeyFromFileName("Lead A#-1.aif"));
    EXPECT_EQ(-1, UserSampleCompiler::rootKeyFromFileName("Kick.wav"));
    EXPECT_EQ(83, UserSampleCompiler::rootKeyFromFileName("x h3"));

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
    source.setLastModificationTime(past);
    UserSampleCompiler compiler(library);
    std::atomic<bool> stop{false};
    LogCapture log;
    EXPECT_EQ(3, compiler.compileUserSamples("Keys", stop));
    EXPECT_EQ(1, log.count("Wavetable sample names must start with"));
    const auto out = library.getChildFile("Samples/Keys");
    const auto piano = readContainerFile(out.getChildFile("Piano.ovs"), "Keys/Piano", 0x05020C);
    ASSERT_TRUE(piano.ok());
    ASSERT_EQ(2u, piano.container.variations[0].records.size());
    EXPECT_EQ(72, piano.container.variations[0].records[0].rootKey);
    EXPECT_TRUE(piano.container.variations[0].records[0].isStereo());
    EXPECT_EQ(73, piano.container.variations[0].records[0].highKey);
    const auto pads = readContainerFile(out.getChildFile("+Pads.ovs"), "Keys/+Pads", 0x05020C);
    ASSERT_TRUE(pads.ok());
    ASSERT_EQ(2u, pads.container.variations.size());
    EXPECT_EQ("Hard_C3", pads.container.variations[0].records[0].getName());
    EXPECT_TRUE(out.getChildFile("&Saw.ovs").existsAsFile());
    EXPECT_FALSE(out.getChildFile("Lead.ovs").existsAsFile());

    EXPECT_EQ(0, compiler.compileUserSamples("Keys", stop));
    EXPECT_EQ(0, compiler.compileUserSamples("../Keys", stop));
    stop = true;
    EXPECT_EQ(0, compiler.compileUserSamples("Keys", stop));
}
