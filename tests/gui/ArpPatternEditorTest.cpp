// The step grid under the mouse: drawing, moving, erasing and the lasso through synthetic events.
#include "GuiTestSupport.h"
#include "gui/pages/arp/GUI_ArpPatternEditor.h"

#include <gtest/gtest.h>

using namespace Tarq;
using GuiTest::mouseAt;

namespace
{
// Holds the records the editor works on, so a test can read the result of a gesture directly from
// `pattern` and `selection`. They are declared before the editor and therefore outlive it when the
// struct is destroyed.
struct Grid
{
    ARP_PRESET settings{};
    ARP_PATTERN_PRESET pattern{};
    PatternSelection selection;
    std::unique_ptr<GUI_ArpPatternEditor> editor;

    Grid()
    {
        settings.length = 16;
        editor = std::make_unique<GUI_ArpPatternEditor>(settings, pattern, selection);
        // Fixes the x arithmetic for the tests: the step under a point is x / 20, so x 45 lies in
        // step 2, which spans 40 to 60.
        editor->setStepWidth(20.0f);
    }
    void press(juce::Point<float> p, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier)
    {
        editor->mouseDown(mouseAt(*editor, p, m));
    }
    void drag(juce::Point<float> p) { editor->mouseDrag(mouseAt(*editor, p, juce::ModifierKeys::leftButtonModifier, 1, true)); }
    void release(juce::Point<float> p, bool dragged = false)
    {
        editor->mouseUp(mouseAt(*editor, p, juce::ModifierKeys(), 1, dragged));
    }
    // A press and release at one point without a drag between them; `release` leaves its `dragged`
    // flag false unless a test passes true.
    void click(juce::Point<float> p, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier)
    {
        press(p, m);
        release(p);
    }
};
} // namespace

