// The librarian page: search, filters, ordering, folder rows and the file operations it carries out.
#include "gui/editor/MessageTable.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "tests/content/library/LibraryFixture.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/SharedInstance.h"
#include "foundation/ValueTexts.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace Tarq;

namespace
{
// Strips the rows down to their keys so a test can compare content, order and duplicates in one
// string array comparison; the search masks are left out on purpose of the comparison.
juce::StringArray keysOf(const juce::Array<PresetEntry>& rows)
{
    juce::StringArray out;
    for (const auto& row : rows)
        out.add(row.path);
    return out;
}

// Each row gets the mask derived from its own key, so the rows look like ones the database would
// hand out rather than rows with a blank mask.
juce::Array<PresetEntry> rowsOf(std::initializer_list<const char*> keys)
{
    juce::Array<PresetEntry> rows;
    for (const char* key : keys)
        rows.add({key, makeKeySearchMask(key)});
    return rows;
}
} // namespace

// A test fills the database first and then calls make(), because the page reads the rows when it
// is told of a scan and built. Rows added later reach the page through a notice such as
// presetAdded() or through a refresh.
class Librarian : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        db = std::make_unique<PresetNameCache>();
        db->setPresetsFolder(presets());
        db->loadUserLists();
    }
    void TearDown() override
    {
        // The page was constructed with a reference to *db, so it has to go before the database,
        // and both go before the base class takes its folders down.
        librarian.reset();
        db.reset();
        LibraryFixture::TearDown();
    }

    // A preset row in the database and, for file operations, an (empty) file behind it.
    void add(const juce::String& folder, const juce::String& name, bool withFile = false)
    {
        // The row alone is enough for tests of search, order and counts. Tests that rename, move
        // or delete pass withFile = true so that there is something on disk to act on.
        db->addLibraryPreset(folder, name);
        if (withFile)
        {
            presets().getChildFile(folder).createDirectory();
            // The content repeats the original name, so after a rename the text still tells which
            // file it was: "preset PD Warm" found in "PD Hot.fxp" proves a move and not a new
            // file.
            presets().getChildFile(folder).getChildFile(name + ".fxp").replaceWithText("preset " + name);
        }
    }

    // Seven presets chosen to tell the rules apart: 2 and 10 show number order against text order,
    // "BA Bass Lead" lies in Pads so name and folder disagree, "XP Strings" has a prefix that
    // sorting by folder drops, and "LD Mine" is the one user preset. Many expected counts below
    // rest on this seven.
    void addLibrary()
    {
        add("Pads", "PD Warm Pad 2");
        add("Pads", "PD Warm Pad 10");
        add("Pads", "BA Bass Lead");
        add("Bass", "BA Sub");
        add("Bass", "BA Lead Bass");
        add("XP Strings", "ST Soft");
        db->addUserPreset("LD Mine");
    }

    // The settings come in by value, and the two callbacks assigned here replace whatever a test
    // put there; its other settings and callbacks are kept. A second call replaces the page of the
    // first, so references to the old one end there.
    GUI_Librarian& make(GUI_LibrarianSettings settings = {})
    {
        settings.onLoadPreset = [this](const juce::File& f) { loaded.add(f.getFileNameWithoutExtension()); };
        settings.onViewChanged = [this] { ++viewChanges; };
        librarian = std::make_unique<GUI_Librarian>(std::move(settings), *db);
        librarian->setBounds(0, 0, 400, 600);
        // The scan notice is delivered by hand, as no scanner thread runs for this fixture; the
        // rows added so far take the place of a scan's result.
        librarian->actionListenerCallback("presetsScanned");
        librarian->build();
        return *librarian;
    }

    static void click(juce::Button& b)
    {
        // triggerClick() only posts a message, so the button's handler has not run when it
        // returns. Without the pump the caller would check the state from before the click.
        b.triggerClick();
        GuiTest::pump(10);
    }

    juce::String names() const { return nameList().joinIntoString(", "); }
    // Caption rows are marked with "|" followed by what comes after their first four characters,
    // while preset rows keep what follows the last slash. "dir/Pads/PD Warm" becomes "PD Warm", so
    // presets of the same name in different folders look alike here.
    juce::StringArray nameList() const
    {
        juce::StringArray out;
        for (const auto& row : librarian->getResults())
            out.add(row.path.startsWith(PresetKeys::separator) ? "|" + row.path.substring(4)
                                                                : row.path.fromLastOccurrenceOf("/", false, false));
        return out;
    }

    // Applies the text at once instead of waiting for the delay that typing goes through, so the
    // results can be checked on the next line.
    void search(const juce::String& text)
    {
        librarian->setSearchText(text);
        librarian->applySearch();
    }

    std::unique_ptr<PresetNameCache> db;
    std::unique_ptr<GUI_Librarian> librarian;
    juce::StringArray loaded;
    int viewChanges = 0;
};

// Words that start with a slash go to one list and the others to a second, both in lower case with
// stars and slashes stripped. In "/ //x/ y*" the lone slash leaves nothing and adds no word,
// "//x/" becomes the slash word "x" and "y*" the plain word "y".
TEST(LibrarianWords, SplitsFolderAndNameWords)
{
    struct Case
    {
        const char* text;
        juce::StringArray slash, plain;
    } cases[] = {
        {"", {}, {}},
        {"Bass  LEAD", {}, {"bass", "lead"}},
        {"*pad* /drums", {"drums"}, {"pad"}},
        {"/ //x/ y*", {"x"}, {"y"}},
    };
    for (const auto& c : cases)
    {
        const auto words = LibrarianSearch::getSearchWords(c.text);
        EXPECT_EQ(words.slashWords, c.slash) << c.text;
        EXPECT_EQ(words.plainWords, c.plain) << c.text;
    }
}

