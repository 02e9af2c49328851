/*
 * Drives the envelope editor with synthetic mouse presses and drags and checks the outcome in the
 * preset record behind it. The fixture chains the record, a delegate that reads and writes it, and
 * the view on top, so an edit made in the view is read back through points() or straight from the
 * record's fields. The view exists only after load() or a similar setup. Other tests feed damaged
 * records, call the menu operations on the record directly, and have a second view reload from it.
 */
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/LayerPageTestHost.h"

#include "gui/pages/layer/GUI_Envelope.h"
#include "gui/pages/layer/GUI_ModEnvelopeDelegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Tarq::GUI_Envelope;
using Tarq::GUI_ModEnvelopeDelegate;
using Mods = juce::ModifierKeys;

namespace
{
// A 220 x 120 view: with the 10-pixel margin the plot is 200 x 100, so x = 10 + 200 t and y = 110 - 100 level.
struct EnvelopeFixture : ::testing::Test
{
    GuiTest::LayerHost host;
    MULTISTAGE_ENV_PRESET record{};
    GUI_ModEnvelopeDelegate delegate{record, &host};
    std::unique_ptr<GUI_Envelope> view;

    // Each call starts from a zeroed record and a new view, so grid and pencil settings made
    // before it are gone and must be set again. The loop fields are written after setPoints(),
    // straight into the record, so a test gets the values it asked for.
    void load(std::initializer_list<GUI_Envelope::Point> pts, int loopStart = 0, int loopEnd = 0, int maxPoints = 128)
    {
        std::memset(&record, 0, sizeof(record));
        delegate.setPoints(std::vector<GUI_Envelope::Point>(pts));
        record.loopStart = Tarq::i8(loopStart);
        record.loopEnd = Tarq::u8(loopEnd);
        view = std::make_unique<GUI_Envelope>(&delegate, 2, maxPoints);
        view->setBounds(0, 0, 220, 120);
        view->refresh();
    }
    static juce::Point<float> at(float x, float level) { return {10.0f + 200.0f * x, 110.0f - 100.0f * level}; }
    juce::MouseEvent event(juce::Point<float> p, Mods mods = Mods::leftButtonModifier, bool dragged = false)
    {
        return GuiTest::mouseAt(*view, p, mods, 1, dragged);
    }
    std::vector<GUI_Envelope::Point> points() { return delegate.getPoints(); }
};
} // namespace

