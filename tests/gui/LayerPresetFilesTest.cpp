/*
 * Checks that envelope and step-sequencer records survive a save and a load byte for byte, and
 * that files which do not fit are refused without touching the caller's record. The fixture clears
 * the user presets folder before each test and builds one valid record of each kind. The tests
 * then save through the preset functions or write raw bytes with write(), load the result and
 * compare memory. Refusals go through the recording host, so the message can be checked as well.
 * Loop indices and a speed that are out of range are repaired instead of refused.
 */
#include "tests/gui/LayerPageTestHost.h"

#include "gui/pages/layer/LayerPresetFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Files = Tarq::LayerPresetFiles;

namespace
{
struct PresetFileFixture : ::testing::Test
{
    GuiTest::LayerHost host;
    juce::File folder = Tarq::ComponentPresetIO::userPresetsFolder();
    // The folder itself goes too, so file counts start from nothing and a save has to work without
    // an existing folder.
    void SetUp() override { folder.deleteRecursively(); }

    static MULTISTAGE_ENV_PRESET envelope()
    {
        MULTISTAGE_ENV_PRESET r{};
        r.pointCount = 3;
        r.loopEnd = 2;
        r.sync = 1;
        r.speed = 0.4f;
        const float pts[] = {0, 0, 0, 0.3f, 1, 5, 1, 0.2f, -3};
        std::memcpy(r.points, pts, sizeof(pts));
        r.depth = 100;
        r.yGrid = 8;
        return r;
    }
    static STEPSEQUENCER_PRESET steps()
    {
        STEPSEQUENCER_PRESET r{};
        r.length = 16;
        r.loopStart = 4;
        r.speed = 0.25f;
        // Fills the even bytes only, with 0, 8, up to 120 for step 15; the odd bytes stay zero.
        for (int i = 0; i < 16; ++i)
            r.steps[2 * i] = Tarq::u8(i * 8);
        r.depth = 127;
        return r;
    }
    juce::File write(const juce::String& name, const void* data, size_t size)
    {
        const auto f = folder.getChildFile(name);
        folder.createDirectory();
        f.replaceWithData(data, size);
        return f;
    }
};
} // namespace

TEST_F(PresetFileFixture, EnvelopeAndStepFilesRoundTripByteForByte)
{
    const auto env = envelope();
    const auto envFile = Files::envelopeFile("Pluck");
    ASSERT_TRUE(Files::saveEnvelope(envFile, env));
    EXPECT_EQ(envFile.getSize(), 1556);
    EXPECT_EQ(envFile.getParentDirectory().getFileName(), "User presets");
    MULTISTAGE_ENV_PRESET loaded{};
    ASSERT_TRUE(Files::loadEnvelope(envFile, loaded).ok);
    EXPECT_EQ(std::memcmp(&loaded, &env, sizeof(env)), 0);

    const auto st = steps();
    const auto stepFile = Files::stepFile("Gate");
    ASSERT_TRUE(Files::saveStep(stepFile, st));
    ASSERT_TRUE(Files::saveStep(stepFile, st)); // replaces without leaving anything beside it
    EXPECT_EQ(stepFile.getSize(), 76);
    STEPSEQUENCER_PRESET back{};
    ASSERT_TRUE(Files::loadStep(stepFile, back).ok);
    EXPECT_EQ(std::memcmp(&back, &st, sizeof(st)), 0);
    // Pluck and Gate are the two files, although Gate was saved twice; the next count looks for
    // leftovers whose names begin with a dot.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 2);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0);

    // The leading zero is dropped only for the exact, case-sensitive name.
    EXPECT_EQ(Files::displayName("0Default"), "Default");
    EXPECT_EQ(Files::displayName("0default"), "0default");
}

TEST_F(PresetFileFixture, DamagedFilesAreRefusedWithAMessageAndChangeNothing)
{
    auto good = envelope();
    const auto bytes = reinterpret_cast<const char*>(&good);
    auto tooManyPoints = good;
    // A point takes three floats, 12 bytes, so 200 points would need 2400 bytes, more than the
    // 1556-byte file holds.
    tooManyPoints.pointCount = 200;
    std::vector<char> longer(2000, 0);
    std::memcpy(longer.data(), bytes, sizeof(good));
    struct Case
    {
        const char* name;
        const void* data;
        size_t size;
    };
    const Case cases[] = {{"empty.env", bytes, 0},
                          {"short.env", bytes, 12},
                          {"cut.env", bytes, sizeof(good) - 1},
                          {"long.env", longer.data(), longer.size()},
                          {"count.env", &tooManyPoints, sizeof(good)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto target = envelope();
        // Makes the target differ from the file's depth of 100, so a loader that copies before it
        // checks would be caught.
        target.depth = 7;
        const auto before = target;
        host.messages.clear();
        EXPECT_FALSE(Files::loadEnvelopeOrTell(host, write(c.name, c.data, c.size), target));
        EXPECT_EQ(std::memcmp(&target, &before, sizeof(target)), 0);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0], juce::String(Files::kLoadErrorMessage) + ":" + juce::String(c.name).upToLastOccurrenceOf(".", false, false));
    }
    MULTISTAGE_ENV_PRESET untouched{};
    EXPECT_FALSE(Files::loadEnvelopeOrTell(host, folder.getChildFile("missing.env"), untouched));

    // Loop indices past the points and a broken speed are brought into range.
    auto loose = good;
    // With three points the last valid index is 2, so 90 and 250 both come back as 2.
    loose.loopStart = 90;
    loose.loopEnd = 250;
    // NaN fails every ordered comparison, so a plain range clamp could let it through; the loader
    // puts 0.175 in its place.
    loose.speed = std::numeric_limits<float>::quiet_NaN();
    MULTISTAGE_ENV_PRESET target{};
    ASSERT_TRUE(Files::loadEnvelope(write("loose.env", &loose, sizeof(loose)), target).ok);
    EXPECT_EQ(target.loopStart, 2);
    EXPECT_EQ(target.loopEnd, 2);
    EXPECT_FLOAT_EQ(target.speed, 0.175f);

    // Step files: size and step count.
    auto st = steps();
    // Starts equal to st and is compared once after all the refused loads, so a change made by any
    // of them would show.
    STEPSEQUENCER_PRESET stepTarget = st;
    for (int length : {0, 1, 33, 255})
    {
        auto bad = st;
        bad.length = Tarq::u8(length);
        EXPECT_FALSE(Files::loadStepOrTell(host, write("bad.step", &bad, sizeof(bad)), stepTarget)) << length;
    }
    EXPECT_FALSE(Files::loadStepOrTell(host, write("cut.step", &st, 40), stepTarget));
    EXPECT_EQ(std::memcmp(&stepTarget, &st, sizeof(st)), 0);
    auto wrongLoop = st;
    // Only the loop start is off here: the file is accepted and 40 becomes 15, the last of 16
    // steps.
    wrongLoop.loopStart = 40;
    ASSERT_TRUE(Files::loadStep(write("loop.step", &wrongLoop, sizeof(wrongLoop)), stepTarget).ok);
    EXPECT_EQ(stepTarget.loopStart, 15);
}
