/*
 * Checks the menu texts offered for a modulation slot against a preset whose switches are known. A
 * fixture builds that preset, the menu functions turn it into one string with entries divided by
 * bars, and a helper strips that string down to its selectable entries. Those entries are then
 * looked up, in order, in the destination lists built with the same arguments, so menu and list
 * cannot drift apart unnoticed. Where separators, submenus or missing groups matter, the text is
 * compared literally instead. Layer, oscillator, group and slot indices count from 0 in the calls
 * but from 1 in the texts.
 */
#include "engine/ModDestinationMenus.h"
#include "state/PresetDestinationNames.h"
#include "state/records/PresetDefaults.h"
#include "tables/ModDestinationCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
using namespace Tarq;
namespace M = ModDestinationMenus;

// Items of a menu text: every token that is no terminator, separator, column break or submenu bracket.
juce::StringArray items(const juce::String& text)
{
    // The menu texts end in a bar, so the split also yields empty tokens, which the loop drops.
    juce::StringArray all = juce::StringArray::fromTokens(text, "|", ""), out;
    for (int i = 0; i < all.size(); ++i)
    {
        const auto t = all[i];
        // A token followed by an opening bracket is a submenu's title and cannot be chosen: "osc
        // 1|{|osc1 > volume|" yields only "osc1 > volume". Reading one past the last token is
        // allowed, because juce::StringArray returns an empty string for an index out of range.
        if (t.isEmpty() || t == "-" || t == "^" || t == "{" || t == "}" || all[i + 1] == "{") continue;
        out.add(t);
    }
    return out;
}

// Two layers (1 with a wavetable and an FM oscillator, filter 1 on and parallel routing; 3 with a cloud
// oscillator), FX group 2 named "Drums" with its delay and a flanger in insert slot 2, the main chain as the
// default sound has it.
struct MenuPreset
{
    std::unique_ptr<OS_PRESET> p = std::make_unique<OS_PRESET>();

    MenuPreset()
    {
        // This has to come first: the lines below change single fields, and whatever they leave
        // alone, such as the main chain, keeps the value set here.
        setPresetDefaults(*p);
        for (auto& layer : p->layers)
            layer.properties.enable = 0;
        auto& a = p->layers[0];
        a.properties.enable = 1;
        std::strcpy(a.properties.name, "keys");
        a.filters[0].enable = 1;
        a.filters[1].enable = 0;
        a.filterRouting.parallel = 1;
        // Clears the assignments the defaults made, so that the layer owns exactly the oscillators
        // switched on next. Indices 0 and 4 appear in the menus as osc 1 and osc 5.
        std::memset(a.sourceOsc.oscillators, 0, sizeof a.sourceOsc.oscillators);
        a.sourceOsc.oscillators[0] = a.sourceOsc.oscillators[4] = 1;
        p->osc[0].type = 3;
        p->osc[4].type = 6;
        // Adds the "unison detune" and "unison width" entries that the full layer menu is expected
        // to show for osc 5.
        p->osc[4].unisonOn = 1;
        auto& b = p->layers[2];
        b.properties.enable = 1;
        std::strcpy(b.properties.name, "air");
        std::memset(b.sourceOsc.oscillators, 0, sizeof b.sourceOsc.oscillators);
        b.sourceOsc.oscillators[9] = 1;
        p->osc[9].type = 5;
        auto& g = p->fxGroups[1];
        g.properties.active = 1;
        std::strcpy(g.properties.name, "Drums");
        // Zeroing the whole chain removes any effect the defaults switched on, which leaves the
        // delay and the one insert as the group's only effects.
        std::memset(&g.chain, 0, sizeof g.chain);
        g.chain.delay.enable = 1;
        g.chain.inserts[1].prop.enable = 1;
        g.chain.inserts[1].prop.type = 1;
        g.chain.inserts[3].prop.type = 0; // off: nothing
    }
};

// Every item is the text of exactly one entry of the list built with the same arguments, in its order.
void expectItemsInList(const juce::StringArray& menu, const ModDestinationList& list)
{
    // The position only moves forward. An item that stands earlier in the list than the one before
    // it is therefore not found again, and the search runs to the end and fails.
    std::size_t at = 0;
    for (const auto& item : menu)
    {
        while (at < list.size() && list[at].first != item)
            ++at;
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // check.
        ASSERT_LT(at, list.size()) << "not in the list, or out of its order: " << item;
    }
}

