/*
 * Runs the preset tools on real files in a test library and checks three things: what ends up on
 * disk, what the log says, and what state the engine is left in. The fixture owns a processor
 * whose engine points at the library folders. Tests write presets there, call a tool or one of its
 * steps, and then load the files through a separate processor, so that they see the saved bytes
 * and not the engine's memory. Progress values arrive through the message loop and are fetched
 * with drain(). The last test runs the batch process on a second thread while an instance keeps
 * playing.
 */
#include "dsp/effects/FXId.h"
#include "support/TestSupport.h"
#include "tests/content/LogCapture.h"
#include "tests/content/library/LibraryFixture.h"
#include "tools/ExpansionErrorCheck.h"
#include "tools/ExpansionProcessing.h"
#include "tools/PresetFixer.h"
#include "tools/SampleRehoming.h"
#include "tools/ToolRunner.h"
#include "tools/XpStats.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Tarq;

namespace
{
// Gives each test a fresh processor and an empty progress list on top of the library folders.
// Tests that change shared state outside the processor, such as the preset name cache, must
// restore it themselves.
class PresetTools : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the folder paths used below come from it.
        LibraryFixture::SetUp();
        processor = std::make_unique<OrvelAudioProcessor>(true);
        engine().presetsFolder = presets();
        engine().samplesFolder = library.getChildFile("Samples");
        engine().samplesFolder.createDirectory();
    }
    void TearDown() override
    {
        // The processor goes before the base class tears down, so no engine outlives the folders
        // it points to.
        processor.reset();
        LibraryFixture::TearDown();
    }

    OS& engine() { return processor->getEngine(); }

    // Runs the message loop for 30 ms so that posted progress calls arrive, then hands out the
    // values and empties the list. Each call therefore returns only what came in since the one
    // before.
    std::vector<float> drain()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        return std::exchange(progress, {});
    }

    // The callback holds a pointer to the fixture, so it must not be called after the test has
    // ended.
    Tools::ProgressFunction recorder()
    {
        return [this](float v) { progress.push_back(v); };
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::vector<float> progress;
};

// Loads a preset file into a processor of its own. The engine pointer is valid only as long as the
// second element lives, so callers must keep both. Moving the owner doesn't move the processor,
// which is why the pointer can be taken first. A failed load is reported, but the pair is still
// returned.
std::pair<OS*, std::unique_ptr<OrvelAudioProcessor>> loaded(const juce::File& file)
{
    auto p = std::make_unique<OrvelAudioProcessor>(true);
    auto* os = &p->getEngine();
    EXPECT_TRUE(os->loadFXP(file));
    return {os, std::move(p)};
}

// Returns the lowest enabled layer, or -1 if there is none. Callers must check for -1 before they
// use the result as an index.
int firstEnabledLayer(const OS_PRESET& p)
{
    for (int n = 0; n < kNumLayers; ++n)
        if (p.layers[n].properties.enable != 0)
            return n;
    return -1;
}

// One host block of the processor; the RMS level of its left channel.
float renderBlock(OrvelAudioProcessor& processor, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    processor.processBlock(buffer, midi);
    // The caller passes the same buffer for block after block. Without clearing it, a note-on
    // would be played again in each of them.
    midi.clear();
    return buffer.getRMSLevel(0, 0, 256);
}

// Returns a copy of the engine's preset chunk, so a blob taken earlier can be compared after the
// engine has changed. A size of zero or less gives an empty block.
juce::MemoryBlock presetBlob(OS& engine)
{
    void* data = nullptr;
    const int size = engine.getChunk(&data, true);
    return size > 0 ? juce::MemoryBlock(data, size_t(size)) : juce::MemoryBlock();
}
} // namespace

