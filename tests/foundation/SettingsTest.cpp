/*
 * Writes settings and config files into scratch folders, loads them, changes fields and saves,
 * then reads the result back through a second object or as plain JSON. A save merges with the file
 * as it is on disk at that moment, so several tests follow which writer's value survives. The user
 * folder has rules of its own, because the stored path may not exist yet or may lie on an absent
 * volume. Config is only loaded here, and falls back to defaults for values it refuses.
 */
#include "foundation/Config.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// Replaces settings.json with the text and loads it. Loading also ties the object to the folder,
// which is why save takes no path.
Settings settingsFrom(const juce::File& folder, const juce::String& text)
{
    folder.getChildFile("settings.json").replaceWithText(text);
    Settings s;
    s.load(folder);
    return s;
}
} // namespace

TEST(Settings, DefaultsBeforeAndAfterReadingNothing)
{
    Settings s;
    // A new object and one loaded from an empty folder differ: the font size is 28 before load and
    // 20 after, so load applies defaults of its own even when there is no file.
    EXPECT_EQ(s.defaultFontSize, 28);
    EXPECT_FALSE(s.hardwareAcceleration);
    s.load(test::scratchFolder("settings-none"));
    EXPECT_EQ(s.defaultFontSize, 20);
    EXPECT_TRUE(s.hardwareAcceleration);
    EXPECT_FALSE(s.limitAnimations);
    // -1 stands for no scale chosen.
    EXPECT_EQ(s.defaultScale, -1.0f);
    EXPECT_EQ(s.userFolder, Paths::contentRootFolder());
    EXPECT_EQ(s.lastCrashUpload, 0);
}

TEST(Settings, OddValuesAndPerHostScale)
{
    const auto folder = test::scratchFolder("settings-odd");
    const auto host = Settings::getHostKey();
    // The key is pasted into raw JSON below; plain letters need no escaping there.
    EXPECT_TRUE(host.containsOnly("abcdefghijklmnopqrstuvwxyz"));
    auto s = settingsFrom(folder, R"({"ui": {"default-font-size": 300, "default-scale": 1.5, "default-scale-)"
                                      + host + R"(": -1}, "lastCrashUpload": 123456789012})");
    // 300 is above the permitted range and is brought down to 44.
    EXPECT_EQ(s.defaultFontSize, 44);
    EXPECT_FLOAT_EQ(s.defaultScale, 1.5f) << "-1 for this host falls back to the general scale";
    // The value does not fit in 32 bits, so the field has to be wider.
    EXPECT_EQ(s.lastCrashUpload, 123456789012);

    // With both keys set, the one for this host wins: 2.0 over 1.5.
    s = settingsFrom(folder, R"({"ui": {"default-scale": 1.5, "default-scale-)" + host + R"(": 2.0}})");
    EXPECT_FLOAT_EQ(s.defaultScale, 2.0f);
    s.defaultScale = 1.25f;
    ASSERT_TRUE(s.save());
    const auto doc = nlohmann::json::parse(folder.getChildFile("settings.json").loadFileAsString().toStdString());
    // Save writes both keys. If the host's key kept its old 2.0, that value would win at the next
    // load and undo the change.
    EXPECT_EQ(doc["ui"]["default-scale"], 1.25);
    EXPECT_EQ(doc["ui"]["default-scale-" + host.toStdString()], 1.25);
}

TEST(Settings, SaveKeepsForeignKeysAndRoundTrips)
{
    const auto folder = test::scratchFolder("settings-rt");
    const auto user = folder.getChildFile("My User Folder");
    auto s = settingsFrom(folder, R"({"library_folder": "/lib", "version": "5.3", "other": [1]})");
    s.userFolder = user;
    s.userFolder.createDirectory();
    s.lastUpdateCheck = "2024-01-02T03:04:05.000Z";
    s.limitAnimations = true;
    s.crashUploaderLastRun = 77;
    ASSERT_TRUE(s.save());

    Settings again;
    again.load(folder);
    EXPECT_EQ(again.userFolder, user);
    EXPECT_EQ(again.lastUpdateCheck, "2024-01-02T03:04:05.000Z");
    EXPECT_TRUE(again.limitAnimations);
    EXPECT_EQ(again.crashUploaderLastRun, 77);
    // Keys are addressed by path with a leading slash, in the manner of JSON pointers. The fields
    // set above must not have pushed out these entries, which the test never touched after
    // loading.
    EXPECT_EQ(again.getString("/library_folder", ""), "/lib");
    EXPECT_EQ(again.getString("/version", ""), "5.3");
    EXPECT_EQ(again.getJson("/other", nullptr), nlohmann::json::parse("[1]"));
}

