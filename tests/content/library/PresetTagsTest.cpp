/*
 * Checks how preset tags and content packs reach PresetNameCache: from the user's CSV, from files
 * a service sends and from a JSON list of packs. LibraryTagFiles replaces the network with a fake
 * that holds answers back, so a test decides when and with what status a request ends.
 * LibraryContentProperties writes JSON to the place the cache reads and parses it at once. Both
 * fixtures build the cache after the base SetUp and release it before the base TearDown.
 */
#include "content/library/ContentList.h"
#include "content/library/ListFiles.h"
#include "content/library/UserTagsFile.h"
#include "tests/content/library/LibraryFixture.h"

using namespace Tarq;

namespace
{
class FakeDownloader : public ContentDownloader
{
public:
    void startAsyncDownload(const juce::URL& address, const juce::String& postData, Completion completion) override
    {
        requests.add(address.toString(false) + " " + postData);
        pending.push_back(std::move(completion));
    }
    void answer(int status, const juce::String& body)
    {
        Result r;
        r.status = status;
        r.body.append(body.toRawUTF8(), body.getNumBytesAsUTF8());
        // Answers go out in the order of the requests. The completion leaves the list before it
        // runs, so one that starts another download can append to pending. A request must be
        // waiting, since front() on an empty vector is undefined.
        auto completion = pending.front();
        pending.erase(pending.begin());
        completion(r);
    }
    juce::StringArray requests;
    std::vector<Completion> pending;
};
} // namespace

TEST(LibraryTags, ScoresTurnIntoLettersAboveTheirThresholds)
{
    // The place of a digit selects the letter in "dbaswn", and places have different thresholds.
    // In 637564 only the 7 at the third place is enough: 6 fails for d, 3 for b, 5 for s, 6 for w
    // and 4 for n. In "04" the 4 does reach b, and missing places give no letter.
    const std::pair<const char*, const char*> cases[] = {
        {"700000", "d"}, {"999999", "dbaswn"}, {"000000", ""}, {"637564", "a"}, {"", ""}, {"9", "d"}, {"04", "b"},
    };
    for (const auto& [scores, letters] : cases)
        EXPECT_EQ(PresetNameCache::tagLettersFromScores(scores), letters) << scores;
}

class LibraryTagFiles : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        db = std::make_unique<PresetNameCache>();
        db->loadContentProperties();
        db->setProduct("orvel", "o5");
        db->setContentServiceHost("content.test.invalid");
        downloader = std::make_shared<FakeDownloader>();
        db->setDownloader(downloader);
    }
    void TearDown() override
    {
        db.reset();
        LibraryFixture::TearDown();
    }
    std::unique_ptr<PresetNameCache> db;
    // Held here as well, so a test can still send answers after the cache is destroyed.
    std::shared_ptr<FakeDownloader> downloader;
};

TEST_F(LibraryTagFiles, UserAndDownloadedTagsAreReadAndPreferred)
{
    // The score of Pads/C would give n, which the downloaded "db" must replace. In Pads/B the
    // characters d and b stand at the first two places and compare higher than digits, so they
    // convert to themselves.
    ASSERT_TRUE(content.getChildFile("user_tags.csv").replaceWithText("\"User presets/A\",900000\n\"Pads/B\",db\n\"Pads/C\",000009"));
    db->getTagsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE(db->getTagsFile().replaceWithText("\"Pads/C\",\"db\"\nPads/D,099999"));
    db->loadUserTags();
    db->loadDownloadedTags();
    EXPECT_EQ(db->getTags("User presets/A"), "d");
    EXPECT_EQ(db->getTags("Pads/B"), "db") << "user tags are always converted: letters lie above every threshold";
    EXPECT_EQ(db->getTags("Pads/C"), "db") << "downloaded letters win and stay as they are";
    EXPECT_EQ(db->getTags("Pads/D"), "baswn");
    EXPECT_EQ(db->getTags("Pads/None"), "");
    db->getTagsFile().deleteFile();
}

