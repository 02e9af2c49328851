/*
 * Exercises the in-memory preset database together with the files behind it. Rows enter by a scan,
 * by a reported file change or by a direct add, and the folder counts have to follow each of these
 * routes. Likes, hidden marks, bookmarks, history and search terms are written to CSV files in the
 * user folder as they change, so a second database can read them back. The fixture must make its
 * folders current before the database is created and loaded.
 */
#include "content/library/ListFiles.h"
#include "content/library/PresetScanner.h"
#include "tests/content/library/LibraryFixture.h"

using namespace Tarq;

namespace
{
// Collects what both notification routes deliver. The Listener calls arrive directly, during the
// change itself, while action messages wait for the message loop. A recorder lives on the test's
// stack, so it has to be removed from the database before the test ends.
class Recorder : public PresetNameCache::Listener, public juce::ActionListener
{
public:
    void presetAdded(const PresetPath& p) override { added.add(p.path); }
    void presetRemoved(const PresetPath& p) override { removed.add(p.path); }
    void likesChanged() override { ++likes; }
    void bookmarksChanged() override { ++bookmarks; }
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray added, removed, messages;
    int likes = 0, bookmarks = 0;
};

// Sorted with case taken into account, so that tests compare the set of rows whatever order the
// database holds them in, and "BA Deep" and "ba Deep" keep a fixed order.
juce::StringArray keys(const PresetNameCache& db)
{
    juce::StringArray out;
    for (const auto& row : db.getPresets())
        out.add(row.path);
    out.sort(false);
    return out;
}

// Action messages are posted, not called, so a test has to run the loop for a moment before it
// looks at them.
void dispatchMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace

class LibraryDatabase : public test::LibraryFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it makes the test's content folder the user folder, from which the
        // lists are loaded below.
        LibraryFixture::SetUp();
        db = std::make_unique<PresetNameCache>();
        db->setPresetsFolder(presets());
        db->loadContentProperties();
        db->loadUserLists();
    }
    void TearDown() override
    {
        // The database goes while its folders are still current and on disk; the base then
        // restores the old ones and deletes these.
        db.reset();
        LibraryFixture::TearDown();
    }
    void scan(bool force = false)
    {
        // The scan runs in the background, so rows and counts may be read only after the wait.
        db->startScan(force);
        db->waitForScan();
    }
    std::unique_ptr<PresetNameCache> db;
};

TEST_F(LibraryDatabase, ScanListsLibraryAndUserPresetsOnceEach)
{
    // Eight files give four rows: hidden files, hidden folders and subfolders of a preset folder
    // are passed over. "BA Deep" and "ba Deep" count as two, which needs a file system that tells
    // case apart. Only the upper-case BA is taken as a category; the other name gets the "-- "
    // mark, as does "Warm Pad".
    writePreset(presets().getChildFile("Pads/Warm Pad.fxp"));
    writePreset(presets().getChildFile("Pads/BA Deep.fxp"));
    writePreset(presets().getChildFile("Pads/ba Deep.fxp"));
    writePreset(presets().getChildFile("Pads/.Secret.fxp"));
    writePreset(presets().getChildFile("Pads/Sub/Deeper.fxp"));
    writePreset(presets().getChildFile(".Hidden/PD Nothing.fxp"));
    writePreset(userPresets().getChildFile("LD Mine.fxp"));
    writePreset(userPresets().getChildFile("Sub/Nested.fxp"));

    Recorder recorder;
    db->addActionListener(&recorder);
    scan();
    const juce::StringArray expected{"dir/Pads/-- ba Deep", "dir/Pads/-- Warm Pad", "dir/Pads/BA Deep",
                                     "usr/User presets/LD Mine"};
    EXPECT_EQ(keys(*db), [&] { auto e = expected; e.sort(false); return e; }());
    EXPECT_TRUE(db->isScanned());
    EXPECT_EQ(db->getFolders()["dir/Pads"], 3);
    EXPECT_EQ(db->getFolders()["usr/User presets"], 1);
    // The history folder is listed even though nothing has been visited.
    EXPECT_TRUE(db->getFolders().contains("his/History"));

    // Later scans list the user presets again without keeping the earlier ones.
    writePreset(userPresets().getChildFile("LD Second.fxp"));
    scan();
    scan();
    // Four rows and the new one make five; adding up the user presets of every scan would give
    // more.
    EXPECT_EQ(keys(*db).size(), 5);
    EXPECT_EQ(db->getFolders()["usr/User presets"], 2);
    dispatchMessages();
    EXPECT_TRUE(recorder.messages.contains("presetsScanned"));
    db->removeActionListener(&recorder);
}

