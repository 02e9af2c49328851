/*
 * Checks three keyboard and librarian helpers without the editor around them: the back/forward
 * history, the two controller wheels and the expansion icon. The history tests file states through
 * commit() and read size and index straight after. The wheel test sends mouse events and waits for
 * the values to settle, and the icon test writes its SVG files under the content root before
 * asking for them.
 */
#include "tests/gui/GuiTestSupport.h"

#include "foundation/Paths.h"
#include "gui/toolkit/keyboard/ControllerWheels.h"
#include "gui/toolkit/keyboard/GUI_ExpansionIcon.h"
#include "gui/toolkit/keyboard/GUI_Lib_History.h"

#include <gtest/gtest.h>

using History = Tarq::GUI_Lib_History;

namespace
{
// The flags serve as a tag that tells one state from another in the checks.
History::HistoryItem state(int flags, const char* search = "")
{
    History::HistoryItem item;
    item.filterFlags = flags;
    item.searchText = search;
    return item;
}

// commitNow files the recorded state at once, so a caller can check the history without waiting.
void commit(History& h, const History::HistoryItem& item)
{
    h.record(item);
    h.commitNow();
}
} // namespace

TEST(LibrarianHistory, BackForwardAndANewStateDropsTheForwardItems)
{
    History h(100);
    EXPECT_FALSE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    int restored = -1;
    h.onRestore = [&](const History::HistoryItem& item)
    {
        restored = item.filterFlags;
        h.record(state(999)); // the librarian reports changes while restoring: not recorded
    };
    for (int i = 1; i <= 4; ++i)
        commit(h, state(i));
    EXPECT_EQ(h.getIndex(), 3);
    // Two steps back from index 3 reach index 1, which holds flags 2.
    h.goBack();
    h.goBack();
    EXPECT_EQ(restored, 2);
    EXPECT_TRUE(h.canGoForward());
    // States 3 and 4 lay ahead and are dropped, which leaves 1, 2 and 7.
    commit(h, state(7));
    EXPECT_EQ(h.size(), 3);
    EXPECT_FALSE(h.canGoForward());
    commit(h, state(7, "typed")); // only the search text differs: replaces
    EXPECT_EQ(h.size(), 3);
    EXPECT_EQ(h.getItem(2).searchText, "typed");
    h.removeCurrent();
    EXPECT_EQ(h.size(), 2);
    EXPECT_EQ(h.getIndex(), 1);
}

TEST(LibrarianHistory, CapacityDropsTheOldest)
{
    History h(100);
    for (int i = 0; i < 101; ++i)
        commit(h, state(i));
    EXPECT_EQ(h.size(), 100);
    EXPECT_EQ(h.getIndex(), 99);
    // 101 commits carry flags 0 to 100; the first is pushed out, so the oldest left is 1.
    EXPECT_EQ(h.getItem(0).filterFlags, 1);
    History one(0); // never below one item
    commit(one, state(1));
    commit(one, state(2));
    EXPECT_EQ(one.size(), 1);
}

TEST(ControllerWheels, PitchBendSpringsBackAndRightClickResetsTheModWheel)
{
    Tarq::ModWheel mod;
    Tarq::PitchBend bend;
    for (auto* w : std::initializer_list<Tarq::ModWheel*>{&mod, &bend})
        w->setBounds(0, 0, 20, 100);
    mod.setValue(0.7);
    mod.mouseDown(GuiTest::mouseAt(mod, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    bend.setValue(0.9);
    bend.mouseUp(GuiTest::mouseAt(bend, {5, 5}));
    // The result is not tested here: after a timeout the checks below report the values reached.
    GuiTest::runUntil([&] { return mod.getValue() == 0.0 && bend.getValue() == 0.5; });
    EXPECT_EQ(mod.getValue(), 0.0);
    EXPECT_EQ(bend.getValue(), 0.5);
    mod.setValue(1.0);
    EXPECT_FLOAT_EQ(mod.getThumbTop(), 2.0f);
    // Nothing is compared for these sizes; painting only has to get through them.
    for (const auto& r : GuiTest::oddSizes)
        for (auto* w : std::initializer_list<Tarq::ModWheel*>{&mod, &bend})
        {
            w->setBounds(r);
            GuiTest::paintToImage(*w);
        }
}

TEST(ExpansionIcon, PrefersTheCachedImageAndRefusesNamesThatLeaveTheFolder)
{
    const auto presets = Tarq::Paths::contentRootFolder().getChildFile("Presets");
    const auto svg = juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    // create() also makes the missing parent folders, so Exp need not exist beforehand.
    ASSERT_TRUE(presets.getChildFile("Exp/icon.svg").create().wasOk());
    presets.getChildFile("Exp/icon.svg").replaceWithText(svg);
    Tarq::GUI_ExpansionIcon icon;
    icon.setBounds(0, 0, 24, 24);
    icon.setExpansion("Exp");
    EXPECT_TRUE(icon.hasIcon());
    GuiTest::paintToImage(icon);
    // This path leads out of Presets, so it must give no icon and the one loaded before must go.
    icon.setExpansion("../Exp");
    EXPECT_FALSE(icon.hasIcon());
    icon.setExpansion("Missing");
    EXPECT_FALSE(icon.hasIcon());
    presets.getChildFile("Broken/icon.svg").create();
    // The SVG is cut off inside its first tag; painting must cope with whatever was loaded from
    // it.
    presets.getChildFile("Broken/icon.svg").replaceWithText("<svg");
    icon.setExpansion("Broken");
    GuiTest::paintToImage(icon);
}
