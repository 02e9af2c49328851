/*
 * Plays the init and info commands against each other and against a preset kept with the test
 * data. runInit writes files from options, describeFile and runInfo turn a file into JSON, and an
 * engine or a short render then loads some of the files to show that they work as presets. The
 * stored preset has two uses: its bytes are the reference for the writer, and damaged copies are
 * made from it.
 */
#include "cli/RenderCommand.h"
#include "cli/StateCommands.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace Tarq::Cli;

namespace
{
// Damaged files pass through here as well, since describeFile succeeds for them and gives the
// damage in the status. Text that is not JSON makes the parse throw, which fails the calling test.
nlohmann::json describe(const juce::File& f)
{
    juce::String text, refusal;
    EXPECT_TRUE(describeFile(f, text, refusal).wasOk());
    return nlohmann::json::parse(text.toStdString());
}

juce::File fixture()
{
    return juce::File(ORVEL_TEST_DATA).getChildFile("init-program.fxp");
}
} // namespace

TEST(StateCommands, InitWritesFilesThatInfoDescribes)
{
    // createTempFile only picks an unused name and creates nothing, so the folder has to be made
    // here.
    const auto folder = juce::File::createTempFile("cli");
    folder.createDirectory();
    // Both kinds go through the same options and checks, so the preset and the bank must describe
    // themselves alike in all but the kind.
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
    // One flipped bit leaves the size as it was, so only a check of the content can notice it.
    // describeFile still succeeds and reports a status, whereas runInfo, in a later test, exits
    // with 1 for the same flip.
    static_cast<char*>(data.getData())[80] ^= 0x20;
    const auto damaged = folder.getChildFile("damaged.fxp");
    ASSERT_TRUE(damaged.replaceWithData(data.getData(), data.getSize()));
    EXPECT_EQ(describe(damaged)["status"], nlohmann::json::array({"corrupted"}));
    juce::String unused, refusal;
    EXPECT_TRUE(describeFile(folder.getChildFile("missing.fxp"), unused, refusal).failed());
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
    // Only the output is set: everything else must stay at its default, as in the command that
    // wrote the fixture, or the bytes would differ.
    o.out = again;
    ASSERT_TRUE(runInit(o).wasOk());
    juce::MemoryBlock a, b;
    ASSERT_TRUE(fixture().loadFileAsData(a));
    ASSERT_TRUE(again.loadFileAsData(b));
    EXPECT_EQ(a, b);
    again.deleteFile();

    // Describing the file is not enough: a short render shows that the preset can be loaded and
    // played.
    RenderOptions render;
    render.preset = fixture();
    render.seconds = 0.1;
    render.out = juce::File::createTempFile("wav");
    juce::AudioBuffer<float> audio;
    EXPECT_TRUE(renderToBuffer(render, audio).wasOk());
}