TEST_F(LibraryDatabase, ScanWithAnEmptyLibraryDoesNotRepeatUserPresets)
{
    writePreset(userPresets().getChildFile("LD Mine.fxp"));
    // With no library presets at all, the user presets must still be replaced on each run: the
    // count stays 1 and does not climb to 3.
    for (int run = 0; run < 3; ++run)
        scan();
    EXPECT_EQ(keys(*db), juce::StringArray{"usr/User presets/LD Mine"});
    EXPECT_EQ(db->getFolders()["usr/User presets"], 1);
}

TEST_F(LibraryDatabase, ListsSurviveARoundTripThroughTheirFiles)
{
    // No save call follows these edits, since each one reaches its file by itself. Toggling
    // "Pads/Cold" twice leaves it unliked, so likes.csv holds one row.
    db->toggleLike("Pads/Warm");
    db->toggleLike("Pads/Cold");
    db->toggleLike("Pads/Cold");
    db->setHidden("Pads/Ugly", true);
    db->setFolderHidden("dir/Old", true);
    db->addFavoriteFolder("dir/Pads");
    db->addFavoriteFolder("dir/Bass");
    EXPECT_FALSE(db->addFavoriteFolder("dir/Pads"));
    EXPECT_TRUE(db->addBookmark("Live/Pads/Warm"));
    EXPECT_FALSE(db->addBookmark("Live/Pads/Warm"));
    db->addBookmark("Live/User presets/Mine");
    // A list without bookmarks needs a row of its own to survive; it is stored as "Empty/", with
    // nothing after the slash.
    db->addFolder("fav/Empty");
    db->addToHistory("Pads/Warm");
    db->addToHistory("Pads/Cold");
    // A repeated visit is merged only with the newest one. "Pads/Cold" came in between, so this
    // makes a third entry.
    db->addToHistory("Pads/Warm");
    db->addSearchTerm("bass");
    db->addSearchTerm("pad");
    // Search terms are compared without regard to case, and the latest spelling replaces the
    // earlier one.
    db->addSearchTerm("BASS");

    // Folder rows are marked f and preset rows p. The folder comes first although it was hidden
    // second.
    EXPECT_EQ(content.getChildFile("hidden.csv").loadFileAsString(), "f,\"dir/Old\"\np,\"Pads/Ugly\"");
    // Favourites keep the order in which they were added and are stored without their dir/ prefix.
    EXPECT_EQ(content.getChildFile("favorites.csv").loadFileAsString(), "Pads\nBass");
    EXPECT_EQ(content.getChildFile("searchterms.csv").loadFileAsString(), "BASS\npad");
    EXPECT_EQ(content.getChildFile("likes.csv").loadFileAsString(), "\"Pads/Warm\"");
    EXPECT_EQ(content.getChildFile("bookmarks.csv").loadFileAsString(),
              "\"Empty/\"\n\"Live/Pads/Warm\"\n\"Live/User presets/Mine\"");
    const auto history = content.getChildFile("history.csv").loadFileAsString();
    EXPECT_TRUE(history.endsWith("\n"));
    EXPECT_EQ(juce::StringArray::fromLines(history.trimEnd()).size(), 3);

    // Reads the same user folder as the first database, so whatever it knows has come from the
    // files.
    PresetNameCache other;
    other.loadUserLists();
    EXPECT_TRUE(other.isLiked("Pads/Warm"));
    EXPECT_FALSE(other.isLiked("Pads/Cold"));
    EXPECT_TRUE(other.isHidden("Pads/Ugly"));
    EXPECT_TRUE(other.isFolderHidden("dir/Old"));
    EXPECT_TRUE(other.isFavoriteFolder("dir/Bass"));
    EXPECT_TRUE(other.isBookmarked("Live/User presets/Mine"));
    EXPECT_EQ(other.getFolders()["fav/Live"], 2);
    EXPECT_EQ(other.getFolders()["fav/Empty"], 0);
    ASSERT_EQ(other.getHistory().size(), 3);
    // The history runs from oldest to newest, so the last visit has the highest index.
    EXPECT_EQ(other.getHistory()[2].path, "Pads/Warm");
    EXPECT_TRUE(other.getHistoryRows()[0].path.startsWith("his/D")) << "no such preset file";
    EXPECT_EQ(other.getSearchTerms(), (juce::StringArray{"BASS", "pad"}));

    EXPECT_TRUE(other.clearHistory() == false);
    // Clearing removes the file rather than leaving an empty one.
    EXPECT_FALSE(content.getChildFile("history.csv").exists());
}

