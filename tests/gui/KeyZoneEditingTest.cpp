/*
 * Exercises the rules for editing a keyboard's table of zones: adding, removing and moving edges,
 * then the note menu that picks an edge. The first two tests work on plain records with no window,
 * built by a helper that sets the count to the number of ranges given. The last one ties a
 * selector to a change registry and counts the announcements.
 */
#include "tests/gui/GuiTestSupport.h"
#include "gui/pages/layer/KeyZoneEditing.h"

#include <gtest/gtest.h>

namespace Zones = Tarq::KeyZoneEditing;

namespace
{
KEYZONE_PRESET table(std::initializer_list<std::pair<int, int>> ranges)
{
    // Slots past the given ranges hold the full 0 to 127, so only the count tells used zones from
    // spare ones.
    KEYZONE_PRESET t{};
    for (auto& z : t.zones)
        z = {1, 0, 127};
    int i = 0;
    for (auto [lo, hi] : ranges)
        t.zones[i++] = {1, Tarq::i8(lo), Tarq::i8(hi)};
    t.count = Tarq::u8(i);
    return t;
}
} // namespace

TEST(KeyZoneEditing, AddingTakesFreeKeysOrSplitsTheLastZone)
{
    struct Case
    {
        const char* what;
        KEYZONE_PRESET before;
        int lastLo, lastHi, prevHi;
    };
    // A split falls at the middle, rounded down: (60 + 127) / 2 = 93, so the old zone keeps 60 to
    // 93 and the new one gets 94 to 127. In the last case the inverted zone counts for nothing, so
    // the free keys start at 60, and its high edge stays at 20.
    const Case cases[] = {
        {"default splits in half", table({{0, 127}}), 64, 127, 63},
        {"no free key splits the second", table({{0, 59}, {60, 127}}), 94, 127, 93},
        {"free keys make the new zone", table({{0, 59}}), 60, 127, 59},
        {"an inverted zone takes no keys", table({{0, 59}, {90, 20}}), 60, 127, 20},
    };
    // Copied, because addZone edits the table in place and the cases are const.
    for (auto c : cases)
    {
        SCOPED_TRACE(c.what);
        const int n = c.before.count;
        ASSERT_TRUE(Zones::addZone(c.before));
        ASSERT_EQ(c.before.count, n + 1);
        EXPECT_EQ(c.before.zones[n].low, c.lastLo);
        EXPECT_EQ(c.before.zones[n].high, c.lastHi);
        EXPECT_EQ(c.before.zones[n - 1].high, c.prevHi);
    }
    auto full = table({{0, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 60}, {61, 70}, {71, 127}});
    EXPECT_FALSE(Zones::addZone(full));
    full.count = 200; // damaged: treated as the full eight, nothing written past the table
    EXPECT_EQ(Zones::zoneCount(full), 8);
    EXPECT_FALSE(Zones::addZone(full));
    full.count = 0;
    EXPECT_EQ(Zones::zoneCount(full), 1);
}

TEST(KeyZoneEditing, RemovingMovesLayersAndEdgesNeverInvert)
{
    auto t = table({{0, 40}, {41, 80}, {81, 127}});
    Tarq::i8 zones[16] = {};
    zones[5] = 2;
    zones[7] = -1;
    zones[9] = 100;
    Tarq::i8* pointers[16];
    for (int i = 0; i < 16; ++i)
        pointers[i] = &zones[i];
    // The last zone, 2, goes. Layer 5 was on it and moves to zone 1; layer 9 pointed past the
    // table and is reported as well, while the -1 of layer 7 is left alone.
    EXPECT_EQ(Zones::removeZone(t, pointers, 16), (std::vector<int>{5, 9}));
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(zones[5], 1);
    EXPECT_EQ(zones[7], -1);
    t.count = 1;
    Zones::removeZone(t, pointers, 16);
    EXPECT_EQ(t.count, 1);

    KEYZONE_ZONE z{1, 40, 60};
    // True picks the low edge. 90 stops at the high edge, 60, which leaves a zone of one key, so
    // pulling the high edge to 10 stops at 60 too.
    Zones::setEdge(z, 90, true);
    EXPECT_EQ(z.low, 60);
    Zones::setEdge(z, 10, false);
    EXPECT_EQ(z.high, 60);
    Zones::setEdge(z, 500, false);
    EXPECT_EQ(z.high, 127);
    Zones::setEdge(z, -4, true);
    EXPECT_EQ(z.low, 0);
}

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/GUI_ZoneSelector.h"

TEST(KeyZoneEditing, NoteMenusGreyOutInvertingNotesAndChoicesAreAnnounced)
{
    KEYZONE_ZONE zone{1, 30, 64};
    const auto menu = Tarq::GUI_ZoneSelector::buildMenu(zone, true, [](int n) { return "n" + juce::String(n); });
    int items = 0, enabled = 0, ticked = -1, breaks = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.shouldBreakAfter) ++breaks;
        if (item.itemID == 0) continue;
        ++items;
        enabled += item.isEnabled ? 1 : 0;
        // Item ids are the note plus one, since a popup menu keeps 0 for no choice.
        if (item.isTicked) ticked = item.itemID - 1;
    }
    EXPECT_EQ(items, 128);
    EXPECT_EQ(enabled, 65); // 0..64
    EXPECT_EQ(ticked, 30);
    // One break after every twelve notes gives ten: 128 is ten full octaves and eight notes.
    EXPECT_EQ(breaks, 10);

    Tarq::TolvenDirectMemory registry;
    int announced = 0;
    registry.addCallback([&] { ++announced; }, &announced, &zone.high, Tarq::TolvenDirectMemory::typeInt8, false);
    Tarq::GUI_ZoneSelector high("hi", zone, false, registry, {});
    high.choose(11); // note 10 would invert the zone
    EXPECT_EQ(zone.high, 30);
    EXPECT_EQ(announced, 1);
    // 0 is a dismissed menu and 500 lies past the last id, 128, so neither announces anything.
    high.choose(0);
    high.choose(500);
    EXPECT_EQ(announced, 1);
    GuiTest::paintToImage(high);
}
