// The trance gate's pattern editor: switching across steps, level drags, lanes, the wheel, the loop handle,
// fitting to the length and damaged bytes; checked on the record.
#include "GuiTestSupport.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

using namespace Tarq;
using GuiTest::dragAlong;
using GuiTest::mouseAt;

namespace
{
struct TranceGateEditor : ::testing::Test
{
    TolvenDirectMemory registry;
    TG_PRESET tg{};
    std::unique_ptr<GUI_TranceGatePatternEditorGroup> group;
    int announced = 0;

    void SetUp() override
    {
        tg.length = 16;
        group = std::make_unique<GUI_TranceGatePatternEditorGroup>(registry, tg);
        group->setSize(320, 308);
        registry.addCallbackObject([this] { ++announced; }, this, &tg, i32(sizeof(tg)), false);
    }
    void TearDown() override { registry.removeOwner(this); }
    GUI_TranceGatePatternEditor& grid() { return group->getGrid(); }
    void wheel(juce::Point<float> at, float dy)
    {
        juce::MouseWheelDetails d{};
        d.deltaY = dy;
        grid().mouseWheelMove(mouseAt(grid(), at, {}), d);
    }
};
} // namespace

TEST_F(TranceGateEditor, SwitchesStepsAndDragsLevels)
{
    ASSERT_FLOAT_EQ(group->getZoom(), 20.0f) << "sixteen steps fill the width";
    ASSERT_EQ(grid().getHeight(), 300);

    // Press on step 1 switches it on; dragging on switches steps 2 and 3 the same way, at full level.
    dragAlong(grid(), {25.0f, 200.0f}, {65.0f, 200.0f}, 4);
    for (int s : {1, 2, 3}) EXPECT_TRUE(grid().isOn(0, s)) << s;
    EXPECT_FALSE(grid().isOn(0, 0));
    EXPECT_EQ(grid().levelOf(0, 2), 127);
    EXPECT_EQ(tg.settings[1], 0x0E); // lane 0 bits live from byte 41
    EXPECT_GT(announced, 0);

    // From the handle at the top of a full bar down to the middle; a move under 3 px changes nothing.
    const auto handle = grid().handleRect(0, 2).getCentre().toFloat();
    dragAlong(grid(), handle, handle.translated(0.0f, 2.0f), 1);
    EXPECT_EQ(grid().levelOf(0, 2), 127);
    dragAlong(grid(), handle, {handle.x, 150.0f});
    EXPECT_EQ(grid().levelOf(0, 2), 60);
    EXPECT_TRUE(grid().isOn(0, 2));

    // A press on a step that is on switches off what the drag passes, and leaves steps that are off alone.
    dragAlong(grid(), {25.0f, 290.0f}, {90.0f, 290.0f});
    for (int s : {1, 2, 3, 4}) EXPECT_FALSE(grid().isOn(0, s)) << s;
    EXPECT_EQ(tg.steps[1], 0);
}

TEST_F(TranceGateEditor, StereoLanesWheelAndDamagedBytes)
{
    tg.stereo = 1;
    registry.fieldChanged(&tg.stereo);
    ASSERT_FLOAT_EQ(grid().getZoomY(), 150.0f);
    // A drag that starts in the upper lane never reaches the lower one.
    dragAlong(grid(), {5.0f, 60.0f}, {65.0f, 280.0f});
    EXPECT_TRUE(grid().isOn(0, 0));
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(grid().isOn(1, s)) << s;
    EXPECT_EQ(tg.settings[5], 0);

    // The wheel moves the level of a step that is on by 20 a unit and leaves steps that are off alone.
    tg.steps[0] = 100;
    wheel({5.0f, 100.0f}, 0.5f);
    EXPECT_EQ(tg.steps[0], 110);
    wheel({5.0f, 100.0f}, 2.0f);
    EXPECT_EQ(tg.steps[0], 127);
    wheel({45.0f, 100.0f}, 1.0f);
    EXPECT_FALSE(grid().isOn(0, 2));
    EXPECT_EQ(tg.steps[2], 0);
    grid().wheelEditing = false;
    wheel({5.0f, 100.0f}, -1.0f);
    EXPECT_EQ(tg.steps[0], 127) << "the wheel went to the enclosing view";

    // Damaged bytes: a length beyond the record and a stereo byte of 7.
    tg.length = 127;
    tg.stereo = 7;
    registry.fieldChanged(&tg.length);
    EXPECT_EQ(grid().getLength(), 32);
    EXPECT_EQ(grid().getLanes(), 2);
    grid().mouseDown(mouseAt(grid(), {2000.0f, 290.0f}));
    grid().mouseUp(mouseAt(grid(), {2000.0f, 290.0f}));
    GUI_LookAndFeel lf;
    group->setLookAndFeel(&lf);
    GuiTest::paintToImage(*group);
    group->setLookAndFeel(nullptr);
}

TEST_F(TranceGateEditor, LoopHandleAndLengthRefit)
{
    auto& bar = group->getTimeBar();
    tg.loopStart = 4;
    registry.fieldChanged(&tg.loopStart);
    EXPECT_EQ(bar.getLoopPoint().getBounds(), juce::Rectangle<int>(80, 0, 20, 8));

    // Dragging the handle stores the step under the pointer, never beyond the pattern.
    auto& handle = const_cast<GUI_TimeBar::LoopPoint&>(bar.getLoopPoint());
    const auto moveTo = [&](float x)
    {
        const auto e = mouseAt(handle, {x - float(handle.getX()), 4.0f}, juce::ModifierKeys::leftButtonModifier, 1, true);
        bar.mouseDrag(e);
    };
    moveTo(205.0f);
    EXPECT_EQ(tg.loopStart, 10);
    moveTo(5000.0f);
    EXPECT_EQ(tg.loopStart, 15);
    moveTo(-300.0f);
    EXPECT_EQ(tg.loopStart, 0);

    // Fewer than eight steps do not fill the width; a longer pattern is fitted again.
    tg.length = 4;
    registry.fieldChanged(&tg.length);
    EXPECT_FLOAT_EQ(group->getZoom(), 40.0f);
    tg.length = 32;
    registry.fieldChanged(&tg.length);
    EXPECT_FLOAT_EQ(group->getZoom(), 10.0f);

    // The playhead marks its step.
    group->setPlayPosition(2.5f);
    EXPECT_EQ(grid().getPlayingStep(), 2);
    EXPECT_TRUE(grid().getMarker().isVisible());
    group->setPlayPosition(-1.0f);
    EXPECT_EQ(grid().getPlayingStep(), -1);
    EXPECT_FALSE(grid().getMarker().isVisible());
}
