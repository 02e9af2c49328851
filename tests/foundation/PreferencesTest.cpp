/*
 * Checks how preferences are read from preferences.json, brought into range, and written back next
 * to another writer's changes. A Preferences object remembers the folder it was loaded from, and
 * save goes there. It also remembers the values it last read or wrote, which is how a save tells
 * its own changes from someone else's. Results are checked both in the object's fields and in the
 * raw file.
 */
#include "foundation/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// Parses the file without going through Preferences, so the tests see what was stored and not how
// it is read back.
nlohmann::json saved(const juce::File& folder)
{
    return nlohmann::json::parse(folder.getChildFile("preferences.json").loadFileAsString().toStdString());
}

Preferences loadedFrom(const juce::File& folder, const char* text)
{
    folder.getChildFile("preferences.json").replaceWithText(text);
    Preferences p;
    p.load(folder);
    return p;
}
} // namespace

TEST(Preferences, InClassAndReadDefaultsDiffer)
{
    Preferences p;
    EXPECT_STREQ(p.defaultRetroSkin, "---");
    EXPECT_EQ(p.overlayAlpha, 0.0f);
    // Loading from a folder without stored preferences still sets the fields: the defaults used
    // for missing keys replace the in-class values checked above.
    p.load(test::scratchFolder("prefs-empty"));
    EXPECT_STREQ(p.defaultRetroSkin, "retro-white");
    EXPECT_FLOAT_EQ(p.overlayAlpha, 0.5f);
    EXPECT_STREQ(p.defaultSkin, "---");
    EXPECT_EQ(p.midiMiddleC, 2);
    EXPECT_EQ(p.defaultGroupExpanded, 255);
    EXPECT_TRUE(p.confirmFileOps);
    EXPECT_TRUE(p.midiMap.is_null());
}

