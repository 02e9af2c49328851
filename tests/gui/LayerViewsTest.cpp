/*
 * Feeds hand-built mouse events to the ADSR view and the shape editor, then checks handle
 * positions, edited values and drawn paths. The ADSR view works directly on the fixture's env
 * bytes through the pointers given to set(), and reports edits through the recording host and its
 * registry. The shape editor takes its points through setPoints(), hands them back through
 * getPoints() and announces edits through onPointsChanged. Both views are also painted at odd
 * sizes, where the geometry must not break down.
 */
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/LayerPageTestHost.h"

#include "gui/pages/layer/GUI_ADSRVisualizer.h"
#include "gui/pages/layer/GUI_EnvelopeEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using Tarq::GUI_ADSRVisualizer;
using Tarq::GUI_EnvelopeEditor;
using Mods = juce::ModifierKeys;

namespace
{
struct AdsrFixture : ::testing::Test
{
    GuiTest::LayerHost host;
    Tarq::i8 env[8] = {40, 0, 50, 64, 60, 10, 100, 20}; // attack hold decay sustain release start peak end
    // Declared after host and env because it is constructed with the host and later points into
    // env; members are destroyed in reverse order, so the view goes first.
    GUI_ADSRVisualizer view{host, GUI_ADSRVisualizer::amplifier};
    void SetUp() override { view.setBounds(0, 0, 214, 114); } // inner area 200 x 100 from (7, 7)
};
} // namespace

TEST_F(AdsrFixture, HandlesFollowTheFieldsAndDragsStayInRange)
{
    // Start, peak and end have no fields here, and the peak handle then sits at the top edge, y =
    // 7.
    view.set(&env[0], &env[1], &env[2], &env[3], &env[4], nullptr, nullptr, nullptr);
    EXPECT_EQ(view.getHandlePosition(2).y, 7.0f);
    // Sustain 64 of 127 lies about 50.4 pixels above the bottom edge at 107, so y is about 56.6.
    EXPECT_NEAR(view.getHandlePosition(5).y, 107.0f - 100.0f * 64.0f / 127.0f, 1e-3f);
    EXPECT_EQ(view.getHandlePosition(6), juce::Point<float>(207.0f, 107.0f));
    EXPECT_EQ(view.getHandleAt(view.getHandlePosition(5)), 5);
    // Zero means that no handle is hit; the handles count from 1.
    EXPECT_EQ(view.getHandleAt({-50, -50}), 0);

    int repaints = 0;
    // Listens on the sustain byte, to show that a drag also notifies others who watch the same
    // field.
    host.registry.addCallback([&] { ++repaints; }, &repaints, &env[3], Tarq::TolvenDirectMemory::typeInt8, false);
    const auto sustainAt = view.getHandlePosition(5);
    view.mouseMove(GuiTest::mouseAt(view, sustainAt));
    ASSERT_EQ(view.getHoveredHandle(), 5);
    view.mouseDown(GuiTest::mouseAt(view, sustainAt));
    // Moves 500 pixels straight up, far outside the view: sustain must stop at 127, and decay
    // keeps its 50 because x does not change. Handle 5 carries both fields, which is why the
    // bubble names both.
    auto drag = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), sustainAt + juce::Point<float>(0, -500),
                                 Mods::leftButtonModifier, 0, 0, 0, 0, 0, &view, &view, juce::Time::getCurrentTime(), sustainAt,
                                 juce::Time::getCurrentTime(), 1, true);
    view.mouseDrag(drag);
    EXPECT_EQ(env[3], 127);
    EXPECT_EQ(env[2], 50);
    EXPECT_GE(repaints, 1);
    EXPECT_EQ(host.updates, 1);
    EXPECT_TRUE(host.lastBubble.startsWith("decay: ") && host.lastBubble.endsWith("sustain: 100%"));
    view.mouseUp(drag);
}

