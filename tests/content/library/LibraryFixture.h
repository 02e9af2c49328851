#pragma once

#include "content/library/PresetNameCache.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/OscillatorSlotQueries.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"

#include <gtest/gtest.h>

namespace Tarq::test
{
// A content root and a library folder of their own under ORVEL_HOME, made current for the test.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = Paths::homeOverride().getChildFile("library-tests").getNonexistentChildFile("case", "", false);
        content = home.getChildFile("content");
        library = home.getChildFile("library");
        content.createDirectory();
        library.getChildFile("Presets").createDirectory();
        // The first engine of the process sets the folders from the settings: it must come before ours.
        keeper = std::make_unique<OrvelAudioProcessor>(true);
        previousUser = getUserFolder();
        previousLibrary = getLibraryFolder();
        setUserFolder(content);
        setLibraryFolder(library);
    }

    void TearDown() override
    {
        setUserFolder(previousUser);
        setLibraryFolder(previousLibrary);
        keeper.reset();
        home.deleteRecursively();
    }

    // A program file written by the engine itself; the sample, when given, goes into the first used slot.
    static juce::File writePreset(const juce::File& file, const juce::String& sample = {},
                                  const juce::String& impulse = {})
    {
        file.getParentDirectory().createDirectory();
        auto processor = std::make_unique<OrvelAudioProcessor>(true);
        OS& engine = processor->getEngine();
        copyStringZeroed(engine.preset.properties.name, file.getFileNameWithoutExtension().toRawUTF8(),
                         i32(sizeof(engine.preset.properties.name)));
        if (sample.isNotEmpty())
        {
            const auto used = getUsedOscillators(engine.preset);
            if (!used.empty())
                copyStringZeroed(engine.preset.oscNames[used[0]].name, sample.toRawUTF8(), 128);
        }
        if (impulse.isNotEmpty())
            copyStringZeroed(engine.preset.fxGroups[kNumFxGroups - 1].chain.impulse.name, impulse.toRawUTF8(), 128);
        EXPECT_TRUE(engine.saveFXP(file)) << file.getFullPathName();
        return file;
    }

    // The sample name of the first used slot and the first group's impulse name as stored in the file.
    static std::pair<juce::String, juce::String> readNames(const juce::File& file)
    {
        auto processor = std::make_unique<OrvelAudioProcessor>(true);
        OS& engine = processor->getEngine();
        if (!engine.loadFXP(file))
            return {};
        const auto used = getUsedOscillators(engine.preset);
        const auto sample = used.empty() ? juce::String() : juce::String(engine.preset.oscNames[used[0]].name);
        return {sample, juce::String(engine.preset.fxGroups[kNumFxGroups - 1].chain.impulse.name)};
    }

    static juce::String readCollection(const juce::File& file)
    {
        auto processor = std::make_unique<OrvelAudioProcessor>(true);
        OS& engine = processor->getEngine();
        if (!engine.loadFXP(file))
            return {};
        return juce::String::fromUTF8(engine.preset.properties.collection,
                                      int(strnlen(engine.preset.properties.collection, 64)));
    }

    juce::File presets() const { return library.getChildFile("Presets"); }
    juce::File userPresets() const { return content.getChildFile("User presets"); }

    juce::File home, content, library;
    juce::File previousUser, previousLibrary;
    std::unique_ptr<OrvelAudioProcessor> keeper;
};
} // namespace Tarq::test
