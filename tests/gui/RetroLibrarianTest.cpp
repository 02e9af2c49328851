// The retro librarian's settings record, result orders, row edits and preset and folder renames.
#include "gui/retro/GUI_Retro_LibrarianSettings.h"
#include "gui/retro/RetroFolderActions.h"
#include "gui/retro/RetroPresetEdits.h"
#include "gui/retro/RetroResultRows.h"
#include "gui/retro/RetroSortOrders.h"
#include "tests/content/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace retro;
using Tarq::PresetPath;

namespace
{
// Each row gets the mask computed from its own key, so a later mask comparison can tell a
// recomputed mask from a stale one.
juce::Array<PresetPath> rowsOf(std::initializer_list<const char*> keys)
{
    juce::Array<PresetPath> rows;
    for (const char* key : keys)
        rows.add({key, makeKeySearchMask(key)});
    return rows;
}

// Drops the masks, so the order checks below compare paths only.
juce::StringArray keysOf(const juce::Array<PresetPath>& rows)
{
    juce::StringArray out;
    for (const auto& row : rows)
        out.add(row.path);
    return out;
}
} // namespace

TEST(RetroLibrarianSettings, ViewTravelsToItsBytesOnlyAndSortButtonFlipsAndNotifies)
{
    auto record = std::make_unique<INSTANCE_RETRO_LIBRARIAN_PRESET>();
    auto sound = std::make_unique<INSTANCE_SOUND_PRESET>();
    auto* bytes = reinterpret_cast<std::uint8_t*>(record.get());
    // Since 7 is odd, any 256 consecutive bytes get different values, so a field read from a
    // neighbouring offset gives a wrong number. Byte 8528, for example, holds 51 and byte 8529
    // holds 58.
    for (std::size_t i = 0; i < sizeof(*record); ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    reinterpret_cast<std::uint8_t*>(sound.get())[21] = 90;
    // A 5 is stored and 1 is expected back in defaultPreview: the byte is read as a flag, not
    // copied as a number.
    reinterpret_cast<std::uint8_t*>(sound.get())[22] = 5;

    auto settings = std::make_unique<GUI_Retro_LibrarianSettings>();
    readRetroView(*settings, *record, *sound);
    EXPECT_EQ(settings->previewVolume, 90);
    EXPECT_EQ(settings->defaultPreview, 1);
    std::int32_t list = 0;
    // memcpy reads the four bytes as an integer without a cast that would break the aliasing
    // rules.
    std::memcpy(&list, bytes + 8528, 4);
    EXPECT_EQ(settings->listPosition, list);

    // Fresh view values go back to their bytes; bytes 0, 65..67 and the tail stay untouched.
    std::vector<std::uint8_t> before(bytes, bytes + sizeof(*record));
    settings->listPosition = 4242;
    // The two block edits sit at edges: viewBlock1[0] must land on byte 1, right after the
    // untouched byte 0, and viewBlock3[255] on byte 8519. A block shifted by one byte fails here.
    settings->viewBlock1[0] = 0xEE;
    settings->viewBlock3[255] = 0xDD;
    writeRetroView(*settings, *record);
    std::memcpy(&list, bytes + 8528, 4);
    EXPECT_EQ(list, 4242);
    EXPECT_EQ(bytes[1], 0xEE);
    EXPECT_EQ(bytes[8519], 0xDD);
    // The pattern gave all of these bytes nonzero values (3 at byte 0, 202 at byte 65), so a write
    // that cleared them would show as well.
    for (std::size_t i : {0u, 65u, 66u, 67u, 8540u, 8541u, 8542u, 8543u})
        EXPECT_EQ(bytes[i], before[i]) << i;

    juce::StringArray calls;
    // Both callbacks append to one list, which therefore records their order too: each toggle must
    // report the new sort before it asks for a save.
    settings->onSortChanged = [&] { calls.add("sort"); };
    settings->onSettingsChanged = [&] { calls.add("save"); };
    toggleSortOrder(*settings);
    EXPECT_EQ(settings->sortByName, 1);
    toggleSortOrder(*settings);
    EXPECT_EQ(settings->sortByName, 0);
    EXPECT_EQ(calls, juce::StringArray({"sort", "save", "sort", "save"}));

    // Untouched callbacks are safe to call and to destroy.
    GUI_Retro_LibrarianSettings plain;
    juce::PopupMenu menu;
    plain.onLoadPreset({});
    plain.onPreviewStart("x");
    plain.onExpansionPopupMenu(menu);
    plain.onViewChanged();
    EXPECT_TRUE(plain.confirmFileOps());
}

TEST(RetroLibrarianSettings, FoldersSortByNaturalDisplayNames)
{
    // Digits compare as numbers: 9 comes before 10, where a plain character comparison would put
    // "10" first.
    EXPECT_LT(compareFolderDisplayNames({"dir/Pad 9", 0}, {"dir/Pad 10", 0}), 0);
    // Only the last path part counts, and its case does not, so folders under different roots can
    // compare equal.
    EXPECT_EQ(compareFolderDisplayNames({"dir/pads", 0}, {"usr/PADS", 0}), 0);
}

TEST(RetroSortOrders, CategoryAndNameOrders)
{
    auto rows = rowsOf({"usr/Mine/PD Glass Rain", "dir/Z/LD Saw 10", "dir/A/BA Glass Rain", "dir/B/LD Saw 2",
                        "dir/C/BA   Alpha", "dir/D/x"});
    // With false the two-letter category decides first and the name second. The folder plays no
    // part: dir/C comes before dir/A because Alpha precedes Glass. The one-letter name "x" has no
    // category and goes last.
    sortResults(rows, false);
    EXPECT_EQ(keysOf(rows), juce::StringArray({"dir/C/BA   Alpha", "dir/A/BA Glass Rain", "dir/B/LD Saw 2",
                                               "dir/Z/LD Saw 10", "usr/Mine/PD Glass Rain", "dir/D/x"}));
    // With true the category is ignored, so the PD row moves up beside the BA row of the same
    // name, ahead of both LD rows.
    sortResults(rows, true);
    // The short name compares as empty; the two Glass Rain rows may come either way.
    EXPECT_EQ(rows[0].path, "dir/D/x");
    EXPECT_EQ(rows[1].path, "dir/C/BA   Alpha");
    EXPECT_EQ(rows[4].path, "dir/B/LD Saw 2");
    EXPECT_EQ(rows[5].path, "dir/Z/LD Saw 10");
    // A less-than comparison must answer false in both directions for names that count as equal;
    // sorting with one that says true both ways is undefined.
    EXPECT_FALSE(comparePresetFileNames({"dir/a/LD lead", 0}, {"dir/b/LD LEAD", 0}));
    EXPECT_FALSE(comparePresetFileNames({"dir/b/LD LEAD", 0}, {"dir/a/LD lead", 0}));
}

TEST(RetroResultRows, FindReplaceAndRemove)
{
    // "usr/Old" is also the beginning of "usr/Older", so the replacement must match whole path
    // parts and leave the second row alone.
    auto rows = rowsOf({"usr/Old/LD Lead", "usr/Older/LD Lead"});
    // Key lookup respects case, unlike the sort orders: "old" does not find "Old".
    EXPECT_EQ(RetroResultRows::findRow(rows, {"usr/old/LD Lead", 0}), -1);
    RetroResultRows::replaceKeyPrefix(rows, "usr/Old", "usr/New");
    EXPECT_EQ(keysOf(rows), juce::StringArray({"usr/New/LD Lead", "usr/Older/LD Lead"}));
    EXPECT_EQ(rows[0].mask, makeKeySearchMask("usr/New/LD Lead"));

    // The row goes by key: after the list changed under an open menu the right preset still goes.
    rows = rowsOf({"sep/BA Bass", "dir/A/BA One", "sep/LD Lead", "dir/A/LD Two", "sep/PD Pad", "dir/A/PD Three"});
    // LD Two was the only preset under its heading, so the "sep/" row goes with it. The result, 1,
    // is the index of BA One, the preset just before the removed pair. The mask passed is 0, so
    // the path alone finds the row.
    EXPECT_EQ(RetroResultRows::removePresetRow(rows, {"dir/A/LD Two", 0}), 1);
    EXPECT_EQ(keysOf(rows), juce::StringArray({"sep/BA Bass", "dir/A/BA One", "sep/PD Pad", "dir/A/PD Three"}));
    EXPECT_EQ(RetroResultRows::removePresetRow(rows, {"dir/A/PD Three", 0}), 1);
    EXPECT_EQ(keysOf(rows), juce::StringArray({"sep/BA Bass", "dir/A/BA One"}));
    // Neither an unknown key nor a heading's own key removes anything; both give -1.
    EXPECT_EQ(RetroResultRows::removePresetRow(rows, {"dir/A/gone", 0}), -1);
    EXPECT_EQ(RetroResultRows::removePresetRow(rows, {"sep/BA Bass", 0}), -1);
    // The result is 0 although the list is now empty, so a caller must check the size before using
    // it as a row index.
    EXPECT_EQ(RetroResultRows::removePresetRow(rows, {"dir/A/BA One", 0}), 0);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(RetroPresetEdits, RenameNamesFollowTheCategoryRules)
{
    struct Case
    {
        // outcome holds either the expected new key or one of the words "unchanged" and "refused".
        const char *key, *typed, *outcome;
    };
    // The old category stays in front of whatever is typed, so "PD Rain" over "BA Glass" becomes
    // "BA PD Rain". With "--" the typed prefix replaces it. "Glass" passes "Gl" as its category:
    // plain "Rain" becomes "Gl Rain", while "PD Rain" keeps its own prefix.
    const Case cases[] = {
        {"dir/A/BA Glass", "  Rain  ", "dir/A/BA Rain"},
        {"dir/A/BA Glass", "PD Rain", "dir/A/BA PD Rain"},
        {"dir/A/-- Glass", "PD Rain", "dir/A/PD Rain"},
        {"dir/A/Glass", "Rain", "dir/A/Gl Rain"},
        {"dir/A/Glass", "PD Rain", "dir/A/PD Rain"},
        {"dir/A/BA Glass", " Glass ", "unchanged"},
        {"dir/A/BA Glass", "   ", "refused"},
        {"dir/A/BA Glass", "a/b", "refused"},
        {"dir/A/BA Glass", "..", "refused"},
        {"dir/A/BA Glass", "Why?", "refused"},
    };
    for (const auto& c : cases)
    {
        const juce::String key(c.key);
        const auto name = key.fromLastOccurrenceOf("/", false, false);
        const auto r = RetroPresetEdits::composeRename(key, name.substring(0, 2), c.typed);
        // Folds the outcome and the key into one string to compare with the table; newKey is read
        // only when the rename goes ahead.
        const auto got = r.outcome == RetroPresetEdits::Rename::refused     ? juce::String("refused")
                         : r.outcome == RetroPresetEdits::Rename::unchanged ? juce::String("unchanged")
                                                                            : r.newKey;
        EXPECT_EQ(got, c.outcome) << c.key << " <- " << c.typed;
    }
    EXPECT_EQ(RetroPresetEdits::renameFieldText("fav/Live/dir/A/BA Glass Rain"), "Glass Rain");

    // Folder names are cleaned where preset names are refused: ":" and "/" are dropped, so "Ne:w/"
    // gives "New". An empty result means no rename, as when nothing remains after cleaning.
    EXPECT_EQ(RetroPresetEdits::composeFolderRename("usr/Old", "Ne:w/"), "usr/New");
    EXPECT_EQ(RetroPresetEdits::composeFolderRename("usr/Old", " :/ "), "");
    EXPECT_EQ(RetroPresetEdits::composeFolderRename("usr/Old", ".."), "");
    EXPECT_EQ(RetroPresetEdits::composeFolderRename("fav/Old", "Old"), "");
}

class RetroPresetFiles : public Tarq::test::LibraryFixture
{
protected:
    // relative has neither the "dir/" root nor the extension: "A/BA Glass" here is the preset with
    // the key "dir/A/BA Glass".
    juce::File preset(const juce::String& relative, const juce::String& text)
    {
        const auto file = library.getChildFile("Presets").getChildFile(relative + ".fxp");
        // The folder must exist before the text can be written into it.
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
        return file;
    }
};

TEST_F(RetroPresetFiles, RenameNeverOverwritesOrLeavesItsFolder)
{
    const auto glass = preset("A/BA Glass", "glass");
    const auto rain = preset("A/BA Rain", "rain");
    preset("B/BA Glass", "other");

    // The target name is taken, so the rename fails and the next check shows that the other preset
    // kept its text.
    EXPECT_FALSE(RetroPresetEdits::renamePresetFile("dir/A/BA Glass", "dir/A/BA Rain"));
    EXPECT_EQ(rain.loadFileAsString(), "rain");
    // The target is free but in another folder: a rename may change only the last path part. An
    // empty name, ".." as the name and ".." inside the folder path fail as well.
    EXPECT_FALSE(RetroPresetEdits::renamePresetFile("dir/A/BA Glass", "dir/B/BA Moved"));
    EXPECT_FALSE(RetroPresetEdits::renamePresetFile("dir/A/BA Glass", "dir/A/"));
    EXPECT_FALSE(RetroPresetEdits::renamePresetFile("dir/A/BA Glass", "dir/A/.."));
    EXPECT_FALSE(RetroPresetEdits::renamePresetFile("dir/../A/BA Glass", "dir/../A/BA Out"));
    EXPECT_TRUE(glass.existsAsFile());

    EXPECT_TRUE(RetroPresetEdits::renamePresetFile("dir/A/BA Glass", "dir/A/BA Ice"));
    EXPECT_FALSE(glass.exists());
    EXPECT_EQ(glass.getSiblingFile("BA Ice.fxp").loadFileAsString(), "glass");

    EXPECT_TRUE(RetroPresetEdits::deletePresetFile("dir/A/BA Ice"));
    EXPECT_FALSE(glass.getSiblingFile("BA Ice.fxp").exists());
    // Deleting a preset that has no file counts as success, since the wanted state is already
    // reached.
    EXPECT_TRUE(RetroPresetEdits::deletePresetFile("dir/A/BA Never"));
    // This path leads back to the existing BA Rain file, yet it is refused: a ".." in the key is
    // enough, wherever it ends up.
    EXPECT_FALSE(RetroPresetEdits::deletePresetFile("dir/../Presets/A/BA Rain"));
    EXPECT_TRUE(rain.existsAsFile());
}

TEST(RetroPresetEdits, DeleteNamesDefaultPresetAndRefusalText)
{
    // "fav" and "his" keys carry one more part before the folder than "dir" keys do; all three
    // must give the same name and folder.
    for (const char* key : {"fav/Live/Pads/BA Glass", "his/E2026-01-01T10:00:00/Pads/BA Glass", "dir/Pads/BA Glass"})
    {
        const auto names = RetroPresetEdits::deleteNames({key, 0});
        EXPECT_EQ(names.name, "BA Glass") << key;
        EXPECT_EQ(names.folder, "Pads") << key;
    }
    // The row's "fav" key is first turned into its "dir" form. If that is already the default, the
    // choice is cleared to empty text; otherwise it becomes the default.
    EXPECT_EQ(RetroPresetEdits::toggledDefaultPreset("dir/Pads/BA Glass", {"fav/Live/Pads/BA Glass", 0}), "");
    EXPECT_EQ(RetroPresetEdits::toggledDefaultPreset("dir/Other", {"fav/Live/Pads/BA Glass", 0}),
              "dir/Pads/BA Glass");
    EXPECT_TRUE(RetroPresetEdits::refusedNameText().endsWith("? \\ /"));
}

class RetroFolderActionsTest : public Tarq::test::LibraryFixture
{
};

TEST_F(RetroFolderActionsTest, FavouritesTakeEverySelectedFolderAndHistoryClearsOnlyOnConfirm)
{
    Tarq::PresetNameCache db;
    db.setPresetsFolder(presets());
    db.loadUserLists();
    juce::Array<RetroFolderRow> rows;
    for (const char* key : {"dir/A", "dir/B", "dir/C"})
        rows.add({{key, 0}, 1});
    juce::SparseSet<int> selected;
    selected.addRange({0, 3});
    // The ranges exclude their end, so this selects row 7 alone. Only three rows exist, and a
    // selection past the end must add nothing.
    selected.addRange({7, 8});
    int rebuilds = 0;
    RetroFolderActions::setFavourites(db, rows, selected, true, [&] { ++rebuilds; });
    EXPECT_EQ(db.getFavoriteFolders(), juce::StringArray({"dir/A", "dir/B", "dir/C"}));
    // One rebuild for the whole selection, not one per folder.
    EXPECT_EQ(rebuilds, 1);
    selected.clear();
    selected.addRange({1, 2});
    RetroFolderActions::setFavourites(db, rows, selected, false, [&] { ++rebuilds; });
    EXPECT_EQ(db.getFavoriteFolders(), juce::StringArray({"dir/A", "dir/C"}));

    db.addToHistory("A/BA One");
    // Answer 0 leaves the history alone; 1 clears it.
    RetroFolderActions::answerClearHistory(db, 0);
    EXPECT_EQ(db.getHistory().size(), 1);
    RetroFolderActions::answerClearHistory(db, 1);
    EXPECT_TRUE(db.getHistory().isEmpty());
}

TEST_F(RetroPresetFiles, DeleteTakesTheFileItsFolderCountAndItsRow)
{
    const auto two = preset("A/LD Two", "two");
    auto rows = rowsOf({"sep/BA Bass", "dir/A/BA One", "sep/LD Lead", "dir/A/LD Two"});
    juce::Array<RetroFolderRow> folders;
    folders.add({{"dir/A", 0}, 2});
    folders.add({{"dir/B", 0}, 5});
    // The list was rebuilt with the row elsewhere: the key, not the old row number, decides.
    rows.move(3, 0);
    // After the move, LD Two is row 0 with no heading before it, so only that row goes and "sep/LD
    // Lead" stays. The count of its folder drops from 2 to 1, and dir/B keeps its 5.
    EXPECT_EQ(RetroPresetEdits::deletePresetAndRow(rows, folders, {"dir/A/LD Two", 0}), 0);
    EXPECT_FALSE(two.exists());
    EXPECT_EQ(keysOf(rows), juce::StringArray({"sep/BA Bass", "dir/A/BA One", "sep/LD Lead"}));
    EXPECT_EQ(folders[0].count, 1);
    EXPECT_EQ(folders[1].count, 5);
}
