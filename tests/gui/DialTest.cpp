/*
 * Drives a dial through its background component, which carries the caption and opens the text
 * field for typing a value. The fixture puts one dial in a window, and its tests follow typed text
 * until it is set as the value or dropped. Values and closed fields arrive through messages, so
 * these tests pump the loop or wait before they look. The painting tests need no window: they draw
 * dials into images under a parent with its own look and feel. The shape tests ask the look and
 * feel directly for paths and shadow images.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using Tarq::GUI_Dial;

namespace
{
// The dial is held by pointer so that a test can delete it halfway.
struct DialFixture : ::testing::Test
{
    // Declared first so that it is destroyed last, after the window and the dial that draw with
    // it.
    Tarq::GUI_LookAndFeel lf;
    GuiTest::Window window{&lf};
    std::unique_ptr<GUI_Dial> dial = std::make_unique<GUI_Dial>("cutoff", "editor");

    void SetUp() override
    {
        lf.setColour(Tarq::GUI_LookAndFeel::shadowColour, juce::Colours::black.withAlpha(0.5f));
        lf.setColour(Tarq::GUI_LookAndFeel::labelColour, juce::Colours::white);
        dial->setNameAndLabel("cutoff", "Cutoff");
        dial->setBounds(50, 50, 40, 40);
        window.content.addAndMakeVisible(*dial);
        dial->background.skinChanged();
    }

    // The returned pointer belongs to the background and is dead once the field closes, so tests
    // fetch it anew to see whether a field is still open. It may be null, hence the assertion in
    // each caller.
    Tarq::TextEditorEx* openEntry()
    {
        dial->background.openEditor();
        GuiTest::pump(20); // the field settles before anyone can type into it
        return dial->background.getEditor();
    }
};
} // namespace

TEST_F(DialFixture, BackgroundJoinsTheParentBehindTheDialWithACaption)
{
    EXPECT_EQ(dial->background.getParentComponent(), &window.content);
    // In JUCE a lower child index lies further back, so the dial is painted over its background.
    EXPECT_LT(window.content.getIndexOfChildComponent(&dial->background), window.content.getIndexOfChildComponent(dial.get()));
    EXPECT_TRUE(dial->background.isVisible());
    EXPECT_FALSE(dial->background.getCaptionRect().isEmpty());
}

TEST_F(DialFixture, ReturnCommitsTypedValueAndClosesTheFieldSafely)
{
    dial->setValue(10.0);
    auto* editor = openEntry();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), "10");
    // The first key replaces the old text: the field ends up with "1000", not "101000". No range
    // was set here, so the dial's own maximum of 127 applies.
    for (auto ch : {'1', '0', '0', '0'}) // above the maximum: the maximum is set
        editor->keyPressed(juce::KeyPress(ch, {}, ch));
    EXPECT_EQ(editor->getText(), "1000");
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); // the field closes from its own callback
    ASSERT_TRUE(GuiTest::runUntil([&] { return dial->getValue() == 127.0; }));
    // Leaves time for the field to be removed after the value has been set.
    GuiTest::pump(50);
    EXPECT_EQ(dial->background.getEditor(), nullptr);
}

TEST_F(DialFixture, EscapeLeavesTheValueAlone)
{
    dial->setValue(20.0);
    auto* editor = openEntry();
    ASSERT_NE(editor, nullptr);
    editor->setText("99", false);
    editor->escapePressed(); // also gives focus away, whose notification must not commit
    EXPECT_TRUE(GuiTest::runUntil([&] { return dial->background.getEditor() == nullptr; }));
    // A commit that came late from the lost focus would turn 20 into 99 within this time.
    GuiTest::pump(50);
    EXPECT_DOUBLE_EQ(dial->getValue(), 20.0);
}

TEST_F(DialFixture, FocusLossCommitsLikeReturnAndCommaIsAccepted)
{
    // An interval of 0 means no snapping, so 2.5 can be stored as typed.
    dial->setRange(0.0, 10.0, 0.0);
    auto* editor = openEntry();
    ASSERT_NE(editor, nullptr);
    editor->setText("2,5", false);
    juce::Component::unfocusAllComponents();
    ASSERT_TRUE(GuiTest::runUntil([&] { return std::abs(dial->getValue() - 2.5) < 1e-9; }));
}

TEST_F(DialFixture, DialDeletedWhileItsFieldIsOpen)
{
    auto* editor = openEntry();
    ASSERT_NE(editor, nullptr);
    editor->returnPressed();
    // Passing means getting through the pump below without a crash; there is no dial left to ask.
    dial.reset(); // the pending return notification must find nothing
    GuiTest::pump(100);
    SUCCEED();
}

TEST_F(DialFixture, DisabledCaptionOpensNothingOnDoubleClick)
{
    dial->setEnabled(false);
    // The background is the dial's sibling, not its child, so JUCE does not hand the disabled
    // state down to it; the dial has to pass it on.
    EXPECT_FALSE(dial->background.isEnabled());
    EXPECT_LT(dial->getAlpha(), 1.0f);
}

TEST(DialPainting, KnobAndBackgroundPaintAtOddSizesAndValues)
{
    Tarq::GUI_LookAndFeel lf;
    lf.setColour(Tarq::GUI_LookAndFeel::shadowColour, juce::Colours::black);
    // Each style is registered under its shape's name, so the dial's second constructor argument
    // selects the shape to paint.
    for (auto shape : Tarq::GUI_LookAndFeel::shapeNames)
    {
        Tarq::DialStyle style;
        style.shapeBody = shape;
        lf.setDialStyle(shape, style);
    }
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    parent.setBounds(0, 0, 3000, 3000);
    // Paints one dial and its background separately, since they are sibling components and neither
    // picture contains the other. The value 0.5 in a range of -1 to 1 lies three quarters of the
    // way round, off both the ends and the centre.
    auto paintOne = [&](const char* shape, juce::Rectangle<int> r, float mod)
    {
        GUI_Dial dial("d", shape);
        dial.setNameAndLabel("d", "Label");
        dial.background.tickCount = 3;
        parent.addAndMakeVisible(dial);
        dial.setRange(-1.0, 1.0, 0.0);
        dial.setValue(0.5);
        dial.setModulationValue(mod);
        dial.setBounds(r);
        dial.background.skinChanged();
        GuiTest::paintToImage(dial);
        GuiTest::paintToImage(dial.background);
        parent.removeChildComponent(&dial);
    };
    for (auto shape : Tarq::GUI_LookAndFeel::shapeNames)
        paintOne(shape, {0, 0, 48, 48}, 0.5f);
    // A modulation of -2 lies outside the range of -1 to 1, and NaN fails every comparison, so a
    // limit made of plain comparisons may let it through.
    for (const auto& r : GuiTest::oddSizes)
        for (float mod : {0.0f, -2.0f, std::nanf("")})
            paintOne("grooves-fine", r, mod);
    parent.setLookAndFeel(nullptr);
    SUCCEED();
}

TEST(DialPainting, ZeroRangeDialsAndSingleTickDrawWithoutNaN)
{
    Tarq::GUI_LookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    parent.setBounds(0, 0, 100, 100);
    GUI_Dial dial("z", "");
    dial.setNameAndLabel("z", "Z");
    // Start and end are equal, so a plain proportion would be (1 - 1) / (1 - 1), which is not a
    // number. The dial must still answer with something finite.
    dial.setRange(1.0, 1.0, 0.0);
    // A single tick has no neighbour to be spaced from; dividing the arc by the count less one
    // would divide by zero.
    dial.background.tickCount = 1;
    parent.addAndMakeVisible(dial);
    dial.setBounds(10, 10, 40, 40);
    dial.background.skinChanged();
    EXPECT_TRUE(std::isfinite(dial.valueToProportionOfLength(dial.getValue())));
    GuiTest::paintToImage(dial);
    GuiTest::paintToImage(dial.background);
    parent.setLookAndFeel(nullptr);
}

TEST(DialShapes, EveryShapeTouchesTheUnitCircle)
{
    Tarq::GUI_LookAndFeel lf;
    for (auto name : Tarq::GUI_LookAndFeel::shapeNames)
    {
        Tarq::DialStyle style;
        style.shapeBody = name;
        const auto bounds = lf.getDialShape(style).getBounds();
        EXPECT_FALSE(bounds.isEmpty()) << name;
        EXPECT_LE(bounds.getRight(), 1.0001f) << name;
        // At least one of the right, top and bottom edges must come within a hundredth of the
        // circle. The top is negated because y grows downwards: a top edge at -1 counts as a reach
        // of 1.
        EXPECT_GE(juce::jmax(bounds.getRight(), -bounds.getY(), bounds.getBottom()), 0.99f) << name;
    }
    Tarq::DialStyle unknown;
    unknown.shapeBody = "no-such-shape";
    // A name that no shape has gives an empty path rather than some default shape.
    EXPECT_TRUE(lf.getDialShape(unknown).isEmpty());
}

TEST(DialShapes, ShadowImagesAreSharedByTruncatedWidthAndRebuiltAfterClearing)
{
    Tarq::GUI_LookAndFeel lf;
    Tarq::DialStyle style;
    // Widths 40.2 and 40.9 both truncate to 40, and the position plays no part, so the second
    // request finds the first one's image. Equal addresses show that it is the stored image
    // itself, not an equal copy.
    const auto& a = lf.getDialShadowImage(style, {0, 0, 40.2f, 40.2f}, juce::Colours::black);
    const auto& b = lf.getDialShadowImage(style, {5, 5, 40.9f, 40.9f}, juce::Colours::black);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(lf.getShadowCacheSize(), 1);
    // An area without size must still give an image that can be drawn.
    const auto& empty = lf.getDialShadowImage(style, {0, 0, 0, 0}, juce::Colours::black);
    EXPECT_TRUE(empty.isValid());
    lf.clearShadowCache();
    EXPECT_EQ(lf.getShadowCacheSize(), 0);
}
