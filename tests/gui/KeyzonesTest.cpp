/*
 * Tests a zone strip laid along a MIDI keyboard: which zone a key belongs to, dragging edges with
 * the mouse, and marking held keys. Strip and keyboard share one keyboard state, and a note put
 * into it shows up in the strip's held keys after a poll. Dragged edges are reported through a
 * callback as zone, key and whether it is the low edge.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/keyboard/Keyzones.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "gui/toolkit/keyboard/MidiKeyboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct KeyzoneFixture : ::testing::Test
{
    // The order of these three matters: the keyboard is built on the state and the strip on both,
    // and they are destroyed in reverse.
    juce::MidiKeyboardState state;
    Tarq::MidiKeyboard keyboard{state, juce::KeyboardComponentBase::horizontalKeyboard};
    Tarq::Keyzones zones{keyboard, state};
    void SetUp() override
    {
        // Same left edge and width for both, so an x taken from a key's rectangle is also valid on
        // the strip.
        keyboard.setBounds(0, 0, 700, 60);
        zones.setBounds(0, 0, 700, 12);
    }
};
} // namespace

TEST_F(KeyzoneFixture, RangesOutsideTheKeyTableStayInsideIt)
{
    EXPECT_EQ(zones.getZoneOfKey(60), 0); // a new strip is all zone 0
    zones.clearZones();
    EXPECT_EQ(zones.getZoneOfKey(60), Tarq::Keyzones::noZone);
    struct Case
    {
        int zone, low, high, value;
    };
    // Order counts, as later ranges overwrite earlier ones: the first gives keys 0 to 10 to zone
    // 3, then the last is clamped to key 0 and takes it for zone 4. The entries with value 40,
    // zone 200 and zone -1 change nothing, or key 10 would not still be in zone 3.
    const Case cases[] = {{3, -10, 10, 3}, {1, 120, 300, 1}, {2, 64, 60, 2}, {5, 0, 127, 40}, {200, 0, 127, 4},
                          {-1, 0, 127, -1}, {4, -1000, -500, 4}};
    for (auto c : cases)
        zones.setZoneRange(c.zone, c.low, c.high, c.value);
    // Keys without a zone pass as well, so noZone is itself an index below numZones.
    for (int k = 0; k < 128; ++k)
    {
        const int z = zones.getZoneOfKey(k);
        ASSERT_GE(z, 0);
        ASSERT_LT(z, Tarq::Keyzones::numZones);
    }
    EXPECT_EQ(zones.getZoneOfKey(0), 4); // the range far below the keys ends up on key 0
    EXPECT_EQ(zones.getZoneOfKey(10), 3);
    EXPECT_EQ(zones.getZoneOfKey(127), 1);
    EXPECT_EQ(zones.getZoneOfKey(62), Tarq::Keyzones::noZone); // low above high changes no key
    EXPECT_EQ(zones.getZoneOfKey(-1), Tarq::Keyzones::noZone);
    EXPECT_EQ(zones.getZoneOfKey(128), Tarq::Keyzones::noZone);
}

TEST_F(KeyzoneFixture, DraggedEdgesMoveTogetherAndStopAtTheTableEnds)
{
    zones.clearZones();
    zones.setZoneRange(0, 60, 71, 0);
    zones.setZoneRange(1, 72, 84, 1);
    std::vector<std::tuple<int, int, bool>> calls;
    zones.onEdgeMoved = [&](signed char z, signed char k, bool low) { calls.emplace_back(z, k, low); };
    const float edge = keyboard.getRectangleForKey(72).getX(); // zone 0's high edge meets zone 1's low edge
    const auto found = zones.findEdges(edge);
    ASSERT_EQ(found.size(), 2u);
    // The press grabs both edges found at this spot; each of the two drags then reports both,
    // which makes four calls, and letting go adds none.
    zones.mouseDown(GuiTest::mouseAt(zones, {edge, 5}));
    zones.mouseDrag(GuiTest::mouseAt(zones, {-500.0f, 5}, juce::ModifierKeys::leftButtonModifier, 1, true));
    zones.mouseDrag(GuiTest::mouseAt(zones, {5000.0f, 5}, juce::ModifierKeys::leftButtonModifier, 1, true));
    zones.mouseUp(GuiTest::mouseAt(zones, {5000.0f, 5}));
    ASSERT_EQ(calls.size(), 4u);
    for (auto& [z, k, low] : calls)
    {
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 127);
    }
    // Left of the keys counts as one below the range start (47): both edges move 24 keys down.
    EXPECT_EQ(calls[0], std::make_tuple(0, 47, false));
    // The high edge goes from 71 to 47 and the low edge from 72 to 48, so the zones still meet
    // without a gap.
    EXPECT_EQ(calls[1], std::make_tuple(1, 48, true));

    calls.clear();
    zones.onEdgeMoved = nullptr; // without a callback the strip ignores the mouse
    zones.mouseDown(GuiTest::mouseAt(zones, {edge, 5}));
    zones.mouseDrag(GuiTest::mouseAt(zones, {edge + 50, 5}, juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_TRUE(calls.empty());
}

// Its tests run another thread beside the editor.
class KeyzonesThreaded : public KeyzoneFixture
{
};

TEST_F(KeyzonesThreaded, NotesFromAnotherThreadOnlyFlagTheStrip)
{
    std::thread audio([&] { state.noteOn(1, 60, 1.0f); });
    // Joined first, so the note has certainly reached the state and the empty mark below is not
    // just a matter of timing.
    audio.join();
    EXPECT_FALSE(zones.getHeldKeys()[60]); // nothing is read off the message thread
    zones.pollHeldKeys();
    EXPECT_TRUE(zones.getHeldKeys()[60]);
    state.noteOff(1, 60, 0.0f);
    zones.pollHeldKeys();
    EXPECT_FALSE(zones.getHeldKeys()[60]);
}

TEST_F(KeyzoneFixture, KeyboardAndStripPaintAtOddSizes)
{
    state.noteOn(1, 61, 1.0f);
    // Without this poll the strip would paint with no held key.
    zones.pollHeldKeys();
    keyboard.highlightedNote = 61;
    for (float radius : {0.0f, 3.0f})
    {
        zones.setRounding(3, radius);
        for (const auto& r : GuiTest::oddSizes)
        {
            keyboard.setBounds(r);
            // The strip keeps its usual height of 12 but never stands taller than the odd size
            // allows.
            zones.setBounds(r.withHeight(juce::jmin(r.getHeight(), 12)));
            GuiTest::paintToImage(keyboard);
            GuiTest::paintToImage(zones);
        }
    }
    EXPECT_EQ(Tarq::layerPalette()[8], Tarq::layerPalette()[0]);
    // 0xf9 is 249, or 31 * 8 + 1, so it gets colour 1, in step with entry 8 repeating entry 0.
    EXPECT_EQ(Tarq::layerColourForIndexByte(0xf9), Tarq::layerPalette()[1]);
}