TEST(StateCommands, InfoExitsWithOneOnlyForRefusedFiles)
{
    const auto folder = juce::File::createTempFile("cli-exit");
    folder.createDirectory();
    const auto write = [&](const char* name, const void* data, size_t size)
    {
        const auto f = folder.getChildFile(name);
        EXPECT_TRUE(size > 0 ? f.replaceWithData(data, size) : f.create().wasOk()); // replacing with nothing deletes
        return f;
    };
    juce::MemoryBlock good;
    ASSERT_TRUE(fixture().loadFileAsData(good));
    auto damaged = good;
    static_cast<char*>(damaged.getData())[80] ^= 0x20;
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    juce::Random random(33);
    juce::MemoryBlock noise(4096);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    // Sixteen characters, and the rest of the array is zeros, which makes the 32 bytes written
    // below. The file's kind is recognised but is neither preset nor bank, so its error differs
    // from that for noise.
    const char effect[32] = "ORVEL5.0 FXPrese";

    // A name written in a code page (a one-byte Latin-1 e acute) still gives valid JSON.
    const auto latin = folder.getChildFile("latin.fxp");
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        std::strcpy(p->getEngine().preset.properties.name, "Caf\xe9");
        ASSERT_TRUE(p->getEngine().saveFXP(latin));
    }
    // `error` is a part of the single line expected on the error stream, and is not looked at when
    // the status is 0.
    struct Case
    {
        juce::File file;
        int status;
        const char* error;
    } cases[] = {
        {fixture(), 0, ""},
        {latin, 0, ""},
        {write("empty.fxp", "", 0), 1, "unknown kind"},
        {write("noise.bin", noise.getData(), noise.getSize()), 1, "unknown kind"},
        {write("notes.txt", "a line of text\n", 15), 1, "unknown kind"},
        {write("damaged.fxp", damaged.getData(), damaged.getSize()), 1, "corrupted"},
        {write("effect.ovf", effect, 32), 1, "not a preset or bank"},
        {folder.getChildFile("missing.fxp"), 1, "cannot read"},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out, err;
        EXPECT_EQ(runInfo(c.file, out, err), c.status) << c.file.getFileName();
        // The last line break is trimmed so that only message lines are counted. If there were
        // none, errors[0] would give an empty string and not read out of range.
        const auto errors = juce::StringArray::fromLines(juce::String(err.str()).trimEnd());
        if (c.status == 0)
            EXPECT_TRUE(err.str().empty()) << err.str();
        else
        {
            EXPECT_EQ(errors.size(), 1) << err.str();
            EXPECT_TRUE(errors[0].contains(c.error)) << err.str();
        }
        // A refused file describes no sound: the init sound the engine holds instead is not printed.
        if (c.status == 0)
        {
            EXPECT_NO_THROW(static_cast<void>(nlohmann::json::parse(out.str()).type())) << c.file.getFileName();
        }
        else
            EXPECT_EQ(out.str(), "") << c.file.getFileName();
    }
    std::ostringstream out, err;
    runInfo(latin, out, err);
    // The byte e9 is code point U+00E9, which UTF-8 writes as the two bytes c3 a9. The name must
    // come out converted, not dropped or replaced.
    EXPECT_EQ(nlohmann::json::parse(out.str())["name"], "Caf\xc3\xa9");
    folder.deleteRecursively();
}

// Follows two slots from the argument text through the written file into a loaded engine. The
// space after the comma and the differing case of the names are part of the test.
TEST(StateCommands, InitFillsMainMatrixSlotsByName)
{
    InitOptions o;
    const auto parsed = parseInitArguments({"--out", "mod.fxp", "--mod", "LFO1:l1Cut:64, m2:volume:-40"}, o);
    ASSERT_TRUE(parsed.wasOk()) << parsed.getErrorMessage();
    ASSERT_EQ(o.modSlots.size(), 2u);
    // Replaces the parsed "mod.fxp", which would otherwise be written to the working folder.
    o.out = juce::File::createTempFile("fxp");
    ASSERT_TRUE(runInit(o).wasOk());
    auto p = std::make_unique<OrvelAudioProcessor>(true);
    ASSERT_TRUE(p->getEngine().loadFXP(o.out));
    const auto& matrix = p->getEngine().preset.modMatrix;
    // Slots fill in the order of the list. The matrix holds a source as a number, here 22 for LFO1
    // and 25 for m2, but a destination as its name.
    EXPECT_EQ(matrix[0].src, 22);
    EXPECT_EQ(matrix[0].depth, 64);
    EXPECT_STREQ(matrix[0].destination, "l1Cut");
    EXPECT_EQ(matrix[1].src, 25);
    EXPECT_EQ(matrix[1].depth, -40);
    EXPECT_EQ(matrix[1].enable, 1);
    EXPECT_STREQ(matrix[2].destination, "---") << "the rest stay empty";
    o.out.deleteFile();

    // In turn: an unknown source, an unknown destination, a depth out of range, a missing depth
    // and a depth that is no number. Parsing alone must refuse them, before any file is written.
    for (const char* bad : {"LFO9:l1Cut:64", "LFO1:nosuch:64", "LFO1:l1Cut:200", "LFO1:l1Cut", "LFO1:l1Cut:x"})
    {
        InitOptions refused;
        EXPECT_TRUE(parseInitArguments({"--out", "mod.fxp", "--mod", bad}, refused).failed()) << bad;
    }
}