TEST_F(LibraryDatabase, HistoryMergesOnlyTheNewestVisitAndKeepsAHundred)
{
    db->addToHistory("P");
    db->addToHistory("P");
    EXPECT_EQ(db->getHistory().size(), 1);
    // With P before them, X0 to X100 make 102 visits. The hundred newest are kept, so P and X0
    // fall out and X1 becomes the first.
    for (int i = 0; i < 101; ++i)
        db->addToHistory("X" + juce::String(i));
    EXPECT_EQ(db->getHistory().size(), 100);
    EXPECT_EQ(db->getHistory()[0].path, "X1");
    for (int i = 0; i < 105; ++i)
        db->addSearchTerm("t" + juce::String(i));
    EXPECT_EQ(db->getSearchTerms().size(), 100);
}

TEST_F(LibraryDatabase, RemovingAMissingBookmarkKeepsTheCountAtZero)
{
    db->addBookmark("Live/Pads/Warm");
    db->removeBookmark("Live/Pads/Warm");
    // Only the first removal finds the bookmark and lowers the count from 1 to 0; the others must
    // not take it below.
    db->removeBookmark("Live/Pads/Warm");
    db->removeBookmark("Live/Pads/Never");
    EXPECT_EQ(db->getFolders()["fav/Live"], 0);
    db->removeBookmark("Nowhere/Pads/Warm");
    EXPECT_EQ(db->getBookmarkLists().count("Nowhere"), 0u) << "no list is made up by a removal";
    EXPECT_FALSE(db->getFolders().contains("fav/Nowhere"));
}

TEST_F(LibraryDatabase, RenamingFoldersMovesTheirRowsAndLists)
{
    db->addLibraryPreset("Pads", "Warm");
    db->addLibraryPreset("Pads Extra", "Cold");
    // "Pads Extra" begins with the same letters but is another folder, so the match has to end at
    // the slash. The result is the number of rows moved, or -1 for an unknown folder.
    EXPECT_EQ(db->renameFolder("dir/Pads", "dir/Soft Pads"), 1);
    EXPECT_TRUE(keys(*db).contains("dir/Soft Pads/Warm"));
    EXPECT_TRUE(keys(*db).contains("dir/Pads Extra/Cold"));
    EXPECT_EQ(db->getFolders()["dir/Soft Pads"], 1);
    EXPECT_EQ(db->renameFolder("dir/Missing", "dir/X"), -1);

    // Onto itself: nothing is lost.
    EXPECT_EQ(db->renameFolder("dir/Soft Pads", "dir/Soft Pads"), 0);
    EXPECT_EQ(db->getFolders()["dir/Soft Pads"], 1);
    EXPECT_TRUE(keys(*db).contains("dir/Soft Pads/Warm"));
    db->addBookmark("A/Pads/Warm");
    // Moving a list by adding the new name and then erasing the old would empty it when both are
    // the same, so this case reports 0 and changes nothing.
    EXPECT_EQ(db->renameFolder("fav/A", "fav/A"), 0);
    ASSERT_EQ(db->getBookmarkLists().count("A"), 1u);
    EXPECT_EQ(db->getBookmarkLists().at("A"), juce::StringArray{"Pads/Warm"});

    EXPECT_EQ(db->renameFolder("fav/A", "fav/B"), 1);
    EXPECT_EQ(content.getChildFile("bookmarks.csv").loadFileAsString(), "\"B/Pads/Warm\"");
}

