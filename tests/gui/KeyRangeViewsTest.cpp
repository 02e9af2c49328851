// The key-range and velocity-range pictures of an oscillator's ranges section, dragged with the mouse as a user
// drags them: the edges snap as they should, a range never turns over, and the slot plays what the range says.
#include "LayerPageFixture.h"

#include "gui/pages/layer/GUI_KeyZoneVis.h"
#include "gui/pages/layer/GUI_OscFrame.h"
#include "gui/pages/oscillator/GUI_OscItem.h"

namespace
{
juce::Component* findNamed(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name) return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}

struct KeyRangeViews : LayerPageFixture
{
    void SetUp() override
    {
        LayerPageFixture::SetUp();
        item = page().getOscFrame().getShownItem();
        ASSERT_NE(item, nullptr);
        keyView = dynamic_cast<GUI_KeyZoneVis*>(findNamed(*item, "keyvis"));
        velocityView = dynamic_cast<GUI_VelZoneVis*>(findNamed(*item, "velvis"));
        ASSERT_TRUE(keyView != nullptr && velocityView != nullptr);
        ASSERT_GT(keyView->getWidth(), 300);
        ASSERT_GT(velocityView->getHeight(), 0);
        // Ranges switched on in the section header, as a user does.
        item->findSection("Ranges")->getHeaderToggle().triggerClick();
        settle();
        ASSERT_EQ(osc().rangesOn, 1);
    }

    OSC_PRESET& osc() { return preset().osc[item->getOscillator()]; }

    void setKeys(int low, int high)
    {
        osc().keyLow = i8(low);
        osc().keyHigh = i8(high);
        editor->directMemory.fieldChanged(&osc().keyLow);
        editor->directMemory.fieldChanged(&osc().keyHigh);
    }

    // A point at the top of a key where no other key lies over it.
    float xOfNote(int note)
    {
        auto& kb = keyView->getKeyboard();
        const auto r = kb.getRectangleForKey(note);
        for (float x = r.getX(); x < r.getRight(); x += 0.5f)
            if (kb.getNoteAndVelocityAtPosition({x, 1.0f}).note == note) return x + 0.25f;
        ADD_FAILURE() << "no free spot on key " << note;
        return r.getCentreX();
    }

    // Presses at one point, moves to another and lets go, with shift held or not.
    void drag(juce::Component& c, juce::Point<float> from, juce::Point<float> to, bool shift)
    {
        mouse(c, from, true, shift);
        mouse(c, (from + to) / 2.0f, true, shift);
        mouse(c, to, true, shift);
        mouse(c, to, false);
    }

    // Drags a key-range edge from one key to another along the upper (range edges) or lower half (fades).
    void dragKeys(int fromNote, int toNote, bool shift, bool upper = true)
    {
        auto& kb = keyView->getKeyboard();
        const float y = float(kb.getHeight()) * (upper ? 0.25f : 0.75f);
        drag(kb, {xOfNote(fromNote), y}, {xOfNote(toNote), y}, shift);
    }

    // The middle of velocity v's column of the bar.
    float xOfVelocity(int v) { return (float(v) - 0.5f) * float(velocityView->getWidth()) / 127.0f; }

    GUI_OscItem* item = nullptr;
    GUI_KeyZoneVis* keyView = nullptr;
    GUI_VelZoneVis* velocityView = nullptr;
};
} // namespace