TEST(LibrarianWords, CountsShortenToThousandsAndMillions)
{
    // The decimal goes when it would be zero, as in "1 k". 1960 stays "1.9 k" although 1999
    // becomes "2 k", so neither plain rounding to one decimal nor plain cutting gives both; a
    // change to the formatting has to keep this pair.
    const std::pair<int, const char*> cases[] = {{0, "0"},        {999, "999"},       {1000, "1 k"},
                                                 {1234, "1.2 k"}, {1960, "1.9 k"},    {1999, "2 k"},
                                                 {15300, "15.3 k"}, {2500000, "2.5 m"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(GUI_Count::format(count), text) << count;
}

TEST(LibrarianWords, HistoryLabelsFollowTheCalendar)
{
    // juce::Time counts months from 0, so 5 is June and 11 is December. Noon keeps the times away
    // from the day boundary.
    auto at = [](int y, int m, int d) { return juce::Time(y, m, d, 12, 0); };
    struct Case
    {
        juce::Time now, used;
        const char* label;
    } cases[] = {
        {at(2026, 5, 10), at(2026, 5, 10), "Today"},      {at(2026, 5, 10), at(2026, 5, 9), "Yesterday"},
        {at(2026, 5, 10), at(2026, 5, 2), "This month"},  {at(2026, 5, 10), at(2026, 4, 20), "Last month"},
        {at(2026, 5, 10), at(2026, 1, 3), "This year"},   {at(2026, 0, 1), at(2025, 11, 31), "Last year"},
        {at(2026, 0, 1), at(2023, 11, 31), "Years ago"},
    };
    // The calendar unit decides, not the distance. Seen from 1 January 2026, 31 December 2025 is
    // one day back and yet is "Last year" and not "Yesterday"; the same day in 2023 falls under
    // "Years ago".
    for (const auto& c : cases)
        EXPECT_EQ(LibrarianSearch::historyLabel(c.now, c.used), c.label) << c.used.toString(true, false);
}

TEST(LibrarianWords, BookmarkDuplicatesGoEvenAtTheTop)
{
    // Behind "fav/" and the list's name, a bookmark key repeats the preset's folder and name. Both
    // bookmarks of "Pads/PD A" therefore match the plain row, which sits at index 0, while
    // "Pads/PD C" has no plain row here and its bookmark must stay.
    auto rows = rowsOf({"dir/Pads/PD A", "fav/Mine/Pads/PD A", "fav/Other/Pads/PD A", "dir/Pads/PD B",
                        "dir/Bass/PD B", "fav/Mine/Pads/PD C"});
    LibrarianSearch::removeDuplicateBookmarks(rows);
    // Two plain presets of the same name in different folders are no bookmark duplicates.
    EXPECT_EQ(keysOf(rows),
              juce::StringArray({"dir/Pads/PD A", "dir/Pads/PD B", "dir/Bass/PD B", "fav/Mine/Pads/PD C"}));
}

// The typed text replaces what follows the category code, and an empty result means the name is
// refused. With "PD" the code is kept even when the typed text starts with another code, giving
// "PD BA Cold". The placeholder "--" gives way to a typed code instead, giving "BA Cold".
TEST(LibrarianWords, RenamedKeysKeepTheirFolderAndCategory)
{
    struct Case
    {
        const char *oldKey, *typed, *expected;
    } cases[] = {
        {"dir/Pads/PD Warm", "Cold", "dir/Pads/PD Cold"},
        {"dir/Pads/PD Warm", "  Cold  ", "dir/Pads/PD Cold"},
        {"dir/Pads/PD Warm", "BA Cold", "dir/Pads/PD BA Cold"},
        {"dir/Pads/-- Warm", "BA Cold", "dir/Pads/BA Cold"},
        {"dir/Pads/PD Warm", "", ""},
        {"dir/Pads/PD Warm", "   ", ""},
        {"dir/Pads/PD Warm", "../Escape", ""},
        {"dir/Pads/PD Warm", "a:b", ""},
        {"dir/Pads/PD Warm", "..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibrarianSearch::composeRenamedKey(c.oldKey, c.typed), c.expected) << c.typed;
}

TEST_F(Librarian, SearchAndSortCases)
{
    addLibrary();
    // One liked row, so that column 1 has something to order by: "PD Warm Pad 10" comes last
    // forwards and first backwards.
    db->toggleLike("Pads/PD Warm Pad 10");
    struct Case
    {
        const char* text;
        int column;
        bool forwards;
        juce::StringArray expected;
    } cases[] = {
        {"", 4, true, {"BA Bass Lead", "BA Lead Bass", "LD Mine", "ST Soft", "BA Sub", "PD Warm Pad 2", "PD Warm Pad 10"}},
        {"", 4, false, {"PD Warm Pad 10", "PD Warm Pad 2", "BA Sub", "ST Soft", "LD Mine", "BA Lead Bass", "BA Bass Lead"}},
        {"BASS LEAD", 4, true, {"BA Bass Lead"}},
        {"*warm*", 4, true, {"PD Warm Pad 2", "PD Warm Pad 10"}},
        // The category code is not part of the searched name.
        {"ba", 4, true, {"BA Bass Lead", "BA Lead Bass"}},
        {"pad", 1, true, {"PD Warm Pad 2", "PD Warm Pad 10"}},
        {"pad", 1, false, {"PD Warm Pad 10", "PD Warm Pad 2"}},
        {"", 3, true, {"|BA Bass", "BA Bass Lead", "BA Lead Bass", "BA Sub", "|LD Lead", "LD Mine", "|PD Pads",
                       "PD Warm Pad 2", "PD Warm Pad 10", "|ST Strings", "ST Soft"}},
        // Folder then name, "XP " dropped: Bass, Pads, Strings, User presets.
        {"", 2, true, {"BA Lead Bass", "BA Sub", "BA Bass Lead", "PD Warm Pad 2", "PD Warm Pad 10", "ST Soft", "LD Mine"}},
        {"nothing", 4, true, {}},
    };
    auto& lib = make();
    for (const auto& c : cases)
    {
        // The sort fields are written straight into the settings, which tells the page nothing;
        // the "sortOrder_changed" message further down does. The first two cases share an empty
        // text and differ in direction alone, so they depend on that message.
        lib.getSettings().sortColumnId = c.column;
        lib.getSettings().sortForwards = c.forwards;
        lib.setSearchText(c.text);
        lib.applySearch();
        lib.actionListenerCallback("sortOrder_changed");
        EXPECT_EQ(names(), c.expected.joinIntoString(", "))
            << "'" << c.text << "' column " << c.column << (c.forwards ? " forwards" : " backwards");
    }
}

TEST_F(Librarian, FiltersNarrowTheResults)
{
    addLibrary();
    db->toggleLike("Bass/BA Sub");
    // With this preset hidden, the category PD is left with "PD Warm Pad 10" alone in the checks
    // below.
    db->setHidden("Pads/PD Warm Pad 2", true);
    auto& lib = make();
    const int bass = lib.indexOfFolder("dir/Bass");
    // indexOfFolder() gives -1 for a folder that is not listed, and going on with that as a row
    // would make the later failures misleading.
    ASSERT_GE(bass, 0);

    lib.setSelectedFolderRows({bass});
    // "BA Bass Lead" lies in Pads, so a folder selection goes by the folder and not by a word in
    // the name.
    EXPECT_EQ(names(), "BA Lead Bass, BA Sub");
    lib.setFilter(GUI_Librarian::likedOnly, 0);
    EXPECT_EQ(names(), "BA Sub");
    lib.setFilter(GUI_Librarian::notLiked, 0);
    EXPECT_EQ(names(), "BA Lead Bass");
    lib.setFilter(0, 0);

    // A category without presets in the selected folder is disabled there and ignored rather than emptying the
    // list; it filters again once the folder selection allows it.
    lib.setSelectedFolderRows({});
    // The category stays selected through the folder changes that follow. Bass has no PD preset,
    // so it is ignored there, and it takes effect again at the empty selection without another
    // click.
    lib.clickCategory(17); // PD
    EXPECT_EQ(names(), "PD Warm Pad 10");
    lib.setSelectedFolderRows({bass});
    EXPECT_FALSE(lib.isCategoryEnabled(17));
    EXPECT_EQ(names(), "BA Lead Bass, BA Sub");
    lib.setSelectedFolderRows({});
    EXPECT_EQ(names(), "PD Warm Pad 10");

    // The hidden preset shows only with the hidden button on.
    lib.clickCategory(17);
    lib.setFilter(0, 1);
    // The second argument set to 1 shows hidden presets instead of the others, not in addition to
    // them: the six visible ones are gone from the list.
    EXPECT_EQ(names(), "PD Warm Pad 2");
}

TEST_F(Librarian, BookmarkOfTheFirstResultIsListedOnce)
{
    // "Alpha" sorts before "Beta", which puts the preset that has the bookmark into row 0, the
    // position where an index taken for a truth value would go wrong.
    add("Pads", "AR Alpha");
    add("Pads", "PD Beta");
    db->addFolder("fav/Mine");
    auto& lib = make();
    lib.addBookmark("Mine/Pads/AR Alpha");
    lib.getSettings().sortColumnId = 4;
    // The text and the filters have not changed since the page was built, so the search is asked
    // for explicitly before findResults().
    lib.forceSearch = true;
    lib.findResults();
    EXPECT_EQ(nameList().size(), 2) << names();
    // The count takes in both presets and the bookmark, 2 + 1 = 3, while the list shows the
    // doubled preset once and has 2 rows.
    EXPECT_EQ(lib.getResultCount(), 3);
    EXPECT_EQ(lib.getFolderRows()[lib.indexOfFolder("fav/Mine")].count, 1);
}

TEST_F(Librarian, ResetClearsTheStoredFiltersToo)
{
    addLibrary();
    auto& lib = make();
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Bass")});
    lib.clickCategory(3); // BA
    lib.setFilter(1u << 0, 0);
    search("lead");
    // The filters set above must have reported a view change, or the reset below would have
    // nothing stored to clear.
    EXPECT_GT(viewChanges, 0);

    lib.resetFilters();
    // A folder list that changes afterwards restores from the stored selection: it must be empty now.
    add("Keys", "PN Grand");
    // The new folder alters the folder list, and the refresh then restores its selection from the
    // settings. A reset that cleared the visible state alone would bring the old folder back here.
    lib.refreshContent();
    EXPECT_TRUE(lib.getSelectedFolderRows().isEmpty());
    EXPECT_TRUE(lib.getCategorySelection().isEmpty());
    EXPECT_EQ(lib.getFilterMask(), 0u);
    EXPECT_EQ(lib.getSearchText(), "");
    EXPECT_EQ(juce::String(lib.getSettings().searchText), "");
    // The seven presets of the library and "PN Grand", which shows that no old filter still
    // narrows the list.
    EXPECT_EQ(nameList().size(), 8);
}

TEST_F(Librarian, SelectionStaysInsideAShrinkingList)
{
    addLibrary();
    auto& lib = make();
    lib.selectResultRow(lib.getResults().size() - 1);
    // Seven rows make the last index 6, which lies far outside the one-row list that the next
    // search leaves.
    ASSERT_EQ(lib.getSelectedResultRow(), 6);

    search("soft");
    ASSERT_EQ(names(), "ST Soft");
    // Either outcome is accepted: row 0 taken over or nothing selected. What must not remain is
    // the old index 6.
    EXPECT_TRUE(juce::isPositiveAndBelow(lib.getSelectedResultRow(), 1) || lib.getSelectedResultRow() == -1);
    // With a single row, a step leads to that row from either of the two allowed states, and the
    // preset is loaded.
    lib.loadPresetByOffset(1);
    EXPECT_EQ(loaded, juce::StringArray({"ST Soft"}));
    // The id is the hash of the whole key, folder part included, so presets of the same name in
    // two folders have different ids.
    EXPECT_EQ(lib.getSelectedPresetId(), getStringHash("dir/XP Strings/ST Soft"));

    // The list runs empty while its last preset is selected. Row and id must both return to their
    // "none" values, -1 and 0, rather than keep pointing at the removed preset.
    lib.presetRemoved({"dir/XP Strings/ST Soft", 0});
    EXPECT_TRUE(lib.getResults().isEmpty());
    EXPECT_EQ(lib.getSelectedResultRow(), -1);
    EXPECT_EQ(lib.getSelectedPresetId(), 0u);
    lib.loadPresetByOffset(-1);
    lib.loadRandomPreset();
    // Stepping and the random choice have no row to pick in an empty list, so the count of loaded
    // presets stays at the one from before.
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(Librarian, OffsetNavigationWrapsAndSkipsSeparators)
{
    addLibrary();
    GUI_LibrarianSettings settings;
    // Sorting by category puts caption rows between the presets. They take up row numbers: 0, 4, 6
    // and 9 are captions, and the last preset is row 10.
    settings.sortColumnId = 3;
    auto& lib = make(settings);
    // |BA, BA Bass Lead, BA Lead Bass, BA Sub, |LD, LD Mine, |PD, ...
    lib.selectResultRow(3);
    // From row 3 the step lands on the caption in row 4 and goes on to row 5.
    lib.loadPresetByOffset(1);
    EXPECT_EQ(lib.getSelectedResultRow(), 5);
    lib.selectResultRow(1);
    // From row 1 the step back meets the caption in row 0, wraps round and ends on the last row,
    // 10. The step forward after it wraps to 0 and passes the caption again to reach 1.
    lib.loadPresetByOffset(-1);
    EXPECT_EQ(lib.getSelectedResultRow(), lib.getResults().size() - 1);
    lib.loadPresetByOffset(1);
    EXPECT_EQ(lib.getSelectedResultRow(), 1);
    EXPECT_EQ(loaded, juce::StringArray({"LD Mine", "ST Soft", "BA Bass Lead"}));
    // Selecting a row loads nothing by itself: the list of loaded presets held three names after
    // several selections. The return key is what loads this one, as the fourth.
    lib.selectResultRow(2);
    lib.getResultTable().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(loaded[3], "BA Lead Bass");
}

TEST_F(Librarian, FolderRowsAreGroupedAndFiltered)
{
    addLibrary();
    db->addFolder("his/History");
    db->addFolder("fav/Mine");
    // As a favourite the folder moves to a group of its own ahead of the plain folders, and it is
    // listed there once, not in both groups.
    db->addFavoriteFolder("dir/Bass");
    add("Pad 10", "PD X");
    add("pad 2", "PD Y");
    auto& lib = make();
    juce::StringArray keys, groups;
    for (const auto& row : lib.getFolderRows())
    {
        keys.add(row.key);
        groups.add(row.group);
    }
    // Inside a group the names are compared without regard to case and with numbers by value, so
    // "pad 2" comes before "Pad 10", and both before "Pads".
    EXPECT_EQ(keys, juce::StringArray({"usr/User presets", "his/History", "fav/Mine", "dir/Bass", "dir/pad 2",
                                       "dir/Pad 10", "dir/Pads", "dir/XP Strings"}));
    EXPECT_EQ(groups[3], "Favorites");
    EXPECT_EQ(groups[4], "Folders");

    // A slash word narrows the folder rows and the presets together. "BA Bass Lead" stays because
    // its folder matches, though its own name has no "pad" in it.
    search("/pad");
    keys.clear();
    for (const auto& row : lib.getFolderRows())
        keys.add(row.key);
    EXPECT_EQ(keys, juce::StringArray({"dir/pad 2", "dir/Pad 10", "dir/Pads"}));
    EXPECT_EQ(names(), "BA Bass Lead, PD Warm Pad 2, PD Warm Pad 10, PD X, PD Y");
}

TEST_F(Librarian, PresetRenameNeverReplacesAnotherFile)
{
    add("Pads", "PD Warm", true);
    add("Pads", "PD Cold", true);
    auto& lib = make();
    const auto warm = presets().getChildFile("Pads/PD Warm.fxp"), cold = presets().getChildFile("Pads/PD Cold.fxp");

    // The target is the name of an existing preset. Both files are read back, because a rename
    // that overwrote would leave one file with the other's text.
    EXPECT_FALSE(lib.renamePreset("dir/Pads/PD Warm", "dir/Pads/PD Cold"));
    EXPECT_EQ(warm.loadFileAsString(), "preset PD Warm");
    EXPECT_EQ(cold.loadFileAsString(), "preset PD Cold");

    // The refused targets are, in order: no name at all, a category code with nothing after it, a
    // code followed by blanks, a different folder, and a character that file names may not have.
    // Renaming is no way to move a preset to another folder.
    for (const char* bad : {"dir/Pads/", "dir/Pads/PD ", "dir/Pads/PD   ", "dir/Other/PD Warm", "dir/Pads/PD a:b"})
        EXPECT_FALSE(lib.renamePreset("dir/Pads/PD Warm", bad)) << bad;
    EXPECT_TRUE(warm.existsAsFile());

    ASSERT_TRUE(lib.renamePreset("dir/Pads/PD Warm", "dir/Pads/PD Hot"));
    EXPECT_FALSE(warm.exists());
    // The old text under the new name shows that the file was moved with its content.
    EXPECT_EQ(presets().getChildFile("Pads/PD Hot.fxp").loadFileAsString(), "preset PD Warm");
    // The second member is left at 0 in these lookups and the row is still expected to be found,
    // so a row is identified by its key.
    EXPECT_GE(lib.indexOfResult({"dir/Pads/PD Hot", 0}), 0);
    EXPECT_EQ(lib.getSelectedResultRow(), lib.indexOfResult({"dir/Pads/PD Hot", 0}));
}

TEST_F(Librarian, FolderNamesStayInsidePresets)
{
    add("Pads", "PD Warm", true);
    add("Bass", "BA Sub", true);
    auto& lib = make();
    const auto outside = presets().getParentDirectory();

    // Each key either climbs out with "..", names no folder or holds an empty path part. The
    // answer -1 means that no folder was made and that there is no row.
    for (const char* key : {"dir/../Escape", "dir/a/../../Escape", "dir/", "dir/..", "dir//abs"})
        EXPECT_EQ(lib.createFolder(key), -1) << key;
    EXPECT_FALSE(outside.getChildFile("Escape").exists());

    // The target would put the folder beside "Presets" instead of inside it. Besides the refusal,
    // the checks make sure the original is still in place.
    EXPECT_EQ(lib.renameFolder("dir/Pads", "dir/../Pads"), -1);
    EXPECT_TRUE(presets().getChildFile("Pads").isDirectory());
    EXPECT_FALSE(outside.getChildFile("Pads").exists());

    // A directory of that name that the database does not list is not merged into.
    presets().getChildFile("Soft").createDirectory();
    EXPECT_EQ(lib.renameFolder("dir/Pads", "dir/Soft"), -1);
    EXPECT_TRUE(presets().getChildFile("Pads/PD Warm.fxp").existsAsFile());

    // Even a row that the database does list must not be followed here: "dir/.." resolves to the
    // parent of the presets folder, and deleting it would take the whole library along.
    db->addFolder("dir/..");
    EXPECT_FALSE(lib.removeFolderAndFiles("dir/.."));
    EXPECT_TRUE(presets().isDirectory());

    const int row = lib.createFolder("dir/New folder");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(presets().getChildFile("New folder").isDirectory());
    // createFolder() returns the row of the new folder and also makes it the whole selection.
    EXPECT_EQ(lib.getSelectedFolderRows(), juce::Array<int>({row}));
}

TEST_F(Librarian, FolderRenameMovesPresetsAndSamples)
{
    add("Pads", "PD Warm", true);
    add("Pads", "PD Cold", true);
    // Samples are kept in a tree beside the presets with the same folder names, so renaming a
    // preset folder has to rename its counterpart there too.
    getLibraryFolder().getChildFile("Samples/Pads").createDirectory();
    auto& lib = make();
    // What the user marked in the folder goes with its presets.
    db->toggleLike("Pads/PD Warm");
    db->setHidden("Pads/PD Cold", true);
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Pads")});
    EXPECT_GE(lib.renameFolder("dir/Pads", "dir/Soft Pads"), 0);
    EXPECT_TRUE(db->isLiked("Soft Pads/PD Warm"));
    // The old key must be free of the mark, or a later folder with the name "Pads" would inherit
    // it. The check on "PD Warm" below also shows that a mark stays with its own preset and does
    // not spread over the folder.
    EXPECT_FALSE(db->isLiked("Pads/PD Warm"));
    EXPECT_TRUE(db->isHidden("Soft Pads/PD Cold"));
    EXPECT_FALSE(db->isHidden("Soft Pads/PD Warm"));
    EXPECT_TRUE(presets().getChildFile("Soft Pads/PD Warm.fxp").existsAsFile());
    EXPECT_TRUE(getLibraryFolder().getChildFile("Samples/Soft Pads").isDirectory());
    // The size is asserted first because the next line takes element 0. The selection follows the
    // folder to its new key, although renaming may change its row.
    ASSERT_EQ(lib.getSelectedFolderRows().size(), 1);
    EXPECT_EQ(lib.getFolderRows()[lib.getSelectedFolderRows()[0]].key, "dir/Soft Pads");
    EXPECT_EQ(lib.renameFolder("dir/Missing", "dir/Other"), -1);
}

TEST_F(Librarian, DeletingAFolderRemovesItsFilesAndSelectsANeighbour)
{
    add("Bass", "BA Sub", true);
    add("Pads", "PD Warm", true);
    add("Pads", "PD Cold", true);
    auto& lib = make();
    // The folder goes with both its files and its row, while the file in the other folder stays.
    // The list then shows the one preset that is left.
    ASSERT_TRUE(lib.removeFolderAndFiles("dir/Pads"));
    EXPECT_FALSE(presets().getChildFile("Pads").exists());
    EXPECT_TRUE(presets().getChildFile("Bass/BA Sub.fxp").existsAsFile());
    EXPECT_EQ(lib.indexOfFolder("dir/Pads"), -1);
    EXPECT_EQ(names(), "BA Sub");
}

TEST_F(Librarian, HistoryListsTheNewestFirstUnderDayCaptions)
{
    addLibrary();
    db->addFolder("his/History");
    db->addToHistory("Bass/BA Sub");
    // The two entries need different times for their order to be certain; two calls in a row could
    // fall into the same millisecond.
    juce::Thread::sleep(5);
    db->addToHistory("Pads/PD Warm Pad 2");
    db->loadHistory();
    auto& lib = make();
    lib.setSelectedFolderRows({lib.indexOfFolder("his/History")});
    // Caption and presets share the list, but the result count and the folder's badge below count
    // the two presets and leave out the caption.
    EXPECT_EQ(names(), "|---Today, PD Warm Pad 2, BA Sub");
    EXPECT_EQ(lib.getResultCount(), 2);
    EXPECT_EQ(lib.getFolderRows()[lib.indexOfFolder("his/History")].count, 2);
    // The separator is never a target of stepping.
    lib.selectResultRow(2);
    // Rows are 0 for the caption, 1 for the newer preset and 2 for the older one. Stepping on from
    // 2 wraps to 0, passes over the caption and ends at 1.
    lib.loadPresetByOffset(1);
    EXPECT_EQ(lib.getSelectedResultRow(), 1);
}

TEST_F(Librarian, TypingRunsOneDebouncedSearchAndStoresAtMost63Bytes)
{
    addLibrary();
    auto& lib = make();
    lib.setSearchText("s");
    lib.setSearchText("so");
    lib.setSearchText("sof");
    // Right after three changes the old list is still shown, since the search waits until typing
    // pauses. The wait that follows lets the timer fire.
    EXPECT_EQ(names().contains("PD Warm Pad 2"), true);
    ASSERT_TRUE(GuiTest::runUntil([&] { return names() == "ST Soft"; }));
    EXPECT_EQ(juce::String(lib.getSettings().searchText), "sof");

    // A selection-less store keeps the stored preset id.
    lib.getSettings().selectedPresetId = 42;
    lib.getResultTable().deselectAllRows();
    lib.storeState();
    EXPECT_EQ(lib.getSettings().selectedPresetId, 42u);

    // The character takes two bytes in UTF-8, so 40 of them make 80 bytes. At most 63 fit, which
    // would split the 32nd character; the store stops after 31 whole ones, 31 x 2 = 62 bytes, and
    // the text read back is a true beginning of the original.
    const auto longText = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 40);
    lib.setSearchText(longText);
    lib.applySearch();
    const juce::String stored = juce::String::fromUTF8(lib.getSettings().searchText);
    EXPECT_EQ(std::strlen(lib.getSettings().searchText), 62u);
    EXPECT_TRUE(longText.startsWith(stored));
}

TEST_F(Librarian, TagChipsAndCategoryButtonsDriveTheFilters)
{
    addLibrary();
    db->toggleLike("Bass/BA Sub");
    auto& lib = make();
    auto& tags = lib.getTagBar();

    // The like chip goes round three states with each click: liked ones, those not liked, and off
    // again. The page's mask follows at each step.
    click(tags.getLike());
    EXPECT_EQ(lib.getFilterMask(), GUI_Librarian::likedOnly);
    EXPECT_EQ(names(), "BA Sub");
    click(tags.getLike());
    EXPECT_EQ(lib.getFilterMask(), GUI_Librarian::notLiked);
    click(tags.getLike());
    EXPECT_EQ(lib.getFilterMask(), 0u);

    // A character chip clears the others; the stored mask sets the chips back.
    click(tags.getTag(5));
    click(tags.getTag(2));
    EXPECT_EQ(tags.getFilterMask(), 1u << 2);
    // Each chip has two bits in the mask, 16 apart: the low one for its first state and the high
    // one for its second. Bit 1 gives chip 1 state 1, and bit 20 gives chip 4 state 2, as 20 - 16
    // = 4. Set this way, several chips can be on at once, unlike after a click.
    tags.setFilterMask((1u << 1) | (1u << 20) | (1u << 31));
    EXPECT_EQ(tags.getTag(1).getTagState(), 1);
    EXPECT_EQ(tags.getTag(4).getTagState(), 2);
    EXPECT_EQ(tags.getLike().getTagState(), 2);

    click(tags.getHidden());
    EXPECT_EQ(lib.getHiddenState(), 1);
    click(tags.getHidden());
    EXPECT_EQ(lib.getHiddenState(), 0);
    // A reset of the page has to reach the chips as well, or they would show filters that no
    // longer apply.
    lib.resetFilters();
    EXPECT_EQ(tags.getFilterMask(), 0u);

    // Category buttons: a plain click on the only selected one deselects it; disabled ones show it.
    auto& panel = lib.getCategoryPanel();
    // Calling onClick directly runs the handler before the call returns, so no pump is needed
    // here, unlike with click().
    panel.getButton(3)->onClick();
    EXPECT_TRUE(panel.getButton(3)->getToggleState());
    EXPECT_EQ(names(), "BA Bass Lead, BA Lead Bass, BA Sub");
    panel.getButton(3)->onClick();
    EXPECT_FALSE(panel.getButton(3)->getToggleState());
    EXPECT_FALSE(panel.getButton(4)->isEnabled()); // no BL presets
    EXPECT_TRUE(panel.getButton(17)->isEnabled());
}

TEST_F(Librarian, CategoryShiftClicksSelectARangeOfEnabledButtons)
{
    // Seven neighbouring categories and one further on get a preset each, with "BL" left out so
    // that the range below has a disabled button in its middle.
    for (const char* name : {"-- A", "AR B", "AT C", "BA D", "BR E", "CH F", "CL G", "DL H"})
        add("Pads", name);
    auto& lib = make();
    // The plain click sets the fixed end of the range. The first shift click spans 2 to 5, where
    // the disabled 4 is left out: 2, 3 and 5 make three.
    lib.clickCategory(5);
    lib.clickCategory(2, juce::ModifierKeys::shiftModifier);
    // No "BL" preset: button 4 is disabled and keeps its state inside the range.
    EXPECT_FALSE(lib.isCategoryEnabled(4));
    EXPECT_EQ(lib.getCategorySelection().size(), 3);
    EXPECT_TRUE(lib.getCategorySelection().contains(2) && lib.getCategorySelection().contains(5));
    // The range is measured from button 5 again and replaces the earlier one, so 5, 6 and 7 are
    // selected and 2 and 3 are dropped. The command click after it adds button 1 and keeps the
    // rest, which makes four.
    lib.clickCategory(7, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(lib.getCategorySelection().size(), 3);
    EXPECT_TRUE(lib.getCategorySelection().contains(5) && lib.getCategorySelection().contains(7));
    lib.clickCategory(1, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(lib.getCategorySelection().size(), 4);
}

TEST_F(Librarian, PanelsLayOutAndPaintAtAnySize)
{
    addLibrary();
    auto& lib = make();
    auto& panel = lib.getCategoryPanel();
    panel.setSize(20, 200);
    EXPECT_EQ(panel.getButton(0)->getY(), 31);
    panel.setSize(2000, 200);
    EXPECT_EQ(panel.getButton(0)->getY(), 0);
    for (const auto& r : GuiTest::oddSizes)
    {
        // Nothing is compared here: the check is that layout and painting come through each of
        // these sizes.
        lib.setBounds(r);
        GuiTest::paintToImage(lib);
    }
}

TEST_F(Librarian, FolderGridShowsAndReportsTheSelection)
{
    addLibrary();
    auto& lib = make();
    auto& grid = lib.getFolderGrid();
    // With no folder chosen the grid highlights item 0, "All Presets", so that the selection is
    // never shown as empty although the page's list of folder rows is.
    EXPECT_EQ(grid.getSelectedItems().size(), 1);
    EXPECT_TRUE(grid.isItemSelected(0));

    const int bass = lib.indexOfFolder("dir/Bass");
    // Grid items and folder rows are numbered differently, because the grid also holds "All
    // Presets" and the group headers; itemOfRow() translates. The page hears of the new selection
    // later, hence the wait.
    grid.selectItem(grid.itemOfRow(bass));
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.getSelectedFolderRows().size() == 1; }));
    EXPECT_EQ(names(), "BA Lead Bass, BA Sub");

    // Stepping to the next folder replaces the selection and also loads a preset from it, which
    // the count of one below shows.
    lib.selectFolderByOffset(1);
    EXPECT_TRUE(grid.isItemSelected(grid.itemOfRow(bass + 1)));
    EXPECT_FALSE(grid.isItemSelected(grid.itemOfRow(bass)));
    EXPECT_EQ(loaded.size(), 1);

    // Choosing "All Presets" clears the folder filter, and the list is back to all seven presets.
    grid.selectItem(0);
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.getSelectedFolderRows().isEmpty(); }));
    EXPECT_EQ(lib.getResults().size(), 7);
}

