#include "cli/RenderCommand.h"
#include "cli/StateCommands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Tarq::Cli;

namespace
{
nlohmann::json describe(const juce::File& f)
{
    juce::String text;
    EXPECT_TRUE(describeFile(f, text).wasOk());
    return nlohmann::json::parse(text.toStdString());
}

juce::File fixture()
{
    return juce::File(ORVEL_TEST_DATA).getChildFile("init-program.fxp");
}
} // namespace

TEST(StateCommands, InitWritesFilesThatInfoDescribes)
{
    const auto folder = juce::File::createTempFile("cli");
    folder.createDirectory();
    for (const bool bank : {false, true})
    {
        InitOptions o;
        o.out = folder.getChildFile(bank ? "init-bank.fxp" : "init.fxp");
        o.bank = bank;
        o.name = "PD Init";
        ASSERT_TRUE(runInit(o).wasOk());
        const auto info = describe(o.out);
        EXPECT_EQ(info["kind"], bank ? "bank" : "preset");
        EXPECT_EQ(info["name"], "PD Init");
        EXPECT_EQ(info["version"], "5.2.18");
        EXPECT_TRUE(info["status"].empty());
        EXPECT_EQ(info["parameters"].size(), 45u);
        EXPECT_EQ(info["parameters"]["output"], "64");
    }

    // A damaged file is described with its status; one that cannot be read is an error.
    juce::MemoryBlock data;
    ASSERT_TRUE(folder.getChildFile("init.fxp").loadFileAsData(data));
    static_cast<char*>(data.getData())[80] ^= 0x20;
    const auto damaged = folder.getChildFile("damaged.fxp");
    ASSERT_TRUE(damaged.replaceWithData(data.getData(), data.getSize()));
    EXPECT_EQ(describe(damaged)["status"], nlohmann::json::array({"corrupted"}));
    juce::String unused;
    EXPECT_TRUE(describeFile(folder.getChildFile("missing.fxp"), unused).failed());
    folder.deleteRecursively();
}

// The fixture was written by "orvel init --out tests/data/init-program.fxp": the format it holds must stay
// readable, and the writer must still produce it byte for byte.
TEST(StateCommands, FixtureProgramFileLoadsAndStaysStable)
{
    ASSERT_TRUE(fixture().existsAsFile());
    const auto info = describe(fixture());
    EXPECT_EQ(info["kind"], "preset");
    EXPECT_TRUE(info["status"].empty());

    const auto again = juce::File::createTempFile("fxp");
    InitOptions o;
    o.out = again;
    ASSERT_TRUE(runInit(o).wasOk());
    juce::MemoryBlock a, b;
    ASSERT_TRUE(fixture().loadFileAsData(a));
    ASSERT_TRUE(again.loadFileAsData(b));
    EXPECT_EQ(a, b);
    again.deleteFile();

    RenderOptions render;
    render.preset = fixture();
    render.seconds = 0.1;
    render.out = juce::File::createTempFile("wav");
    juce::AudioBuffer<float> audio;
    EXPECT_TRUE(renderToBuffer(render, audio).wasOk());
}
