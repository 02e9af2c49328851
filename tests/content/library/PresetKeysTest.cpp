/*
 * Pins down the string rules that the preset library rests on: how a key such as dir/Pads/Warm
 * splits into prefix, folder and name, which letters a search mask records, and which relative
 * paths are accepted. The first tests work on strings alone. The fixture-based ones go to disk,
 * where keys are turned into files under the test's own content and library folders and list files
 * are replaced.
 */
#include "content/library/ListFiles.h"
#include "content/library/PresetPath.h"
#include "tests/content/library/LibraryFixture.h"

using namespace Tarq;

namespace
{
// Takes characters 32 to 95 only, so letters must be upper case: '0' is bit 16 and 'A' bit 33,
// while 'a' would shift by 65, past the 64 bits.
std::uint64_t bits(std::initializer_list<char> chars)
{
    std::uint64_t m = 0;
    for (char c : chars)
        m |= std::uint64_t(1) << (c - 32);
    return m;
}
} // namespace

TEST(LibraryPresetKeys, SearchMaskSetsOneBitPerLetterOrDigit)
{
    EXPECT_EQ(makeSearchMask(""), 0u);
    EXPECT_EQ(makeSearchMask("-- !?"), 0u);
    EXPECT_EQ(makeSearchMask("Bass 01"), bits({'B', 'A', 'S', '0', '1'}));
    // Letters outside ASCII share bit 63, so the mask cannot tell them from one another.
    EXPECT_EQ(makeSearchMask(juce::String::fromUTF8("\xc3\xa9")), std::uint64_t(1) << 63);
    EXPECT_EQ(makeSearchMask(juce::String::fromUTF8("\xc3\x9f")), std::uint64_t(1) << 63);
    EXPECT_EQ(PresetPath().mask, ~std::uint64_t(0));
}

