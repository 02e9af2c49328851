/*
 * Exercises two slider controls: typing into their text fields inside a test window, splitting a
 * label string into items, and painting at awkward sizes. Typed entry finishes through queued
 * messages, so those tests pump the message loop, or run it until a condition holds, before they
 * read the value and check that the field has gone. The item and painting tests call the controls
 * directly and need no window.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/controls/GUI_MultiSlider.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SliderWindow : ::testing::Test
{
    // Declared before the window that takes its address: members are destroyed in reverse order,
    // so the window goes first.
    Tarq::GUI_LookAndFeel lf;
    GuiTest::Window window{&lf};
};
} // namespace

TEST_F(SliderWindow, MultiSliderTypedEntryCommitsOnceAndReadsACommaAsADecimal)
{
    Tarq::GUI_MultiSlider slider("amount");
    // An interval of 0 means no snapping, so 1.5 can survive as typed.
    slider.setRange(0.0, 10.0, 0.0);
    slider.setBounds(10, 10, 120, 20);
    window.content.addAndMakeVisible(slider);
    int changes = 0;
    slider.onValueChange = [&] { ++changes; };
    slider.startEditing();
    ASSERT_NE(slider.getEditor(), nullptr);
    slider.getEditor()->setText("1,5", false);
    slider.getEditor()->returnPressed(); // Return, then the focus loss it causes
    ASSERT_TRUE(GuiTest::runUntil([&] { return slider.getEditor() == nullptr; }));
    // Gives a late focus loss time to arrive; a second commit would then raise the count to 2.
    GuiTest::pump(50);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.5);
    EXPECT_EQ(changes, 1);

    slider.startEditing();
    slider.getEditor()->setText("9", false);
    // Escape drops the typed 9, so the 1.5 committed above must remain.
    slider.getEditor()->escapePressed();
    GuiTest::pump(80);
    EXPECT_EQ(slider.getEditor(), nullptr);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.5);
}

TEST_F(SliderWindow, NumberSliderFieldClosesFromItsOwnFocusLoss)
{
    auto slider = std::make_unique<Tarq::GUI_NumberSlider>("steps");
    slider->setRange(0.0, 16.0, 1.0);
    slider->setBounds(10, 10, 40, 16);
    window.content.addAndMakeVisible(*slider);
    slider->mouseDoubleClick(GuiTest::mouseAt(*slider, {5, 5}));
    GuiTest::pump(20); // the field settles before anyone can type into it
    auto* editor = slider->getEditor();
    ASSERT_NE(editor, nullptr);
    // Typed as a person would: the field was opened with all of its text selected.
    EXPECT_TRUE(editor->hasKeyboardFocus(true));
    // The first digit replaces the selected text, so the result is 12 and not digits added to the
    // old value.
    for (auto ch : {'1', '2', 'a', 'b'})
        editor->keyPressed(juce::KeyPress(ch, {}, ch));
    EXPECT_EQ(editor->getText(), "12"); // letters are refused
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The result is ignored because the two checks below show which condition failed.
    GuiTest::runUntil([&] { return slider->getValue() == 12.0 && slider->getEditor() == nullptr; });
    EXPECT_EQ(slider->getValue(), 12.0);
    ASSERT_EQ(slider->getEditor(), nullptr);

    slider->mouseDoubleClick(GuiTest::mouseAt(*slider, {5, 5}));
    ASSERT_NE(slider->getEditor(), nullptr);
    slider->getEditor()->returnPressed();
    // The slider is held by pointer so that it can die here; the pump afterwards delivers whatever
    // is still queued.
    slider.reset(); // destroyed while its notifications are still queued
    GuiTest::pump(80);
}

TEST(MultiSliderItems, VerticalCellsListTopToBottomAndEmptyLabelsCount)
{
    Tarq::GUI_MultiSlider slider("mode");
    slider.setBounds(0, 0, 30, 80);
    // Splits into three trimmed labels with an empty middle one, so values run from 0 to 2.
    slider.setItems("Up | | Down");
    ASSERT_EQ(slider.items.size(), 3);
    EXPECT_EQ(slider.items[1], "");
    EXPECT_EQ(slider.getMaximum(), 2.0);
    // Proportion 1.0 is the top of a vertical slider, which puts the first item there.
    EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(0.0), 1.0);
    EXPECT_EQ(slider.getTextFromValue(2.0), "Down");
    // An index past the last item yields empty text.
    EXPECT_EQ(slider.getTextFromValue(7.0), "");
    slider.setItems("");
    EXPECT_EQ(slider.items.size(), 1);
}

TEST(MultiSliderItems, BothSlidersPaintAtOddSizesAndZeroRanges)
{
    Tarq::GUI_LookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    Tarq::GUI_MultiSlider numeric("n"), cells("c");
    Tarq::GUI_NumberSlider number("x");
    cells.setItems("a|b|c|d");
    numeric.setRange(-1.0, 1.0, 0.0);
    numeric.setModulationValue(0.5f);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&numeric, &cells, &number})
        parent.addAndMakeVisible(c);
    for (const auto& r : GuiTest::oddSizes)
        for (bool zero : {false, true})
        {
            if (zero)
            {
                // Equal ends give a range of zero length, where a value has no meaningful
                // proportion.
                numeric.setRange(2.0, 2.0, 0.0);
                number.setRange(3.0, 3.0, 0.0);
            }
            for (juce::Component* c : std::initializer_list<juce::Component*>{&numeric, &cells, &number})
            {
                c->setBounds(r);
                const auto painted = GuiTest::paintToImage(*c);
                // Below 37 by 41 pixels a control may draw nothing; painting only has to finish.
                if (r.getWidth() >= 37 && r.getHeight() >= 41)
                {
                    EXPECT_TRUE(GuiTest::hasInk(painted)) << c->getName() << " " << r.toString();
                }
            }
        }
    number.setArrowsVisible(false);
    number.incButton.triggerClick();
    parent.setLookAndFeel(nullptr);
}