// A screen reader reads the folder grid as a list of items named as the grid shows them, and selects with them.
TEST_F(Librarian, TheFolderGridIsAListOfNamedItemsForScreenReaders)
{
    addLibrary();
    auto& lib = make();
    // Screen readers reach only what is in a window.
    GuiTest::Window window(nullptr, 400, 600);
    // Adding by reference leaves the ownership with the fixture. The window is a local, so it is
    // destroyed before the page it shows.
    window.content.addAndMakeVisible(lib);
    auto& grid = lib.getFolderGrid();
    auto* list = grid.getAccessibilityHandler();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRole(), juce::AccessibilityRole::list);
    auto* table = list->getTableInterface();
    ASSERT_NE(table, nullptr);
    // The list counts the group headers as rows too, so its row numbers are the grid's item
    // numbers and can be used with itemOfRow() below.
    ASSERT_EQ(table->getNumRows(), grid.getNumGridItems());
    juce::StringArray titles;
    for (int row = 0; row < table->getNumRows(); ++row)
    {
        auto* item = table->getRowHandler(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->getRole(), juce::AccessibilityRole::listItem);
        ASSERT_NE(item->getCellInterface(), nullptr);
        // The cell interface is the way back from an item to its list; without it the item could
        // not be placed within the list.
        EXPECT_EQ(item->getCellInterface()->getTableHandler(), list);
        if (item->getTitle().isNotEmpty()) titles.add(item->getTitle());
    }
    EXPECT_TRUE(titles.contains("All Presets")) << titles.joinIntoString(", ");
    EXPECT_TRUE(titles.contains("Bass")) << titles.joinIntoString(", ");

    const int bass = grid.itemOfRow(lib.indexOfFolder("dir/Bass"));
    auto* item = table->getRowHandler(bass);
    EXPECT_FALSE(item->getCurrentState().isSelected());
    EXPECT_TRUE(item->getCurrentState().isMultiSelectable());
    // Focusing an item through the accessibility action selects it alone, like a plain click, and
    // the grid shows that at once. The page is told afterwards, so its folder rows need the wait.
    ASSERT_TRUE(item->getActions().invoke(juce::AccessibilityActionType::focus));
    EXPECT_TRUE(grid.isItemSelected(bass));
    EXPECT_EQ(grid.getSelectedItems().size(), 1);
    EXPECT_TRUE(item->getCurrentState().isSelected());
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.getSelectedFolderRows().size() == 1; }));
    EXPECT_EQ(names(), "BA Lead Bass, BA Sub");
    // Toggling keeps the others: the next folder joins the selection.
    auto* next = table->getRowHandler(grid.itemOfRow(lib.indexOfFolder("dir/Bass") + 1));
    ASSERT_TRUE(next->getActions().invoke(juce::AccessibilityActionType::toggle));
    EXPECT_TRUE(next->getCurrentState().isSelected());
    EXPECT_TRUE(grid.isItemSelected(bass));
    next->getActions().invoke(juce::AccessibilityActionType::toggle);
    EXPECT_FALSE(next->getCurrentState().isSelected());
}