TEST(ModDestinationMenus, ShowWhatThePresetSwitchesOn)
{
    const MenuPreset preset;
    const OS_PRESET& p = *preset.p;
    const PresetDestinationNames names(p);

    // Ten entries are fixed, and the filter and amp modulation add nine each when enabled. The
    // count is computed from the preset because the fixture does not set these two switches: 10
    // with both off, 19 with one on, 28 with both on.
    EXPECT_EQ(items(M::front(p)).size(), 10 + (p.filterMod.enable ? 9 : 0) + (p.ampMod.enable ? 9 : 0));
    expectItemsInList(items(M::front(p)), buildGlobalModDestinations());

    // The third argument adds a submenu per oscillator, the fourth puts the layer's number and
    // name before each entry.
    const auto layer1 = M::layer(p, 0, false, true);
    EXPECT_TRUE(layer1.startsWith("l1:keys > volume|"));
    EXPECT_TRUE(layer1.contains("|l1:keys > flt1 random|-|l1:keys > filtermix|-|l1:keys > cut (legacy)|"))
        << "filter 2 off, parallel routing";
    EXPECT_TRUE(layer1.endsWith("l1:keys > wavtab mirr|-|")) << "wavetable on; FM only in the full form";
    expectItemsInList(items(layer1), buildLayerModDestinations(names, 0, false, true));

    const auto full = M::layer(p, 0, true, false);
    EXPECT_TRUE(full.contains("fm d phase|osc 1|{|osc1 > volume|")) << "the FM group ends plainly";
    // The wavetable group closes with a separator before the submenu's bracket, while the FM group
    // of osc 5 below runs straight into it.
    EXPECT_TRUE(full.contains("osc1 > wavtab mirr|-|}|osc 5|{|"));
    EXPECT_TRUE(full.contains("osc5 > pwm|osc5 > unison detune|osc5 > unison width|-|osc5 > fm a level|"));
    EXPECT_TRUE(full.endsWith("osc5 > fm d phase|}|"));
    expectItemsInList(items(full), buildLayerModDestinations(names, 0, true, false));

    const auto layer3 = M::layer(p, 2, false, false);
    // The bytes c2 b1 are the plus-minus sign in UTF-8. Only a cloud oscillator is assigned to
    // this layer, so the cloud group directly follows the legacy entries and ends the text.
    EXPECT_TRUE(layer3.endsWith("res (legacy)|-|cloud dens|cloud len|cloud speed\xc2\xb1|cloud pitch\xc2\xb1|"
                                "cloud oct%|cloud pan\xc2\xb1|cloud vol\xc2\xb1|cloud pos\xc2\xb1|cloud rev%|cloud pos|"
                                "cloud shape|-|"));

    // The pieces with a plus-minus sign go through CharPointer_UTF8 because a juce::String made
    // from a plain char pointer expects ASCII. Unison is not among this text's entries, so the
    // cloud group comes right after pwm.
    EXPECT_EQ(M::oscillator(p, 9), "osc10 > volume|osc10 > panning|osc10 > drive|osc10 > asym drive|osc10 > fold|"
                                   "osc10 > am depth|osc10 > am tuning|osc10 > detune|osc10 > 1up|osc10 > transpose|"
                                   "osc10 > shift|osc10 > pwm|osc10 > cloud dens|osc10 > cloud len|"
                                   + juce::String(juce::CharPointer_UTF8("osc10 > cloud speed\xc2\xb1|osc10 > cloud pitch\xc2\xb1|"))
                                   + "osc10 > cloud oct%|"
                                   + juce::String(juce::CharPointer_UTF8("osc10 > cloud pan\xc2\xb1|osc10 > cloud vol\xc2\xb1|osc10 > cloud pos\xc2\xb1|"))
                                   + "osc10 > cloud rev%|osc10 > cloud pos|osc10 > cloud shape|-|");

    const auto group = M::fxGroup(p, 1, true, true);
    EXPECT_EQ(group, "fx2:Drums > lfo1 speed|fx2:Drums > lfo1 depth|fx2:Drums > lfo2 speed|fx2:Drums > lfo2 depth|-|"
                     "fx2:Drums > delay mix|fx2:Drums > delay mod|fx2:Drums > delay fbk|fx2:Drums > delay low|"
                     "fx2:Drums > delay high|-|fx2:Drums > flanger2 dry|fx2:Drums > flanger2 wet|"
                     "fx2:Drums > flanger2 speed|fx2:Drums > flanger2 depth|fx2:Drums > flanger2 fbk|-|");
    expectItemsInList(items(group), buildMainModDestinations(names, 1, true, true));
    // With both flags off, the name prefix and the LFO entries are gone and the delay's first
    // entry opens the text.
    EXPECT_EQ(M::fxGroup(p, 1, false, false).upToFirstOccurrenceOf("|", false, false), "delay mix");
    // Index 16 is the main chain, whose prefix is "main" instead of a number and a name.
    const auto main = M::fxGroup(p, 16, true, true);
    for (const auto& item : items(main))
        EXPECT_TRUE(item.startsWith("main > ")) << item;
    expectItemsInList(items(main), buildMainModDestinations(names, 16, true, true));
}

