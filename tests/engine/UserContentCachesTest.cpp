#include "engine/OrvelAudioProcessor.h"
#include "engine/UserContentCaches.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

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

    setUserFolder({});
    refreshUserContentCaches();
    ASSERT_EQ(engine.arpNames->getFolders().size(), 1) << "no user folder: position 1 emptied";
    EXPECT_EQ(engine.arpNames->getFolders()[0], library.getChildFile("Arp Presets"));
    setUserFolder(user);
}