TEST(EnvelopeCurve, BendLawMatchesItsExtremes)
{
    // Half way along a segment, curve 30 gives 0.5 to the fifth power, 1/32, and curve -30 gives
    // the mirror image, 1 - 1/32 = 31/32.
    EXPECT_FLOAT_EQ(GUI_Envelope::bend(0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(GUI_Envelope::bend(0.5f, 30.0f), 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(GUI_Envelope::bend(0.5f, -30.0f), 31.0f / 32.0f);
    const std::vector<GUI_Envelope::Point> pts{{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}};
    EXPECT_FLOAT_EQ(GUI_Envelope::valueAt(pts, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(GUI_Envelope::valueAt({{0, 0.3f, 0}}, 0.7f), 0.3f);
    EXPECT_FLOAT_EQ(GUI_Envelope::valueAt({}, 0.7f), 0.0f);
}

TEST_F(EnvelopeFixture, DamagedRecordsAreReadWithinTheirBounds)
{
    load({{0, 0, 0}, {1, 1, 0}});
    // A count of 250 is read as 128, the number of points the record holds. The loop start 120 is
    // a valid index and stays; the loop end 200 is cut to 127, the last index.
    record.pointCount = 250;
    record.loopStart = 120;
    record.loopEnd = 200;
    // The points lie flat as time, level and curve, so slot 1 is the first point's level and slot
    // 5 the second point's curve. Both must come back finite.
    record.points[1] = std::numeric_limits<float>::quiet_NaN();
    record.points[5] = 1e30f;
    record.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(points().size(), 128u);
    EXPECT_EQ(delegate.getLoopStart(), 120);
    EXPECT_EQ(delegate.getLoopEnd(), 127);
    for (const auto& p : points())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.curve));
    view->refresh();
    GuiTest::paintToImage(*view);

    // Sync lengths are looked up with a bounded index whatever the stored speed.
    record.sync = 1;
    for (float speed : {-5.0f, 0.0f, 1.0f, 7.0f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
    {
        record.speed = speed;
        EXPECT_FALSE(delegate.formatX(0.5f).isEmpty());
    }
    record.speed = 0.0f;
    EXPECT_EQ(delegate.formatX(1.0f), "64"); // 16 bars of 4 beats
    record.sync = 0;
    record.speed = 0.175f;
    EXPECT_EQ(delegate.formatX(1.0f), "324 ms");

    std::vector<GUI_Envelope::Point> many(300, GUI_Envelope::Point{0.5f, 0.5f, 0});
    delegate.setPoints(many);
    EXPECT_EQ(record.pointCount, 128);
}

TEST_F(EnvelopeFixture, PopupClicksAddAndDeletePointsAsATable)
{
    struct Case
    {
        const char* what;
        std::vector<GUI_Envelope::Point> before;
        int maxPoints;
        juce::Point<float> click;
        size_t countAfter;
        int loopStartAfter, loopEndAfter;
    };
    // The loop runs from index 1 to 2 before each click. An added point moves the loop indices at
    // or after its own: at time 0.25 it takes index 1 and the loop becomes 2 to 3; at 0.75 it
    // takes index 2 and only the end moves, to 3. Deleting index 1 brings both down by one.
    const std::vector<GUI_Envelope::Point> three{{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}};
    const Case cases[] = {
        {"first point stays", three, 128, at(0, 0), 3, 1, 2},
        {"fixed last point stays", three, 128, at(1, 0), 3, 1, 2},
        {"middle point goes, loop shifts down", three, 128, at(0.5f, 1), 2, 0, 1},
        {"two points are the minimum", {{0, 0, 0}, {0.5f, 1, 0}}, 128, at(0.5f, 1), 2, 1, 2},
        {"empty space adds, loop shifts up", three, 128, at(0.25f, 0.9f), 4, 2, 3},
        {"a full envelope adds nothing", three, 3, at(0.25f, 0.9f), 3, 1, 2},
        {"a point after the loop leaves it", three, 128, at(0.75f, 0.9f), 4, 1, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::memset(&record, 0, sizeof(record));
        delegate.setPoints(c.before);
        record.looped = 1;
        record.loopStart = 1;
        record.loopEnd = 2;
        view = std::make_unique<GUI_Envelope>(&delegate, 2, c.maxPoints);
        view->setBounds(0, 0, 220, 120);
        view->mouseDown(event(c.click, Mods::rightButtonModifier));
        EXPECT_EQ(points().size(), c.countAfter);
        EXPECT_EQ(int(record.loopStart), c.loopStartAfter);
        EXPECT_EQ(int(record.loopEnd), c.loopEndAfter);
    }
}

TEST_F(EnvelopeFixture, DragsMoveWithinNeighboursLocksAxesAndCarryLaterPoints)
{
    load({{0, 0, 0}, {0.25f, 0.5f, 0}, {0.5f, 1, 0}, {0.75f, 0.5f, 0}, {1, 0, 0}});
    // A plain drag cannot pass the next point.
    view->mouseDown(event(at(0.25f, 0.5f)));
    view->mouseDrag(GuiTest::mouseAt(*view, at(0.9f, 0.2f), Mods::leftButtonModifier, 1, true));
    view->mouseUp(event(at(0.9f, 0.2f)));
    EXPECT_FLOAT_EQ(points()[1].x, 0.5f);
    EXPECT_NEAR(points()[1].y, 0.2f, 1e-5f);

    // Alt: the axis is chosen after 6 pixels and the other stays.
    load({{0, 0, 0}, {0.25f, 0.5f, 0}, {0.5f, 1, 0}, {1, 0, 0}});
    const auto altDrag = Mods(Mods::leftButtonModifier | Mods::altModifier);
    view->mouseDown(event(at(0.25f, 0.5f), altDrag));
    // Built by hand to set the mouse-down position apart from the current one. Only the 20 pixels
    // down pass the threshold, so the level is the axis: 20 of 100 pixels take 0.5 to 0.3, while
    // the time ignores the 2 pixels to the right.
    auto drag = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at(0.25f, 0.5f) + juce::Point<float>(2, 20),
                                 altDrag, 0, 0, 0, 0, 0, view.get(), view.get(), juce::Time::getCurrentTime(), at(0.25f, 0.5f),
                                 juce::Time::getCurrentTime(), 1, true);
    view->mouseDrag(drag);
    EXPECT_FLOAT_EQ(points()[1].x, 0.25f);
    EXPECT_NEAR(points()[1].y, 0.3f, 1e-5f);

    // Command: the later points move by the same time offset, none beyond 1.
    load({{0, 0, 0}, {0.25f, 0.5f, 0}, {0.5f, 1, 0}, {0.9f, 0.2f, 0}, {1, 0, 0}}, 0, 0);
    view->setEditOption(false);
    const auto cmd = Mods(Mods::leftButtonModifier | Mods::commandModifier);
    view->mouseDown(event(at(0.25f, 0.5f), cmd));
    // The offset is 0.1: 0.5 becomes 0.6, 0.9 becomes 1.0, and the last point would reach 1.1 but
    // is held at 1. The point before the dragged one does not move.
    view->mouseDrag(GuiTest::mouseAt(*view, at(0.35f, 0.5f), cmd, 1, true));
    const auto moved = points();
    EXPECT_NEAR(moved[1].x, 0.35f, 1e-5f);
    EXPECT_NEAR(moved[2].x, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(moved[3].x, 1.0f);
    EXPECT_FLOAT_EQ(moved[4].x, 1.0f);
    EXPECT_FLOAT_EQ(moved[0].x, 0.0f);
}

TEST_F(EnvelopeFixture, PencilFillsOneCellAndKeepsTheRest)
{
    load({{0, 0.5f, 0}, {1, 0.5f, 0}});
    view->setGrid(4, 1);
    view->setPencil(true, GUI_Envelope::pencilStep);
    const auto inCell = at(0.3f, 1.0f); // cell 0.25 .. 0.5
    view->mouseDown(event(inCell));
    view->mouseUp(event(inCell));
    // Four points are added, the old level and the new one at each edge of the cell. Two points at
    // the same time make a vertical jump, so the envelope outside the cell keeps its level of 0.5.
    const std::vector<GUI_Envelope::Point> pulse{{0, 0.5f, 0}, {0.25f, 0.5f, 0}, {0.25f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0.5f, 0},
                                                 {1, 0.5f, 0}};
    EXPECT_EQ(points(), pulse);
    view->mouseDown(event(inCell)); // the same stroke again changes nothing
    EXPECT_EQ(points(), pulse);

    for (auto mods : {Mods(Mods::leftButtonModifier | Mods::shiftModifier), Mods(Mods::leftButtonModifier | Mods::altModifier),
                      Mods(Mods::leftButtonModifier | Mods::commandModifier)})
    {
        view->mouseDown(event(at(0.6f, 0.0f), mods));
        EXPECT_EQ(points(), pulse);
    }

    // Tri between neighbours at level 0 adds no duplicates at the cell edges.
    load({{0, 0, 0}, {1, 0, 0}});
    view->setGrid(4, 1);
    view->setPencil(true, GUI_Envelope::pencilTri);
    view->mouseDown(event(at(0.6f, 1.0f)));
    // Time 0.6 falls in the cell from 0.5 to 0.75, and the peak goes to the centre of that cell,
    // 0.625, not to the pointer.
    const std::vector<GUI_Envelope::Point> tri{{0, 0, 0}, {0.5f, 0, 0}, {0.625f, 1, 0}, {0.75f, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(points(), tri);

    // A stroke that would not fit in the point limit changes nothing; a loop start of -1 stays -1.
    load({{0, 0, 0}, {1, 0, 0}}, -1, 1, 4);
    view->setGrid(4, 1);
    view->setPencil(true, GUI_Envelope::pencilStep);
    view->mouseDown(event(at(0.6f, 1.0f)));
    EXPECT_EQ(points().size(), 2u);
    load({{0, 0, 0}, {1, 0, 0}}, -1, 1);
    view->setGrid(4, 1);
    view->setPencil(true, GUI_Envelope::pencilStep);
    view->mouseDown(event(at(0.6f, 1.0f)));
    EXPECT_EQ(points().size(), 6u);
    EXPECT_EQ(record.loopStart, -1);
    // The loop end keeps naming the last point, which moves from index 1 to 5 as four points go in
    // before it.
    EXPECT_EQ(record.loopEnd, 5);
}

TEST_F(EnvelopeFixture, PaintsAtOddSizesWithFinitePaths)
{
    load({{0, 0, 0}, {0.3f, 1, 12}, {0.6f, 0.4f, -30}, {1, 0, 30}}, 1, 2);
    record.looped = 1;
    view->setFlagsVisible(true);
    view->setShowBackground(true);
    view->setPosition(0.45f);
    view->setGrid(8, 4);
    for (auto size : GuiTest::oddSizes)
    {
        view->setBounds(size);
        GuiTest::paintToImage(*view);
        for (const auto& s : view->getSegments())
            ASSERT_TRUE(std::isfinite(s.getStartX()) && std::isfinite(s.getEndY()));
    }
}

#include "gui/pages/layer/EnvelopeModify.h"
#include "gui/pages/layer/GUI_ModEnvelopeView.h"

TEST_F(EnvelopeFixture, ModifyMenuWorksOnThePointsInUseOnly)
{
    load({{0, 0, 0}, {0.3f, 1, 5}, {0.8f, 0.25f, -2}});
    record.points[9] = 0.9f; // a stale slot after the count
    record.xGrid = 4;
    namespace M = Tarq::EnvelopeModify;
    M::invertX(record);
    // Times become 1 - t and the order is reversed. A curve goes to the later end of its mirrored
    // segment with its sign flipped: the 5 on the rise into the peak becomes -5 on the fall out of
    // it, stored in the last point.
    EXPECT_EQ(points(), (std::vector<GUI_Envelope::Point>{{1.0f - 0.8f, 0.25f, 0}, {1.0f - 0.3f, 1, 2}, {1, 0, -5}}));
    EXPECT_EQ(record.points[9], 0.0f);
    M::invertY(record);
    M::quantize(record);
    // invertY() turns each level into 1 - level and leaves the curves; quantize() with a grid of 4
    // then moves 0.2 to 0.25 and 0.7 to 0.75.
    EXPECT_EQ(points(), (std::vector<GUI_Envelope::Point>{{0.25f, 0.75f, 0}, {0.75f, 0, 2}, {1, 1, -5}}));
    M::doubleTime(record);
    EXPECT_EQ(points()[1].x, 1.0f);
    M::half(record);
    EXPECT_EQ(points()[0].x, 0.25f);

    record.pointCount = 255; // damaged: the loops stop at the record's 128 points
    for (auto op : {M::half, M::doubleTime, M::quantize, M::invertX, M::invertY})
        op(record);
    SUCCEED();
}

TEST_F(EnvelopeFixture, BoundViewReloadsWhenItsRecordIsAnnounced)
{
    load({{0, 0, 0}, {1, 1, 0}});
    Tarq::GUI_ModEnvelopeView bound(record, host);
    bound.setBounds(0, 0, 220, 120);
    EXPECT_EQ(bound.getCurrentPoints().size(), 2u);
    // The bound view shares the record but not this delegate. The registry tells it to reload,
    // first by the record's address, then through updateAll(), which names no record.
    delegate.setPoints({{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}});
    host.registry.fieldChanged(&record);
    EXPECT_EQ(bound.getCurrentPoints().size(), 3u);
    record.pointCount = 200;
    host.registry.updateAll();
    EXPECT_EQ(bound.getCurrentPoints().size(), 128u);
    GuiTest::paintToImage(bound);
}