TEST_F(AdsrFixture, VoiceMarkersAndOddSizesPaintWithoutFailing)
{
    view.set(&env[0], nullptr, &env[2], &env[3], &env[4], &env[5], &env[6], &env[7]);
    view.setVoiceSource(0, -1);
    // The third voice contains a NaN and must be dropped, which leaves two markers.
    host.voices = {{1.0f, 0.5f, 0.25f}, {0.0f, 0.0f, 1.0f}, {std::nanf(""), 0.0f, 1.0f}};
    view.updateVoicePositions();
    ASSERT_EQ(view.getVoiceMarkers().size(), 2u);
    EXPECT_EQ(view.getVoiceMarkers()[0].first, 0.0f);
    EXPECT_FLOAT_EQ(view.getVoiceMarkers()[1].second, 0.5f);
    for (auto size : GuiTest::oddSizes)
    {
        // The margins take 14 pixels in each direction, so a smaller view has no inner area left;
        // handle positions must be finite even then.
        view.setBounds(size);
        GuiTest::paintToImage(view);
        for (int n = 1; n <= 7; ++n)
            ASSERT_TRUE(std::isfinite(view.getHandlePosition(n).x) && std::isfinite(view.getHandlePosition(n).y));
    }
}

TEST(ShapeEditor, PreviewIsTheEngineTableAndOneValueTablesStayFinite)
{
    const Tarq::ShapePoint pts[] = {{0.0f, 0.2f, 1.0f}, {0.3f, 0.9f, 0.0f}, {0.6f, 0.1f, 0.5f}};
    float engine[64], editor[64];
    Tarq::renderPointsToTable(pts, 3, engine, 64);
    GUI_EnvelopeEditor view;
    view.setPoints(pts, 3);
    GUI_EnvelopeEditor::renderPointsToTable(view.getPoints().data(), 3, editor, 64);
    // Compared exactly, without a tolerance: the curve shown must be the very table the engine
    // renders.
    for (int j = 0; j < 64; ++j)
        EXPECT_EQ(editor[j], engine[j]);

    for (int n : {1, 2, 64})
    {
        juce::Path path;
        std::vector<float> table(size_t(n), 0.5f);
        // A table of one value has no interval to spread over the width, so a division by n - 1
        // would fail; the path must still be 3 wide for every length tried.
        GUI_EnvelopeEditor::createPathFromTable(path, table.data(), n, 1, 1, 0.0f, 1.0f);
        EXPECT_FALSE(path.isEmpty()) << n;
        EXPECT_TRUE(GuiTest::finiteBounds(path)) << n;
        EXPECT_FLOAT_EQ(path.getBounds().getWidth(), 3.0f) << n;
    }
    juce::Path none;
    // An empty table may come with a null pointer and leaves the path empty.
    GUI_EnvelopeEditor::createPathFromTable(none, nullptr, 0, 0, 0, 0, 1);
    EXPECT_TRUE(none.isEmpty());

    for (auto size : GuiTest::oddSizes)
    {
        view.setBounds(size);
        GuiTest::paintToImage(view);
    }
}