// The results are trimmed and in lower case. A leading "add" or "plus" is dropped and both
// spellings of the octave become "1up", but "no" is kept, so "No Reverb" doesn't turn into the
// name of its opposite.
TEST(PresetProcessorMacros, NamesAreNormalisedBeforeCapitalisation)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"  ADD Octave ", "1up"}, {"1 UP", "1up"}, {"Add Drive", "drive"}, {"plus Wide", "wide"},
        {"No Reverb", "no reverb"}, {"Cutoff", "cutoff"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Preset_Processor::normaliseMacroName(in, "X/Y"), out) << in;
}

TEST_F(PresetTools, ChangedPresetsAreBackedUpSavedAndTheEngineStateComesBack)
{
    writePreset(presets().getChildFile("Exp/One.fxp"));
    writePreset(presets().getChildFile("Exp/Two.fxp"));
    // The walk loads other presets into this same engine. The name serves as a mark that shows
    // whether the engine's own record was put back afterwards.
    copyStringZeroed(engine().preset.properties.name, "Keep", 64);
    Preset_Processor walk(engine());
    int calls = 0;
    walk.batchProcess(
        "Exp", {},
        [&calls](const juce::File&, OS_PRESET& p) {
            ++calls;
            copyStringZeroed(p.properties.author, "Ed", 16);
            return Preset_Processor::ProcessResult::Changed;
        },
        {}, recorder());
    EXPECT_EQ(calls, 2);
    // With two presets the values are 0, 1/2 and 2/2.
    EXPECT_EQ(drain(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_STREQ(engine().preset.properties.name, "Keep");
    const auto archive = presets().getChildFile("Exp/backups/Exp.zip");
    ASSERT_TRUE(archive.existsAsFile());
    EXPECT_EQ(juce::ZipFile(archive).getNumEntries(), 2);
    // The archive must be the only thing left in the folder, so no loose copies of the presets may
    // remain beside it.
    EXPECT_EQ(presets().getChildFile("Exp/backups").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ(readCollection(presets().getChildFile("Exp/One.fxp")), "Exp");
    auto [os, keep] = loaded(presets().getChildFile("Exp/One.fxp"));
    EXPECT_STREQ(os->preset.properties.author, "Ed");

    // A second run leaves a second archive; a path as the folder name is refused.
    walk.batchProcess("Exp", {}, [](const juce::File&, OS_PRESET&) { return Preset_Processor::ProcessResult::Changed; },
                      {}, {});
    EXPECT_TRUE(presets().getChildFile("Exp/backups/Exp2.zip").existsAsFile());
    test::LogCapture log;
    // The first walk left the counter at 2, so it starts again from zero to show that the refused
    // folder name leads to no callback at all.
    calls = 0;
    walk.batchProcess("../Exp", {}, [&calls](const juce::File&, OS_PRESET&) {
        ++calls;
        return Preset_Processor::ProcessResult::Unchanged;
    }, {}, {});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.count("Refused preset folder name"), 1);
}

TEST_F(PresetTools, APresetWhoseOldBytesCannotBeKeptIsNotOverwritten)
{
    const auto file = writePreset(presets().getChildFile("Exp/One.fxp"));
    // A plain file takes the place of the backup folder, so the backup can't be written. The
    // changed preset must then not be saved either, and its bytes stay as they were.
    presets().getChildFile("Exp/backups").replaceWithText("not a folder");
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));
    test::LogCapture log;
    Preset_Processor(engine()).batchProcess("Exp", {}, [](const juce::File&, OS_PRESET& p) {
        copyStringZeroed(p.properties.author, "Changed", 16);
        return Preset_Processor::ProcessResult::Changed;
    }, {}, {});
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(log.count("couldn't back up preset"), 1);
}