TEST_F(LibraryTagFiles, RefreshAsksTheServiceOnlyWithAUser)
{
    db->refreshTags();
    db->refreshContentProperties();
    EXPECT_TRUE(downloader->requests.isEmpty());

    // A negative id counts as a user too.
    db->setUser(-42, false);
    db->refreshTags();
    ASSERT_EQ(downloader->requests.size(), 1);
    // The checksum can be computed here because no answer has replaced the tags file yet.
    EXPECT_EQ(downloader->requests[0], "https://content.test.invalid/tags/ user=-42&family=orvel&checksum="
                                           + ListFiles::md5OfFile(db->getTagsFile()));
    downloader->answer(404, "nothing");
    EXPECT_FALSE(db->getTagsFile().existsAsFile());

    db->refreshTags();
    downloader->answer(200, "\"Pads/X\",700000");
    EXPECT_EQ(db->getTagsFile().loadFileAsString(), "\"Pads/X\",700000");
    EXPECT_EQ(db->getTags("Pads/X"), "d");

    db->refreshContentProperties();
    EXPECT_TRUE(downloader->requests[2].startsWith("https://content.test.invalid/properties/ user=-42&family=orvel&version=5&checksum="));
    downloader->answer(200, R"([{"id": 7, "name": "Deep", "sample_folder": "DeepS", "preset_folders": "EX Deep"}])");
    EXPECT_TRUE(db->getContentFolders().contains("EX Deep"));
    db->getTagsFile().deleteFile();
    db->getContentPropertiesFile().deleteFile();

    // A request answered after the database is gone does nothing.
    db->refreshTags();
    // The fake still holds the completion, which must notice that its owner is gone before it
    // touches any member.
    db.reset();
    downloader->answer(200, "late");
    db = std::make_unique<PresetNameCache>();
}

TEST_F(LibraryTagFiles, EditingTheUserTagsFileKeepsOtherLines)
{
    UserTags::edit([](UserTags::Map&) {});
    EXPECT_TRUE(content.getChildFile("user_tags.csv").existsAsFile());
    EXPECT_EQ(content.getChildFile("user_tags.csv").getSize(), 0);
    UserTags::edit([](UserTags::Map& m) { m["Pads/A"] = "123456"; m["Pads/B, with comma"] = "9"; });
    // Sets one key only; the other survives because the map handed to the callback already holds
    // what the file contained.
    UserTags::edit([](UserTags::Map& m) { m["Pads/A"] = "654321"; });
    const auto tags = UserTags::read(UserTags::file());
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags.at("Pads/A"), "654321");
    EXPECT_EQ(tags.at("Pads/B, with comma"), "9");
}

class LibraryContentProperties : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        db = std::make_unique<PresetNameCache>();
        db->setPresetsFolder(presets());
        db->loadContentProperties();
    }
    void TearDown() override
    {
        // The cache supplies the path, so the file has to go before the cache does.
        db->getContentPropertiesFile().deleteFile();
        db.reset();
        LibraryFixture::TearDown();
    }
    void load(const juce::String& json)
    {
        db->getContentPropertiesFile().getParentDirectory().createDirectory();
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // with the cache as it was.
        ASSERT_TRUE(db->getContentPropertiesFile().replaceWithText(json));
        db->parseContentProperties();
    }
    std::unique_ptr<PresetNameCache> db;
};

