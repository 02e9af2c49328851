/*
 * Writes small packs into scratch folders, scans them and checks the name lists that come out, at
 * first on one thread and then with scans, reads and rescan requests running side by side. The
 * shared expansion cache is filled before the sample cache scans. Favourites and search terms are
 * kept in the user folder, so those tests set one for their duration. User folder, library folder
 * and preset library are state of the whole process, and each test that changes one puts it back.
 */
#include "foundation/ContentNameCaches.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "foundation/SharedInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace Tarq;

namespace
{
// Creates the parent folders first, so a test can name a file deep inside a pack that does not
// exist yet.
void touch(const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText("x");
}

// Sets the process's user folder for one scope. The destructor runs even when an ASSERT leaves the
// test early; it sets an empty folder and does not bring back an earlier one.
struct UserFolderScope
{
    explicit UserFolderScope(const juce::File& f) { setUserFolder(f); }
    ~UserFolderScope() { setUserFolder({}); }
};
} // namespace

// Takes one cache through three states: no folder added, library without a user folder, and both
// attached.
TEST(SampleNameCache, ExpansionAndUserEntries)
{
    const auto root = test::scratchFolder("samples");
    const auto library = root.getChildFile("Samples"), user = root.getChildFile("User Samples");
    touch(library.getChildFile("XP One/Kick.ovs"));
    touch(library.getChildFile("XP One/sub/Snare.sample"));
    touch(library.getChildFile("XP One/wav/&Tone.wav"));
    touch(library.getChildFile("XP One/wav/Tone.wav"));
    library.getChildFile("XP One/wav/Multi").createDirectory();
    touch(user.getChildFile("mine/Lead.sample"));
    // Saves caught half way: the hidden temporaries beside their targets are no samples.
    touch(library.getChildFile("XP One/.Kick_temp5e2f0a.ovs"));
    touch(user.getChildFile("mine/.Lead_temp1a2b3c.sample"));
    touch(user.getChildFile(".trash/Old.sample"));

    // SharedInstance builds a fresh object once the last owner lets go, so this pointer is held
    // for as long as the scanned names are needed.
    const auto expansions = SharedInstance<ExpansionNameCache>::get();
    expansions->addFolder(library);
    expansions->scan();
    SampleNameCache cache;
    // OSC has its ten names before the cache was given a folder, while a pack stays empty until a
    // scan has read it.
    EXPECT_EQ(cache.getSamples("OSC").size(), 10);
    EXPECT_TRUE(cache.getSamples("XP One").isEmpty());
    cache.addFolder(library);
    cache.scan();
    // A finished scan is not enough for this flag, yet the pack's names can already be read below.
    EXPECT_FALSE(cache.isScanned()) << "no user folder attached";
    const auto names = cache.getSamples("XP One");
    // Five visible entries give four names. Files in sub folders count, and so does the folder
    // Multi inside wav, but of the pair &Tone and Tone only the first is listed.
    EXPECT_EQ(names.size(), 4);
    for (const auto* n : {"Kick", "Snare", "&Tone", "Multi"})
        EXPECT_TRUE(names.contains(n)) << n;
    EXPECT_FALSE(names.contains("Tone"));
    EXPECT_TRUE(cache.hasUserSampleFiles("XP One"));
    EXPECT_TRUE(cache.hasAmpersandSamples("XP One"));
    EXPECT_FALSE(cache.hasSampleStartingWith("XP One", "kick")) << "case counts";

    const UserFolderScope scope(root);
    cache.setFolder(1, user);
    touch(library.getChildFile("XP One/Late.ovs"));
    // This scan reads the new user folder but keeps the list XP One already has. Late appears only
    // after requestRescan has named the pack and a further scan has run.
    cache.scan();
    EXPECT_TRUE(cache.isScanned());
    // The name comes without its sub folder mine. The temporary beside it and the file in the
    // hidden .trash folder are left out.
    EXPECT_EQ(cache.getSamples("User Samples"), juce::StringArray {"Lead"});
    EXPECT_FALSE(cache.getSamples("XP One").contains("Late")) << "only the rescan list is rebuilt";
    cache.requestRescan("XP One");
    cache.scan();
    EXPECT_TRUE(cache.getSamples("XP One").contains("Late"));
    EXPECT_EQ(cache.getFolderNames(), (juce::StringArray {"User Samples", "XP One"}));

    // Case resolution on a case-sensitive volume.
    setLibraryFolder(root);
    // The path asked for differs from the stored file in case only; the answer carries the
    // spelling found on disk.
    const auto asked = library.getChildFile("XP One/KICK.ovs");
    EXPECT_EQ(cache.resolveFileCase(library, "XP One", asked), library.getChildFile("XP One/Kick.ovs"));
    // Reset by hand, with no scope object to do it: an ASSERT that failed above this line would
    // leave the folder set for later tests.
    setLibraryFolder({});
}