namespace
{
// The grid's items as keys, headers as "#" + group name.
juce::StringArray gridItems(const GUI_LibFolders& grid)
{
    juce::StringArray out;
    for (int i = 0; i < grid.getNumGridItems(); ++i)
    {
        const auto* item = grid.getGridItem(i);
        // Kind 0 is a group header, which is shown by its name; other items are shown by their
        // key.
        out.add(item->kind == 0 ? "#" + item->name : item->key);
    }
    return out;
}

// Returns -1 when the grid has no such item, as StringArray::indexOf() does.
int gridIndexOf(const GUI_LibFolders& grid, const juce::String& text)
{
    return gridItems(grid).indexOf(text);
}

juce::Rectangle<int> holderBounds(GUI_LibFolders& grid, const juce::String& text)
{
    auto* holder = grid.getItemComponent(gridIndexOf(grid, text));
    // An item without a component yields an empty rectangle, so a test can ask isEmpty() for a
    // folder that takes up no room, whether its component is missing or has no size.
    return holder != nullptr ? holder->getBounds() : juce::Rectangle<int>();
}

// A click on one of a group header's buttons ("expand", "icons", "list", "add").
void clickHeaderButton(GUI_LibFolders& grid, const juce::String& group, const juce::String& button)
{
    auto* header = grid.getComponentForItem(gridIndexOf(grid, "#" + group));
    // Inside a helper the assertion ends just the helper; the test that called it runs on with the
    // failure recorded.
    ASSERT_NE(header, nullptr) << group;
    for (auto* child : header->getChildren())
        if (child->getName() == button)
            if (auto* b = dynamic_cast<juce::Button*>(child))
            {
                b->triggerClick();
                // The click is posted as a message, and the layout it causes has to be finished
                // before a caller measures the items.
                GuiTest::pump(20);
                return;
            }
    FAIL() << "no button " << button;
}
} // namespace

