/*
 * Checks the cached file lists and the pool that refreshes them in the background. A FilenameCache
 * reads one or two folders in scan(), sorts what it finds and publishes the list through onChange.
 * The pool scans its caches and announces them with action messages named after each cache, and a
 * FilenameCacheFilter listens to those to rebuild its own subset. With one folder a filled cache
 * stays as it is until clear(), while with two folders the second is read again on each scan. The
 * last tests cover stopping a pool in the middle of a scan and reading a list while another thread
 * rebuilds it.
 */
#include "foundation/FilenameCache.h"
#include "foundation/FilenameCachePool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Tarq;

namespace
{
void touch(const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText("x");
}

// Strips the folders from the full paths in the list but keeps their order, so a comparison also
// checks the sorting.
juce::StringArray fileNames(const FilenameCache& c)
{
    juce::StringArray names;
    for (const auto& f : c.getFiles())
        names.add(f.fromLastOccurrenceOf("/", false, false));
    return names;
}

struct Listener : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback(const juce::String& m) override { messages.add(m); }
};
} // namespace

TEST(FilenameCache, NaturalCaseInsensitiveOrderByFileName)
{
    // Runs of digits compare as numbers, so 9 comes before 10; a plain text comparison would put
    // "10" first because '1' is less than '9'.
    EXPECT_TRUE(FilenameCache::compareEntries("/x/Pad 9.ova", "/x/Pad 10.ova"));
    EXPECT_TRUE(FilenameCache::compareEntries("/b/alpha.ova", "/a/Beta.ova")) << "file names decide, not folders";
    EXPECT_FALSE(FilenameCache::compareEntries("/a/Beta.ova", "/b/alpha.ova"));
}

TEST(FilenameCache, OneFolderListsOnceHiddenSkipped)
{
    const auto root = test::scratchFolder("cache-one");
    // Three of these six must be listed. The dot file, the file inside a dot folder and the wrong
    // extension drop out.
    for (const auto* f : {"Pad 10.ova", "Pad 9.ova", "sub/Deep.ova", ".hidden.ova", ".hid/inner.ova", "other.txt"})
        touch(root.getChildFile(f));
    FilenameCache cache;
    cache.extension = ".ova";
    cache.recursive = true;
    cache.addFolder(root);
    // Adding the same folder again must not list its files twice.
    cache.addFolder(root);
    int changes = 0;
    cache.onChange = [&](FilenameCache&) { ++changes; };
    cache.scan();
    EXPECT_EQ(fileNames(cache), (juce::StringArray {"Deep.ova", "Pad 9.ova", "Pad 10.ova"}));
    EXPECT_TRUE(cache.getFiles()[0].startsWith(root.getFullPathName()));
    EXPECT_EQ(changes, 1);

    touch(root.getChildFile("Added.ova"));
    cache.scan();
    EXPECT_EQ(changes, 1) << "a filled one-folder cache does nothing";
    // clear() does not announce anything itself: the count goes from 1 to 2 with the scan that
    // follows.
    cache.clear();
    cache.scan();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(fileNames(cache).contains("Added.ova"));

    FilenameCache empty;
    empty.onChange = [&](FilenameCache&) { ++changes; };
    empty.scan();
    EXPECT_EQ(changes, 3) << "no folders: an empty list is still published";
}

TEST(FilenameCache, TwoFoldersUserFirstFactoryOnlyAfterClear)
{
    const auto root = test::scratchFolder("cache-two");
    const auto factory = root.getChildFile("factory"), user = root.getChildFile("user");
    touch(factory.getChildFile("B.ovt"));
    touch(factory.getChildFile("a.ovt"));
    touch(user.getChildFile("Z.ovt"));
    FilenameCache cache;
    cache.extension = ".ovt";
    cache.addFolder(factory);
    cache.setFolder(1, user);
    cache.scan();
    // Each folder is sorted on its own and the second folder's block comes first, which is why Z
    // stands before a.
    EXPECT_EQ(fileNames(cache), (juce::StringArray {"Z.ovt", "a.ovt", "B.ovt"}));
    EXPECT_EQ(cache.getSecondFolderCount(), 1);

    touch(factory.getChildFile("c.ovt"));
    touch(user.getChildFile("Y.ovt"));
    cache.scan();
    // Only the second folder was read again: Y.ovt appears, while c.ovt in the first folder stays
    // unseen until clear().
    EXPECT_EQ(fileNames(cache), (juce::StringArray {"Y.ovt", "Z.ovt", "a.ovt", "B.ovt"}));
    EXPECT_EQ(cache.getSecondFolderCount(), 2);
    cache.clear();
    cache.scan();
    EXPECT_TRUE(fileNames(cache).contains("c.ovt"));
    // An empty File takes the second folder away again.
    cache.setFolder(1, juce::File());
    EXPECT_EQ(cache.getFolders().size(), 1);
}