TEST(GUI_ArpPatternEditor, PencilDrawsMovesAndRightClickErases)
{
    Grid g;
    // 45 / 20 = 2.25, an empty column 2: the pencil writes a new note there at full velocity, with
    // its pitch taken from y, and selects it.
    g.click({45.0f, 230.0f});
    EXPECT_EQ(g.pattern.steps[2].length, 32);
    EXPECT_EQ(g.pattern.steps[2].velocity, 127);
    EXPECT_EQ(ArpStepModel::pitchOf(g.pattern.steps[2]), 0);
    EXPECT_TRUE(g.selection.isSelected(2));

    // A second click higher in a column the note covers repitches it instead of adding one.
    g.click({45.0f, 100.0f});
    EXPECT_EQ(ArpStepModel::pitchOf(g.pattern.steps[2]), 24);

    // Grabs the note at its own height but 2 pixels inside its column, so the distances dragged
    // below translate into whole columns.
    const auto onNote = g.editor->hitRect(2).getCentre().toFloat().withX(42.0f);
    g.press(onNote);
    g.drag(onNote.translated(2.0f, 0.0f));
    // 42 + 61 = 103 lies in column 5, so the note moves three steps on; the 2-pixel drag before it
    // ended at 44, still in column 2.
    g.drag(onNote.translated(61.0f, 0.0f));
    EXPECT_EQ(g.pattern.steps[2].length, 0);
    EXPECT_EQ(g.pattern.steps[5].length, 32);
    // Back to the start restores the pattern exactly.
    g.drag(onNote);
    EXPECT_EQ(g.pattern.steps[2].length, 32);
    EXPECT_EQ(g.pattern.steps[5].length, 0);
    g.release(onNote, true);
    EXPECT_EQ(g.editor->getMode(), GUI_ArpPatternEditor::Idle);

    g.click(onNote, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(g.pattern.steps[2].length, 0);
    EXPECT_EQ(g.selection.getNumSelected(), 0);
}

TEST(GUI_ArpPatternEditor, LassoAndEraserWorkOnTheSelection)
{
    Grid g;
    // The three notes differ only in their step, so they sit at one height and a single y reaches
    // them all.
    for (int i : {1, 4, 9}) g.pattern.steps[i] = {32, 0, 0, 100, 0};
    g.editor->setTool(GUI_ArpPatternEditor::Lasso);
    const float y = float(g.editor->hitRect(1).getCentreY());
    // The lasso spans x 10 to 110. Step 1 (20 to 40) and step 4 (80 to 100) lie within it, while
    // step 9 starts at 180 and stays out.
    g.press({10.0f, y - 30.0f});
    g.drag({110.0f, y + 30.0f});
    g.release({110.0f, y + 30.0f}, true);
    EXPECT_EQ(g.selection.getSelectedIndices(), juce::Array<int>({1, 4}));

    g.editor->setTool(GUI_ArpPatternEditor::Eraser);
    // x 25 hits step 1, which is selected, so erasing it takes the selected step 4 along; the
    // unselected step 9 survives.
    g.click({25.0f, y});
    EXPECT_EQ(g.pattern.steps[1].length, 0);
    EXPECT_EQ(g.pattern.steps[4].length, 0);
    EXPECT_EQ(g.pattern.steps[9].length, 32);

    // A damaged length draws and hit-tests no further than the record.
    g.settings.length = 20000;
    g.editor->refresh();
    // 6000 pixels leave room for 300 columns of 20, so the painting below is asked for far more
    // than the 16 steps set up at first.
    g.editor->setSize(6000, 458);
    EXPECT_EQ(g.editor->getModel().getLength(), kArpPatternSteps);
    GuiTest::paintToImage(*g.editor);
}

#include "gui/widgets/Poof.h"
#include "tests/gui/WidgetTestHost.h"

TEST(GUI_ArpPatternEditor, ErasedStepsLeaveARemovalAnimationOverThePanel)
{
    Grid g;
    GuiTest::WidgetTestHost front;
    front.setBounds(0, 0, 800, 600);
    front.addAndMakeVisible(*g.editor);
    g.editor->setBounds(0, 0, 400, 458);
    for (int i : {1, 4}) g.pattern.steps[i] = {32, 0, 0, 100, 0};
    g.editor->refresh();
    // Counts the animations among the direct children of `front`, not of the editor, since they
    // are placed over the panel.
    const auto poofs = [&]
    {
        int n = 0;
        for (auto* c : front.getChildren()) n += dynamic_cast<Poof*>(c) != nullptr;
        return n;
    };
    g.click(g.editor->hitRect(4).getCentre().toFloat(), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(g.pattern.steps[4].length, 0);
    EXPECT_EQ(poofs(), 1);
    // The animation has to remove itself from the host; the wait pumps until none is left.
    EXPECT_TRUE(GuiTest::runUntil([&] { return poofs() == 0; }));
    front.removeChildComponent(g.editor.get());
}

#include "gui/pages/arp/GUI_VelocityLane.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

// The grid and the velocity lane draw in the skin's colours: another tint repaints a step and a bar in it.
TEST(GUI_ArpPatternEditor, StepsAndVelocityBarsTakeTheSkinsTint)
{
    Grid g;
    g.editor->setSize(320, 300);
    g.click({45.0f, 230.0f});
    // Drawing the note also selected it; clearing that makes the sampled pixel belong to an
    // unselected step.
    g.selection.clear();
    GUI_VelocityLane lane(GUI_VelocityLane::Hits::firstItem);
    lane.setSize(320, 80);
    lane.stepWidth = [] { return 20.0f; };
    // At 20 pixels a step, the item's start at 2.0 falls at x 40, the column sampled from the lane
    // below.
    lane.items = [] { return std::vector<GUI_VelocityLane::Item>{{2.0f, 3.0f, 127, false}}; };
    GUI_LookAndFeel lf;
    g.editor->setLookAndFeel(&lf);
    lane.setLookAndFeel(&lf);
    const auto stepPixel = g.editor->hitRect(2).getCentre().translated(0, 4);
    const auto paintWith = [&](juce::Colour tint)
    {
        lf.setColour(0x200002c, tint);
        return std::pair{GuiTest::paintToImage(*g.editor).getPixelAt(stepPixel.x, stepPixel.y),
                         GuiTest::paintToImage(lane).getPixelAt(40, 60)};
    };
    const auto [redStep, redBar] = paintWith(juce::Colours::red);
    const auto [blueStep, blueBar] = paintWith(juce::Colours::blue);
    // Comparing two channels instead of an exact colour lets the test hold whatever shading or
    // blending the painting applies to the tint.
    EXPECT_GT(redStep.getRed(), redStep.getBlue());
    EXPECT_GT(blueStep.getBlue(), blueStep.getRed());
    EXPECT_GT(redBar.getRed(), redBar.getBlue()) << "the bar's stem";
    EXPECT_GT(blueBar.getBlue(), blueBar.getRed());
    // `lf` is declared last and so destroyed first; both components must let go of it before that.
    g.editor->setLookAndFeel(nullptr);
    lane.setLookAndFeel(nullptr);
}