TEST(ShapeEditor, PointEditingAsATable)
{
    // 272 x 272 pixels over -1/32 .. 33/32 in x and -1/16 .. 17/16 in y.
    GUI_EnvelopeEditor view;
    view.setBounds(0, 0, 272, 288);
    // Inverse of the view's mapping at 256 pixels per unit: 34/32 units give the width of 272 and
    // 18/16 give the height of 288. The point (0.25, 0.25) lands on pixel (72, 80), and a larger y
    // lies lower on the screen.
    auto pixel = [](float x, float y) { return juce::Point<float>((x + 0.03125f) * 256.0f, (y + 0.0625f) * 256.0f); };
    int changes = 0;
    view.onPointsChanged = [&](const GUI_EnvelopeEditor::EditorPoint*, int) { ++changes; };
    struct Case
    {
        const char* what;
        int mode;
        Mods mods;
        juce::Point<float> where;
        int clicks;
        size_t countAfter;
        // Expected values of the point picked below, which is the added one if the click added a
        // point.
        float firstX, firstY, firstCurve;
        int changesAfter;
    };
    // Each case starts from a single point at (0.25, 0.25) with curve 0. Without shift, (0.505,
    // 0.49) snaps to (0.5, 0.5); a new corner gets curve 1, while a double click on the existing
    // point moves its curve from 0 to 0.5.
    const Case cases[] = {
        {"draw adds a snapped corner", GUI_EnvelopeEditor::drawMode, Mods::leftButtonModifier, pixel(0.505f, 0.49f), 1, 2, 0.5f, 0.5f, 1, 1},
        {"shift adds it unsnapped", GUI_EnvelopeEditor::drawMode, Mods(Mods::leftButtonModifier | Mods::shiftModifier), pixel(0.51f, 0.49f), 1, 2, 0.51f, 0.49f, 1, 1},
        {"the last point is never deleted", GUI_EnvelopeEditor::deleteMode, Mods::leftButtonModifier, pixel(0.25f, 0.25f), 1, 1, 0.25f, 0.25f, 0, 0},
        {"delete mode misses empty space", GUI_EnvelopeEditor::deleteMode, Mods::leftButtonModifier, pixel(0.8f, 0.8f), 1, 1, 0.25f, 0.25f, 0, 0},
        {"a double click cycles the curve", GUI_EnvelopeEditor::drawMode, Mods::leftButtonModifier, pixel(0.25f, 0.25f), 2, 1, 0.25f, 0.25f, 0.5f, 1},
        {"select mode adds nothing", GUI_EnvelopeEditor::selectMode, Mods::leftButtonModifier, pixel(0.8f, 0.8f), 1, 1, 0.25f, 0.25f, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Tarq::ShapePoint one{0.25f, 0.25f, 0.0f};
        view.setPoints(&one, 1);
        view.setEditMode(c.mode);
        // Reset after the setup calls, so only the click itself is counted.
        changes = 0;
        const auto e = GuiTest::mouseAt(view, c.where, c.mods, c.clicks);
        view.mouseDown(e);
        view.mouseUp(e);
        ASSERT_EQ(view.getPoints().size(), c.countAfter);
        // When there are two points and the first is the original at x = 0.25, the added one is at
        // index 1; otherwise index 0 is checked.
        const auto& p = view.getPoints()[c.countAfter == 2 && view.getPoints()[0].x == 0.25f ? 1 : 0];
        EXPECT_NEAR(p.x, c.firstX, 1e-4f);
        EXPECT_NEAR(p.y, c.firstY, 1e-4f);
        EXPECT_EQ(p.curve, c.firstCurve);
        EXPECT_EQ(changes, c.changesAfter);
        EXPECT_FALSE(view.isInteracting());
    }

    // Alt keeps the order: a point dragged past its neighbour stops at it.
    const Tarq::ShapePoint two[] = {{0.25f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    view.setPoints(two, 2);
    view.setEditMode(GUI_EnvelopeEditor::drawMode);
    const auto alt = Mods(Mods::leftButtonModifier | Mods::altModifier);
    view.mouseDown(GuiTest::mouseAt(view, pixel(0.25f, 0.5f), alt));
    // Built by hand because a drag needs a press position that differs from the current one; alt
    // is held here as it was on the press.
    auto drag = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pixel(0.9f, 0.5f), alt, 0, 0, 0, 0, 0, &view, &view,
                                 juce::Time::getCurrentTime(), pixel(0.25f, 0.5f), juce::Time::getCurrentTime(), 1, true);
    view.mouseDrag(drag);
    view.mouseUp(drag);
    // The target was 0.9, but the neighbour at 0.5 stops the point; equal x values are allowed and
    // the neighbour does not move.
    EXPECT_FLOAT_EQ(view.getPoints()[0].x, 0.5f);
    EXPECT_FLOAT_EQ(view.getPoints()[1].x, 0.5f);
}
