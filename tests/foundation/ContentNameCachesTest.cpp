/*
 * Builds small folder trees in scratch folders and checks which entries the name caches list. Each
 * cache is used in the same order: set its extensions if it filters by them, add a folder, scan,
 * then read the names. A scan adds to what is already known, so a name whose file has gone leaves
 * the list only through clear.
 */
#include "foundation/ContentNameCaches.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// The parent folder comes first because the file could not be written without it; touching
// "Dark/skin.json" therefore also makes the folder "Dark".
void touch(const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText("x");
}
} // namespace

TEST(ContentNameCaches, ExpansionsAreVisibleFolders)
{
    const auto samples = test::scratchFolder("expansions");
    samples.getChildFile("XP Beta").createDirectory();
    samples.getChildFile(".XP Hidden").createDirectory();
    touch(samples.getChildFile("plain.txt"));
    ExpansionNameCache cache;
    cache.scan();
    // Scanning before a folder was added is allowed and finds nothing.
    EXPECT_TRUE(cache.getFiles().isEmpty());
    cache.addFolder(samples);
    cache.scan();
    EXPECT_EQ(cache.getFiles(), juce::StringArray {"XP Beta"});
}

TEST(ContentNameCaches, SkinsAreArchivesJsonOrFoldersWithSkinJson)
{
    const auto skins = test::scratchFolder("skins/O5 Main");
    touch(skins.getChildFile("Dark.zip"));
    // The archive and the folder of the same name must come out as one entry, "Dark".
    touch(skins.getChildFile("Dark/skin.json"));
    touch(skins.getChildFile("Light/skin.json"));
    skins.getChildFile("Empty").createDirectory();
    touch(skins.getChildFile("notes.txt"));
    touch(skins.getChildFile("Amber.json"));
    SkinNameCacheMain cache;
    cache.extension = ".zip;.json";
    cache.addFolder(skins);
    cache.scan();
    EXPECT_EQ(cache.getFiles(), (juce::StringArray {"Amber", "Dark", "Light"}));

    skins.getChildFile("Amber.json").deleteFile();
    cache.scan();
    EXPECT_TRUE(cache.getFiles().contains("Amber")) << "a deleted skin stays until clear";
    cache.clear();
    cache.scan();
    EXPECT_FALSE(cache.getFiles().contains("Amber"));
}

TEST(ContentNameCaches, EffectPresetPatterns)
{
    const auto patterns = FXNameCache::makePatternList(FXNameCache::effectSlotKeys());
    juce::StringArray list;
    list.addTokens(patterns, ";", "");
    EXPECT_EQ(list.size(), 20);
    EXPECT_EQ(list[3], "*.insert");
    EXPECT_TRUE(list.contains("*.bucket_delay"));
    EXPECT_TRUE(list.contains("*.hex_eq"));

    const auto folder = test::scratchFolder("fx-presets");
    // Four of the five files match. "e.insert1" only begins like "*.insert", so it shows that a
    // pattern must fit the whole extension.
    for (const auto* f : {"a.insert", "b.bucket_delay", "c.ovf", "d.step", "e.insert1"})
        touch(folder.getChildFile(f));
    FXNameCache cache;
    EXPECT_EQ(cache.name, OSCNameCache().name);
    cache.extension = patterns;
    cache.addFolder(folder);
    cache.scan();
    EXPECT_EQ(cache.getFiles().size(), 4);
    for (const auto& f : cache.getFiles())
        EXPECT_FALSE(f.endsWith(".insert1"));
}
