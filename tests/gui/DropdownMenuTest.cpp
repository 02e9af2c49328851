/*
 * Feeds token strings to the dropdown and compares the popup menu they build, written out as one
 * line of text, so that ids, nesting and ticks are checked together. Ids are counted across
 * sub-menus and across repeated calls, and much of what is tested rests on that numbering. Ticks
 * are brought up to date by prepareTicks after a selection and before the menu is read. The later
 * tests change the selection by wheel or open the menu through its accessibility handler, and pump
 * or wait for messages before reading the result.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <gtest/gtest.h>

using Tarq::GUI_DropdownMenu;

namespace
{
// The menu as text: "id:text" items, "#heading", "-", "^", "name{…}", "*" marking ticks.
juce::String describe(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The iterator stays on one level; sub-menus are written by the recursive call, which puts
    // them in braces.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String tick = item.isTicked ? "*" : "";
        // The first match decides, so a heading or separator never shows an id. A sub-menu's title
        // is written without one as well, since it is not a choice.
        if (item.isSectionHeader) out.add("#" + item.text);
        else if (item.isSeparator) out.add("-");
        else if (item.shouldBreakAfter) out.add(juce::String(item.itemID) + ":" + item.text + tick + "^");
        else if (item.subMenu != nullptr) out.add(item.text + tick + "{" + describe(*item.subMenu) + "}");
        else out.add(juce::String(item.itemID) + ":" + item.text + tick);
    }
    return out.joinIntoString(",");
}
} // namespace

TEST(DropdownTokens, GrammarTable)
{
    // Empty tokens take no id, blanks around a token are trimmed, and a sub-menu's title takes no
    // id. A closing brace with nothing open ends the parse, so the b after it is lost. An opening
    // brace with no item before it becomes an ordinary item, and a sub-menu left open is closed at
    // the end.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a||b", "1:a,2:b"},
        {"a|}|b", "1:a"},
        {"{|a", "1:{,2:a"},
        {"m|{|a", "m{1:a}"},
        {"#", "#"},
        {"# Head |x| - |y", "#Head,1:x,-,2:y"},
        {"outer|{|inner|{|deep|}|}|last", "outer{inner{1:deep}},2:last"},
    };
    for (auto [tokens, expected] : cases)
    {
        // A new dropdown for each case, because ids would otherwise run on from the last one.
        GUI_DropdownMenu d("d");
        d.addItems(tokens);
        EXPECT_EQ(describe(*d.getRootMenu()), juce::String(expected)) << tokens;
    }
}

TEST(DropdownTokens, HiddenSubMenusStillUseTheirIds)
{
    GUI_DropdownMenu d("d");
    // A sub-menu's title comes to this filter with id -1. Answering false in the first field
    // leaves it out together with its contents.
    auto hideMore = [](int id, const juce::String& text)
    { return GUI_DropdownMenu::Options{!(id == -1 && text == "More"), true, false}; };
    d.addItems("#Shapes|Sine|Saw|-|More|{|Noise|Pulse|}|^|Off", 0, hideMore);
    const auto text = describe(*d.getRootMenu());
    EXPECT_TRUE(text.startsWith("#Shapes,1:Sine,2:Saw,-")) << text;
    // Sine and Saw are 1 and 2, the hidden Noise and Pulse use up 3 and 4, so Off is 5 whether or
    // not the sub-menu is shown.
    EXPECT_TRUE(text.contains("5:Off")) << text;
    EXPECT_FALSE(text.contains("Noise"));
    d.addItems("a|b");
    // Numbering goes on after the highest id, so no id is handed out twice.
    EXPECT_TRUE(describe(*d.getRootMenu()).endsWith("6:a,7:b"));
    // Sine, Saw, Off, a and b; the heading, the separator and the hidden items do not count.
    EXPECT_EQ(d.getNumItems(), 5);
}

TEST(DropdownTokens, RepeatedCallsContinueTheIds)
{
    GUI_DropdownMenu d("d");
    d.addItems("a|b");
    // The 4 is an id in the whole menu, not a place in this list: it selects the second b. Equal
    // texts keep separate ids.
    d.addItems("a|b", 4);
    EXPECT_EQ(describe(*d.getRootMenu()), "1:a,2:b,3:a,4:b");
    EXPECT_EQ(d.getSelectedId(), 4);
}

TEST(DropdownTicks, TheWayToANestedSelectionIsTicked)
{
    GUI_DropdownMenu d("d");
    d.addItems("top|outer|{|inner|{|deep|}|side|}", 3);
    d.prepareTicks();
    // Ids follow reading order through the nesting: top is 1, deep is 2, side is 3. With side
    // selected, outer is ticked but inner is not, as it does not lead there.
    EXPECT_EQ(describe(*d.getRootMenu()), "1:top,outer*{inner{2:deep},3:side*}");
    d.setSelectedId(2, juce::dontSendNotification);
    d.prepareTicks();
    // The second call must also clear the old tick on side.
    EXPECT_EQ(describe(*d.getRootMenu()), "1:top,outer*{inner*{2:deep*},3:side}");
}

TEST(DropdownMaps, DisplayAndValueTextsThroughTheNativeFunctions)
{
    GUI_DropdownMenu d("d");
    d.addTextMapping("Low Pass", "LP12");
    // The shared map to display texts has lower-case keys, the one back is keyed by the display
    // text.
    GUI_DropdownMenu::TextMap shared{{"hp12", "High Pass"}}, back{{"High Pass", "hp12"}};
    d.setDisplayMaps(&shared, &back);
    // The mappings are stored as functions in the component's properties, so they are called here
    // by name with one argument.
    auto call = [&](const char* fn, const char* arg)
    {
        juce::var argument(arg);
        const auto f = d.getProperties()[fn];
        EXPECT_TRUE(f.isMethod());
        return f.getNativeFunction()(juce::var::NativeFunctionArgs({}, &argument, 1)).toString();
    };
    // Upper and lower case do not matter on the way to the display, and a value without a mapping
    // comes back in lower case. On the way back an unknown text is returned unchanged.
    EXPECT_EQ(call("mapToDisplay", "lp12"), "Low Pass");
    EXPECT_EQ(call("mapToDisplay", "HP12"), "High Pass");
    EXPECT_EQ(call("mapToDisplay", "BP24"), "bp24");
    EXPECT_EQ(call("mapFromDisplay", "Low Pass"), "LP12");
    EXPECT_EQ(call("mapFromDisplay", "High Pass"), "hp12");
    EXPECT_EQ(call("mapFromDisplay", "Other"), "Other");
    d.addItems("Low Pass|Band", 1);
    EXPECT_EQ(d.getValueText(), "LP12");
}

TEST(DropdownWheel, StepsWrapAndComeAtMostEvery50ms)
{
    GUI_DropdownMenu d("d");
    d.addItems("a|b|c", 1);
    d.setScrollWheelEnabled(true);
    juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};
    juce::MouseWheelDetails down{0.0f, -0.5f, false, false, false};
    auto event = [&](int /*ms*/)
    {
        auto e = GuiTest::mouseAt(d, {1, 1});
        return e.withNewPosition(e.position); // keeps the time
    };
    const auto t0 = juce::Time::getCurrentTime();
    // Gives each event a time of its own choosing. The pumps take only about 20 ms each, so the
    // gap between steps has to be judged by these times and not by the clock.
    auto at = [&](int ms)
    {
        const auto base = event(ms);
        return juce::MouseEvent(base.source, base.position, base.mods, 0, 0, 0, 0, 0, &d, &d,
                                t0 + juce::RelativeTime::milliseconds(ms), base.position, t0, 1, false);
    };
    // Up goes to the previous item, so from 1 it wraps to the last, 3.
    d.mouseWheelMove(at(100), up);
    GuiTest::pump(20);
    EXPECT_EQ(d.getSelectedId(), 3);
    d.mouseWheelMove(at(130), up); // 30 ms later: dropped
    GuiTest::pump(20);
    EXPECT_EQ(d.getSelectedId(), 3);
    // 100 ms after the last accepted step, so it counts: down from 3 wraps to 1.
    d.mouseWheelMove(at(200), down);
    GuiTest::pump(20);
    EXPECT_EQ(d.getSelectedId(), 1);
    GUI_DropdownMenu empty("e");
    empty.setScrollWheelEnabled(true);
    // With no items there is nothing to step to, and the id stays 0, no selection.
    empty.mouseWheelMove(at(500), up);
    EXPECT_EQ(empty.getSelectedId(), 0);
}