TEST(SampleNameCache, FavouritesAndSearchTerms)
{
    const auto root = test::scratchFolder("samples-user");
    SampleNameCache cache;
    EXPECT_FALSE(cache.loadSearchTerms()) << "no user folder";
    const UserFolderScope scope(root);
    // There is a user folder now, but no file in it yet, which also returns false.
    EXPECT_FALSE(cache.loadFavoriteSamples());
    cache.setFavoriteSample("XP/Kick", true);
    EXPECT_TRUE(cache.isFavoriteSample("XP/Kick"));
    cache.setFavoriteSample("XP/Kick", false);
    // The change reaches the file with no separate save call.
    EXPECT_EQ(root.getChildFile("favorite_samples.csv").loadFileAsString(), "");
    // One name per line; neither the empty line nor the one of two blanks keeps b from being read.
    root.getChildFile("favorite_samples.csv").replaceWithText("a\n\n  \nb");
    EXPECT_TRUE(cache.loadFavoriteSamples());
    EXPECT_TRUE(cache.isFavoriteSample("a") && cache.isFavoriteSample("b"));

    for (int i = 0; i < 101; ++i)
        cache.addSearchTerm("term" + juce::String(i));
    EXPECT_EQ(cache.getSearchTerms().size(), 100);
    EXPECT_FALSE(cache.getSearchTerms().contains("term0")) << "the oldest is pushed out";
    // Terms match without regard to case, so this replaces term50 and moves to the front: 99
    // others plus this one make 100, and no further term is pushed out.
    cache.addSearchTerm("TERM50");
    const auto terms = cache.getSearchTerms();
    EXPECT_EQ(terms[0], "TERM50");
    EXPECT_EQ(terms.size(), 100);
    EXPECT_FALSE(terms.contains("term50", false) && terms.indexOf("term50", true, 1) > 0);
    // A second cache has only the file to go by, so equal lists show that adding a term also
    // stored it.
    SampleNameCache other;
    EXPECT_TRUE(other.loadSearchTerms());
    EXPECT_EQ(other.getSearchTerms(), terms);
    // Removal ignores case as well: the entry is spelled TERM50 by now.
    other.removeSearchTerm("term50");
    EXPECT_EQ(other.getSearchTerms().size(), 99);
}

TEST(SampleNameCache, SpacesAroundNamesAreLoggedForKnownPacks)
{
    // Stands in for the preset database and knows a single pack, so the test does not depend on
    // real content.
    struct Library : PresetLibrary
    {
        bool isKnownContentSampleFolder(const juce::String& folder) override { return folder == "XP Known"; }
    };
    const auto database = PresetLibrary::getInstance();
    // Held in an optional so that reset can end it before the function returns and the last check
    // sees the database restored.
    std::optional<test::ScopedPresetLibrary> stand(std::in_place, std::make_shared<Library>());
    const auto root = test::scratchFolder("samples-space");
    touch(root.getChildFile("XP Known/Pad .ovs"));
    const auto expansions = SharedInstance<ExpansionNameCache>::get();
    expansions->setFolder(0, root);
    expansions->scan();
    SampleNameCache cache;
    cache.addFolder(root);
    cache.scan(); // reaches the log; the text itself is checked with the logger's tests
    // The blank before the extension belongs to the name and is not trimmed.
    EXPECT_TRUE(cache.getSamples("XP Known").contains("Pad "));
    stand.reset();
    EXPECT_EQ(PresetLibrary::getInstance(), database) << "the tests after this one get the process's database back";
}

