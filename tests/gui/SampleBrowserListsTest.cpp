/*
 * Checks how the sample browser builds its pack rows and entries, filters them and translates
 * between shown entries and stored paths, along with the text helpers and the zone-to-buffer
 * conversion beside it. Most list tests feed SampleBrowserLists from callbacks over an in-memory
 * tree, so each expected list can be traced by hand from the fixture. The Kind given to the
 * constructor decides which names of that tree are listed. The last test takes its sources from a
 * real engine and a sample file on disk instead.
 */
#include "gui/pages/osc/SampleBrowserLists.h"
#include "gui/pages/osc/SampleInfoText.h"
#include "gui/pages/osc/SampleZoneBuffer.h"

#include "content/samples/UserSampleLibrary.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/SampleNameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using Tarq::SampleBrowserLists;
namespace Info = Tarq::SampleInfoText;

namespace
{
// A small content tree: the factory folder, two packs (one shown by a display name) and the user folder,
// which the engine's folder list also names.
struct ListsFixture : ::testing::Test
{
    // The first character sorts the names by kind: "#" marks an impulse, "&" a wavetable, and a
    // plain name is an oscillator sample. "Other" holds only a plain name, so it drops out of the
    // wavetable and impulse rows.
    std::map<juce::String, juce::StringArray> names{{"Rom", {"Piano 10", "Piano 2", "&Saw&Square", "#Hall"}},
                                                    {"packA", {"Bell", "#Plate", "&Glass&Wood"}},
                                                    {"Other", {"bass"}},
                                                    {"User Samples", {"My Loop", "#Room"}}};
    // Favourites are keyed by the shown entry, "Alpha Pack/Bell", not by the stored path
    // "packA/Bell".
    std::set<juce::String> favourites{"Alpha Pack/Bell"};

    // The callbacks that capture this read the fixture's maps when they are called, so a test can
    // change names or favourites first. The fixture has to outlive the lists built from them.
    SampleBrowserLists::Sources sources(juce::StringArray favouritePacks = {})
    {
        SampleBrowserLists::Sources s;
        // "OSC" has no samples in the map, and the expected rows show that such a folder gets no
        // row.
        s.folders = [] { return juce::StringArray{"OSC", "Rom", "packA", "Other", "User Samples"}; };
        // The count check keeps operator[] from inserting an empty folder into the map during a
        // lookup.
        s.samples = [this](const juce::String& f) { return names.count(f) ? names[f] : juce::StringArray(); };
        s.displayName = [](const juce::String& f) { return f == "packA" ? juce::String("Alpha Pack") : f; };
        // Must stay the exact inverse of displayName, or entries and stored paths would no longer
        // map back to each other.
        s.folderName = [](const juce::String& n) { return n == "Alpha Pack" ? juce::String("packA") : n; };
        s.isFavouriteSample = [this](const juce::String& e) { return favourites.count(e) > 0; };
        s.favouritePacks = favouritePacks;
        return s;
    }
};
} // namespace

TEST_F(ListsFixture, RowsPutFavouritePacksFirstAndKeepTheUserRowOnce)
{
    // The favourite is given as "other" and still matches the folder "Other", so the comparison
    // ignores case. The pack then moves to its own section and is not repeated below.
    SampleBrowserLists lists(sources({"other"}), SampleBrowserLists::Kind::oscillator);
    EXPECT_EQ(lists.buildExpansionRows(),
              juce::StringArray({"All Samples", "---", "User Samples", "---", "Other", "---", "Alpha Pack", "Rom"}));

    SampleBrowserLists wavetable(sources(), SampleBrowserLists::Kind::wavetable);
    // Without favourites their section and its divider are gone. The user row stays although the
    // user folder holds no wavetable.
    EXPECT_EQ(wavetable.buildExpansionRows(),
              juce::StringArray({"All Samples", "---", "User Samples", "---", "Alpha Pack", "Rom"}));
    names["Rom"] = {"Piano"};
    SampleBrowserLists impulses(sources(), SampleBrowserLists::Kind::impulse);
    EXPECT_EQ(impulses.buildExpansionRows(),
              juce::StringArray({"All Samples", "---", "User Samples", "---", "Alpha Pack", "Rom"}))
        << "the factory folder keeps its row without impulses";
}

