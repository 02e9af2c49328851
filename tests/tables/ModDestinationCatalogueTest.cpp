/*
 * Checks the lists that pair a destination's display text with its short name: their sizes, chosen
 * rows, uniqueness, and the search that turns a short name into its text. Layer and group names
 * come from a ModDestinationUnitNames, here either the fixed Names or one reading a preset. The
 * builders take zero-based units while the names count from one, so index 2 gives l3 or x3. Row
 * positions matter because they match the order of the destination ids.
 */
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/ModDestinationLookup.h"
#include "tables/ParameterNameGenerator.h"
#include "tests/tables/TableLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
using namespace Tarq;

// Layer 2 alone has a name, so both "l3:pad" and the bare "l1:" can be checked, and group 0 holds
// braces like those of a name pattern.
struct Names final : ModDestinationUnitNames
{
    juce::String layerName(int layer) const override { return layer == 2 ? "pad" : juce::String(); }
    juce::String fxGroupName(int group) const override { return group == 0 ? "grp{}" : "fxgrp" + juce::String(group + 1); }
};

juce::String utf8(const char* s)
{
    // Decodes explicitly as UTF-8: the two bytes C2 B1 become one character, which is why the
    // cloud speed text has length 19 and not 20.
    return juce::String(juce::CharPointer_UTF8(s));
}

using Pair = std::pair<juce::String, juce::String>;

TEST(ModDestinationCatalogue, ListsHoldTheirRowsInIdOrder)
{
    const Names names;
    const auto global = buildGlobalModDestinations();
    ASSERT_EQ(global.size(), 28u);
    EXPECT_EQ(global.front(), Pair("flt-mod envelope", "fltEnv"));
    EXPECT_EQ(global[10], Pair("amp-mod panning", "pan"));
    EXPECT_EQ(buildArpTranceGateModDestinations().back(), Pair("trancegate speed", "tgSpd"));

    const auto osc1 = buildOscModDestinations(0), osc64 = buildOscModDestinations(63);
    ASSERT_EQ(osc1.size(), 74u);
    EXPECT_EQ(osc1[0], Pair("osc1 > volume", "osc1Vol"));
    EXPECT_EQ(osc1[29], Pair("osc1 > fm a decay", "osc1Fm1Sus")) << "the oscillators' Sus drives the decay";
    EXPECT_EQ(osc1[30], Pair("osc1 > fm a sustain", "osc1Fm1Dcy"));
    EXPECT_EQ(osc1[59], Pair("osc1 > fm d phase", "osc1Fm4Phs"));
    EXPECT_EQ(osc1[62].first, utf8("osc1 > cloud speed\xc2\xb1"));
    EXPECT_EQ(osc1[62].first.length(), 19);
    EXPECT_EQ(osc64[73], Pair("osc64 > retro rate", "osc64RetRate"));
    EXPECT_EQ(buildOscModDestinations(9)[0].second, "osc10Vol");

    // The two flags choose the full form and the prefix. The short form has 83 rows; the full one
    // adds 36 FM rows at 83 to 118 and then 64 oscillators of 74 rows, 119 + 4736 = 4855.
    const auto shortForm = buildLayerModDestinations(names, 2, false, true);
    ASSERT_EQ(shortForm.size(), 83u);
    EXPECT_EQ(shortForm.front(), Pair("l3:pad > volume", "l3Vol"));
    EXPECT_EQ(shortForm.back(), Pair("l3:pad > retro rate", "l3RetRate"));
    EXPECT_EQ(buildLayerModDestinations(names, 15, false, true)[65], Pair("l16: > wavtab fmnt", "l16WtFmt"));
    const auto prefixedFull = buildLayerModDestinations(names, 2, true, true);
    EXPECT_EQ(prefixedFull[119], Pair("l3:pad > osc1 > volume", "l3o1Vol"));

    // Without the prefix the full form is the layer's relative names in id order, the same for every layer.
    const auto full = buildLayerModDestinations(names, 5, true, false);
    // Asserted before the fixed positions and the id loop below index into the list.
    ASSERT_EQ(full.size(), 4855u);
    EXPECT_EQ(full[83], Pair("fm a level", "Fm1Lev"));
    EXPECT_EQ(full[88], Pair("fm a decay", "Fm1Dcy")) << "the layer's own FM rows say what they mean";
    EXPECT_EQ(full[118], Pair("fm d phase", "Fm4Phs"));
    EXPECT_EQ(full[4854], Pair("osc64 > retro rate", "o64RetRate"));
    // Relative ids start at 4765, the id of the first layer's first row, so subtracting it gives
    // the list position.
    ParameterNameGenerator::forEachLayerRelativeName([&](i32 id, std::string_view name) {
        ASSERT_EQ(full[std::size_t(id - 4765)].second, juce::String(name.data(), name.size())) << id;
    });

    // A group has 130 fixed rows and then five insert slots of 158, 130 + 790 = 920. Slot 3
    // therefore starts at 130 + 2 * 158 = 446, and slot 4 at 604.
    const auto group = buildMainModDestinations(names, 2, true, true);
    ASSERT_EQ(group.size(), 920u);
    EXPECT_EQ(group[4], Pair("fx3:fxgrp3 > filter cut", "x3fltCut"));
    EXPECT_EQ(group[129], Pair("fx3:fxgrp3 > particle pre", "x3prtPre"));
    EXPECT_EQ(group[446].second, "x3ch3Dry") << "position 447: the first row of slot 3";
    EXPECT_EQ(group[130 + 3 * 158], Pair("fx3:fxgrp3 > chorus4 dry", "x3ch4Dry"));
    // With both flags off the list loses its first four rows as well as the prefix: it opens with
    // the filter cut that stands at position 4 above, and 920 - 4 = 916.
    const auto bare = buildMainModDestinations(names, 2, false, false);
    ASSERT_EQ(bare.size(), 916u);
    EXPECT_EQ(bare.front(), Pair("filter cut", "fltCut"));
    EXPECT_EQ(bare.back(), Pair("tool5 pan", "tol5Pan"));
    // Index 16, after the sixteen groups, is the main unit; its names start with xM instead of a
    // number.
    const auto main = buildMainModDestinations(names, 16, true, true);
    EXPECT_EQ(main.front(), Pair("main > lfo1 speed", "xMlfo1s"));
    EXPECT_EQ(main[130 + 4 * 158 + 138], Pair("main > a-phaser2-5 fbk", "xMap25Fbk"));
    EXPECT_EQ(buildMainModDestinations(names, 0, true, true)[4].first, "fx1:grp{} > filter cut")
        << "a group name is never read as a pattern";
}