TEST(DropdownAccessibility, AScreenReaderHearsTheChoiceAndOpensTheMenu)
{
    // JUCE gives out an accessibility handler only for a component that sits in a window.
    GuiTest::Window window;
    GUI_DropdownMenu d("d");
    window.content.addAndMakeVisible(d);
    d.setBounds(10, 10, 100, 20);
    d.setTitle("Shape");
    d.addItems("Sine|Saw|Square", 2);
    int opened = 0;
    d.onShowPopup = [&opened] { ++opened; };
    auto* handler = d.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::comboBox);
    // The title puts the chosen text before the component's own title, so the choice is read out
    // without a value interface.
    EXPECT_EQ(handler->getTitle(), "Saw Shape");
    EXPECT_TRUE(handler->getCurrentState().isExpandable());
    EXPECT_TRUE(handler->getCurrentState().isCollapsed());
    EXPECT_EQ(handler->getValueInterface(), nullptr);
    for (auto action : {juce::AccessibilityActionType::press, juce::AccessibilityActionType::showMenu})
    {
        EXPECT_TRUE(handler->getActions().invoke(action));
        // The state changes at once, while the menu itself comes up later through messages, hence
        // the wait that follows.
        EXPECT_TRUE(handler->getCurrentState().isExpanded());
        EXPECT_TRUE(GuiTest::runUntil([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(GuiTest::runUntil([&] { return handler->getCurrentState().isCollapsed(); }));
        // The old menu must be gone before the next round, or its wait for an open menu would be
        // met by this one.
        EXPECT_TRUE(GuiTest::runUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }
    EXPECT_EQ(opened, 2);
    d.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(handler->getTitle(), "Square Shape");
}