TEST_F(ListsFixture, AllSamplesListsEveryFolderOnceSortedByName)
{
    SampleBrowserLists lists(sources(), SampleBrowserLists::Kind::oscillator);
    // The engine's list names "User Samples" too: its samples must not come twice.
    EXPECT_EQ(
        lists.buildEntries({"All Samples"}),
        juce::StringArray({"Other/bass", "Alpha Pack/Bell", "User Samples/My Loop", "Rom/Piano 2", "Rom/Piano 10"}));
    // The order of the selected rows does not matter: "bass" sorts before "Bell" by sample name,
    // although Alpha Pack was chosen first.
    EXPECT_EQ(lists.buildEntries({"Alpha Pack", "Other"}), juce::StringArray({"Other/bass", "Alpha Pack/Bell"}));

    SampleBrowserLists wavetable(sources(), SampleBrowserLists::Kind::wavetable);
    EXPECT_EQ(wavetable.buildEntries({"All Samples"}),
              juce::StringArray({"Alpha Pack/&Glass&Wood", "Rom/&Saw&Square"}));
    // The leading "&" is dropped and the second one becomes the separator passed in.
    EXPECT_EQ(SampleBrowserLists::wavetableDisplayName("&Glass&Wood", ": "), "Glass: Wood");

    SampleBrowserLists impulses(sources(), SampleBrowserLists::Kind::impulse);
    EXPECT_EQ(impulses.buildEntries({"All Samples"}),
              juce::StringArray({"Rom/#Hall", "Alpha Pack/#Plate", "User Samples/#Room"}));

    // Factory impulse files come under their own row and with every sample, sorted with the "#" ignored.
    auto withFiles = sources();
    // sources() leaves this callback unset, so the impulse list above contained only the "#"
    // samples.
    withFiles.factoryImpulses = [] { return juce::StringArray{"Studio", "Booth"}; };
    SampleBrowserLists factory(withFiles, SampleBrowserLists::Kind::impulse);
    EXPECT_EQ(factory.buildEntries({"All Samples"}),
              juce::StringArray({"Factory Presets/Booth", "Rom/#Hall", "Alpha Pack/#Plate", "User Samples/#Room",
                                 "Factory Presets/Studio"}));
    EXPECT_EQ(factory.buildEntries({"Factory Presets"}),
              juce::StringArray({"Factory Presets/Booth", "Factory Presets/Studio"}));
    EXPECT_EQ(factory.buildExpansionRows(),
              juce::StringArray({"All Samples", "---", "User Samples", "---", "Alpha Pack", "Factory Presets", "Rom"}));
    // Stored and shown forms both ways: a factory file by its bare name, a factory "#" sample bare too.
    const std::pair<const char*, const char*> forms[] = {{"Factory Presets/Studio", "Studio"},
                                                         {"Rom/#Hall", "#Hall"},
                                                         {"Alpha Pack/#Plate", "packA/#Plate"},
                                                         {"User Samples/#Room", "User Samples/#Room"}};
    for (const auto& [entry, path] : forms)
    {
        // Both "Studio" and "#Hall" are stored without a folder; in these forms the "#" is what
        // tells a sample of Rom from a factory file on the way back.
        EXPECT_EQ(factory.pathForEntry(entry), path);
        EXPECT_EQ(factory.entryForPath(path), entry);
    }
}