// Two instances (or the standalone beside a plug-in) save the same file, and the account layer writes it too:
// each save carries over only what changed in its own copy.
TEST(Settings, SaveKeepsWhatAnotherWriterChangedSince)
{
    const auto folder = test::scratchFolder("settings-merge");
    const auto file = folder.getChildFile("settings.json");
    auto here = settingsFrom(folder, R"({"account": {"id": 7, "name": "Ann"}, "library_folder": "/lib"})");
    // Both objects start from the same file, so each can tell its own later changes from the
    // values it loaded.
    Settings there;
    there.load(folder);

    there.limitAnimations = true;
    there.lastUpdateCheck = "2026-12-01";
    ASSERT_TRUE(there.save());
    // The account layer signs the user out and in as someone else, outside the plug-in.
    auto doc = nlohmann::json::parse(file.loadFileAsString().toStdString());
    // Replaces the whole account object, so the name is gone from the file while the first object
    // still remembers Ann.
    doc["account"] = {{"id", 9}};
    doc["content_service_host"] = "https://content.example";
    ASSERT_TRUE(file.replaceWithText(doc.dump()));

    // This copy still holds the old account and limitAnimations as false. Only the scale differs
    // from what it loaded, so only the scale may be written; saving all of it would undo the other
    // two writers.
    here.defaultScale = 1.5f;
    ASSERT_TRUE(here.save());
    doc = nlohmann::json::parse(file.loadFileAsString().toStdString());
    EXPECT_EQ(doc["ui"]["default-scale"], 1.5);
    EXPECT_EQ(doc["ui"]["limitAnimations"], true) << "the other instance's change stays";
    EXPECT_EQ(doc["last-update-check"], "2026-12-01");
    EXPECT_EQ(doc["account"], nlohmann::json({{"id", 9}})) << "the account as its layer left it, the old name gone";
    EXPECT_EQ(doc["content_service_host"], "https://content.example") << "a key written meanwhile stays";
    EXPECT_EQ(doc["library_folder"], "/lib");
    EXPECT_TRUE(here.limitAnimations) << "this copy now holds what the file holds";
    // Save also brings the fields up to date from the merged file: the id was 7 when this copy was
    // loaded.
    EXPECT_EQ(here.userId, 9);

    // Both change one key: the later save's value stands. A broken file leaves everything to this copy.
    there.defaultScale = 2.0f;
    ASSERT_TRUE(there.save());
    // The file says 2.0 by now, but this copy changed its own value from 1.5 to 1.25, so 1.25 is
    // carried over.
    here.defaultScale = 1.25f;
    ASSERT_TRUE(here.save());
    EXPECT_EQ(nlohmann::json::parse(file.loadFileAsString().toStdString())["ui"]["default-scale"], 1.25);
    // JSON cut off in the middle cannot be parsed, so there is nothing to merge with. The save
    // then writes all of this copy, including the account id 9 it picked up from the earlier
    // merge.
    ASSERT_TRUE(file.replaceWithText("{\"ui\": "));
    ASSERT_TRUE(here.save());
    doc = nlohmann::json::parse(file.loadFileAsString().toStdString());
    EXPECT_EQ(doc["ui"]["default-scale"], 1.25);
    EXPECT_EQ(doc["account"]["id"], 9);
}

TEST(Settings, MissingUserFolderIsCreated)
{
    const auto folder = test::scratchFolder("settings-create");
    // Neither new nor user exists yet; loading creates both levels.
    const auto user = folder.getChildFile("new/user");
    auto s = settingsFrom(folder, "{\"user_folder\": \"" + user.getFullPathName() + "\"}");
    EXPECT_EQ(s.userFolder, user);
    EXPECT_TRUE(user.isDirectory());
}

TEST(Settings, UnmountedUserFolderIsUsedLaterButNotLost)
{
    const auto folder = test::scratchFolder("settings-unmounted");
    // The random part keeps the path from matching a folder that happens to exist on the machine.
    const juce::String gone = "/orvel-unmounted-volume-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30))
                              + "/Music/Orvel";
    auto s = settingsFrom(folder, "{\"user_folder\": \"" + gone + "\"}");
    EXPECT_EQ(s.userFolder, Paths::contentRootFolder()) << "this run falls back";
    EXPECT_FALSE(juce::File(gone).exists()) << "nothing is created on a missing volume";
    // The object holds the fallback folder now, but nobody chose it, so save must not write it
    // over the stored path.
    ASSERT_TRUE(s.save());
    Settings again;
    again.load(folder);
    EXPECT_EQ(again.getString("/user_folder", ""), gone.toStdString()) << "the user's choice survives the save";

    // A folder the user picks afterwards does replace it.
    const auto picked = folder.getChildFile("picked");
    picked.createDirectory();
    // Until here this object held the fallback, so the new folder is a real change and replaces
    // the absent path.
    again.userFolder = picked;
    ASSERT_TRUE(again.save());
    Settings third;
    third.load(folder);
    EXPECT_EQ(third.userFolder, picked);
}

TEST(Config, DefaultsNameAndHttpsOnlyCrashAddress)
{
    EXPECT_EQ(Config::fileNameFor("o5"), "config_o5.json");
    // Both names lead to one file, so the editor reads the same config as the product.
    EXPECT_EQ(Config::fileNameFor("o5_editor"), "config_o5.json");
    const auto folder = test::scratchFolder("config");
    Config c;
    c.load(folder);
    EXPECT_EQ(c.crashUrl, Config::defaultCrashUrl);
    EXPECT_TRUE(c.crashUrl.startsWith("https://") && c.crashUrl.endsWith("/crash/"));

    struct Case
    {
        const char* stored;
        juce::String expected;
    };
    // Another host is accepted as long as the address uses https; plain http and file addresses
    // give way to the default.
    for (const auto& [stored, expected] : {Case {"https://elsewhere.example/crash/", "https://elsewhere.example/crash/"},
                                            Case {"http://plain.example/crash/", Config::defaultCrashUrl},
                                            Case {"file:///tmp/x", Config::defaultCrashUrl}})
    {
        folder.getChildFile("config_o5.json")
            .replaceWithText(juce::String("{\"crash\": {\"url\": \"") + stored + "\"}, \"ads\": {\"image\": \"i.png\", \"md5\": 5}}");
        // One object is loaded again for each case. The accepted address comes first, so a load
        // that merely skipped a refused one would leave it standing and fail the next case.
        c.load(folder);
        EXPECT_EQ(c.crashUrl, expected) << stored;
        EXPECT_EQ(c.adsImage, "i.png");
        // The number 5 stands where text is expected; only this entry is affected, as the image
        // beside it is still read.
        EXPECT_EQ(c.adsMd5, "") << "wrong type gives the default";
    }
}
