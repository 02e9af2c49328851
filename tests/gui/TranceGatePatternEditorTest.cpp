// The trance gate's step row: switching across steps, level drags and a damaged length.
#include "GuiTestSupport.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"

#include <gtest/gtest.h>

using namespace Tarq;
using GuiTest::mouseAt;

TEST(GUI_TranceGatePatternEditor, SwitchesStepsAndDragsLevels)
{
    TG_PRESET tg{};
    tg.length = 16;
    GUI_TranceGatePatternEditor grid(tg);
    grid.setSize(320, 300);
    grid.setStepWidth(20.0f);
    int announced = 0;
    grid.onFieldChanged = [&](const void*) { ++announced; };

    // Press on step 1 switches it on; dragging on switches steps 2 and 3 the same way.
    grid.mouseDown(mouseAt(grid, {25.0f, 200.0f}));
    grid.mouseDrag(mouseAt(grid, {65.0f, 200.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    grid.mouseDrag(mouseAt(grid, {45.0f, 200.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    grid.mouseUp(mouseAt(grid, {45.0f, 200.0f}, {}));
    for (int s : {1, 2, 3}) EXPECT_TRUE(grid.isOn(0, s)) << s;
    EXPECT_FALSE(grid.isOn(0, 0));
    EXPECT_EQ(grid.levelOf(0, 2), 127);
    EXPECT_EQ(tg.settings[1], 0x0E); // lane 0 bits live from byte 41

    // From the handle at the top of a full bar down to the middle.
    const auto handle = grid.handleRect(0, 2).getCentre().toFloat();
    grid.mouseDown(mouseAt(grid, handle));
    grid.mouseDrag(mouseAt(grid, {handle.x, 150.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    grid.mouseUp(mouseAt(grid, {handle.x, 150.0f}, {}));
    EXPECT_EQ(grid.levelOf(0, 2), 60);
    EXPECT_TRUE(grid.isOn(0, 2));

    // A press on a step that is on switches off what the drag passes.
    grid.mouseDown(mouseAt(grid, {25.0f, 290.0f}));
    grid.mouseDrag(mouseAt(grid, {70.0f, 290.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_FALSE(grid.isOn(0, 1));
    EXPECT_FALSE(grid.isOn(0, 3));
    EXPECT_GT(announced, 0);

    // Damaged bytes: a length beyond the record and a stereo byte of 7.
    tg.length = 127;
    tg.stereo = 7;
    EXPECT_EQ(grid.getLength(), 32);
    EXPECT_EQ(grid.getLanes(), 2);
    grid.mouseDown(mouseAt(grid, {2000.0f, 290.0f}));
    GuiTest::paintToImage(grid);
}