TEST_F(ListsFixture, SearchAndLikeFilter)
{
    SampleBrowserLists lists(sources(), SampleBrowserLists::Kind::oscillator);
    const auto rows = lists.buildExpansionRows();
    const auto entries = lists.buildEntries({"All Samples"});

    // In these cases like 0 keeps everything, 1 keeps only favourites and 2 only the others: "b"
    // matches both "bass" and "Bell", and 2 drops the favourite Bell.
    struct Case
    {
        const char* text;
        int like;
        juce::StringArray rows, entries;
    };
    // Text after a leading "/" narrows the packs, and a word after a space then narrows the
    // samples: "/ro 10" leaves Rom and, of its two pianos, "Piano 10". Without the slash the rows
    // stay as they are.
    const Case cases[] = {
        {"PIANO", 0, rows, {"Rom/Piano 2", "Rom/Piano 10"}},
        {"/", 0, rows, entries},
        {"/alpha", 0, {"All Samples", "---", "Alpha Pack"}, {"Alpha Pack/Bell"}},
        {"/ro 10", 0, {"All Samples", "---", "Rom"}, {"Rom/Piano 10"}},
        {"", 1, rows, {"Alpha Pack/Bell"}},
        {"b", 2, rows, {"Other/bass"}},
        {"nothing", 0, rows, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SampleBrowserLists::filterExpansions(rows, c.text), c.rows) << c.text;
        EXPECT_EQ(lists.filterSamples(entries, c.text, c.like), c.entries) << c.text << " like " << c.like;
    }
}

TEST_F(ListsFixture, EntriesAndStoredPathsMapBothWays)
{
    SampleBrowserLists lists(sources(), SampleBrowserLists::Kind::oscillator);
    EXPECT_EQ(lists.pathForEntry("Alpha Pack/Bell"), "packA/Bell");
    EXPECT_EQ(lists.entryForPath("packA/Bell"), "Alpha Pack/Bell");
    SampleBrowserLists impulses(sources(), SampleBrowserLists::Kind::impulse);
    // Only the factory folder's name is dropped from the path; packs and the user folder keep
    // theirs.
    EXPECT_EQ(impulses.pathForEntry("Rom/#Hall"), "#Hall");
    EXPECT_EQ(impulses.pathForEntry("Alpha Pack/#Plate"), "packA/#Plate");
    EXPECT_EQ(impulses.pathForEntry("User Samples/#Room"), "User Samples/#Room");
    EXPECT_EQ(lists.pathForEntry("User Samples/My Loop"), "User Samples/My Loop");
}

TEST(SampleInfoText, TimesColumnsAndDuplicateRoots)
{
    EXPECT_EQ(Info::formatTime(0.0), "0 secs");
    EXPECT_EQ(Info::formatTime(0.5), "500 ms");
    // Times stay in milliseconds past one second; 2.0 is already shown in seconds with one
    // decimal.
    EXPECT_EQ(Info::formatTime(1.5), "1500 ms");
    EXPECT_EQ(Info::formatTime(2.0), "2.0 s");

    const Info::NoteName note = [](int n) { return "N" + juce::String(n); };
    Info::Zone z;
    // 24000 frames at 48000 Hz last 0.5 s, hence "500 ms" below. Equal low and high keys are shown
    // as one name.
    z.sampleRate = 48000;
    z.length = 24000;
    z.root = z.lowKey = z.highKey = 60;
    const auto cols = Info::zoneColumns(z, note);
    EXPECT_EQ(cols, juce::StringArray({"Root: N60", "Keys: N60", "Len: 500 ms", "Loop: n/a"}));

    // A zone rate of 0 (corrupt slot) must not divide by zero.
    z.sampleRate = 0;
    // With the loop on, its column needs a time as well, so both columns go through the zero rate.
    z.loop = true;
    z.loopEnd = 100;
    EXPECT_EQ(Info::zoneColumns(z, note)[2], "Len: 0 secs");
    EXPECT_EQ(Info::zoneColumns(z, note)[3], "Loop: 0 secs");

    Info::Zone a, b, c;
    a.root = b.root = 64;
    c.root = 60;
    // A shared root is named once, not once per zone, and the trailing space belongs to the text.
    EXPECT_EQ(Info::duplicateRootsLine({a, b, c}, note), "ERROR: duplicate root notes: N64 ");
    EXPECT_TRUE(Info::duplicateRootsLine({a, c}, note).isEmpty());
}