// The editor asks for rescans on the message thread while the pool thread scans: every request is taken by
// one scan, none is lost or run twice, and readers never see a half-built list.
TEST(SampleNameCacheThreaded, RescanRequestsFromOtherThreadsAreEachTakenOnce)
{
    const auto root = test::scratchFolder("samples-rescan");
    constexpr int kPacks = 8;
    for (int p = 0; p < kPacks; ++p)
        touch(root.getChildFile("XP " + juce::String(p) + "/Base.ovs"));
    const auto expansions = SharedInstance<ExpansionNameCache>::get();
    expansions->setFolder(0, root);
    expansions->scan();
    SampleNameCache cache;
    cache.addFolder(root);
    // Has to finish before the threads start, as the reader expects Base in each pack from its
    // first look.
    cache.scan();

    std::atomic<bool> stop{false};
    std::thread scanner([&]
    {
        while (!stop.load())
            cache.scan();
    });
    std::thread reader([&]
    {
        while (!stop.load())
            for (int p = 0; p < kPacks; ++p)
                EXPECT_TRUE(cache.getSamples("XP " + juce::String(p)).contains("Base"));
    });
    for (int round = 0; round < 40; ++round)
        for (int p = 0; p < kPacks; ++p)
        {
            // The file must be there before the request is made. The other way round, a scan could
            // take the request, read the folder without the new file and leave nothing to trigger
            // another look.
            touch(root.getChildFile("XP " + juce::String(p) + "/New " + juce::String(round) + ".ovs"));
            cache.requestRescan("XP " + juce::String(p));
        }
    stop = true;
    scanner.join();
    reader.join();
    cache.scan(); // takes whatever the last running scan left
    // A pack's last request follows its last file, so a lost request can show here as a missing
    // New 39.
    for (int p = 0; p < kPacks; ++p)
        EXPECT_TRUE(cache.getSamples("XP " + juce::String(p)).contains("New 39")) << p;
}

// The browser marks favourites on the message thread while the pool thread reloads the file: no change is torn
// or lost, and the file ends with the last change.
TEST(SampleNameCacheThreaded, FavouritesChangedWhileAnotherThreadReloadsThem)
{
    const auto root = test::scratchFolder("samples-favourites");
    const UserFolderScope scope(root);
    SampleNameCache cache;
    std::atomic<bool> stop{false};
    std::thread reloader([&]
    {
        while (!stop.load())
        {
            // If a reload could slip in between a change in memory and its write to the file, it
            // could bring back the older state, and the next write would then store that.
            cache.loadFavoriteSamples();
            cache.isFavoriteSample("XP/0");
        }
    });
    constexpr int kNames = 60;
    for (int i = 0; i < kNames; ++i)
        cache.setFavoriteSample("XP/" + juce::String(i), true);
    // Unmarks 0, 2, up to 58, which leaves the 30 odd names marked.
    for (int i = 0; i < kNames; i += 2)
        cache.setFavoriteSample("XP/" + juce::String(i), false);
    stop = true;
    reloader.join();
    // Loaded once more after the join, so the checks below judge what the file holds and not only
    // what memory held.
    ASSERT_TRUE(cache.loadFavoriteSamples());
    for (int i = 0; i < kNames; ++i)
        EXPECT_EQ(cache.isFavoriteSample("XP/" + juce::String(i)), i % 2 == 1) << i;
}