TEST_F(LibraryContentProperties, PacksFillTheTablesAndLookups)
{
    // The id 3.7 is cut to 3. Without a sort list the sort name comes from the display name minus
    // its "EX ", so EX Bass Show sorts as Bass Show.
    const juce::String r1 = R"({"id": 3.7, "name": "Deep House", "logo": "dh.png", "sample_folder": "DeepS",
        "preset_folders": "EX Deep,EX Deep Bass", "preset_folders_display": "EX Deep Show,EX Bass Show"})";
    // The id true counts as 1. Folders are split at the commas alone: the empty second entry and
    // the spaces before B stay, which keeps "  B" in step with s3.
    const juce::String r2 = R"({"id": true, "name": "Second", "sample_folder": "Two", "preset_folders": "A,,  B",
        "preset_folders_sort": "s1,s2,s3", "in_development": true})";
    // Without an id and a sample folder the pack can't be looked up, but its folder still enters
    // the tables.
    const juce::String r3 = R"({"name": "Folders only", "preset_folders": "EX Deep", "preset_folders_display": "Later"})";
    // A sample folder that is not a string drops the whole pack, so Lost must not appear among the
    // folders.
    const juce::String r4 = R"({"name": "Broken", "sample_folder": 5, "preset_folders": "Lost"})";
    // An array and an object of packs must give the same result. The second document is loaded
    // over the first, so the equal folder list also shows that parsing replaces the tables instead
    // of adding to them.
    for (const auto& document : {"[" + r1 + "," + r2 + "," + r3 + "," + r4 + "]",
                                 "{\"a\":" + r1 + ",\"b\":" + r2 + ",\"c\":" + r3 + ",\"d\":" + r4 + "}"})
    {
        load(document);
        EXPECT_EQ(db->getContentFolders(),
                  (juce::StringArray{"EX Deep", "EX Deep Bass", "A", "", "  B", "EX Deep"}));
        EXPECT_EQ(db->getFolderDisplayName("EX Deep"), "Later") << "the later pack wins";
        EXPECT_EQ(db->getFolderDisplayName("EX Deep Bass"), "EX Bass Show");
        EXPECT_EQ(db->getFolderSortName("EX Deep Bass"), "Bass Show");
        EXPECT_EQ(db->getFolderSortName("  B"), "s3");
        EXPECT_EQ(db->getFolderDisplayName("  B"), "  B");
        EXPECT_TRUE(db->getDevelopmentFolders().empty()) << "no permission";
        EXPECT_FALSE(presets().getChildFile("A").exists());

        const auto pack = db->getContentName("DEEP HOUSE");
        ASSERT_TRUE(pack.has_value());
        EXPECT_EQ(pack->id, 3);
        EXPECT_EQ(pack->logo, "dh.png");
        EXPECT_EQ(pack->presetFolders, (juce::StringArray{"EX Deep", "EX Deep Bass"}));
        EXPECT_EQ(db->getContentSampleFolder("two")->id, 1);
        EXPECT_EQ(db->getContentPresetFolders("ex deep bass")->name, "Deep House");
        EXPECT_FALSE(db->getContentName("Folders only").has_value()) << "no id or sample folder";
        EXPECT_FALSE(db->getContentName("Broken").has_value());
        EXPECT_TRUE(db->isExpansionFolder("dir/EX Deep"));
        EXPECT_FALSE(db->isExpansionFolder("dir/EX Other"));
        EXPECT_FALSE(db->isExpansionFolder("dir/A"));
        EXPECT_TRUE(db->isInExpansionFolder("dir/a"));
    }

    load("not json");
    // A failed parse empties the pack lookup, unlike the folder tables.
    EXPECT_FALSE(db->getContentName("Deep House").has_value());
    EXPECT_TRUE(db->getContentFolders().contains("EX Deep")) << "the tables keep the last good state";
}

TEST_F(LibraryContentProperties, DevelopersGetTheirFoldersButNoneOutsideTheLibrary)
{
    // The permission has to be set before load(), because parsing is what creates the folders.
    db->setUser(5, true);
    library.getChildFile("Samples/Dev").createDirectory();
    load(R"([{"id": 1, "name": "Dev", "sample_folder": "Dev", "preset_folders": "Work,../../Escape",
              "in_development": true}])");
    EXPECT_TRUE(presets().getChildFile("Work").isDirectory());
    EXPECT_FALSE(home.getChildFile("Escape").exists());
    EXPECT_EQ(db->getDevelopmentFolders().count("Work"), 1u);
}

TEST_F(LibraryContentProperties, TheSampleEditorListsPacksByName)
{
    // The order is by name with capitals before small letters: "", B, a, b. The 5 is no object,
    // yet it keeps a place as an entry with an empty name.
    load(R"([{"name": "b", "preset_folders": "X,Y", "sample_folder": "S"}, 5, {"name": "B"}, {"name": "a"}])");
    const auto list = loadContentList(db->getContentPropertiesFile());
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].name, "");
    EXPECT_EQ(list[1].name, "B");
    EXPECT_EQ(list[2].name, "a");
    EXPECT_EQ(list[3].presetFolders, "X,Y");
    EXPECT_EQ(list[3].sampleFolder, "S");
    load("{ broken");
    EXPECT_TRUE(loadContentList(db->getContentPropertiesFile()).isEmpty());
}
