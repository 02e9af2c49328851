// The zoomable window around an envelope editor: the zoom strip, the wheel and panning on empty space.
#include "GuiTestSupport.h"
#include "LayerPageTestHost.h"

#include "gui/pages/layer/GUI_EnvelopeFrame.h"
#include "gui/pages/layer/GUI_ModEnvelopeView.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Framed
{
    // The record is whole before the editor reads it.
    static MULTISTAGE_ENV_PRESET threePoints()
    {
        MULTISTAGE_ENV_PRESET r;
        std::memset(&r, 0, sizeof(r));
        r.pointCount = 3;
        // Each point is three floats, time and level first: up from (0, 0) to (0.5, 1), then down
        // to (1, 0).
        const float points[] = {0, 0, 0, 0.5f, 1, 0, 1, 0, 0};
        std::memcpy(r.points, points, sizeof(points));
        r.xGrid = r.yGrid = 8;
        return r;
    }
    Framed() { frame.setSize(400, 100); }
    // Both positions are in c's own coordinates; down is where the press began, so a drag repeats
    // it with a moved p.
    juce::MouseEvent at(juce::Component& c, juce::Point<float> p, juce::Point<float> down, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, dragged);
    }
    // A whole press, drag and release halfway down the 8-pixel strip; a negative dx zooms in.
    void dragStrip(float dx)
    {
        auto& strip = frame.getZoomStrip();
        strip.mouseDown(at(strip, {10, 4}, {10, 4}));
        strip.mouseDrag(at(strip, {10 + dx, 4}, {10, 4}, true));
        strip.mouseUp(at(strip, {10 + dx, 4}, {10, 4}, true));
    }
    // Order matters: the editor is built from the record and host, and the frame from the editor.
    MULTISTAGE_ENV_PRESET record = threePoints();
    GuiTest::LayerHost host;
    Tarq::GUI_ModEnvelopeView editor{record, host};
    GUI_EnvelopeFrame frame{editor};
};

juce::MouseWheelDetails wheel(float dx, float dy)
{
    juce::MouseWheelDetails w{};
    w.deltaX = dx;
    w.deltaY = dy;
    return w;
}
} // namespace

TEST(EnvelopeFrame, StripAndWheelZoomWithinLimitsAndKeepTheTimeInPlace)
{
    struct Case
    {
        float drag, zoom;
    };
    // A fresh fixture keeps one case's zoom out of the next. Ten pixels left doubles the zoom,
    // while 100 left and 50 right stop at the limits 10 and 1.
    for (const Case c : {Case{-10, 2.0f}, Case{-100, 10.0f}, Case{50, 1.0f}})
    {
        Framed z;
        EXPECT_EQ(z.editor.getHeight(), 92) << "an 8-pixel strip along the bottom";
        z.dragStrip(c.drag);
        EXPECT_FLOAT_EQ(z.frame.getZoom(), c.zoom) << c.drag;
        EXPECT_EQ(z.editor.getWidth(), int(400 * c.zoom));
        EXPECT_GE(z.frame.getScroll(), 0.0f);
        EXPECT_LE(z.frame.getScroll(), float(z.editor.getWidth() - 400));
    }

    Framed f;
    f.dragStrip(-10); // zoom 2
    const juce::Point<float> pointer{100, 40};
    // Adding the scroll turns a frame position into an editor position; the scroll is read on each
    // call, so the values before and after a zoom can be compared.
    const auto timeUnder = [&f, pointer] { return f.editor.screenToX(pointer.x + f.frame.getScroll()); };
    f.frame.mouseWheelMove(f.at(f.frame, pointer, pointer), wheel(0, 0.5f));
    // Wheel up by 0.5 takes the zoom from 2 to 1.3, a factor of 0.65; the same step down
    // multiplies by 1.35, so the two do not cancel.
    EXPECT_NEAR(f.frame.getZoom(), 1.3f, 1e-5f);
    const float before = timeUnder();
    f.frame.mouseWheelMove(f.at(f.frame, pointer, pointer), wheel(0, -0.5f));
    EXPECT_NEAR(f.frame.getZoom(), 1.3f * 1.35f, 1e-5f);
    EXPECT_NEAR(timeUnder(), before, 0.01f) << "the time under the pointer stays under it";

    // A horizontal wheel scrolls, never below 0.
    const float scroll = f.frame.getScroll();
    f.frame.mouseWheelMove(f.at(f.frame, pointer, pointer), wheel(-1.0f, 0));
    EXPECT_FLOAT_EQ(f.frame.getScroll(), juce::jmin(scroll + 30.0f, float(f.editor.getWidth() - 400)));
    // Fifty steps of 30 pixels far exceed the roughly 300 available, so this must stop at 0.
    for (int i = 0; i < 50; ++i)
        f.frame.mouseWheelMove(f.at(f.frame, pointer, pointer), wheel(1.0f, 0));
    EXPECT_FLOAT_EQ(f.frame.getScroll(), 0.0f);
}

TEST(EnvelopeFrame, DraggingEmptySpacePansButAPointIsLeftToTheEditor)
{
    Framed f;
    f.dragStrip(-10); // zoom 2: 400 pixels to scroll
    for (int i = 0; i < 10; ++i)
        f.frame.mouseWheelMove(f.at(f.frame, {0, 0}, {0, 0}), wheel(-1.0f, 0));
    const float scroll = f.frame.getScroll();
    // The 50-pixel pan below needs room, or stopping at 0 would hide its true distance.
    ASSERT_GT(scroll, 100.0f);
    // Empty space low in the middle of the first segment.
    const juce::Point<float> empty{f.editor.getX() * -1.0f + 60.0f, 80.0f};
    ASSERT_LT(f.editor.getPointAt(empty), 0);
    auto& pan = f.frame.getPanListener();
    pan.mouseDown(f.at(f.editor, empty, empty));
    pan.mouseDrag(f.at(f.editor, empty.translated(50, 0), empty, true));
    EXPECT_FLOAT_EQ(f.frame.getScroll(), scroll - 50.0f) << "dragging right moves the view toward the start";
    EXPECT_TRUE(f.editor.cursorOverride.has_value()) << "a closed hand while panning";
    pan.mouseUp(f.at(f.editor, empty.translated(50, 0), empty, true));
    EXPECT_FALSE(f.editor.cursorOverride.has_value());

    // On the middle point the drag moves the point, not the view.
    const float now = f.frame.getScroll();
    const juce::Point<float> point{f.editor.getWidth() * 0.5f, 10.0f};
    ASSERT_GE(f.editor.getPointAt(point), 0);
    pan.mouseDown(f.at(f.editor, point, point));
    // Had the press started a pan, these 40 pixels would shift the scroll.
    pan.mouseDrag(f.at(f.editor, point.translated(-40, 20), point, true));
    pan.mouseUp(f.at(f.editor, point.translated(-40, 20), point, true));
    EXPECT_FLOAT_EQ(f.frame.getScroll(), now);
}
