/*
 * Checks that a page scrolls by wheel, keyboard focus and scrollTo, and that the focus frame
 * follows a button. The Page fixture puts tall content in a short viewport, with a knob at the top
 * and a button out of view below. Wheel effects are checked at once, while focus and scrollTo
 * moves are waited for with runUntil.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The content is 1000 high in a view of 200, so the view position can run from 0 to 800. lf is
// declared before window, which holds its address, and so outlives it.
struct Page : ::testing::Test
{
    Tarq::LookAndFeel lf;
    GuiTest::Window window{&lf, 300, 200};
    Tarq::ViewportEx viewport{"page"};
    juce::Component content;
    juce::Slider knob;
    juce::TextButton below{"below"};
    void SetUp() override
    {
        content.setSize(280, 1000);
        knob.setBounds(10, 10, 40, 40);
        knob.setScrollWheelEnabled(true);
        below.setBounds(10, 600, 100, 30);
        below.setWantsKeyboardFocus(true);
        content.addAndMakeVisible(knob);
        content.addAndMakeVisible(below);
        // false keeps ownership here: content is a member, so the viewport must not delete it.
        viewport.setViewedComponent(&content, false);
        viewport.setBounds(0, 0, 300, 200);
        window.content.addAndMakeVisible(viewport);
    }
};

juce::MouseWheelDetails down() { return {0.0f, -0.5f, false, false, false}; }
} // namespace

TEST_F(Page, AWheelGestureOverEmptySpaceProtectsTheKnobsForASecond)
{
    viewport.protectControlsFromWheel = true;
    viewport.mouseWheelMove(GuiTest::mouseAt(knob, {5, 5}, juce::ModifierKeys()), down());
    EXPECT_EQ(viewport.getViewPositionY(), 0); // started over a knob: left to the knob
    EXPECT_TRUE(knob.isScrollWheelEnabled());
    viewport.mouseWheelMove(GuiTest::mouseAt(content, {200, 100}, juce::ModifierKeys()), down());
    EXPECT_GT(viewport.getViewPositionY(), 0);
    EXPECT_FALSE(knob.isScrollWheelEnabled());
    EXPECT_TRUE(viewport.isProtectingControls());
    // Ending the gesture by call gives the knob its wheel back without a wait.
    viewport.endWheelGesture();
    EXPECT_TRUE(knob.isScrollWheelEnabled());
    viewport.ignoreVerticalWheel = true;
    const int y = viewport.getViewPositionY();
    viewport.mouseWheelMove(GuiTest::mouseAt(content, {200, 100}, juce::ModifierKeys()), down());
    EXPECT_EQ(viewport.getViewPositionY(), y);
}

TEST_F(Page, FocusScrollsAControlIntoViewWithRoomToSpare)
{
    below.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return viewport.getViewPositionY() > 0; }));
    // The button's bottom is at 600 + 30 = 630; less the view's 200 plus 10 to spare gives 440.
    EXPECT_EQ(viewport.getViewPositionY(), 630 - 200 + 10);
}

TEST_F(Page, AnimatedScrollEasesAndAZeroDurationJumps)
{
    // The first half is 4t³, so 4 * 0.25³ = 1/16; the second mirrors it, 1 - 1/16 = 15/16.
    EXPECT_DOUBLE_EQ(Tarq::ViewportEx::easeInOutCubic(0.25), 1.0 / 16.0);
    EXPECT_DOUBLE_EQ(Tarq::ViewportEx::easeInOutCubic(0.75), 15.0 / 16.0);
    viewport.scrollTo({0, 300}, 0.0);
    ASSERT_TRUE(GuiTest::runUntil([&] { return viewport.getViewPositionY() == 300; }));
    viewport.scrollTo({0, 100}, 0.05);
    ASSERT_TRUE(GuiTest::runUntil([&] { return viewport.getViewPositionY() == 100; }));
}

TEST(FocusHighlighter, FramesAButtonAndHidesForTextFields)
{
    Tarq::LookAndFeel lf;
    GuiTest::Window window{&lf};
    Tarq::FocusHighlighter frame;
    frame.setRoot(&window.content);
    juce::TextButton button("ok");
    button.setBounds(50, 50, 100, 30);
    juce::TextEditor text;
    text.setBounds(50, 120, 100, 20);
    window.content.addAndMakeVisible(button);
    window.content.addAndMakeVisible(text);
    frame.follow(&button);
    EXPECT_FALSE(frame.isVisible()) << "no frame while keyboard navigation is off";
    lf.keyboardFocusCallback = [] { return true; };
    frame.follow(&button);
    EXPECT_EQ(frame.getParentComponent(), &window.content);
    // The frame is 22 larger than the button both ways: 100 + 22 and 30 + 22.
    EXPECT_EQ(frame.getWidth(), 122);
    EXPECT_EQ(frame.getHeight(), 52);
    EXPECT_TRUE(frame.isVisible());
    GuiTest::paintToImage(frame);
    frame.follow(&text);
    EXPECT_FALSE(frame.isVisible());
    button.setName("Options");
    frame.follow(&button);
    EXPECT_FALSE(frame.isVisible());
    // The button is destroyed before the frame, so the frame lets go of it first.
    frame.follow(nullptr);
}