TEST_F(KeyRangeViews, KeyEdgesSnapToOctavesUnlessShiftIsHeldAndNeverCross)
{
    // The picture follows the record.
    setKeys(60, 84);
    EXPECT_EQ(keyView->getKeyboard().low, 60);
    EXPECT_EQ(keyView->getKeyboard().high, 84);

    struct Case
    {
        int low, high, grabbed, to;
        bool shift, lowEdge;
        int expectLow, expectHigh;
    };
    const Case cases[] = {
        {60, 84, 60, 65, false, true, 60, 84}, // 65 rounds back to 60
        {60, 84, 60, 67, false, true, 72, 84},
        {60, 84, 60, 65, true, true, 65, 84},
        {60, 84, 60, 67, true, true, 67, 84},
        {60, 71, 71, 74, false, false, 60, 71}, // 74 rounds to 72, minus one
        {60, 71, 71, 79, false, false, 60, 83},
        {60, 71, 60, 96, false, true, 60, 71}, // past the high edge: nothing changes
    };
    for (const auto& c : cases)
    {
        setKeys(c.low, c.high);
        dragKeys(c.grabbed, c.to, c.shift);
        EXPECT_EQ(osc().keyLow, c.expectLow) << c.grabbed << " to " << c.to << (c.shift ? " with shift" : "");
        EXPECT_EQ(osc().keyHigh, c.expectHigh) << c.grabbed << " to " << c.to << (c.shift ? " with shift" : "");
        EXPECT_EQ(keyView->getKeyboard().low, osc().keyLow) << "the picture follows its own edit";
    }

    // The fade handle under the low edge widens the fade-in; the keyboard's coverage ramps towards the range.
    setKeys(60, 84);
    dragKeys(60, 56, true, false);
    EXPECT_EQ(osc().keyFadeIn, 4);
    EXPECT_EQ(osc().keyLow, 60);
    const auto& coverage = keyView->getKeyboard().keyCoverage;
    EXPECT_FLOAT_EQ(coverage[56], 0.2f);
    EXPECT_FLOAT_EQ(coverage[59], 0.8f);
    EXPECT_FLOAT_EQ(coverage[55], 0.0f);
}

TEST_F(KeyRangeViews, DraggedKeyRangeChangesWhatTheSlotPlays)
{
    const double before = rms(render(62, 0.3), 4800);
    ASSERT_GT(before, 1e-3);
    setKeys(0, 127);
    dragKeys(0, 67, false); // the low edge snaps to 72
    ASSERT_EQ(osc().keyLow, 72);
    // What remains is the effects' tail of the note before.
    EXPECT_LT(rms(render(62, 0.3), 4800), 0.05 * before) << "a key below the dragged range is silent";
    EXPECT_GT(rms(render(76, 0.3), 4800), 0.3 * before) << "a key inside still plays";
}

TEST_F(KeyRangeViews, VelocityEdgesSnapToSixteenthsAndHeldNotesAreMarked)
{
    auto& v = *velocityView;
    const float y = float(v.getHeight()) / 2.0f;
    // High edge from 127 towards 70: snaps to 63, and a note of velocity 100 no longer sounds.
    drag(v, {xOfVelocity(127), y}, {xOfVelocity(70), y}, false);
    EXPECT_EQ(osc().velocityHigh, 63);
    EXPECT_LT(rms(render(62, 0.3), 4800), 1e-4) << "velocity 100 lies above the range";
    // With shift it lands where it is let go.
    drag(v, {xOfVelocity(63), y}, {xOfVelocity(110), y}, true);
    EXPECT_EQ(osc().velocityHigh, 110);
    EXPECT_GT(rms(render(62, 0.3), 4800), 1e-3);
    // The low edge dragged to the far left stops at 1, never 0; unsnapped low values land on multiples of 16.
    osc().velocityLow = 40;
    editor->directMemory.fieldChanged(&osc().velocityLow);
    drag(v, {xOfVelocity(40), y}, {xOfVelocity(50), y}, false);
    EXPECT_EQ(osc().velocityLow, 48);
    drag(v, {xOfVelocity(48), y}, {-50.0f, y}, false);
    EXPECT_EQ(osc().velocityLow, 1);
    // A low edge dragged past the high edge stops at it.
    drag(v, {xOfVelocity(1), y}, {xOfVelocity(127), y}, true);
    EXPECT_EQ(osc().velocityLow, 110);

    // Held notes: a note-on marks its velocity, a note-off of a note not held changes nothing.
    processor->keyboardState.noteOn(1, 60, 1.0f);
    EXPECT_EQ(v.getHeldVelocity(60), 127);
    processor->keyboardState.noteOff(1, 61, 0.0f);
    EXPECT_EQ(v.getHeldVelocity(61), 255);
    processor->keyboardState.noteOff(1, 60, 0.0f);
    EXPECT_EQ(v.getHeldVelocity(60), 255);
    // With the ranges switched off the section greys out and the bar takes no notes.
    item->findSection("Ranges")->getHeaderToggle().triggerClick();
    settle();
    ASSERT_FALSE(v.isEnabled());
    processor->keyboardState.noteOn(1, 64, 0.5f);
    EXPECT_EQ(v.getHeldVelocity(64), 255);
}