TEST_F(Librarian, FolderGridShowsGroupsThatCollapseTurnToTilesAndPin)
{
    add("Pads", "PD A");
    add("Pads", "PD B");
    add("Bass", "BA C");
    db->addUserPreset("LD Mine");
    db->addFolder("fav/Mine");
    db->addBookmark("Mine/Pads/PD A");
    auto& lib = make();
    lib.setBounds(0, 0, 960, 600);
    auto& grid = lib.getFolderGrid();
    int groupChanges = 0;
    // Counts the notices about group changes; the four header clicks below must give exactly four.
    grid.groups.onChanged = [&] { ++groupChanges; };
    bool accessible = false;
    grid.groups.accessibleKeyboard = &accessible;
    EXPECT_EQ(gridItems(grid).joinIntoString(","), "all/All Presets,#User,usr/User presets,fav/Mine,#Folders,dir/Bass,dir/Pads");
    // The bookmark is no preset of its own.
    EXPECT_EQ(grid.getGridItem(0)->count, 4);
    // A header after a folder keeps 8 pixels of air; list rows are 45 high.
    EXPECT_EQ(holderBounds(grid, "#Folders").getY(), holderBounds(grid, "fav/Mine").getBottom() + 8);
    EXPECT_EQ(holderBounds(grid, "dir/Bass").getHeight(), 45);

    // Collapsed, a group keeps its header; its folders take no room and the arrows pass over them.
    clickHeaderButton(grid, "Folders", "expand");
    // One bit per group, with 255 as all open. "Folders" has the bit 4, so closing it alone leaves
    // 251, and the tile mask below uses the same bit.
    EXPECT_EQ(grid.groups.expanded, 255 & ~4);
    EXPECT_EQ(groupChanges, 1);
    EXPECT_TRUE(holderBounds(grid, "dir/Bass").isEmpty());
    grid.selectRow(lib.indexOfFolder("fav/Mine"));
    // "fav/Mine" is the last item that takes room while "Folders" is closed, so the down key has
    // nowhere to go and the selection stays.
    grid.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_TRUE(grid.isItemSelected(gridIndexOf(grid, "fav/Mine")));
    clickHeaderButton(grid, "Folders", "expand");
    EXPECT_EQ(grid.groups.expanded, 255);

    // Tiles sit side by side; the list button brings the rows back.
    clickHeaderButton(grid, "Folders", "icons");
    EXPECT_EQ(grid.groups.icons, 4);
    EXPECT_EQ(holderBounds(grid, "dir/Bass").getWidth(), 100);
    EXPECT_EQ(holderBounds(grid, "dir/Bass").getHeight(), 142);
    // The same top edge puts both tiles in one line; as list rows they would lie one below the
    // other.
    EXPECT_EQ(holderBounds(grid, "dir/Pads").getY(), holderBounds(grid, "dir/Bass").getY());
    clickHeaderButton(grid, "Folders", "list");
    EXPECT_EQ(grid.groups.icons, 0);
    EXPECT_EQ(groupChanges, 4);

    // Command+A takes the folders, never "All Presets", a bookmark list or the history.
    grid.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
    // The three are the user's folder, "dir/Bass" and "dir/Pads".
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.getSelectedFolderRows().size() == 3; }));
    EXPECT_FALSE(grid.isItemSelected(0));
    EXPECT_FALSE(grid.isItemSelected(gridIndexOf(grid, "fav/Mine")));

    // Scrolled, "All Presets" and the header in view stay at the top; with the accessible keyboard they scroll.
    lib.setBounds(0, 0, 960, 140);
    grid.getViewport().setViewPosition(0, 160);
    // Read back rather than assumed, because the viewport limits the position to what the content
    // allows. It has to be well above zero, or pinned items could not be told from ones at their
    // normal place.
    const int scroll = grid.getViewport().getViewPositionY();
    ASSERT_GT(scroll, 100);
    EXPECT_EQ(holderBounds(grid, "all/All Presets").getY(), scroll);
    // The pinned header sits right under "All Presets", whose row is 45 high. The header of the
    // earlier group has to end above it and not cover it.
    EXPECT_EQ(holderBounds(grid, "#Folders").getY(), scroll + 45);
    EXPECT_LT(holderBounds(grid, "#User").getBottom(), holderBounds(grid, "#Folders").getBottom());
    EXPECT_EQ(lib.getSettings().folderViewPosition, scroll);
    accessible = true;
    // Changing the flag alone moves nothing; scrolling by one pixel makes the grid place its items
    // anew. "All Presets" is then back at 0, its normal place at the top of the content.
    grid.getViewport().setViewPosition(0, scroll - 1);
    EXPECT_EQ(holderBounds(grid, "all/All Presets").getY(), 0);
}

TEST_F(Librarian, FolderGridHeadsLaterGroupsWithFolders)
{
    add("Kit", "KT One");
    presets().getChildFile("Kit").createDirectory();
    // An info file, even an empty object, is what puts a folder into the "3rd Party" group. The
    // "Folders" header is shown although that group has no folder.
    presets().getChildFile("Kit").getChildFile("info.json").replaceWithText("{}");
    auto& lib = make();
    EXPECT_EQ(gridItems(lib.getFolderGrid()).joinIntoString(","), "all/All Presets,#Folders,#3rd Party,dir/Kit");
}

TEST_F(Librarian, FolderMenusOfferWhatEachFolderAllows)
{
    // The menus show the editor's texts, as an open editor installs them.
    installMessageTables();
    add("Pads", "PD A");
    db->addFolder("usr/User presets");
    db->addFolder("fav/Mine");
    db->addFolder("his/History");
    auto& lib = make();
    auto& grid = lib.getFolderGrid();
    using Entries = std::map<juce::String, bool>;
    const Entries created{{"New Folder", true}, {"New Expansion", true}, {"Create new bookmark folder", true}};
    // insert() keeps an entry that is already there, so a case could give one of the shared
    // entries a different state without it being overwritten.
    auto with = [&created](Entries more) {
        more.insert(created.begin(), created.end());
        return more;
    };
    // The map sorts by text, so the comparison covers which entries there are and whether each is
    // enabled, but not their order in the menu. The history is the one case without the entries
    // for creating folders.
    const std::pair<const char*, Entries> cases[] = {
        {"his/History", {{"Clear History", true}}},
        // The user's own folder is never renamed and, while empty, not deleted.
        {"usr/User presets", with({{"Delete", false}})},
        {"fav/Mine", with({{"Rename...", true}, {"Rename bookmark folder", true}, {"Delete", true}})},
        {"dir/Pads", with({{"Rename...", true}, {"Add to favorites", true}, {"Delete...", true}})},
    };
    for (const auto& [key, entries] : cases)
        EXPECT_EQ(GuiTest::menuEntries(grid.buildMenu(lib.indexOfFolder(key))), entries) << key;

    EXPECT_EQ(GuiTest::menuEntries(grid.buildAddMenu("Folders")),
              (Entries{{"New Folder", true}, {"Import Expansion...", true}}));
    EXPECT_EQ(GuiTest::menuEntries(grid.buildAddMenu("3rd Party")),
              (Entries{{"New Expansion", true}, {"Import Expansion...", true}}));
    EXPECT_EQ(GuiTest::menuEntries(grid.buildAddMenu("User")), (Entries{{"Create new bookmark folder", true}}));

    // Favourites take every selected folder.
    add("Bass", "BA C");
    // The folder was added after the page was built, and it gets a row with this refresh; the row
    // lookups below depend on it.
    lib.refreshFolders();
    grid.selectRow(lib.indexOfFolder("dir/Bass"));
    // The two flags make this item join the selection instead of replacing it. The call that
    // follows names one row, and both selected folders become favourites.
    grid.selectItem(grid.itemOfRow(lib.indexOfFolder("dir/Pads")), true, false);
    grid.setFavorite(lib.indexOfFolder("dir/Pads"), true);
    EXPECT_TRUE(db->isFavoriteFolder("dir/Pads"));
    EXPECT_TRUE(db->isFavoriteFolder("dir/Bass"));
}

TEST_F(Librarian, TableRenameRefusesIllegalNamesAndKeepsTheCategory)
{
    add("Pads", "PD Warm", true);
    auto& lib = make();
    auto& table = lib.getResultTable();
    juce::StringArray refused;
    // The handler stands in for the message the user would see, so that a refusal can be
    // recognised by its title.
    table.onNameRefused = [&](const juce::String& title, const juce::String&) { refused.add(title); };
    table.startRename(0);
    EXPECT_TRUE(table.isRenaming());
    // The colon is not allowed in file names. After this and the blank name, the file must still
    // have its old name.
    EXPECT_FALSE(table.commitRename(0, "Warm: Hot"));
    EXPECT_EQ(refused, juce::StringArray({"Rename Preset"}));
    EXPECT_FALSE(table.commitRename(0, "   "));
    EXPECT_TRUE(presets().getChildFile("Pads/PD Warm.fxp").existsAsFile());

    // The blanks around the name are trimmed and the code "PD", which the typed text does not
    // contain, is put back in front, giving "PD Hot.fxp".
    EXPECT_TRUE(table.commitRename(0, " Hot "));
    EXPECT_TRUE(presets().getChildFile("Pads/PD Hot.fxp").existsAsFile());
    EXPECT_EQ(names(), "PD Hot");
    EXPECT_EQ(lib.getSelectedResultRow(), 0);
}

TEST_F(Librarian, FramePlacesThePageFromItsLayout)
{
    addLibrary();
    GUI_LibrarianFrame frame({}, *db);
    frame.setSize(1400, 833);
    auto& lib = frame.getLibrarian();
    // The page ends at 8 + 994 = 1002 and the overview begins at 1008, which leaves 6 pixels
    // between them. The overview then reaches the frame's right edge at 1400.
    EXPECT_EQ(lib.getBounds(), juce::Rectangle<int>(8, 0, 994, 833));
    // These bounds are relative to the page, not to the frame. The grid keeps 7 pixels above and
    // below, 7 + 819 + 7 = 833, and the panels start 16 pixels to its right, at 332.
    EXPECT_EQ(lib.getFolderGrid().getBounds(), juce::Rectangle<int>(0, 7, 316, 819));
    EXPECT_EQ(lib.getCategoryPanel().getBounds(), juce::Rectangle<int>(332, 70, 636, 122));
    EXPECT_EQ(lib.getTagBar().getBounds(), juce::Rectangle<int>(332, 208, 461, 25));
    EXPECT_EQ(lib.getResultTable().getBottom(), 833);
    EXPECT_EQ(frame.getOverview().getX(), 1008);
    EXPECT_EQ(frame.getOverview().getRight(), 1400);
    frame.refresh(true);
    EXPECT_TRUE(lib.isBuilt());
    GuiTest::paintToImage(frame);
}