// A sample in a folder the expansion doesn't know is copied into the expansion's folder and the
// reference is changed to match. The source file stays, since other presets may still name it.
TEST_F(PresetTools, RehomingCopiesForeignSamplesAndRefusesNamesThatLeaveTheirFolders)
{
    const auto samples = engine().samplesFolder;
    samples.getChildFile("Other").createDirectory();
    samples.getChildFile("MyExp").createDirectory();
    samples.getChildFile("Other/Pad.ovs").replaceWithText("container");
    Preset_ProcessorOptions options;
    options.optimize = options.detectUnusedSamples = true;
    ExpansionRunContext context(engine(), options);
    // The folder names end in a slash because they are compared with, and put in front of, names
    // such as "MyExp/Pad".
    context.expansionSampleFolder = "MyExp/";
    context.knownSampleFolders = {"OSC/", "Rom/", "MyExp/"};

    auto& p = engine().preset;
    copyStringZeroed(p.oscNames[0].name, "Other/Pad", 128);
    // Here the folder part and the # are stripped, which leaves "Room". No such file exists in the
    // test, so only the name is checked.
    copyStringZeroed(p.fxGroups[3].chain.impulse.name, "User Samples/#Room", 128);
    ASSERT_TRUE(Tools::rehomeSampleReferences(p, context));
    EXPECT_STREQ(p.oscNames[0].name, "MyExp/Pad");
    EXPECT_TRUE(samples.getChildFile("MyExp/Pad.ovs").existsAsFile());
    EXPECT_TRUE(samples.getChildFile("Other/Pad.ovs").existsAsFile());
    EXPECT_STREQ(p.fxGroups[3].chain.impulse.name, "Room");
    // Used samples are recorded by stem, without folder or extension. The step that moves unused
    // containers relies on this list.
    EXPECT_TRUE(context.usedSamples.contains("Pad"));

    test::LogCapture log;
    // Slot 0 already holds a valid name by now, so each refusal comes from slot 1. From
    // Samples/Other, three steps up lead to the parent of the library folder. Each refused name
    // adds one to skippedPresets and writes one log line.
    for (const char* name : {"Other/../../../escape", "../Other/Pad", "/etc/Pad"})
    {
        copyStringZeroed(p.oscNames[1].name, name, 128);
        EXPECT_FALSE(Tools::rehomeSampleReferences(p, context)) << name;
    }
    EXPECT_EQ(context.skippedPresets, 3);
    EXPECT_EQ(log.count("leaves the content folders"), 3);
    EXPECT_FALSE(home.getChildFile("escape.ovs").exists());
}

