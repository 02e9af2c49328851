/*
 * Checks that the editor's content lists find factory and user files, keep the kinds apart and
 * survive a restart. The tests write settings.json in a scoped home before they create a
 * processor, then call refreshUserContentCaches, which registers the folders with the engine's
 * caches. Files are listed on the cache pool's thread, so tests that read names wait for it to end
 * first. Library folders take position 0 of a cache and user folders position 1. The last test
 * also saves an effect preset with one processor and loads it into the next.
 */
#include "dsp/effects/FXId.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "engine/UserContentCaches.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "foundation/FilenameCachePool.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/presets/EffectPresets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tarq;

namespace
{
// One list the editor offers: where its factory files lie, which of the user's files are its own, and what it holds.
struct ContentList
{
    const char* name;
    const char* factoryFolder;
    juce::StringArray userFiles;
    // Takes the engine as an argument because the table is built once, while each pass below
    // creates its own processor and caches.
    std::function<juce::StringArray(OS&)> listed;
};

// Drops the folders and sorts without regard to case, so the comparison does not depend on the
// order in which the folders were scanned.
juce::StringArray fileNames(const FilenameCache& cache)
{
    juce::StringArray names;
    for (const auto& path : cache.getFiles())
        names.add(juce::File(path).getFileName());
    names.sort(true);
    return names;
}
} // namespace

// The files are there before the engine starts, as after a restart; the editor's refresh is all that lists them.
TEST(UserContentCaches, EachListHoldsItsOwnKindFromTheFirstStartWithOrWithoutALibrary)
{
    // The effect rack and effect lists share the factory folder "FX Presets", so only the
    // extension keeps their files apart there. The first user file of each entry also lends its
    // extension to the factory file made below.
    const std::vector<ContentList> lists{
        {"arpeggiator", "Arp Presets", {"Pulse.ova"}, [](OS& e) { return fileNames(*e.arpNames); }},
        {"trance gate", "TG Presets", {"Chop.ovt"}, [](OS& e) { return fileNames(*e.tgNames); }},
        {"effect rack", "FX Presets", {"Wide.ovp"}, [](OS& e) { return fileNames(*e.fxRackNames); }},
        {"MIDI map", "MidiMap Presets", {"Knobs.midimap"}, [](OS& e) { return fileNames(*e.midiMapCache); }},
        // Every oscillator type saves under its own extension.
        {"oscillator", "OSC Presets", {"Bell.fm", "Glass.wt", "Keys.smp"}, [](OS& e) { return fileNames(*e.oscPresetNames); }},
        // Effects, envelopes and step shapes share one list that the popups filter.
        {"effect", "FX Presets", {"Chorus.ovf", "Gate.step", "Pluck.env", "Slap.delay"},
         [](OS& e) { return fileNames(*e.fxNames); }},
    };
    for (const bool withLibrary : {false, true})
    {
        SCOPED_TRACE(withLibrary ? "with a library" : "without a library");
        // Each pass gets a home of its own, so the files and settings of one cannot show up in the
        // other.
        const test::ScopedHome home(withLibrary ? "content-lists-library" : "content-lists");
        const auto user = Paths::contentRootFolder().getChildFile("user");
        const auto library = Paths::contentRootFolder().getChildFile("library");
        const auto userPresets = user.getChildFile("User presets");
        ASSERT_TRUE(userPresets.createDirectory());
        juce::String settings = "{\"user_folder\": \"" + user.getFullPathName() + "\"";
        if (withLibrary)
            settings << ", \"library_folder\": \"" + library.getFullPathName() + "\"";
        ASSERT_TRUE(Paths::contentRootFolder().getChildFile("settings.json").replaceWithText(settings + "}"));
        // A sound and its preview sit beside the component presets.
        for (const char* other : {"Sound.fxp", "Sound.ogg"})
            ASSERT_TRUE(userPresets.getChildFile(other).replaceWithText("x"));
        for (const auto& list : lists)
        {
            // The user files of all six lists land in this one folder, so each list must pick its
            // own by extension and leave the others, the sound and its preview out.
            for (const auto& name : list.userFiles)
                ASSERT_TRUE(userPresets.getChildFile(name).replaceWithText("x"));
            const auto factory = library.getChildFile(list.factoryFolder);
            if (withLibrary)
            {
                // For the arpeggiator list, whose first file is Pulse.ova, this creates
                // Factory.ova in "Arp Presets".
                ASSERT_TRUE(factory.createDirectory()
                            && factory.getChildFile("Factory" + juce::File(list.userFiles[0]).getFileExtension())
                                   .replaceWithText("x"));
            }
        }
        const auto sample = user.getChildFile("User Samples/Piano/Mine.sample");
        ASSERT_TRUE(sample.getParentDirectory().createDirectory() && sample.replaceWithText("x"));

        OrvelAudioProcessor p;
        auto& engine = p.getEngine();
        refreshUserContentCaches();
        // The refresh only starts the listing; reading the caches before the pool's thread has
        // ended could find them half filled.
        ASSERT_TRUE(engine.cachePool->waitForThreadToExit(10000));
        for (const auto& list : lists)
        {
            auto wanted = list.userFiles;
            if (withLibrary)
                wanted.add("Factory" + juce::File(list.userFiles[0]).getFileExtension());
            // Sorted by the same rule as fileNames, since the two lists are compared as joined
            // text.
            wanted.sort(true);
            EXPECT_EQ(list.listed(engine).joinIntoString(", "), wanted.joinIntoString(", ")) << list.name;
        }
        // The sample is found by its folder "User Samples" and listed without the subfolder or the
        // extension.
        EXPECT_EQ(engine.sampleNames->getSamples("User Samples"), juce::StringArray("Mine")) << "the user's samples";
    }
}