TEST(FilenameCachePool, PassesAnnounceListsAndFiltersFollow)
{
    const auto root = test::scratchFolder("cache-pool");
    touch(root.getChildFile("one.ovf"));
    touch(root.getChildFile("two.step"));
    FilenameCachePool pool;
    FilenameCache source;
    source.name = "ovf";
    source.extension = ".ovf;.step";
    source.addFolder(root);
    // The missing second folder matters: it makes this a two-folder cache, which is listed anew on
    // each pass. With one folder the second refresh would find a filled cache and do nothing.
    source.setFolder(1, root.getChildFile("missing-user"));
    pool.addCache(&source);
    FilenameCacheFilter filter(pool, source, [](const juce::String& f) { return f.endsWith(".step"); });
    EXPECT_EQ(filter.name, "filter_ovf");
    Listener listener;
    pool.addActionListener(&listener);

    pool.refresh();
    pool.refresh(); // waits for the first pass, then makes a second one
    ASSERT_TRUE(test::pumpUntil([&] { return listener.messages.size() >= 4; }));
    // Four messages are expected, two passes with one each from source and filter. The extra 50 ms
    // let a surplus message arrive and fail the exact comparison below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Sorting a copy makes the check independent of how the messages of source and filter
    // interleave.
    auto sorted = listener.messages;
    sorted.sort(false);
    EXPECT_EQ(sorted, (juce::StringArray {"FilenameCache:filter_ovf", "FilenameCache:filter_ovf", "FilenameCache:ovf",
                                          "FilenameCache:ovf"}))
        << "one message per pass of the source, one per refilter";
    EXPECT_EQ(fileNames(filter), juce::StringArray {"two.step"});

    pool.sendActionMessage("FilenameCache:other");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Only the message sent by hand is added, 4 to 5; a filter that reacted to it would have sent
    // another.
    EXPECT_EQ(listener.messages.size(), 5) << "a filter ignores other caches";
    pool.stop();
    EXPECT_EQ(pool.getNumCaches(), 0);
    pool.removeActionListener(&listener);
}

TEST(FilenameCachePoolThreaded, StopEndsALongScanEarly)
{
    const auto root = test::scratchFolder("cache-stop");
    for (int i = 0; i < 3000; ++i)
        touch(root.getChildFile("f" + juce::String(i) + ".imp"));
    // Delays the real scan by 200 ms, so that stop() can be called while the first cache is known
    // to be busy. The counter is atomic because the pool scans on a thread other than the test's.
    struct Slow : FilenameCache
    {
        std::atomic<int> scans {0};
        void scan() override
        {
            ++scans;
            juce::Thread::sleep(200);
            FilenameCache::scan();
        }
    };
    FilenameCachePool pool;
    Slow first, second;
    for (auto* c : {&first, &second})
    {
        c->extension = ".imp";
        c->addFolder(root);
        pool.addCache(c);
    }
    pool.refresh();
    // This wait must be long enough for the pool to enter the first scan() and shorter than the
    // 200 ms sleep in it.
    juce::Thread::sleep(50);
    pool.stop();
    EXPECT_EQ(first.scans, 1);
    EXPECT_EQ(second.scans, 0) << "no further cache is scanned after stop";
    EXPECT_LT(first.getFiles().size(), 3000) << "the scan stopped at the next entry";
    // After stop() a new refresh reaches no cache, so the second count stays at 0.
    pool.refresh();
    pool.stop();
    EXPECT_EQ(second.scans, 0);
}

TEST(FilenameCacheThreaded, ReadersNeverSeeAHalfBuiltList)
{
    const auto root = test::scratchFolder("cache-race");
    for (int i = 0; i < 200; ++i)
        touch(root.getChildFile("u" + juce::String(i) + ".ova"));
    FilenameCache cache;
    cache.extension = ".ova";
    // This folder is never created, so the 200 files come only from the second folder, the one
    // that is read again on each of the 30 scans.
    cache.addFolder(root.getChildFile("factory"));
    cache.setFolder(1, root);
    std::atomic<bool> done {false};
    std::thread scanner([&] {
        for (int i = 0; i < 30; ++i)
            cache.scan();
        done = true;
    });
    int bad = 0;
    while (!done)
    {
        const auto n = cache.getFiles().size();
        // An empty list is allowed because the reader may come before the first scan has
        // published; any other size than 200 would be a partly built list.
        bad += (n != 0 && n != 200) ? 1 : 0;
    }
    // The thread uses the local cache and flag, and destroying a std::thread that was not joined
    // ends the program.
    scanner.join();
    EXPECT_EQ(bad, 0);
}
