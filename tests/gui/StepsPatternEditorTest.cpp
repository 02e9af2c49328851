// A step LFO's pattern editor: drawing, the wheel, the curve it shows, the handle size of low grids, the loop
// handle and fitting to the length; checked on the record.
#include "GuiTestSupport.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/GUI_StepsPatternEditorGroup.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

using namespace Tarq;
using GuiTest::dragAlong;
using GuiTest::mouseAt;

namespace
{
struct StepsEditor : ::testing::Test
{
    TolvenDirectMemory registry;
    STEPSEQUENCER_PRESET step{};
    std::unique_ptr<GUI_StepsPatternEditorGroup> group;

    void SetUp() override
    {
        step.length = 8;
        for (int k = 0; k < 8; ++k) step.steps[2 * k] = u8(16 * k);
        group = std::make_unique<GUI_StepsPatternEditorGroup>(registry, step);
        group->setSize(320, 308);
    }
    GUI_StepsPatternEditor& grid() { return group->getGrid(); }
    // The curve's height at a pixel column, as a level 0..127.
    float curveLevelAt(float x)
    {
        const auto& path = grid().getCurve();
        juce::Path::Iterator it(path);
        float best = 1.0e9f, y = 0.0f;
        while (it.next())
            if (std::abs(it.x1 - x) < best) best = std::abs(it.x1 - x), y = it.y1;
        const float h = float(grid().getHeight());
        return (h - y) / h * 127.0f;
    }
};
} // namespace

TEST_F(StepsEditor, ClickPicksDragDrawsWheelNudges)
{
    ASSERT_FLOAT_EQ(group->getZoom(), 40.0f);
    ASSERT_EQ(grid().getHeight(), 300);
    // A plain click only highlights the step.
    grid().mouseDown(mouseAt(grid(), {50.0f, 250.0f}));
    grid().mouseUp(mouseAt(grid(), {50.0f, 250.0f}));
    EXPECT_EQ(grid().getHoveredStep(), 1);
    EXPECT_EQ(step.stepValue(1), 16);
    // Dragging across steps 1 to 3 at the bottom sets each to 0; the step before keeps its level.
    dragAlong(grid(), {50.0f, 299.0f}, {150.0f, 299.0f});
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(step.stepValue(k), 0) << k;
    EXPECT_EQ(step.stepValue(4), 64);
    // The top of the handle range gives full level.
    dragAlong(grid(), {210.0f, 100.0f}, {210.0f, 1.0f});
    EXPECT_EQ(step.stepValue(5), 127);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    grid().mouseWheelMove(mouseAt(grid(), {250.0f, 100.0f}, {}), wheel);
    EXPECT_EQ(step.stepValue(6), 106);
    wheel.deltaY = 3.0f;
    grid().mouseWheelMove(mouseAt(grid(), {250.0f, 100.0f}, {}), wheel);
    EXPECT_EQ(step.stepValue(6), 127);
    grid().wheelEditing = false;
    wheel.deltaY = -3.0f;
    grid().mouseWheelMove(mouseAt(grid(), {250.0f, 100.0f}, {}), wheel);
    EXPECT_EQ(step.stepValue(6), 127);

    // A grid lower than 100 px uses 4-px handles: the same pointer height means another level.
    const int tall = grid().levelAt(40.0f);
    group->setSize(320, 88);
    ASSERT_EQ(grid().getHeight(), 80);
    EXPECT_EQ(tall, juce::jlimit(0, 127, int((298.0f - 15.0f + 1.0f - 40.0f) * 127.0f / 283.0f)));
    EXPECT_EQ(grid().levelAt(40.0f), int((78.0f - 4.0f + 1.0f - 40.0f) * 127.0f / 74.0f));
}

TEST_F(StepsEditor, CurveFollowsStepsShapeAndWrap)
{
    // Straight ramps: halfway through step 2 the curve is halfway between steps 1 and 2; step 0 ramps from
    // the last step's level.
    EXPECT_NEAR(curveLevelAt(100.0f), 24.0f, 1.0f);
    EXPECT_NEAR(curveLevelAt(0.0f), 112.0f, 1.0f);
    EXPECT_NEAR(curveLevelAt(40.0f), 0.0f, 1.0f);
    // Full positive shape jumps almost at once; full negative holds the previous level to the step's end.
    step.contour = 127;
    registry.fieldChanged(&step.contour);
    EXPECT_NEAR(curveLevelAt(84.0f), 32.0f, 1.5f);
    step.contour = -127;
    registry.fieldChanged(&step.contour);
    EXPECT_NEAR(curveLevelAt(116.0f), 16.0f, 1.5f);

    GUI_LookAndFeel lf;
    group->setLookAndFeel(&lf);
    group->setPlayPosition(3.2f);
    EXPECT_EQ(grid().getPlayingStep(), 3);
    GuiTest::paintToImage(*group);
    group->setLookAndFeel(nullptr);
}

TEST_F(StepsEditor, LengthRefitsAndLoopHandleStaysInside)
{
    // One step fills half the width, 32 fill it; beyond 32 the record has no room.
    step.length = 1;
    registry.fieldChanged(&step.length);
    EXPECT_FLOAT_EQ(group->getZoom(), 160.0f);
    EXPECT_EQ(grid().getWidth(), 160);
    step.length = 200;
    registry.fieldChanged(&step.length);
    EXPECT_EQ(grid().getLength(), 32);
    EXPECT_FLOAT_EQ(group->getZoom(), 10.0f);
    dragAlong(grid(), {5.0f, 150.0f}, {3000.0f, 10.0f});
    EXPECT_EQ(step.depth, 0) << "nothing past the steps is written";

    step.length = 8;
    registry.fieldChanged(&step.length);
    auto& bar = group->getTimeBar();
    auto& handle = const_cast<GUI_TimeBar::LoopPoint&>(bar.getLoopPoint());
    bar.mouseDrag(mouseAt(handle, {130.0f, 4.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_EQ(step.loopStart, 3);
    EXPECT_EQ(handle.getX(), 120);
    bar.mouseDrag(mouseAt(handle, {900.0f, 4.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_EQ(step.loopStart, 7);
}