TEST_F(PresetTools, UnusedContainersMoveAsideOnlyWhenEveryPresetWasFixed)
{
    const auto folder = engine().samplesFolder.getChildFile("MyExp");
    folder.createDirectory();
    for (const char* stem : {"Used", "Spare"})
        folder.getChildFile(juce::String(stem) + ".ovs").replaceWithText("x");
    Preset_ProcessorOptions options;
    options.optimize = options.detectUnusedSamples = options.simulate = true;
    ExpansionRunContext context(engine(), options);
    context.expansionSampleFolder = "MyExp/";
    // The entry differs from the file Used.ovs in case, and the file must still count as used.
    context.usedSamples.add("USED");
    EXPECT_TRUE(Tools::prepareExpansionRun(context));
    Tools::moveUnusedSamples(context);
    EXPECT_FALSE(folder.getChildFile("unused").exists());
    context.options.simulate = false;
    // A skipped preset may use samples that were never recorded, so a single one is enough to keep
    // all containers in place.
    context.skippedPresets = 1;
    Tools::moveUnusedSamples(context);
    EXPECT_FALSE(folder.getChildFile("unused").exists());
    context.skippedPresets = 0;
    Tools::moveUnusedSamples(context);
    EXPECT_TRUE(folder.getChildFile("unused/Spare.ovs").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Used.ovs").existsAsFile());

    // A missing destination folder makes the preparation fail with a log line, so a caller can
    // stop before it touches a preset.
    context.expansionSampleFolder = "Gone/";
    test::LogCapture log;
    EXPECT_FALSE(Tools::prepareExpansionRun(context));
    EXPECT_EQ(log.count("destination folder \"Gone/\" does not exist!"), 1);
}

// A stopped run walks no further and skips its finishing step: with the walk cut short every container
// would look unused, so none may move.
TEST_F(PresetTools, StoppedBatchProcessChangesNothingAndMovesNoContainer)
{
    // The cache is a singleton that outlives the test. The entry written here links the preset
    // folder Exp to the sample folder MyExp, and it takes effect only once the file has been
    // parsed.
    auto db = PresetNameCache::getInstance();
    const auto properties = db->getContentPropertiesFile();
    properties.getParentDirectory().createDirectory();
    properties.replaceWithText(R"([{"id": 5, "name": "My Exp", "sample_folder": "MyExp", "preset_folders": "Exp"}])");
    db->parseContentProperties();
    const auto samples = engine().samplesFolder.getChildFile("MyExp");
    samples.createDirectory();
    samples.getChildFile("Spare.ovs").replaceWithText("x");
    const auto file = writePreset(presets().getChildFile("Exp/One.fxp"), "OSC/BASIC_SAW");
    const auto before = file.getLastModificationTime();

    Preset_ProcessorOptions options;
    options.optimize = options.detectUnusedSamples = true;
    options.overwriteAuthor = true;
    options.author = "Team";
    // The flag is already set when the run starts, so the run is stopped before its first preset.
    // The signal object applies it for the length of the inner block only.
    const std::atomic<bool> stop{true};
    {
        const Tools::ScopedStopSignal signal(stop);
        Tools::runProcessExpansion(engine(), "Exp", options, recorder());
    }
    EXPECT_EQ(drain(), (std::vector<float>{0.0f, 1.0f})) << "the dialog still ends";
    EXPECT_TRUE(samples.getChildFile("Spare.ovs").existsAsFile());
    EXPECT_FALSE(samples.getChildFile("unused").exists());
    // The author option would change the preset, so an unchanged file time shows that nothing was
    // saved.
    EXPECT_EQ(file.getLastModificationTime(), before);
    // Deleting the file isn't enough, because the cache keeps what it has parsed. Parsing again
    // removes the entry for the tests that follow.
    properties.deleteFile();
    db->parseContentProperties();
}

TEST_F(PresetTools, BatchProcessWithoutOptimizeSavesEveryPresetAndOnlyReports)
{
    const auto file = writePreset(presets().getChildFile("Exp/One.fxp"), "OSC/BASIC_SAW");
    int layer = -1;
    {
        auto [os, keep] = loaded(file);
        // Counting down leaves the lowest enabled layer in the variable, or -1 if none is enabled.
        for (int n = kNumLayers - 1; n >= 0; --n)
            if (os->preset.layers[n].properties.enable != 0)
                layer = n;
        ASSERT_GE(layer, 0);
        // The mute is saved to the file, because the tool works on what it loads from there and
        // not on this processor.
        os->preset.layers[layer].properties.mute = 1;
        ASSERT_TRUE(os->saveFXP(file));
    }
    Preset_ProcessorOptions options;
    options.overwriteAuthor = true;
    options.author = "Team";
    test::LogCapture log;
    Tools::runProcessExpansion(engine(), "Exp", options, recorder());
    EXPECT_EQ(drain(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(log.count("' is MUTED!"), 1);
    auto [os, keep] = loaded(file);
    EXPECT_STREQ(os->preset.properties.author, "Team");
    // Without optimize a muted layer is only reported. The file is still saved with the new
    // author, but the layer stays enabled.
    EXPECT_EQ(os->preset.layers[layer].properties.enable, 1);

    // The second run goes over the file saved by the first. It logs a different text, so the
    // message counted above isn't mistaken for this one.
    options.optimize = true;
    Tools::runProcessExpansion(engine(), "Exp", options, {});
    EXPECT_EQ(log.count("' was removed because it was MUTED!"), 1);
    auto [fixed, keep2] = loaded(file);
    EXPECT_EQ(fixed->preset.layers[layer].properties.enable, 0);
}

TEST_F(PresetTools, XpStatsReportCountsPresetsAndNameMismatches)
{
    writePreset(presets().getChildFile("Exp/One.fxp"));
    // Moving the file changes its name on disk but not the name stored inside. That gives the one
    // mismatch among the two presets.
    writePreset(presets().getChildFile("Exp/Two.fxp")).moveFileTo(presets().getChildFile("Exp/Renamed.fxp"));
    Tools::runGenerateXpStats(engine(), {"Exp"}, recorder(), {});
    const auto total = drain();
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(total.empty());
    EXPECT_EQ(total.back(), 1.0f);
    const auto text = Paths::desktopFolder().getChildFile("Orvel XP Stats.txt").loadFileAsString();
    EXPECT_TRUE(text.startsWith("[About]\n\nDateTime="));
    EXPECT_TRUE(text.contains("\nXPs=1\nPresets=2\n"));
    EXPECT_TRUE(text.contains("\nPresetNameMismatches=1\n"));
    EXPECT_TRUE(text.contains("\n\n[Used Generators]\n\ntype, count\n"));
    EXPECT_TRUE(text.contains("nameMismatch(Renamed); "));
    EXPECT_TRUE(text.endsWith("; \n"));
}

TEST_F(PresetTools, ErrorCheckReportsUnknownSamplesAndNeverRewritesPresets)
{
    // The three presets cover a sample folder nobody knows, a known folder with an unknown shape,
    // and a valid name that must raise no message.
    const auto unknown = writePreset(presets().getChildFile("Exp/Unknown.fxp"), "Nowhere/Pad");
    writePreset(presets().getChildFile("Exp/Shape.fxp"), "OSC/FOO");
    writePreset(presets().getChildFile("Exp/Fine.fxp"), "OSC/BASIC_SAW");
    const auto written = unknown.getLastModificationTime();
    test::LogCapture log;
    Tools::runErrorCheckExpansion(engine(), false, false, {"Exp"}, recorder(), {});
    EXPECT_EQ(drain(), (std::vector<float>{0.0f, 0.999f, 1.0f}));
    EXPECT_EQ(log.count("uses OSC Nowhere/Pad that uses a sample from unknown expansion in osc"), 1);
    EXPECT_EQ(log.count("uses OSC OSC/FOO that is unknown type in osc"), 1);
    // Both complaints put "that" right after the sample name, so this text would catch either of
    // them for the valid preset.
    EXPECT_EQ(log.count("OSC/BASIC_SAW that"), 0);
    EXPECT_EQ(unknown.getLastModificationTime(), written);
}

TEST_F(PresetTools, ErrorCheckRenderMeasuresTheTestNotes)
{
    writePreset(presets().getChildFile("Exp/Init.fxp"));
    test::LogCapture log;
    // The third argument, false in the test before, switches on rendering of the test notes, whose
    // level is then judged.
    Tools::runErrorCheckExpansion(engine(), false, true, {"Exp"}, {}, {});
    // The default sound is neither clipping nor too loud.
    EXPECT_EQ(log.count("Preset clipping"), 0);
    EXPECT_EQ(log.count("Very loud preset!"), 0);
}

// A delay with its mix at 0 passes only the dry signal and does nothing audible. If the modulation
// matrix targets that mix, it can rise while playing, so the effect must be neither reported nor
// removed.
TEST_F(PresetTools, DrySignalOnlyEffectsAreReportedUnlessTheirMixIsModulated)
{
    auto& p = engine().preset;
    auto& delay = p.fxGroups[2].chain.delay;
    delay.enable = 1;
    delay.mix = 0;
    Preset_ProcessorOptions options;
    options.simulate = true;
    ExpansionRunContext context(engine(), options);
    // Names count groups from 1 and the array counts from 0, so x3dlyMix is the mix of
    // fxGroups[2].
    copyStringZeroed(p.modMatrix[0].destination, "x3dlyMix", 16);
    {
        test::LogCapture log;
        EXPECT_EQ(Tools::fixExpansionPreset({}, p, context), Preset_Processor::ProcessResult::Unchanged);
        EXPECT_EQ(log.count("'delay' with dry signal only!"), 0);
    }
    // "---" is the name of parameter id 0 and stands for no destination, so nothing modulates the
    // mix any more.
    copyStringZeroed(p.modMatrix[0].destination, "---", 16);
    {
        test::LogCapture log;
        Tools::fixExpansionPreset({}, p, context);
        EXPECT_EQ(log.count("' has 'delay' with dry signal only!"), 1);
        EXPECT_EQ(delay.enable, 1);
    }
    // The delay is now switched off in the record even though simulate is still set.
    context.options.optimize = true;
    Tools::fixExpansionPreset({}, p, context);
    EXPECT_EQ(delay.enable, 0);
}

TEST_F(PresetTools, TheCleanerTakesAnInaudibleInsertOutOfItsChainAndKeepsAnAudibleOne)
{
    auto& p = engine().preset;
    auto& chain = p.mainFxGroup().chain;
    // Clearing the chain first makes insert 3 its only entry. The count and the entry names are
    // separate fields and have to be set together.
    std::memset(&chain.prop, 0, sizeof chain.prop);
    copyStringZeroed(chain.prop.entries[0], FXId::name(FXId::kInsert3), kChainEntryLength);
    chain.prop.count = 1;
    // Index 2 is the third insert, the one named by kInsert3 above.
    auto& insert = chain.inserts[2];
    insert.prop.enable = 1;
    insert.prop.type = 0; // chorus
    Preset_ProcessorOptions options;
    options.optimize = true;
    ExpansionRunContext context(engine(), options);

    // The first value is the dry level and the second the wet level. With 40 of wet signal the
    // chorus can be heard, so the insert and its chain entry stay.
    insert.types[0].values[0] = 64;
    insert.types[0].values[1] = 40;
    Tools::fixExpansionPreset({}, p, context);
    EXPECT_EQ(insert.prop.enable, 1) << "a chorus with its wet signal stays";
    EXPECT_EQ(chain.prop.count, 1);

    // Full dry and no wet signal make the insert inaudible.
    insert.types[0].values[0] = 127;
    insert.types[0].values[1] = 0;
    {
        test::LogCapture log;
        Tools::fixExpansionPreset({}, p, context);
        EXPECT_EQ(log.count("with DRY SIGNAL ONLY and will be removed!"), 1);
    }
    EXPECT_EQ(insert.prop.enable, 0);
    // Switching the insert off isn't enough. Its chain entry must go as well, so the count falls
    // to 0 and the name becomes empty.
    EXPECT_EQ(chain.prop.count, 0);
    EXPECT_EQ(chain.prop.entries[0][0], 0);
}

TEST_F(PresetTools, ErrorCheckFlagsRootKeysBelowMinusOneAndModifiersOffTheirDefaults)
{
    auto& p = engine().preset;
    copyStringZeroed(p.properties.name, "Lead", 64);
    auto& slot = engine().oscillators[5];
    // -1 is accepted as a root key. -2 is the first value to be reported, and -128 is the lowest
    // an i8 can hold.
    for (const int key : {-1, -2, -128})
    {
        SampleZone zone;
        zone.rootKey = i8(key);
        slot.zones.push_back(zone);
    }
    // The first byte passes as 1 or 7 but is reported as 0. A 3 in the last byte is reported
    // although the first byte is fine.
    const std::vector<std::pair<std::array<u8, 9>, bool>> modifiers{
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, false}, {{7, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, true}, {{1, 0, 0, 0, 0, 0, 0, 0, 3}, true}};
    for (const auto& [bytes, reported] : modifiers)
    {
        std::memcpy(&p.ampMod, bytes.data(), 9);
        // The initialiser sets the first byte to 1 and the rest to 0. The filter modifiers are
        // reset to this each time, so only the amp modifiers vary.
        const u8 defaults[9] = {1};
        std::memcpy(&p.filterMod, defaults, 9);
        // A new capture in each round keeps the counts from adding up over the four rounds.
        test::LogCapture log;
        Tools::checkExpansionPreset(engine(), "Exp", false, juce::File("/x/Lead.fxp"), p);
        EXPECT_EQ(log.count("has an AMP MOD that is not left to default!"), reported ? 1 : 0);
        EXPECT_EQ(log.count("has an FILTER MOD"), 0);
        // Slot index 5 appears as osc 6, since the messages count oscillators from 1.
        EXPECT_EQ(log.count("with rootKey == -2  in osc 6"), 1);
        EXPECT_EQ(log.count("with rootKey == -128  in osc 6"), 1);
        EXPECT_EQ(log.count("with rootKey == -1 "), 0);
    }
    // The zones carry only a root key and no sample, so they are taken out before the engine is
    // torn down.
    slot.zones.clear();
}

TEST_F(PresetTools, RehomedNamesMayUseAllButTheLastByteOfTheirField)
{
    // The name field has 128 bytes including the terminating zero. "MyExp/" with 121 characters
    // gives 127 and just fits. "MyExp7/" gives 128, which leaves no room for the zero, so it is
    // refused as 1 byte too long.
    const auto stem = juce::String::repeatedString("s", 121);
    const auto samples = engine().samplesFolder;
    samples.getChildFile("Other").createDirectory();
    samples.getChildFile("Other/" + stem + ".ovs").replaceWithText("x");
    for (const auto& [folder, accepted] : {std::pair{juce::String("MyExp/"), true}, {juce::String("MyExp7/"), false}})
    {
        samples.getChildFile(folder).createDirectory();
        ExpansionRunContext context(engine(), {});
        context.expansionSampleFolder = folder;
        context.knownSampleFolders = {"OSC/", folder};
        auto& p = engine().preset;
        copyStringZeroed(p.oscNames[0].name, ("Other/" + stem).toRawUTF8(), 128);
        test::LogCapture log;
        EXPECT_EQ(Tools::rehomeSampleReferences(p, context), accepted) << folder;
        EXPECT_EQ(log.count(" by 1 bytes"), accepted ? 0 : 1);
    }
}

// A batch process started from the instance walks an engine of the runner's own: the instance keeps its preset
// record, and a note it holds sounds on through the run and after it. The presets are saved byte for byte as a
// walk through the instance's own engine saves them.
// Its tests run another thread beside the engine.
class PresetToolsThreaded : public PresetTools
{
};

TEST_F(PresetToolsThreaded, RunnerBatchProcessLeavesTheInstanceAndSavesWhatTheInstancesEngineWould)
{
    // The original bytes are kept in memory so that both runs, first through the instance's engine
    // and then through the runner, start from the same input.
    std::map<juce::String, juce::MemoryBlock> pristine;
    for (int k = 0; k < 8; ++k)
    {
        const auto file = writePreset(presets().getChildFile("Exp/P" + juce::String(k) + ".fxp"), "OSC/BASIC_SAW");
        ASSERT_TRUE(file.loadFileAsData(pristine[file.getFileName()]));
    }
    const auto restoreFolder = [&] {
        // The backups go too. Otherwise the archive of the first run would satisfy the last check,
        // and the runner would write Exp2.zip.
        presets().getChildFile("Exp/backups").deleteRecursively();
        for (const auto& [name, bytes] : pristine)
            ASSERT_TRUE(presets().getChildFile("Exp/" + name).replaceWithData(bytes.getData(), bytes.getSize()));
    };
    Preset_ProcessorOptions options;
    options.overwriteAuthor = true;
    options.author = "Team";

    auto instance = std::make_unique<OrvelAudioProcessor>();
    OS& live = instance->getEngine();
    std::map<juce::String, juce::MemoryBlock> expected;
    Tools::runProcessExpansion(live, "Exp", options, {});
    for (const auto& [name, bytes] : pristine)
    {
        ASSERT_TRUE(presets().getChildFile("Exp/" + name).loadFileAsData(expected[name]));
        // If the walk changed nothing, the comparison at the end would pass even for a runner that
        // did no work.
        EXPECT_NE(expected[name], bytes) << name << ": the walk changes every preset";
    }
    restoreFolder();

    // The instance plays a sound of its own and holds a note of it.
    const auto sound = writePreset(presets().getChildFile("Mine/Live Sound.fxp"), "OSC/BASIC_SAW");
    {
        auto [os, keep] = loaded(sound);
        const int layer = firstEnabledLayer(os->preset);
        ASSERT_GE(layer, 0);
        // The gain of -20 and the name mark the instance's own preset, so a record overwritten by
        // the walk could be told apart.
        os->preset.layers[layer].properties.gain = -20;
        ASSERT_TRUE(os->saveFXP(sound));
    }
    ASSERT_TRUE(live.loadFXP(sound));
    const int layer = firstEnabledLayer(live.preset);
    ASSERT_GE(layer, 0);
    ASSERT_EQ(live.preset.layers[layer].properties.gain, -20);
    const auto blob = presetBlob(live);
    instance->prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    float held = 0.0f;
    // 40 blocks of 256 samples at 48 kHz are about 213 ms, which takes the note past its start.
    // The level of the last block becomes the reference.
    for (int b = 0; b < 40; ++b)
        held = renderBlock(*instance, midi);
    // With a reference of zero no block could count as quiet, so the sound must be audible first.
    ASSERT_GT(held, 0.001f);

    // Stays empty until the callback has run, which tells "not finished yet" from "finished but
    // stopped". It is declared before the runner because the callback refers to it.
    std::optional<bool> finished;
    Tools::ToolRunner runner(live);
    Tools::ToolRunner::Request request;
    request.tool = Tools::ToolRunner::Tool::processExpansion;
    request.expansions = {"Exp"};
    request.processing = options;
    ASSERT_TRUE(runner.start(request, {{}, {}, [&finished](bool completed) { finished = completed; }}));
    int quiet = 0, during = 0;
    // Waiting for 0 ms only polls, so blocks are rendered for as long as the run lasts. A block
    // below a quarter of the reference counts as quiet. The limit of 100000 ends the loop if the
    // run never finishes.
    for (; !runner.waitUntilFinished(0) && during < 100000; ++during)
        quiet += renderBlock(*instance, midi) < held * 0.25f ? 1 : 0;
    // The callback arrives through the message loop, which the rendering loop doesn't run, so
    // messages must be pumped before the result can be read.
    ASSERT_TRUE(test::pumpUntil([&] { return finished.has_value(); }, 20000));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(quiet, 0) << "of " << during << " blocks rendered during the run";
    // No note-off was sent, so the note must still sound after the run has ended.
    for (int b = 0; b < 4; ++b)
        EXPECT_GT(renderBlock(*instance, midi), held * 0.25f) << "the held note sounds on after the run";

    EXPECT_STREQ(live.preset.properties.name, "Live Sound");
    EXPECT_EQ(live.preset.layers[layer].properties.gain, -20);
    EXPECT_EQ(presetBlob(live), blob) << "the instance's preset record is as it was";
    // The files must match the first run byte for byte, which shows that the runner's own engine
    // saves presets as the instance's engine does.
    for (const auto& [name, bytes] : expected)
    {
        juce::MemoryBlock written;
        ASSERT_TRUE(presets().getChildFile("Exp/" + name).loadFileAsData(written));
        EXPECT_EQ(written, bytes) << name;
    }
    EXPECT_TRUE(presets().getChildFile("Exp/backups/Exp.zip").existsAsFile());
}