// Refreshing again must replace position 1 rather than append to it, so two calls still leave two
// folders: the library at 0 and the user's at 1.
TEST(UserContentCaches, UserFolderTakesPositionOneOnce)
{
    const test::ScopedHome home("user-content");
    const auto library = test::scratchFolder("user-content-library");
    Paths::contentRootFolder().createDirectory();
    Paths::contentRootFolder().getChildFile("settings.json")
        .replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
    OrvelAudioProcessor p;
    auto& engine = p.getEngine();
    const auto user = getUserFolder();
    ASSERT_NE(user, juce::File());

    refreshUserContentCaches();
    refreshUserContentCaches(); // a second editor
    const auto arps = engine.arpNames->getFolders();
    ASSERT_EQ(arps.size(), 2);
    EXPECT_EQ(arps[0], library.getChildFile("Arp Presets"));
    EXPECT_EQ(arps[1], user.getChildFile("User presets"));
    const auto samples = engine.sampleNames->getFolders();
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[1], user.getChildFile("User Samples"));
    EXPECT_EQ(engine.fxNames->getFolders().size(), 2);
    EXPECT_EQ(engine.midiMapCache->getFolders().size(), 2);

    // An empty folder takes the user's entry out again, and the library keeps position 0.
    setUserFolder({});
    refreshUserContentCaches();
    ASSERT_EQ(engine.arpNames->getFolders().size(), 1) << "no user folder: position 1 emptied";
    EXPECT_EQ(engine.arpNames->getFolders()[0], library.getChildFile("Arp Presets"));
    setUserFolder(user);
}

// An effect's preset saved where its card saves it: the list of the next start offers it, and it loads back.
TEST(UserContentCaches, AnEffectPresetSavedBeforeARestartIsListedAndLoadsBack)
{
    const test::ScopedHome home("effect-preset-restart");
    // Plays one start of the program up to filled lists. It uses EXPECT because a gtest ASSERT
    // cannot return from a function that has a result.
    const auto start = [] {
        auto p = std::make_unique<OrvelAudioProcessor>();
        refreshUserContentCaches();
        EXPECT_TRUE(p->getEngine().cachePool->waitForThreadToExit(10000));
        return p;
    };
    auto before = start();
    auto& delay = before->getEngine().currentPreset->mainFxGroup().chain.delay;
    // A copy, because delay refers into the first engine and is gone after the reset below.
    const auto saved = delay.time;
    // Moves the value away from what a new engine starts with, so a preset that was not loaded
    // cannot pass for one that was.
    delay.time = i8(saved + 9);
    const auto plan = ComponentPresetIO::planSave("Slap", "delay");
    ASSERT_NE(plan.file, juce::File());
    ASSERT_TRUE(EffectPresets::saveEffectPreset(before->getEngine().currentPreset->mainFxGroup(), FXId::kDelay, plan.file));
    // The first processor is destroyed before the second is created, so what is found afterwards
    // can only come from disk.
    before.reset();

    auto after = start();
    auto& engine = after->getEngine();
    EXPECT_TRUE(engine.fxNames->getFiles().contains(plan.file.getFullPathName()))
        << engine.fxNames->getFiles().joinIntoString(", ");
    // The new engine still has the starting value; the 9 added before the save must therefore come
    // from the file loaded next.
    ASSERT_EQ(engine.currentPreset->mainFxGroup().chain.delay.time, saved);
    const auto result = EffectPresets::loadEffectPreset(engine, kMainFxGroup, FXId::kDelay, plan.file);
    EXPECT_TRUE(result.ok) << result.messageKey;
    EXPECT_EQ(engine.currentPreset->mainFxGroup().chain.delay.time, i8(saved + 9));
}