TEST_F(Librarian, ComponentPresetListRenamesAndDeletesOnlySafely)
{
    // Two folders feed one list: files from the first are read-only factory presets as far as the
    // list is concerned, and those in the user folder may be renamed and deleted.
    const auto factory = presets().getChildFile("Arp"), user = userPresets().getChildFile("Arp");
    factory.createDirectory();
    user.createDirectory();
    factory.getChildFile("Factory.ova").replaceWithText("factory");
    for (const char* name : {"Mine", "Other"})
        user.getChildFile(juce::String(name) + ".ova").replaceWithText(name);
    FilenameCache cache;
    cache.extension = ".ova";
    cache.addFolder(factory);
    cache.addFolder(user);
    cache.scan();
    GUI_PresetListbox list(cache);
    juce::StringArray messages;
    list.onMessage = [&](const juce::String& key) { messages.add(key); };
    // Looks the row up anew at each use, because the rows shift when a file is renamed or deleted.
    auto rowOf = [&](const juce::String& name) {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getNameForRow(i) == name)
                return i;
        return -1;
    };
    ASSERT_EQ(list.getNumRows(), 3);
    EXPECT_FALSE(list.isUserFile(rowOf("Factory")));
    EXPECT_TRUE(list.isUserFile(rowOf("Mine")));

    for (const char* bad : {"Other", "  ", "a/b", "a:b", ".."})
        EXPECT_FALSE(list.commitRename(rowOf("Mine"), bad)) << bad;
    EXPECT_EQ(messages.size(), 5);
    // Each refusal says why: a name another preset has, or one no file name takes.
    EXPECT_EQ(messages, juce::StringArray({"plb_rename_exists", "plb_rename_error", "plb_rename_error",
                                           "plb_rename_error", "plb_rename_error"}));
    EXPECT_EQ(user.getChildFile("Other.ova").loadFileAsString(), "Other");
    EXPECT_EQ(user.getChildFile("Mine.ova").loadFileAsString(), "Mine");

    // Trimmed, the text is the preset's own name. That counts as success and not as a clash with
    // an existing preset.
    EXPECT_TRUE(list.commitRename(rowOf("Mine"), " Mine "));
    EXPECT_TRUE(list.commitRename(rowOf("Mine"), "Renamed"));
    EXPECT_EQ(user.getChildFile("Renamed.ova").loadFileAsString(), "Mine");
    EXPECT_GE(rowOf("Renamed"), 0);

    // Without a dialog a delete runs only when confirmation is switched off.
    list.deletePreset(rowOf("Renamed"));
    EXPECT_TRUE(user.getChildFile("Renamed.ova").existsAsFile());
    list.confirmFileOps = false;
    list.deletePreset(rowOf("Renamed"));
    EXPECT_FALSE(user.getChildFile("Renamed.ova").exists());
    EXPECT_EQ(list.getNumRows(), 2);
}

// The row menu's rename opens a field over the row with the focus in it: Return renames the file, Escape leaves
// it alone; either way the field goes and the list has the focus back.
TEST_F(Librarian, ComponentPresetListRenameFieldEndsOnReturnOrEscape)
{
    const auto user = userPresets().getChildFile("Arp");
    user.createDirectory();
    user.getChildFile("Mine.ova").replaceWithText("Mine");
    FilenameCache cache;
    cache.extension = ".ova";
    cache.addFolder(user);
    cache.scan();
    GuiTest::Window window;
    GUI_PresetListbox list(cache);
    window.content.addAndMakeVisible(list);
    list.setBounds(0, 0, 300, 200);
    // Searches the children afresh each time, as the field comes into being with the rename and is
    // removed when it ends.
    const auto field = [&]() -> juce::TextEditor*
    {
        for (auto* c : list.getChildren())
            if (auto* t = dynamic_cast<juce::TextEditor*>(c)) return t;
        return nullptr;
    };
    // Escape comes first because it leaves "Mine" as it was, so the second round still finds that
    // file in row 0 to rename.
    for (auto [key, typed, kept] : {std::tuple{juce::KeyPress::escapeKey, "Gone", "Mine"},
                                    std::tuple{juce::KeyPress::returnKey, "Renamed", "Renamed"}})
    {
        list.renamePreset(0);
        auto* f = field();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(GuiTest::runUntil([&] { return f->hasKeyboardFocus(false); }));
        f->setText(typed, juce::dontSendNotification);
        f->keyPressed(juce::KeyPress(key));
        // The field is removed some time after the key, so its going is seen through field(); f
        // may point to a destroyed component by now and is not used again.
        EXPECT_TRUE(GuiTest::runUntil([&] { return field() == nullptr; })) << kept;
        EXPECT_TRUE(GuiTest::runUntil([&] { return list.hasKeyboardFocus(true); })) << kept;
        EXPECT_TRUE(user.getChildFile(juce::String(kept) + ".ova").existsAsFile()) << kept;
    }
}

TEST_F(Librarian, ComponentPresetPopupPlacesItselfAndReportsChoices)
{
    const auto user = userPresets().getChildFile("Fx");
    user.createDirectory();
    for (const char* name : {"Echo", "Wide"})
        user.getChildFile(juce::String(name) + ".ovf").replaceWithText(name);
    FilenameCache cache;
    // The name links the cache to its notices: the message sent at the end is made from "fx", and
    // with another name the popup would not take it as its own.
    cache.name = "fx";
    cache.extension = ".ovf";
    cache.addFolder(presets().getChildFile("Fx"));
    cache.addFolder(user);
    cache.scan();

    GuiTest::Window window(nullptr, 800, 800);
    juce::TextButton anchor("presets");
    window.content.addAndMakeVisible(anchor);
    anchor.setBounds(400, 500, 60, 20);
    GUI_PresetListboxFrame popup(cache, "FX Presets", 400, &window.content);
    int closed = 0;
    juce::StringArray saved, loadedFiles;
    popup.onClose = [&] { ++closed; };
    popup.onSave = [&](const juce::String& n) { saved.add(n); };
    popup.onLoad = [&](const juce::File& f) { loadedFiles.add(f.getFileName()); };

    popup.showAt(anchor, true, false);
    // The panel's bottom edge sits on the anchor's top, right edges aligned.
    EXPECT_EQ(popup.getBottom() - GUI_PresetListboxFrame::margin, 500);
    EXPECT_EQ(popup.getRight() - GUI_PresetListboxFrame::margin, 460);
    // The point lies in the border, where the popup must not take the mouse; the middle of the
    // panel must.
    EXPECT_FALSE(popup.hitTest(5, 5));
    EXPECT_TRUE(popup.hitTest(popup.getWidth() / 2, popup.getHeight() / 2));

    popup.selectPreset("Wide");
    EXPECT_EQ(popup.list.getSelectedRow(), 1);
    EXPECT_EQ(popup.getNameField().getText(), "Wide");
    // Row 0 is loaded and its name goes into the name field, replacing "Wide", which is why the
    // save button reports "Echo". Row 7 does not exist in a list of two and is ignored.
    popup.listboxActivated(popup.list, 0);
    popup.listboxActivated(popup.list, 7);
    EXPECT_EQ(loadedFiles, juce::StringArray({"Echo.ovf"}));
    popup.getSaveButton().onClick();
    EXPECT_EQ(saved, juce::StringArray({"Echo"}));
    popup.getCloseButton().onClick();
    // Closing can also come through the popup's async update. Together with the close button's
    // call that makes two, the second one arriving while messages are pumped.
    popup.triggerAsyncUpdate();
    GuiTest::pump();
    EXPECT_EQ(closed, 2);

    // A preset saved elsewhere (another page, another instance) shows once the process's cache pool announces
    // the rescan, without reopening the popup.
    user.getChildFile("Late.ovf").replaceWithText("late");
    // The scan brings the new file into the cache, but the open list still shows its old rows
    // until the message tells it to read them again.
    cache.scan();
    SharedInstance<FilenameCachePool>::get()->sendActionMessage(FilenameCachePool::messageFor("fx"));
    GuiTest::runUntil([&] { return popup.list.getNumRows() == 3; });
    EXPECT_EQ(popup.list.getNumRows(), 3);
}