TEST(LibraryPresetKeys, KeysComeApartAsTheLibrarianExpects)
{
    struct Case
    {
        const char* key;
        const char* name;
        const char* folderKey;
        const char* folderName;
    };
    const Case cases[] = {
        {"sep/Today", "", "sep", "Today"},
        {"fav/List/Pads/Warm", "Pads/Warm", "fav/List", "Pads"},
        {"fav/List", "", "fav", ""},
        {"his/E2026-01-01T10:00:00.000Z/User presets/Warm", "User presets/Warm", "his/History", "2026-01-01T10:00:00.000Z"},
        {"dir/Pads/Warm", "Pads/Warm", "dir/Pads", "Pads"},
        {"usr/User presets/Warm", "User presets/Warm", "usr/User presets", "User presets"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(getPresetNameFromKey(c.key), c.name) << c.key;
        EXPECT_EQ(getPresetFolderKey(c.key), c.folderKey) << c.key;
        // A history key holds a timestamp where the others have their folder, so the name in the
        // table is not compared for it.
        if (!juce::String(c.key).startsWith("his/"))
        {
            EXPECT_EQ(getPresetFolderName(c.key), c.folderName) << c.key;
        }
    }
    // A favourite leads back to the real row: the folder User presets gives usr/, Pads gives dir/.
    // The mask is worked out again from the name, replacing the 0 passed in, whereas a plain path
    // keeps its 42.
    const auto user = resolvePresetPath({"fav/List/User presets/Warm", 0});
    EXPECT_EQ(user.path, "usr/User presets/Warm");
    EXPECT_EQ(user.mask, makeSearchMask("Warm"));
    EXPECT_EQ(resolvePresetPath({"fav/List/Pads/Warm", 0}).path, "dir/Pads/Warm");
    const PresetPath plain("dir/Pads/Warm", 42);
    EXPECT_EQ(resolvePresetPath(plain).mask, 42u);

    EXPECT_TRUE(hasEntryMarker("his/E2026-01-01T10:00:00.000Z/Pads/Warm"));
    EXPECT_FALSE(hasEntryMarker("his/D2026-01-01T10:00:00.000Z/Pads/Warm"));
    EXPECT_EQ(getHistoryTime("his/E2026-01-01T10:00:00.000Z/Pads/Warm"), juce::Time::fromISO8601("2026-01-01T10:00:00.000Z"));
    EXPECT_EQ(getHistoryTime("his/Enot a time/Pads/Warm").toMilliseconds(), 0);

    EXPECT_EQ(getPresetCategoryName("dir/Pads/BA Deep"), "Bass");
    EXPECT_EQ(getPresetCategoryName("dir/Pads/-- Warm"), "Unknown");
    EXPECT_EQ(getPresetCategoryName("dir/Pads/ZZ Top"), "ZZ");
}

TEST(LibraryPresetKeys, RelativePathsStayInsideTheirFolder)
{
    // Both separators, empty parts, dot parts and a drive letter are refused on every platform. A
    // dot inside a name, as in "1.5", is fine.
    for (const char* bad : {"", "..", "../x", "a/../../b", "/abs", "a//b", "a\\b", "c:x", "./a"})
        EXPECT_FALSE(isContainedRelativePath(bad)) << bad;
    for (const char* good : {"a", "User presets/BA 1.5 Deep", "Pads/-- Warm"})
        EXPECT_TRUE(isContainedRelativePath(good)) << good;
}

TEST(LibraryListFiles, QuotingFollowsTheFileRules)
{
    EXPECT_EQ(ListFiles::doubleQuoted("a"), "\"a\"");
    EXPECT_EQ(ListFiles::doubleQuoted("\"a\""), "\"a\"");
    EXPECT_EQ(ListFiles::doubleQuoted(""), "\"\"");
    EXPECT_EQ(ListFiles::unquoted("\"a\""), "a");
    EXPECT_EQ(ListFiles::unquoted("'a'"), "a");
    // A leading quote goes even without a partner; a trailing one on its own stays.
    EXPECT_EQ(ListFiles::unquoted("\"a"), "a");
    EXPECT_EQ(ListFiles::unquoted("a\""), "a\"");
}

class LibraryPresetFiles : public test::LibraryFixture
{
};

TEST_F(LibraryPresetFiles, ResolvesPresetFilesAndDropsTheUnknownMark)
{
    const auto warm = writePreset(presets().getChildFile("Pads/Warm.fxp"));
    EXPECT_EQ(getPresetFile("Pads/-- Warm"), warm);
    // The mark is dropped even when neither spelling exists, so the returned file need not be
    // there.
    EXPECT_EQ(getPresetFile("Pads/-- Cold"), presets().getChildFile("Pads/Cold.fxp"));
    EXPECT_EQ(getPresetFile("User presets/Mine"), content.getChildFile("User presets/Mine.fxp"));
    EXPECT_EQ(getUnderlyingPresetPath("fav/List/Pads/-- Warm"), warm);
    EXPECT_EQ(presetKeyToFile("usr/User presets"), userPresets());
    EXPECT_EQ(presetKeyToFile("dir/Pads"), presets().getChildFile("Pads"));
}

TEST_F(LibraryPresetFiles, ListFilesAreWrittenAsideAndMayBeEmpty)
{
    const auto file = content.getChildFile("likes.csv");
    ASSERT_TRUE(file.replaceWithText("old"));
    EXPECT_TRUE(ListFiles::writeText(file, "\"Pads/Warm\""));
    EXPECT_EQ(file.loadFileAsString(), "\"Pads/Warm\"");
    EXPECT_TRUE(ListFiles::writeText(file, ""));
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 0);
    // Nothing of the temporary files is left beside it.
    EXPECT_EQ(content.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // The count above skips hidden files, so a hidden temporary would only show up here.
    EXPECT_EQ(content.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0);
    // The parent folder is not created on the way; the write fails instead.
    EXPECT_FALSE(ListFiles::writeText(content.getChildFile("missing/x.csv"), "x"));
}