TEST_F(LibraryDatabase, RemovingAPresetClearsItFromEveryList)
{
    const auto file = writePreset(userPresets().getChildFile("Warm.fxp"));
    EXPECT_TRUE(db->addUserPreset("Warm"));
    // A second add of the same name is refused and must not raise the folder count.
    EXPECT_FALSE(db->addUserPreset("Warm"));
    EXPECT_EQ(db->getFolders()["usr/User presets"], 1);
    db->toggleLike("User presets/Warm");
    db->setHidden("User presets/Warm", true);
    db->addBookmark("A/User presets/Warm");
    db->addBookmark("B/User presets/Warm");
    db->addToHistory("User presets/Warm");
    EXPECT_TRUE(db->getHistoryRows()[0].path.startsWith("his/E"));
    // The file goes before the row, as the history tells his/E from his/D by whether the preset's
    // file exists. The visit itself is kept after the removal; only its marker changes.
    file.deleteFile();

    EXPECT_TRUE(db->removePreset("usr/User presets/Warm"));
    EXPECT_FALSE(db->removePreset("usr/User presets/Warm"));
    EXPECT_FALSE(db->isLiked("User presets/Warm"));
    EXPECT_FALSE(db->isHidden("User presets/Warm"));
    EXPECT_FALSE(db->isBookmarked("A/User presets/Warm"));
    EXPECT_FALSE(db->isBookmarked("B/User presets/Warm"));
    EXPECT_TRUE(db->getHistoryRows()[0].path.startsWith("his/D"));
    EXPECT_EQ(db->getFolders()["usr/User presets"], 0);
}

TEST_F(LibraryDatabase, RenamingAPresetCarriesItsMarks)
{
    db->addLibraryPreset("Pads", "Warm");
    db->toggleLike("Pads/Warm");
    db->addBookmark("A/Pads/Warm");
    db->addToHistory("Pads/Warm");
    // Likes, bookmarks and history know the preset as "Pads/Warm", without the dir/ prefix, so
    // each of them has to be rewritten along with the row.
    db->renamePreset("dir/Pads/Warm", {"dir/Pads/Hot", 0});
    EXPECT_TRUE(keys(*db).contains("dir/Pads/Hot"));
    EXPECT_FALSE(keys(*db).contains("dir/Pads/Warm"));
    EXPECT_TRUE(db->isLiked("Pads/Hot"));
    EXPECT_TRUE(db->isBookmarked("A/Pads/Hot"));
    EXPECT_EQ(db->getHistory()[0].path, "Pads/Hot");
    EXPECT_EQ(db->getFoldersContainingPreset("Hot"), juce::StringArray{"Pads"});
}

TEST_F(LibraryDatabase, FileChangesReachTheListeners)
{
    Recorder recorder;
    db->addListener(&recorder);
    const auto file = writePreset(userPresets().getChildFile("LD New.fxp"));
    // The listener is called before this returns, so no message loop is needed here.
    db->fileChanged(file, FileSystemWatcher::fileCreated);
    EXPECT_EQ(recorder.added, juce::StringArray{"usr/User presets/LD New"});
    file.deleteFile();
    // The file has to be gone from disk before its deletion is reported: while a file for the same
    // row remains, the row stays.
    db->fileChanged(file, FileSystemWatcher::fileDeleted);
    EXPECT_EQ(recorder.removed, juce::StringArray{"usr/User presets/LD New"});

    // The file name decides, whatever folder reported it.
    db->fileChanged(library.getChildFile("likes.csv"), FileSystemWatcher::fileUpdated);
    EXPECT_EQ(recorder.likes, 1);
    db->removeListener(&recorder);
}