TEST(Preferences, OddStoredValues)
{
    const auto folder = test::scratchFolder("prefs-odd");
    struct Case
    {
        const char* text;
        std::function<bool(const Preferences&)> check;
    };
    // A mode of 2 becomes 1 while 3 stays. 513 is 2 * 256 + 1, so its low byte is 1. A number is
    // not a boolean, so 0 leaves unboundedMouse at its default of true. The two older warning
    // switches turn confirmation off only when both are false. An empty text gives an empty list,
    // not a list with one empty name.
    const Case cases[] = {
        {R"({"arp": {"mode": 2}})", [](const Preferences& p) { return p.arpMode == 1; }},
        {R"({"arp": {"mode": 3}})", [](const Preferences& p) { return p.arpMode == 3; }},
        {R"({"ui": {"key-hook-mode": true}})", [](const Preferences& p) { return p.keyHookMode == 1; }},
        {R"({"ui": {"key-hook-mode": 0}})", [](const Preferences& p) { return p.keyHookMode == 0; }},
        {R"({"ui": {"unbounded-mouse": 0}})", [](const Preferences& p) { return p.unboundedMouse; }},
        {R"({"ui": {"defaultGroupIcons": true}})", [](const Preferences& p) { return p.defaultGroupIcons == 1; }},
        {R"({"ui": {"colourSelectorParam": 513}})", [](const Preferences& p) { return p.colourSelectorParam == 1; }},
        {R"({"files": {"delete-warnings": false, "overwrite-warnings": false}})",
         [](const Preferences& p) { return !p.confirmFileOps; }},
        {R"({"files": {"delete-warnings": false}})", [](const Preferences& p) { return p.confirmFileOps; }},
        {R"({"ui": {"favoriteEditorExpansions": "a||b"}})",
         [](const Preferences& p) { return p.favoriteEditorExpansions == juce::StringArray {"a", "", "b"}; }},
        {R"({"ui": {"favoriteEditorExpansions": ""}})",
         [](const Preferences& p) { return p.favoriteEditorExpansions.isEmpty(); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.check(loadedFrom(folder, c.text))) << c.text;
}

TEST(Preferences, OverlongSkinNameStaysInsideItsField)
{
    const auto folder = test::scratchFolder("prefs-skin");
    const std::string longName(200, 'x');
    auto p = loadedFrom(folder, ("{\"ui\": {\"default-skin\": \"" + longName + "\"}}").c_str());
    // The 200 characters are cut to the field's size less one, which leaves room for the
    // terminating zero.
    EXPECT_EQ(std::strlen(p.defaultSkin), size_t(Preferences::kSkinNameSize - 1));
    EXPECT_STREQ(p.defaultRetroSkin, "retro-white") << "the neighbouring field is untouched";
}

TEST(Preferences, SaveWritesOnlyKnownKeysAndRoundTrips)
{
    const auto folder = test::scratchFolder("prefs-save");
    auto p = loadedFrom(folder, R"({"files": {"delete-warnings": false, "overwrite-warnings": false},
                                     "hand": {"added": 1}})");
    p.defaultGroupExpanded = 255;
    p.author = juce::String::fromUTF8("J\xc3\xb6rg");
    std::strcpy(p.defaultSkin, "Dark");
    p.favoriteEditorExpansions = {"XP A", "XP B"};
    p.midiMap = nlohmann::json::parse(R"({"1": 74})");
    p.overlayAlpha = 0.1f;
    p.arpMode = 1;
    ASSERT_TRUE(p.save());

    const auto doc = saved(folder);
    EXPECT_FALSE(doc.contains("hand")) << "keys added by hand are dropped";
    EXPECT_FALSE(doc["files"].contains("delete-warnings"));
    EXPECT_FALSE(doc["files"].contains("overwrite-warnings"));
    // The two older switches were both false, so they are read as one setting and saved under its
    // new key.
    EXPECT_EQ(doc["files"]["confirm-file-ops"], false);
    // 255 in memory is stored as the signed byte -1, and loading turns it into 255 again.
    EXPECT_EQ(doc["ui"]["defaultGroupExpanded"], -1);
    EXPECT_EQ(doc["ui"]["favoriteEditorExpansions"], "XP A|XP B");
    EXPECT_EQ(doc["ui"]["overlayAlpha"].get<double>(), double(0.1f));
    int keys = 0;
    for (const auto& [group, members] : doc.items())
        keys += int(members.size());
    // Pins the full set of stored keys, counted one level below the groups. Adding or removing a
    // stored preference means changing this number.
    EXPECT_EQ(keys, 30);

    Preferences again;
    again.load(folder);
    EXPECT_FALSE(again.confirmFileOps);
    EXPECT_EQ(again.defaultGroupExpanded, 255);
    EXPECT_EQ(again.author, p.author);
    EXPECT_STREQ(again.defaultSkin, "Dark");
    EXPECT_EQ(again.favoriteEditorExpansions, p.favoriteEditorExpansions);
    EXPECT_EQ(again.midiMap, p.midiMap);
    EXPECT_EQ(again.overlayAlpha, 0.1f);
    EXPECT_EQ(again.arpMode, 1);
}

// Two processes share the file: a save brings over it only what changed here since this copy last read or
// wrote it, and takes the rest as the other writer left it.
TEST(Preferences, SaveKeepsWhatAnotherWriterChangedSince)
{
    const auto folder = test::scratchFolder("prefs-merge");
    const auto file = folder.getChildFile("preferences.json");
    // With no file, both copies load the same defaults and so start from the same remembered
    // values.
    file.deleteFile();
    Preferences here, there;
    here.load(folder);
    there.load(folder);

    there.splitMetaData = false;
    there.author = "Other";
    ASSERT_TRUE(there.save());
    here.confirmFileOps = false;
    // Here only the confirmation setting differs from what was loaded, so that alone is written
    // over the other copy's file, and the rest is taken in.
    ASSERT_TRUE(here.save());
    auto doc = saved(folder);
    EXPECT_EQ(doc["files"]["confirm-file-ops"], false);
    EXPECT_EQ(doc["files"]["split-meta-data"], false) << "the other writer's change stays";
    EXPECT_EQ(doc["user"]["author"], "Other");
    EXPECT_FALSE(here.splitMetaData) << "this copy now holds what the file holds";
    EXPECT_EQ(here.author, "Other");

    // Both change one key: the later save's value stands.
    there.midiMiddleC = 3;
    ASSERT_TRUE(there.save());
    // This copy last saw 2 and the file now holds 3. Its own change to 4 counts because it is the
    // one being saved now.
    here.midiMiddleC = 4;
    ASSERT_TRUE(here.save());
    EXPECT_EQ(saved(folder)["midi"]["middleC"], 4);

    // What another writer stored is taken as this version reads it: an arpeggiator mode 2 reads as 1.
    ASSERT_EQ(here.arpMode, 0);
    doc = saved(folder);
    // Put straight into the file, because Preferences itself would not be expected to store a 2.
    doc["arp"]["mode"] = 2;
    ASSERT_TRUE(file.replaceWithText(doc.dump()));
    here.retroContrast = 50;
    ASSERT_TRUE(here.save());
    EXPECT_EQ(saved(folder)["arp"]["mode"], 1);
    EXPECT_EQ(here.arpMode, 1);

    // A broken file, or one an older version wrote without some keys, leaves those to this copy.
    file.replaceWithText("{\"files\": ");
    here.startRetro = true;
    ASSERT_TRUE(here.save());
    doc = saved(folder);
    EXPECT_EQ(doc["files"]["confirm-file-ops"], false);
    EXPECT_EQ(doc["ui"]["retroContrast"], 50);
    EXPECT_EQ(doc["ui"]["startRetro"], true);
    // The file's value for split-meta-data replaces this copy's false, which has not changed here
    // since the last save. The settings the file lacks are filled in from this copy.
    file.replaceWithText(R"({"files": {"split-meta-data": true}, "hand": {"added": 1}})");
    ASSERT_TRUE(here.save());
    doc = saved(folder);
    EXPECT_EQ(doc["files"]["split-meta-data"], true);
    EXPECT_EQ(doc["files"]["confirm-file-ops"], false);
    EXPECT_EQ(doc["midi"]["middleC"], 4);
    EXPECT_FALSE(doc.contains("hand")) << "keys this version does not know still go";
}