// Opened from a button at any edge or corner of the window (the editor's, as the popup sees it), each way the pages
// open it, the tallest popup's panel lies inside the window and clear of the button; with room on the side its
// flags choose, it sits where they put it.
TEST_F(Librarian, ComponentPresetPopupStaysInsideTheWindowAtEveryEdge)
{
    FilenameCache cache;
    constexpr int W = 1466, H = 942, bw = 22, bh = 22, panelHeight = 500;
    GuiTest::Window window(nullptr, W, H);
    juce::TextButton anchor("presets");
    window.content.addAndMakeVisible(anchor);
    GUI_PresetListboxFrame popup(cache, "FX Rack Presets", panelHeight, &window.content);
    // The visible panel in the window's coordinates, without the border around it.
    const auto panel = [&] { return popup.getBounds().reduced(GUI_PresetListboxFrame::margin); };
    const juce::Rectangle<int> windowArea(0, 0, W, H);
    // Three positions across and three down, each with four flag pairs, make 36 openings. In many
    // of them the side asked for has no room, and the popup has to go elsewhere.
    for (const int x : {0, (W - bw) / 2, W - bw})
        for (const int y : {0, (H - bh) / 2, H - bh})
            for (const auto& [above, alignLeft] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
            {
                anchor.setBounds(x, y, bw, bh);
                popup.showAt(anchor, above, alignLeft);
                const auto where = juce::String(x) + "," + juce::String(y) + (above ? " above" : " below") +
                                   (alignLeft ? " left" : " right") + ": " + panel().toString();
                EXPECT_TRUE(windowArea.contains(panel())) << where;
                EXPECT_FALSE(panel().intersects(anchor.getBounds())) << where;
            }
    // With room on the side its flags choose, the panel sits where they put it.
    struct Placement
    {
        bool above, alignLeft;
        juce::Point<int> panelTopLeft;
    };
    // One place per direction: the high button has more than 500 pixels below it and the low one
    // more than 500 above, so the flags can be followed without moving the panel.
    const juce::Rectangle<int> high(700, 100, bw, bh), low(700, 800, bw, bh);
    // The panel is 250 wide. Right-aligned below the high button, it starts at 722 - 250 = 472 and
    // 122. The last case is the odd one: above with left alignment it starts 20 pixels to the
    // right of the button, at 742, and not at its left edge.
    for (const auto& p : {Placement{false, false, {high.getRight() - 250, high.getBottom()}},
                          Placement{false, true, {high.getX(), high.getBottom()}},
                          Placement{true, false, {low.getRight() - 250, low.getY() - panelHeight}},
                          Placement{true, true, {low.getRight() + 20, low.getY() - panelHeight}}})
    {
        anchor.setBounds(p.above ? low : high);
        popup.showAt(anchor, p.above, p.alignLeft);
        EXPECT_EQ(panel().getTopLeft().toString(), p.panelTopLeft.toString()) << p.above << p.alignLeft;
    }
}

TEST_F(Librarian, APresetAddedInTheBackgroundJoinsWithoutTakingTheSelection)
{
    addLibrary();
    auto& lib = make();
    lib.selectResultRow(1);
    const auto before = lib.getSelectedPresetId();
    db->addLibraryPreset("Bass", "BA Added");
    lib.presetAdded({"dir/Bass/BA Added", 0});
    EXPECT_GE(lib.indexOfResult({"dir/Bass/BA Added", 0}), 0);
    // Compared by id and not by row, as the new preset may sort in before the selected one and
    // shift it down.
    EXPECT_EQ(lib.getSelectedPresetId(), before);
    EXPECT_TRUE(lib.getSelectedFolderRows().isEmpty());
    EXPECT_EQ(lib.getFolderRows()[lib.indexOfFolder("dir/Bass")].count, 3);
}

// Another instance saves "LD New" into the user folder (through its hidden temporary) and later deletes it: the
// watcher's events reach this librarian one by one, and after each the rows, the folder badge, "Filtered
// Presets" and the user's highlight are right.
TEST_F(Librarian, SavesAndDeletesOfAnotherInstanceKeepListsCountsAndSelection)
{
    addLibrary();
    userPresets().createDirectory();
    auto& lib = make();
    lib.selectResultRow(lib.indexOfResult({"dir/Bass/BA Sub", 0}));
    const auto chosen = getStringHash("dir/Bass/BA Sub");
    ASSERT_EQ(lib.getSelectedPresetId(), chosen);
    const auto all = nameList();

    // Run after each event. Names are sorted on both sides, so the order of the rows does not
    // matter here, and the count has to agree in three places: the folder's badge, the result
    // count and the label.
    const auto check = [&](const char* step, const juce::StringArray& rows, int userCount)
    {
        auto shown = nameList();
        shown.sort(false);
        auto wanted = rows;
        wanted.sort(false);
        EXPECT_EQ(shown, wanted) << step;
        auto& grid = lib.getFolderGrid();
        const auto* item = grid.getGridItem(grid.itemOfRow(lib.indexOfFolder("usr/User presets")));
        ASSERT_NE(item, nullptr) << step;
        EXPECT_EQ(item->count, userCount) << step << ": the folder's badge";
        EXPECT_EQ(lib.getResultCount(), rows.size()) << step;
        EXPECT_EQ(lib.getCountLabel().count, rows.size()) << step << ": \"Filtered Presets\"";
        EXPECT_EQ(lib.getSelectedPresetId(), chosen) << step << ": the highlight";
    };
    const auto hidden = userPresets().getChildFile(".LD New_temp5e2f0a.fxp");
    // The temporary has the preset extension and lies in the watched folder, but its name starts
    // with a full stop; neither its coming nor its going may change a row or a count.
    hidden.replaceWithText("half a preset");
    db->fileChanged(hidden, FileSystemWatcher::fileCreated);
    check("temporary created", all, 1);
    hidden.deleteFile();
    db->fileChanged(hidden, FileSystemWatcher::fileRenamedOldName);
    check("temporary gone", all, 1);

    const auto saved = userPresets().getChildFile("LD New.fxp");
    saved.replaceWithText("preset");
    // A save ends by renaming the temporary, so the finished preset is announced by a rename event
    // and not as a created file. It has to be taken as an addition all the same.
    db->fileChanged(saved, FileSystemWatcher::fileRenamedNewName);
    auto withNew = all;
    withNew.add("LD New");
    check("preset created", withNew, 2);
    saved.deleteFile();
    db->fileChanged(saved, FileSystemWatcher::fileDeleted);
    check("preset removed", all, 1);

    // The highlighted preset itself removed: the highlight passes to a preset beside it.
    presets().getChildFile("Bass").createDirectory();
    const auto sub = presets().getChildFile("Bass/BA Sub.fxp");
    // The library's rows have no files behind them. The file is made and deleted again so that the
    // folder exists and the file is gone by the time the event comes, as with a real deletion.
    sub.replaceWithText("preset");
    sub.deleteFile();
    db->fileChanged(sub, FileSystemWatcher::fileDeleted);
    EXPECT_EQ(lib.getResultCount(), all.size() - 1);
    EXPECT_NE(lib.getSelectedPresetId(), 0u);
    EXPECT_NE(lib.getSelectedPresetId(), chosen);
    // A neighbour by row number could be a caption, so the new row must also prove to hold a
    // preset.
    EXPECT_TRUE(lib.getResultTable().isPresetRow(lib.getSelectedResultRow()));
}

// Another instance's removal reaches this librarian as the database's notice, once the file is gone: nothing is
// deleted here. A row's name may stand for two files ("-- Pad" for "-- Pad.fxp" and "Pad.fxp"), and a notice may
// come while a file is behind the row again; the row leaves the list and every file stays.
TEST_F(Librarian, ARemovalNoticedFromAnotherInstanceDeletesNoFile)
{
    addLibrary();
    add("Pads", "-- Pad");
    const auto pad = presets().getChildFile("Pads/Pad.fxp");
    ASSERT_TRUE(pad.getParentDirectory().createDirectory());
    ASSERT_TRUE(pad.replaceWithText("the other spelling"));
    userPresets().createDirectory();
    const auto mine = userPresets().getChildFile("LD Mine.fxp");
    ASSERT_TRUE(mine.replaceWithText("saved again"));
    auto& lib = make();
    for (const juce::String key : {"dir/Pads/-- Pad", "usr/User presets/LD Mine"})
    {
        SCOPED_TRACE(key.toStdString());
        ASSERT_GE(lib.indexOfResult({key, 0}), 0);
        lib.presetRemoved({key, 0});
        // Any negative index means the row is gone. The files are checked after the loop, once
        // both notices have been handled.
        EXPECT_LT(lib.indexOfResult({key, 0}), 0) << "the row leaves the list";
    }
    EXPECT_EQ(pad.loadFileAsString(), "the other spelling");
    EXPECT_EQ(mine.loadFileAsString(), "saved again");
}

// Its tests run the database's scanner thread.
class LibrarianThreaded : public Librarian
{
};

// A preset without a category dropped in while the editor is open, and the same after a restart: one name
// both ways, shown whole; with a category it is shown after its code, which its own column names.
TEST_F(LibrarianThreaded, NamesAddedLiveAndByScanShowAlike)
{
    struct Case
    {
        const char* file;
        const char* shown;
        const char* type;
    } cases[] = {{"init-program", "init-program", "Unknown"}, {"LD Lead", "Lead", "Lead"}, {"ZZ Odd", "ZZ Odd", "Unknown"}};
    // The scan runs on another thread; waiting for it makes the rows complete before a page reads
    // them.
    const auto scan = [this]
    {
        db->startScan(true);
        db->waitForScan();
    };
    // This scan comes before the files exist, so the three presets reach the first page through
    // the file events alone.
    scan();
    auto& lib = make();
    for (const auto& c : cases)
    {
        const auto file = userPresets().getChildFile(juce::String(c.file) + ".fxp");
        file.replaceWithText("preset");
        db->fileChanged(file, FileSystemWatcher::fileCreated);
    }
    // Collects name and type of each preset row under its key. Captions are left out and the order
    // drops out, so two pages can be compared whatever their sorting.
    const auto cells = [](GUI_Librarian& l)
    {
        std::map<juce::String, std::pair<juce::String, juce::String>> out;
        for (int row = 0; row < l.getResults().size(); ++row)
            if (l.getResultTable().isPresetRow(row))
                out[l.getResults()[row].path] = {l.getResultTable().getCellText(row, GUI_LibResults::nameColumn),
                                                 l.getResultTable().getCellText(row, GUI_LibResults::typeColumn)};
        return out;
    };
    const auto live = cells(lib);

    // The page refers to the old database, which the next line destroys, so the page has to go
    // first.
    librarian.reset();
    db = std::make_unique<PresetNameCache>();
    db->setPresetsFolder(presets());
    db->loadUserLists();
    scan();
    const auto scanned = cells(make());
    EXPECT_EQ(live, scanned);
    ASSERT_EQ(scanned.size(), 3u);
    for (const auto& c : cases)
    {
        juce::StringArray shown;
        for (const auto& [key, text] : scanned)
            if (text.first == c.shown && text.second == c.type)
                shown.add(key);
        // Exactly one row per file. "LD Lead" is split into the type "Lead" and the name "Lead",
        // while "ZZ" is no known code, so "ZZ Odd" keeps its whole name and counts as "Unknown".
        EXPECT_EQ(shown.size(), 1) << c.file;
    }
}

TEST_F(Librarian, PreviewControlsFollowThePreviewFlag)
{
    addLibrary();
    GUI_LibrarianSettings settings;
    settings.previewVolume = 90;
    int settingsChanged = 0, volumeChanged = 0;
    settings.onSettingsChanged = [&] { ++settingsChanged; };
    settings.onSetDefaultPreviewVolume = [&] { ++volumeChanged; };
    auto& lib = make(settings);
    EXPECT_FALSE(lib.getPreviewVolume().isEnabled());
    // Preview is off, yet the slider already shows the stored volume; only the use of it is
    // disabled.
    EXPECT_EQ(lib.getPreviewVolume().getValue(), 90.0);

    lib.getPreviewButton().onClick();
    EXPECT_TRUE(lib.getSettings().previewEnabled);
    EXPECT_TRUE(lib.getPreviewButton().getToggleState());
    EXPECT_TRUE(lib.getPreviewVolume().isEnabled());
    EXPECT_EQ(settingsChanged, 1);
    // With the synchronous notification the callbacks have run before the call returns, so the
    // stored volume can be checked on the next line.
    lib.getPreviewVolume().setValue(30.0, juce::sendNotificationSync);
    EXPECT_EQ(lib.getSettings().previewVolume, 30);
    EXPECT_EQ(volumeChanged, 1);

    lib.setPreviewEnabled(false);
    EXPECT_FALSE(lib.getPreviewVolume().isEnabled());
    EXPECT_EQ(lib.getPreviewVolume().getValue(), 30.0);
    // Switching preview off from code is not reported as a change of settings; the count stays at
    // the one that came from the button.
    EXPECT_EQ(settingsChanged, 1);

    lib.setSingleClickPresetLoad(true);
    EXPECT_FALSE(lib.getPreviewButton().isVisible());
    // With loading on a single click, one click on the first row is enough to load it, without a
    // double click or the return key.
    lib.getResultTable().cellClicked(0, GUI_LibResults::nameColumn, GuiTest::mouseAt(lib.getResultTable(), {5, 5}));
    EXPECT_EQ(loaded, juce::StringArray({"BA Bass Lead"}));
    EXPECT_EQ(lib.getCountLabel().count, 7);
}

TEST_F(Librarian, FolderMenuOperations)
{
    add("Pads", "PD Warm", true);
    db->addFolder("fav/Mine");
    auto& lib = make();
    auto& grid = lib.getFolderGrid();
    EXPECT_GT(grid.buildMenu(lib.indexOfFolder("dir/Pads")).getNumItems(), 3);

    const int first = grid.newFolder();
    ASSERT_GE(first, 0);
    EXPECT_TRUE(grid.isRenaming());
    EXPECT_TRUE(presets().getChildFile("New folder").isDirectory());
    // The plain name is taken now, so the second folder gets " (2)" and the expansion after it "
    // (3)".
    ASSERT_GE(grid.newFolder(), 0);
    EXPECT_TRUE(presets().getChildFile("New folder (2)").isDirectory());
    // A new expansion is a folder with nothing but an empty info file.
    ASSERT_GE(grid.newExpansion(), 0);
    const auto expansion = presets().getChildFile("New folder (3)");
    EXPECT_EQ(expansion.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1);
    EXPECT_EQ(expansion.getChildFile("info.json").loadFileAsString(), "{}");
    EXPECT_GE(lib.indexOfFolder("dir/New folder (3)"), 0);

    // The typed name loses the reserved characters and stays one folder inside "Presets".
    EXPECT_TRUE(grid.commitRename(lib.indexOfFolder("dir/New folder"), "../Keys"));
    EXPECT_TRUE(presets().getChildFile("..Keys").isDirectory());
    EXPECT_FALSE(presets().getParentDirectory().getChildFile("Keys").exists());
    // Once the slashes are removed nothing is left, which is refused in the same way as blanks.
    EXPECT_FALSE(grid.commitRename(lib.indexOfFolder("dir/..Keys"), "///"));
    EXPECT_FALSE(grid.commitRename(lib.indexOfFolder("dir/..Keys"), "   "));
    // A long name keeps its short ending after the last full stop.
    const auto longName = juce::String::repeatedString("x", 130) + ".pack";
    ASSERT_TRUE(grid.commitRename(lib.indexOfFolder("dir/..Keys"), longName));
    const auto kept = juce::String::repeatedString("x", 123) + ".pack";
    ASSERT_TRUE(presets().getChildFile(kept).isDirectory());
    ASSERT_TRUE(grid.commitRename(lib.indexOfFolder("dir/" + kept), "a/b:c"));
    EXPECT_TRUE(presets().getChildFile("abc").isDirectory());
    ASSERT_TRUE(grid.commitRename(lib.indexOfFolder("dir/abc"), "..Keys"));
    EXPECT_FALSE(grid.commitRename(lib.indexOfFolder("dir/..Keys"), "New folder (2)"));

    // An empty folder goes at once; one with presets only through the dialog.
    grid.deleteFolder(lib.indexOfFolder("dir/New folder (2)"));
    EXPECT_FALSE(presets().getChildFile("New folder (2)").exists());
    // The folder holds a preset and no dialog is installed, so the question stays unanswered and
    // nothing is deleted.
    grid.deleteFolder(lib.indexOfFolder("dir/Pads"));
    EXPECT_TRUE(presets().getChildFile("Pads/PD Warm.fxp").existsAsFile());
    juce::StringArray asked;
    grid.showDialog = [&](const juce::String& title, const juce::String& body, const juce::String&,
                          std::function<void(int)> done) {
        asked.add(title + ": " + body);
        // The answer 0 declines, so the folder must still be there. The second handler answers 1,
        // and the folder goes with its files.
        done(0);
    };
    grid.deleteFolder(lib.indexOfFolder("dir/Pads"));
    EXPECT_EQ(asked, juce::StringArray({"Delete folder: Are you sure you want to delete the folder *Pads* containing 1 presets and 0 samples?"}));
    EXPECT_TRUE(presets().getChildFile("Pads").isDirectory());
    grid.showDialog = [](const juce::String&, const juce::String&, const juce::String&,
                         std::function<void(int)> done) { done(1); };
    grid.deleteFolder(lib.indexOfFolder("dir/Pads"));
    EXPECT_FALSE(presets().getChildFile("Pads").exists());
    EXPECT_EQ(lib.indexOfFolder("dir/Pads"), -1);

    grid.setFavorite(lib.indexOfFolder("dir/..Keys"), true);
    EXPECT_EQ(lib.getFolderRows()[lib.indexOfFolder("dir/..Keys")].group, "Favorites");
}

TEST_F(Librarian, PresetMenuHidesBookmarksAndDeletes)
{
    add("Pads", "PD Warm", true);
    add("Pads", "PD Cold", true);
    db->addFolder("fav/Mine");
    bool confirm = true;
    GUI_LibrarianSettings settings;
    // The settings hold a pointer to the local flag, so changing it later in the test takes effect
    // without building the page again.
    settings.confirmFileOps = &confirm;
    auto& lib = make(settings);
    auto& table = lib.getResultTable();
    ASSERT_EQ(names(), "PD Cold, PD Warm");
    EXPECT_EQ(table.buildPresetMenu(0).getNumItems(), 6); // rename, delete, hide, bookmarks, select folder, reveal
    juce::StringArray texts;
    const auto menu = table.buildPresetMenu(0);
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    EXPECT_TRUE(texts.contains("Show in File Manager...")) << "this platform's file manager: " << texts.joinIntoString(", ");

    lib.addBookmark("Mine/Pads/PD Warm");
    EXPECT_TRUE(db->isBookmarked("Mine/Pads/PD Warm"));
    lib.setSelectedFolderRows({lib.indexOfFolder("fav/Mine")});
    ASSERT_EQ(names(), "PD Warm");
    // This takes the preset out of the bookmark list and nothing more. The preset itself remains,
    // and its file is checked at the end of the test.
    lib.removeFromBookmarks("Mine/Pads/PD Warm");
    EXPECT_FALSE(db->isBookmarked("Mine/Pads/PD Warm"));
    EXPECT_TRUE(lib.getResults().isEmpty());
    EXPECT_EQ(lib.getFolderRows()[lib.indexOfFolder("fav/Mine")].count, 0);
    // Back to all folders, where row 0 is "PD Cold" again; the deletions below rely on that.
    lib.setSelectedFolderRows({});

    // Deleting asks first; with confirmation off it deletes the file at once.
    juce::StringArray asked;
    table.showMessage = [&](const juce::String& key, const juce::StringPairArray& values, std::function<void(int)> done) {
        // Records which message was asked for and with which values, then declines, so the file
        // must survive the first attempt.
        asked.add(key + " " + values["{name}"] + " " + values["{folder}"]);
        done(0);
    };
    table.deletePreset(0);
    EXPECT_EQ(asked, juce::StringArray({"lib_delete PD Cold Pads"}));
    EXPECT_TRUE(presets().getChildFile("Pads/PD Cold.fxp").existsAsFile());
    confirm = false;
    table.deletePreset(0);
    EXPECT_FALSE(presets().getChildFile("Pads/PD Cold.fxp").exists());
    EXPECT_TRUE(presets().getChildFile("Pads/PD Warm.fxp").existsAsFile());
}

TEST_F(Librarian, DefaultPresetIsSelectedOnTheFirstScanOnly)
{
    addLibrary();
    // Built by hand instead of with make(), because the default key has to be in place before the
    // first scan notice arrives.
    librarian = std::make_unique<GUI_Librarian>(GUI_LibrarianSettings{}, *db);
    librarian->defaultPresetKey = "dir/Bass/BA Sub";
    librarian->actionListenerCallback("presetsScanned");
    EXPECT_EQ(librarian->getSelectedPresetId(), getStringHash("dir/Bass/BA Sub"));
    librarian->selectResultRow(0);
    // A second notice, as after a rescan, must leave the user's own choice alone and not jump back
    // to the default preset.
    librarian->actionListenerCallback("presetsScanned");
    EXPECT_EQ(librarian->getSelectedResultRow(), 0);

    // The popup paints at any size too.
    FilenameCache cache;
    GUI_PresetListboxFrame popup(cache, "FX Presets", 400);
    juce::Component parent;
    parent.setSize(300, 300);
    for (const auto& r : GuiTest::oddSizes)
    {
        popup.showInArea(parent, r);
        GuiTest::paintToImage(popup);
    }
}

TEST_F(Librarian, RestoreAfterAStateChangeReselectsTheStoredView)
{
    addLibrary();
    auto& lib = make();
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Pads")});
    lib.clickCategory(17);
    lib.selectResultRow(1);
    // This is a copy, not a reference. resetFilters() below clears the page's own record, and a
    // reference would lose the stored view with it.
    const auto stored = lib.getSettings();
    EXPECT_EQ(names(), "PD Warm Pad 2, PD Warm Pad 10");

    // The host restores another state: a fresh record, then build and restore.
    lib.resetFilters();
    // The order matters: the record is put in place first, the page is then built, and
    // restoreState() takes the folder, the category and the row from it.
    lib.getSettings() = stored;
    lib.build();
    lib.restoreState();
    EXPECT_EQ(names(), "PD Warm Pad 2, PD Warm Pad 10");
    // Folder, category, row and both panels must agree again. Without the category, "BA Bass Lead"
    // would be listed in Pads as well.
    EXPECT_EQ(lib.getSelectedResultRow(), 1);
    EXPECT_TRUE(lib.getFolderGrid().isItemSelected(lib.getFolderGrid().itemOfRow(lib.indexOfFolder("dir/Pads"))));
    EXPECT_TRUE(lib.getCategoryPanel().getButton(17)->getToggleState());
}

TEST_F(Librarian, ScrollPositionsAreStoredAndComeBack)
{
    for (int i = 0; i < 60; ++i)
        add("Pads", "PD Pad " + juce::String(i));
    db->addUserPreset("LD Mine");
    auto& lib = make();
    auto& table = lib.getResultTable();
    // The rows have to be taller than the table, or the viewport could not move at all and the
    // checks below would say nothing.
    ASSERT_GT(lib.getResults().size() * table.getRowHeight(), table.getHeight());
    table.getViewport()->setViewPosition(0, 200);
    EXPECT_EQ(lib.getSettings().resultViewPosition, 200);

    // Scrolling writes the position into the settings, so the view is moved to the top first and
    // the stored value is set afterwards; the other way round it would be overwritten with 0.
    table.getViewport()->setViewPosition(0, 0);
    lib.getSettings().resultViewPosition = 120;
    lib.refreshContent();
    EXPECT_EQ(table.getViewport()->getViewPositionY(), 120);
}