TEST(SampleInfoText, SelectorLabel)
{
    auto display = [](const juce::String& f) { return f == "packA" ? juce::String("Alpha Pack") : f; };
    EXPECT_EQ(Info::selectorLabel("packA/Bell", false, display), "Alpha Pack / Bell");
    EXPECT_EQ(Info::selectorLabel("packA/&Glass&Wood", true, display), "Alpha Pack / Glass / Wood");
    // A path without a slash names only the folder, so "---" stands in for the sample.
    EXPECT_EQ(Info::selectorLabel("packA", false, display), "Alpha Pack / ---");
    EXPECT_TRUE(Info::isSampleBased(7));
    EXPECT_FALSE(Info::isSampleBased(3));
}

TEST(SampleZoneBuffer, ChannelsFollowTheDataPresent)
{
    // Samples are scaled by 1/32768: 16384 becomes 0.5 and -32768 becomes exactly -1.
    const Tarq::i16 left[] = {0, 16384, -32768}, right[] = {1, 2, 3};
    Tarq::SampleZone zone;
    zone.length = 3;
    EXPECT_EQ(Tarq::SampleZoneBuffer::fromZone(zone).getNumChannels(), 0) << "no data, no buffer";

    zone.data[0] = left;
    zone.flags = Tarq::SampleZone::kStereo; // flag set, second channel missing
    auto mono = Tarq::SampleZoneBuffer::fromZone(zone);
    // Has to stop the test on failure, since the reads below would otherwise index a channel that
    // does not exist.
    ASSERT_EQ(mono.getNumChannels(), 1);
    EXPECT_FLOAT_EQ(mono.getSample(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(mono.getSample(0, 2), -1.0f);

    zone.data[1] = right;
    auto stereo = Tarq::SampleZoneBuffer::fromZone(zone);
    ASSERT_EQ(stereo.getNumChannels(), 2);
    EXPECT_FLOAT_EQ(stereo.getSample(1, 2), 3.0f / 32768.0f);
}

TEST(SampleBrowserListsEngine, UserSamplesOfTheContentTreeAreListedOnce)
{
    const auto userFolder = Tarq::OSHelpers::Samples::getSampleFolder("User Samples");
    ASSERT_TRUE(userFolder.getChildFile("My Loop").createDirectory());
    // The content is no real sample; the listing needs only the file's name and place.
    ASSERT_TRUE(userFolder.getChildFile("My Loop/My Loop.sample").replaceWithText("x"));

    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& engine = processor->getEngine();
    ASSERT_NE(engine.sampleNames, nullptr);
    // The cache's first folder holds the packs, its second the user's samples; the engine adds neither
    // without a library.
    if (engine.sampleNames->getFolders().isEmpty())
        engine.sampleNames->addFolder(userFolder.getSiblingFile("Library Samples"));
    if (engine.sampleNames->getFolders().size() < 2) engine.sampleNames->addFolder(userFolder);
    // Has to follow both the file's creation and the added folders, or the scan would not find the
    // sample.
    engine.sampleNames->scan();

    SampleBrowserLists lists(SampleBrowserLists::fromEngine(engine), SampleBrowserLists::Kind::oscillator);
    const auto rows = lists.buildExpansionRows();
    EXPECT_EQ(rows.indexOf("User Samples"), 2);
    // Searches on from index 3, just past the row found at 2, so a second user row would show up
    // here.
    EXPECT_EQ(rows.indexOf("User Samples", false, 3), -1);
    const auto entries = lists.buildEntries({"All Samples"});
    EXPECT_EQ(std::count(entries.begin(), entries.end(), juce::String("User Samples/My Loop")), 1);
    EXPECT_EQ(lists.pathForEntry("User Samples/My Loop"), "User Samples/My Loop");
}