// Its tests run the scanner's thread.
class LibraryDatabaseThreaded : public LibraryDatabase
{
};

// The scan and the watcher follow one rule: the same rows for the same files, and nothing hidden or temporary, nor
// a file where the scan does not look.
TEST_F(LibraryDatabaseThreaded, ScanAndWatcherListTheSameRows)
{
    struct Case
    {
        juce::File file;
        const char* key; // empty: never listed
    };
    const Case cases[] = {
        {userPresets().getChildFile("init-program.fxp"), "usr/User presets/-- init-program"},
        {userPresets().getChildFile("LD Lead.fxp"), "usr/User presets/LD Lead"},
        {userPresets().getChildFile("ZZ Odd.fxp"), "usr/User presets/-- ZZ Odd"},
        {presets().getChildFile("Pads/Warm Pad.fxp"), "dir/Pads/-- Warm Pad"},
        // A save's hidden temporary beside its target, a hidden folder, and places the scan does not list.
        {userPresets().getChildFile(".LD New_temp5e2f0a.fxp"), ""},
        {presets().getChildFile(".Old/PD Gone.fxp"), ""},
        {presets().getChildFile("Pads/Sub/PD Deeper.fxp"), ""},
        {content.getChildFile("Elsewhere/LD Stray.fxp"), ""},
        {userPresets().getChildFile("Sub/LD Nested.fxp"), ""},
    };
    Recorder recorder;
    db->addListener(&recorder);
    // Each file is on disk before its event is sent, as with a real watcher, and the database has
    // not scanned at all. Its rows come from the events alone.
    for (const auto& c : cases)
    {
        writePreset(c.file);
        db->fileChanged(c.file, FileSystemWatcher::fileCreated);
    }
    juce::StringArray expected;
    for (const auto& c : cases)
        if (juce::String(c.key).isNotEmpty())
            expected.add(c.key);
    expected.sort(false);
    auto added = recorder.added;
    added.sort(false);
    EXPECT_EQ(added, expected) << "the watcher";
    EXPECT_EQ(keys(*db), expected);

    // A fresh database sees the same files by scanning only, so a difference in rows or counts
    // means that the two routes disagree.
    PresetNameCache scanned;
    scanned.setPresetsFolder(presets());
    scanned.loadContentProperties();
    scanned.startScan(false);
    scanned.waitForScan();
    EXPECT_EQ(keys(scanned), expected) << "the scan";
    EXPECT_EQ(scanned.getFolders()["usr/User presets"], db->getFolders()["usr/User presets"]);
    EXPECT_EQ(scanned.getFolders()["dir/Pads"], db->getFolders()["dir/Pads"]);

    // The temporary goes: nothing to remove. A name with two spellings on disk is one row until both are gone.
    cases[4].file.deleteFile();
    db->fileChanged(cases[4].file, FileSystemWatcher::fileDeleted);
    EXPECT_TRUE(recorder.removed.isEmpty());
    const auto twin = writePreset(userPresets().getChildFile("-- init-program.fxp"));
    db->fileChanged(twin, FileSystemWatcher::fileCreated);
    // Still three, for init-program, "LD Lead" and "ZZ Odd": the marked spelling on disk gives the
    // key that the unmarked name already has.
    EXPECT_EQ(db->getFolders()["usr/User presets"], 3);
    twin.deleteFile();
    db->fileChanged(twin, FileSystemWatcher::fileDeleted);
    EXPECT_TRUE(recorder.removed.isEmpty()) << "init-program.fxp is still there";
    cases[0].file.deleteFile();
    db->fileChanged(cases[0].file, FileSystemWatcher::fileDeleted);
    EXPECT_EQ(recorder.removed, juce::StringArray{"usr/User presets/-- init-program"});
    EXPECT_EQ(db->getFolders()["usr/User presets"], 2);
    db->removeListener(&recorder);
}