// Every name of every list in the search order is a full short name of its own id, once, also ignoring case;
// texts are unique as well.
TEST(ModDestinationCatalogue, SearchListsNameDistinctIds)
{
    const Names names;
    TableLogCapture log;
    // Shared by all the lists, so a clash between two different lists is caught too.
    std::set<i32> ids;
    std::set<juce::String> lowerNames, texts;
    forEachModDestinationList(names, [&](const ModDestinationList& list) {
        for (const auto& [text, name] : list)
        {
            const i32 id = findModDestinationIndex(name.toStdString());
            // The lookup answers 0 for a name it doesn't know, so a positive id also proves that
            // the name resolves.
            EXPECT_GT(id, 0) << name;
            EXPECT_TRUE(ids.insert(id).second) << name;
            EXPECT_TRUE(lowerNames.insert(name.toLowerCase()).second) << name;
            EXPECT_TRUE(texts.insert(text).second) << text;
        }
        // False lets the walk go on to the next list; the total below is reached only if none is
        // skipped.
        return false;
    });
    // 28 global, 8 arp and trance gate, 4736 oscillator, 1328 layer and 15640 group rows: 21740
    // ids.
    EXPECT_EQ(ids.size(), 28u + 8 + 64 * 74 + 16 * 83 + 17 * 920);
    EXPECT_TRUE(log.entries.empty());
}

// A name that isn't found comes back unchanged. That includes l3Fm1Lev and l3o1Vol, which are real
// destinations but belong to the layers' full form.
TEST(ModDestinationCatalogue, DisplayNameSearch)
{
    const Names names;
    const std::pair<const char*, const char*> cases[] = {
        {"fltEnv", "flt-mod envelope"},
        {"tgSpd", "trancegate speed"},
        {"osc64RetRate", "osc64 > retro rate"},
        {"osc1Fm1Sus", "osc1 > fm a decay"},
        {"fltenv", "fltenv"}, // case counts
        {"FltEnv", "FltEnv"},
        {"---", "---"},
        {"", ""},
        {"l3Vol", "l3:pad > volume"},
        {"l1Vol", "l1: > volume"},
        {"l3Fm1Lev", "l3Fm1Lev"}, // the search lists the layers' short form only
        {"l3o1Vol", "l3o1Vol"},
        {"x1fltCut", "fx1:grp{} > filter cut"},
        {"x16tol5Pan", "fx16:fxgrp16 > tool5 pan"},
        {"xMch4Dry", "main > chorus4 dry"},
        {"xMmon1bal", "main > widemono1 inbal"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(getModDestinationDisplayName(names, name), text) << name;
}

TEST(ModDestinationCatalogue, PresetNamesAreReadWithinTheirFields)
{
    auto preset = std::make_unique<OS_PRESET>();
    // Five bytes, so the terminating zero is copied along with the four letters.
    std::memcpy(preset->layers[2].properties.name, "warm", 5);
    auto& field = preset->fxGroups[0].properties.name;
    std::memset(field, 'a', sizeof field); // no zero byte: the name is the whole field
    field[0] = char(0xE9);                 // not UTF-8: read as a code-page character
    // A letter used nowhere in the name: finding it there would mean that the read had left the
    // field.
    preset->fxGroups[0].properties.active = 'Z';
    const PresetDestinationNames names(*preset);
    EXPECT_EQ(getModDestinationDisplayName(names, "l3Cut"), "l3:warm > flt1 cutoff");
    const juce::String groupName = names.fxGroupName(0);
    // One character per byte: E9 followed by 'a' is no valid UTF-8 sequence, so it counts as a
    // single character and the 64 bytes give length 64.
    EXPECT_EQ(groupName.length(), 64);
    EXPECT_EQ(groupName[0], juce::juce_wchar(0xE9));
    EXPECT_FALSE(groupName.containsChar('Z'));
}
} // namespace
