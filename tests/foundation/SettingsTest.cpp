#include "foundation/Config.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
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
    EXPECT_EQ(s.defaultFontSize, 28);
    EXPECT_FALSE(s.hardwareAcceleration);
    s.load(test::scratchFolder("settings-none"));
    EXPECT_EQ(s.defaultFontSize, 20);
    EXPECT_TRUE(s.hardwareAcceleration);
    EXPECT_FALSE(s.limitAnimations);
    EXPECT_EQ(s.defaultScale, -1.0f);
    EXPECT_EQ(s.userFolder, Paths::contentRootFolder());
    EXPECT_EQ(s.lastCrashUpload, 0);
}

TEST(Settings, OddValuesAndPerHostScale)
{
    const auto folder = test::scratchFolder("settings-odd");
    const auto host = Settings::getHostKey();
    EXPECT_TRUE(host.containsOnly("abcdefghijklmnopqrstuvwxyz"));
    auto s = settingsFrom(folder, R"({"ui": {"default-font-size": 300, "default-scale": 1.5, "default-scale-)"
                                      + host + R"(": -1}, "lastCrashUpload": 123456789012})");
    EXPECT_EQ(s.defaultFontSize, 44);
    EXPECT_FLOAT_EQ(s.defaultScale, 1.5f) << "-1 for this host falls back to the general scale";
    EXPECT_EQ(s.lastCrashUpload, 123456789012);

    s = settingsFrom(folder, R"({"ui": {"default-scale": 1.5, "default-scale-)" + host + R"(": 2.0}})");
    EXPECT_FLOAT_EQ(s.defaultScale, 2.0f);
    s.defaultScale = 1.25f;
    ASSERT_TRUE(s.save());
    const auto doc = nlohmann::json::parse(folder.getChildFile("settings.json").loadFileAsString().toStdString());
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
    EXPECT_EQ(again.getString("/library_folder", ""), "/lib");
    EXPECT_EQ(again.getString("/version", ""), "5.3");
    EXPECT_EQ(again.getJson("/other", nullptr), nlohmann::json::parse("[1]"));
}

TEST(Settings, MissingUserFolderIsCreated)
{
    const auto folder = test::scratchFolder("settings-create");
    const auto user = folder.getChildFile("new/user");
    auto s = settingsFrom(folder, "{\"user_folder\": \"" + user.getFullPathName() + "\"}");
    EXPECT_EQ(s.userFolder, user);
    EXPECT_TRUE(user.isDirectory());
}

TEST(Settings, UnmountedUserFolderIsUsedLaterButNotLost)
{
    const auto folder = test::scratchFolder("settings-unmounted");
    const juce::String gone = "/orvel-unmounted-volume-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30))
                              + "/Music/Orvel";
    auto s = settingsFrom(folder, "{\"user_folder\": \"" + gone + "\"}");
    EXPECT_EQ(s.userFolder, Paths::contentRootFolder()) << "this run falls back";
    EXPECT_FALSE(juce::File(gone).exists()) << "nothing is created on a missing volume";
    ASSERT_TRUE(s.save());
    Settings again;
    again.load(folder);
    EXPECT_EQ(again.getString("/user_folder", ""), gone.toStdString()) << "the user's choice survives the save";

    // A folder the user picks afterwards does replace it.
    const auto picked = folder.getChildFile("picked");
    picked.createDirectory();
    again.userFolder = picked;
    ASSERT_TRUE(again.save());
    Settings third;
    third.load(folder);
    EXPECT_EQ(third.userFolder, picked);
}

TEST(Config, DefaultsNameAndHttpsOnlyCrashAddress)
{
    EXPECT_EQ(Config::fileNameFor("o5"), "config_o5.json");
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
    for (const auto& [stored, expected] : {Case {"https://elsewhere.example/crash/", "https://elsewhere.example/crash/"},
                                            Case {"http://plain.example/crash/", Config::defaultCrashUrl},
                                            Case {"file:///tmp/x", Config::defaultCrashUrl}})
    {
        folder.getChildFile("config_o5.json")
            .replaceWithText(juce::String("{\"crash\": {\"url\": \"") + stored + "\"}, \"ads\": {\"image\": \"i.png\", \"md5\": 5}}");
        c.load(folder);
        EXPECT_EQ(c.crashUrl, expected) << stored;
        EXPECT_EQ(c.adsImage, "i.png");
        EXPECT_EQ(c.adsMd5, "") << "wrong type gives the default";
    }
}
