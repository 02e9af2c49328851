/*
 * Checks that icon outlines are cached and fitted to their area, that icon buttons paint at odd
 * sizes, and that groups and widgets follow plain variables in memory. The binding tests share one
 * pattern: a variable is registered by address with a TolvenDirectMemory, the test writes it
 * directly, then calls fieldChanged with that address so that whatever is registered there reacts.
 * The memory object is declared ahead of the groups and widgets that use it, so it is destroyed
 * after them.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/binding/TolvenDirectMemory.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/SliderEx.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Icons, InlineIconsAreCachedPerShortNameAndRefitPerArea)
{
    const auto& a = Tarq::getIconImage(Tarq::Icons::clock, 0, {0, 0, 16, 16}, 0.0f);
    EXPECT_FALSE(a.isEmpty());
    EXPECT_LE(a.getBounds().getRight(), 16.01f);
    // This text shares the key clock but draws another shape, so a cache keyed by the whole text
    // would hand back a second entry at another address.
    const auto other = juce::String("inline:clock/") + "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"1\" height=\"1\"/></svg>";
    // Same short name, same area: the cached outline of the first comes back.
    EXPECT_EQ(&Tarq::getIconImage(other, 0, {0, 0, 16, 16}, 0.0f), &a);
    EXPECT_GT(Tarq::getIconImage(other, 0, {0, 0, 16, 16}, 0.0f).getBounds().getWidth(), 10.0f);
    // The vertical inset is a fraction of the height: 0.25 of 20 is 5, leaving y from 5 to 15,
    // with 0.01 allowed for rounding.
    const auto inset = Tarq::getIconImage(Tarq::Icons::deleteCross, 0, {0, 0, 40, 20}, 0.25f).getBounds();
    EXPECT_GE(inset.getY(), 4.99f);
    EXPECT_LE(inset.getBottom(), 15.01f);
    EXPECT_TRUE(Tarq::getIconImage("inline:broken/<svg", 0, {0, 0, 10, 10}, 0.0f).isEmpty());
    EXPECT_TRUE(Tarq::getIconImage("no-such-icon.svg", 0, {0, 0, 10, 10}, 0.0f).isEmpty());
}

TEST(Icons, PathButtonsPaintInEveryStateAndSize)
{
    Tarq::PathButton withIcon("b", Tarq::Icons::timesCircle, 1, 0.2f);
    Tarq::PathButton withPath;
    juce::Path unit;
    unit.addEllipse(0, 0, 1, 1);
    withPath.setPath(unit, 1, 0, 1.5f, 0.1f);
    withIcon.setBlendedColours(juce::Colours::white, juce::Colours::orange);
    withIcon.setConnectedEdges(juce::Button::ConnectedOnLeft);
    int clicks = 0;
    withIcon.onClickWithModifiers = [&](const juce::ModifierKeys&) { ++clicks; };
    withIcon.triggerClick();
    // JUCE delivers triggerClick through the message queue, so the count stays 0 until messages
    // have run.
    GuiTest::runUntil([&] { return clicks == 1; });
    EXPECT_EQ(clicks, 1);
    for (const auto& r : GuiTest::oddSizes)
        for (bool on : {false, true})
            for (auto* b : {&withIcon, &withPath})
            {
                b->setBounds(r);
                b->setToggleState(on, juce::dontSendNotification);
                b->setEnabled(!on);
                GuiTest::paintToImage(*b);
            }
}

TEST(Disablers, NestedGroupsDimOnceAndTheFactorScales)
{
    Tarq::LookAndFeel lf;
    Tarq::Disabler outer, inner;
    Tarq::SliderEx slider;
    outer.setLookAndFeel(&lf);
    outer.addAndMakeVisible(inner);
    inner.addAndMakeVisible(slider);
    inner.setEnabled(false);
    EXPECT_NEAR(inner.getAlpha(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(slider.getAlpha(), 1.0f); // the group already dims it
    outer.setEnabled(false);
    EXPECT_NEAR(outer.getAlpha(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(inner.getAlpha(), 1.0f);
    outer.setEnabled(true);
    // With outer enabled again, inner dims itself for its own disabled state; the factor
    // multiplies the usual 0.5, giving 0.5 * 0.5 = 0.25.
    inner.dimFactor = 0.5f;
    inner.enablementChanged();
    EXPECT_NEAR(inner.getAlpha(), 0.25f, 0.01f);
    outer.setLookAndFeel(nullptr);
}

TEST(Disablers, WatchedFieldsDecideAndUnwatchingReleasesThem)
{
    Tarq::TolvenDirectMemory memory;
    float level = 0.5f;
    juce::int8 flag = 1;
    juce::uint8 other = 0;
    Tarq::GUI_Disabler group;
    group.watch(memory, &level, 0x10000);
    EXPECT_FALSE(group.isEnabled()); // exactly 0.5 counts as off
    level = 0.51f;
    memory.fieldChanged(&level);
    EXPECT_TRUE(group.isEnabled());
    group.watchFlag(memory, &flag);
    // The level stays on at 0.51, so one watched field being off is enough to disable the group.
    flag = 0;
    memory.fieldChanged(&flag);
    EXPECT_FALSE(group.isEnabled());
    group.inverted = true;
    group.updateEnablement();
    EXPECT_TRUE(group.isEnabled());
    group.unwatchAll();
    EXPECT_TRUE(group.isEnabled());
    // Both fields would now count as on, and the group is still inverted, so a leftover watch
    // would disable it here.
    flag = 1;
    memory.fieldChanged(&flag); // no longer watched: nothing may call into the group
    EXPECT_TRUE(group.isEnabled());

    Tarq::GUI_Disabler ignored;
    // A zero byte watched with this id does not switch the group off; inversion still applies to
    // the resulting on state.
    ignored.watch(memory, &other, 0x40000);
    EXPECT_TRUE(ignored.isEnabled());
    ignored.inverted = true;
    ignored.updateEnablement();
    EXPECT_FALSE(ignored.isEnabled());

    Tarq::GUI_Disabler predicateOnly;
    predicateOnly.predicate = [] { return false; };
    predicateOnly.updateEnablement();
    EXPECT_TRUE(predicateOnly.isEnabled()); // no watched field: the predicate alone does nothing
}

TEST(Disablers, AWatcherDestroyedByAnotherCallbackIsNotCalled)
{
    Tarq::TolvenDirectMemory memory;
    juce::uint8 on = 1;
    auto second = std::make_unique<Tarq::GUI_Disabler>();
    Tarq::GUI_Disabler first;
    first.watchByte(memory, &on);
    second->watchByte(memory, &on);
    int calls = 0;
    // Set after both watches, so that nothing evaluated during registration can count a call or
    // destroy the second group early.
    first.predicate = [&]
    {
        ++calls;
        second.reset(); // a page rebuilding itself from a field change
        return true;
    };
    on = 0;
    memory.fieldChanged(&on);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, nullptr);
}

TEST(FieldBinding, BoundWidgetsFollowEachOtherAndNamesStayTerminated)
{
    Tarq::TolvenDirectMemory memory;
    juce::uint8 cutoff = 64;
    auto a = std::make_unique<juce::Slider>();
    juce::Slider b;
    // The range is set before binding because a new JUCE slider spans 0 to 10 and would limit the
    // loaded 64.
    a->setRange(0, 127, 1);
    b.setRange(0, 127, 1);
    memory.bind(*a, &cutoff, 0x30000);
    memory.bind(b, &cutoff, 0x30000);
    EXPECT_EQ(a->getValue(), 64.0);
    a->setValue(100.0, juce::sendNotificationSync);
    EXPECT_EQ(cutoff, 100);
    EXPECT_EQ(b.getValue(), 100.0);
    a.reset(); // a destroyed widget unbinds itself
    cutoff = 5;
    memory.fieldChanged(&cutoff);
    EXPECT_EQ(b.getValue(), 5.0);

    char name[16];
    std::memset(name, 'x', sizeof name);
    juce::Label label;
    memory.bind(label, name, 0x70010); // an unterminated field shows at most 16 characters
    EXPECT_EQ(label.getText().length(), 16);
    // These 80 characters must be cut to 15 plus the terminating zero; without a notification,
    // only the explicit store below writes them.
    label.setText(juce::String::repeatedString("long", 20), juce::dontSendNotification);
    memory.storeComponentValue(label);
    EXPECT_EQ(name[15], 0);
    EXPECT_EQ(juce::String(name).length(), 15);

    juce::int8 depth = 0;
    juce::Slider d;
    d.setRange(-127, 127, 1);
    memory.bind(d, &depth, 0x20000);
    // Cast straight to a signed byte, -300 would wrap to -44.
    d.setValue(-300.0, juce::sendNotificationSync); // the slider limits it; the byte never wraps
    EXPECT_EQ(depth, -127);
}