TEST(ModDestinationMenus, ArpeggiatorAndTranceGateFollowAnySwitch)
{
    MenuPreset preset;
    OS_PRESET& p = *preset.p;
    p.arp.enable = 0;
    for (auto& l : p.layers)
        l.arp.enable = 0;
    for (auto& g : p.fxGroups)
        g.chain.tranceGate.enable = 0;
    // With each switch cleared the result is completely empty, without even a separator.
    EXPECT_EQ(M::arpTranceGate(p), "");
    p.layers[7].arp.enable = 1; // a layer that is off still counts
    p.fxGroups[16].chain.tranceGate.enable = 1;
    EXPECT_EQ(M::arpTranceGate(p), "arp gate|arp shift|arp speed|-|trancegate mix|trancegate contour|"
                                   "trancegate width|trancegate shift|trancegate speed|-|");
}

TEST(ModDestinationMenus, InsertSlotsShowTheirTypesGroupsOnly)
{
    MenuPreset preset;
    OS_PRESET& p = *preset.p;
    auto& c = p.fxGroups[16].chain;
    // With the chain zeroed, the expected texts below hold nothing but what insert slot 3
    // contributes.
    std::memset(&c, 0, sizeof c); // every fixed effect off
    // Type 3 keeps one separator even when it is off, and its enabled text ends in two. Type 1
    // leaves nothing when off. Types without destinations, or outside the known range, give an
    // empty text although they are enabled.
    const struct
    {
        int enable, type;
        const char* text;
    } cases[] = {
        {1, 28, "tool3 gain|tool3 pan|"},
        {1, 3, "ensemble3 dry|ensemble3 wet|ensemble3 speed|ensemble3 depth|ensemble3 width|-|-|"},
        {0, 3, "-|"},
        {1, 12, ""},
        {1, 31, ""},
        {1, -1, ""},
        {0, 1, ""},
        {1, 26, "a-phaser2-3 fbk|a-phaser2-3 mix|a-phaser2-3 lower|a-phaser2-3 upper|a-phaser2-3 res|"
                "a-phaser2-3 lfo|a-phaser2-3 pan|a-phaser2-3 width|-|"},
    };
    for (const auto& k : cases)
    {
        c.inserts[2].prop.enable = u8(k.enable);
        // The cast turns -1 into 255, so that case tests a type number far above the known ones.
        c.inserts[2].prop.type = u8(k.type);
        EXPECT_EQ(M::fxGroup(p, 16, false, false), k.text) << k.enable << " " << k.type;
    }
}

TEST(ModDestinationMenus, SourceItemsCarryMacroAndGroupNames)
{
    MenuPreset preset;
    OS_PRESET& p = *preset.p;
    for (auto& m : p.macros)
        std::memset(m.name, 0, sizeof m.name);
    // The bar would split the name into two menu entries, so the menu is expected to show a slash
    // in its place.
    std::strcpy(p.macros[1].name, "Cut|off");
    const auto text = M::modSourceMenuItems(p);
    const auto tokens = juce::StringArray::fromTokens(text, "|", "");
    ASSERT_EQ(tokens.size(), 52);
    EXPECT_EQ(tokens[6], " m1 ");
    EXPECT_EQ(tokens[7], " m2:Cut/off ");
    EXPECT_EQ(tokens[17], " f2:Drums ");
    EXPECT_EQ(tokens[25], " f10 ") << "an unnamed group, no leading zero";
    EXPECT_FALSE(text.contains("macro") || text.contains("follow"));
    EXPECT_EQ(M::modSourceMenuItem(p, 0), "--- ");
    EXPECT_EQ(M::modSourceMenuItem(p, 21), " au8");
    EXPECT_EQ(M::modSourceMenuItem(p, -1), " - ");
    // Source numbers are not positions in the menu: 25 is the second macro here, while token 25
    // above is group 10.
    EXPECT_EQ(M::modSourceMenuItem(p, 25), " m2:Cut/off ");
    // Numbers without a menu entry give an empty string, unlike -1, which has a text of its own.
    for (const int none : {2, 4, 45, 46, 49, -2})
        EXPECT_EQ(M::modSourceMenuItem(p, none), "") << none;
}
} // namespace
