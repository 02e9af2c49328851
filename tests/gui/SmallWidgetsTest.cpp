/*
 * Exercises small toolkit widgets one by one: callbacks, computed geometry and texts, and
 * painting. Where a test paints at GuiTest::oddSizes, the drawn pixels are not compared; the point
 * is that painting gets through unusual bounds, often both enabled and disabled. Numeric checks
 * sit before those loops, because the loops overwrite the bounds they rely on. Several includes
 * stand right above the test that needs them.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/dialogs/LambdaComponent.h"
#include "gui/toolkit/dialogs/Spinner.h"

#include <gtest/gtest.h>

namespace
{
// Counts wheel events that reach the parent, since a JUCE component hands the wheel up to its
// parent unless it overrides the handler.
struct WheelCatcher : juce::Component
{
    int wheels = 0;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
};
} // namespace

TEST(LambdaComponent, EmptyCallablesSwallowGesturesAndKeepKeyDefaults)
{
    WheelCatcher parent;
    Tarq::LambdaComponent c("icon");
    parent.addAndMakeVisible(c);
    const juce::MouseWheelDetails wheel{0.0f, 1.0f, false, false, false};
    c.mouseWheelMove(GuiTest::mouseAt(c, {1, 1}), wheel);
    // Without a wheel callable the event still ends at the component, so the parent must count
    // nothing.
    EXPECT_EQ(parent.wheels, 0);
    // Keys behave differently: with no callable the answer is false, which leaves the key to
    // others.
    EXPECT_FALSE(c.keyPressed(juce::KeyPress('a')));
    int painted = 0;
    c.onPaint = [&](juce::Graphics&) { ++painted; };
    c.onKeyPressed = [](const juce::KeyPress& k) { return k.getKeyCode() == 'x'; };
    c.setBounds(0, 0, 10, 10);
    GuiTest::paintToImage(c);
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(c.keyPressed(juce::KeyPress('x')));
    EXPECT_FALSE(c.keyPressed(juce::KeyPress('y')));
}

TEST(Spinner, ArcGrowsAndShrinksAndAnimatesOnlyWhileVisible)
{
    EXPECT_FLOAT_EQ(Tarq::Spinner::arcFor(45.0f).getLength(), 22.5f);
    EXPECT_FLOAT_EQ(Tarq::Spinner::arcFor(90.0f).getEnd(), 112.5f);
    EXPECT_FLOAT_EQ(Tarq::Spinner::arcFor(180.0f).getLength(), 337.5f);
    // The arc shrinks from 337.5 at 180 degrees to 22.5 at 360, which is 315 / 180 = 1.75 per
    // degree. One degree before the end, 1.75 is left above the minimum.
    EXPECT_NEAR(Tarq::Spinner::arcFor(359.0f).getLength(), 22.5f + 1.75f * 1.0f, 0.01f);
    Tarq::Spinner spinner;
    // A JUCE component starts out invisible, so nothing may run yet.
    EXPECT_FALSE(spinner.isAnimating());
    spinner.setVisible(true);
    EXPECT_TRUE(spinner.isAnimating());
    spinner.setVisible(false);
    EXPECT_FALSE(spinner.isAnimating());
    for (const auto& r : GuiTest::oddSizes)
    {
        spinner.setBounds(r);
        GuiTest::paintToImage(spinner);
    }
    spinner.setBounds(0, 0, 100, 10); // no taller than its stroke: the bar
    GuiTest::paintToImage(spinner);
}

#include "gui/toolkit/lookandfeel/ComponentBoundsConstrainer.h"

TEST(EditorConstrainer, ConstrainsLikeTheFrameworkAndRecordsTheDesignSize)
{
    Tarq::ComponentBoundsConstrainer ours;
    juce::ComponentBoundsConstrainer theirs;
    EXPECT_EQ(ours.getBaseWidth(), 100);
    for (auto* c : std::initializer_list<juce::ComponentBoundsConstrainer*>{&ours, &theirs})
    {
        c->setSizeLimits(400, 300, 1600, 1200);
        c->setFixedAspectRatio(4.0 / 3.0);
    }
    const juce::Rectangle<int> previous(0, 0, 800, 600), limits(0, 0, 3000, 3000);
    // The first request is below the minimum size, the second is too wide for the 4:3 ratio, and
    // the third already fits both rules.
    for (auto request : {juce::Rectangle<int>(0, 0, 100, 100), juce::Rectangle<int>(0, 0, 5000, 900), juce::Rectangle<int>(0, 0, 1000, 750)})
        for (int edges = 0; edges < 16; ++edges)
        {
            // checkBounds changes its rectangle in place, hence one copy for each constrainer.
            auto a = request, b = request;
            ours.checkBounds(a, previous, limits, edges & 1, edges & 2, edges & 4, edges & 8);
            // Recording a base size between the calls shows that it has no influence on later
            // results.
            ours.setBaseSize(1024, 768);
            theirs.checkBounds(b, previous, limits, edges & 1, edges & 2, edges & 4, edges & 8);
            EXPECT_EQ(a, b);
        }
    EXPECT_EQ(ours.getBaseHeight(), 768);
}

#include "gui/toolkit/controls/GUI_Button.h"

TEST(Buttons, OutlineRadiusMarkerPositionAndHeaderText)
{
    Tarq::GUI_OutlineButton outline("Sync");
    outline.setBounds(0, 0, 60, 20);
    // With no radius set, the button uses half its height. The value -4 below comes out as 4.
    EXPECT_FLOAT_EQ(outline.getCornerRadius(), 10.0f);
    outline.cornerRadius = -4.0f;
    EXPECT_FLOAT_EQ(outline.getCornerRadius(), 4.0f);
    Tarq::GUI_PlaybackPositionMarker marker;
    marker.setSize(2, 50);
    marker.setPosition(100);
    // The marker sits four pixels to the left of the position it was given.
    EXPECT_EQ(marker.getPosition(), juce::Point<int>(96, 0));
    Tarq::GUI_SectionHeader header("filter settings");
    EXPECT_EQ(header.getShownText(), "Filter Settings");
    header.upperCase = true;
    EXPECT_EQ(header.getShownText(), "FILTER SETTINGS");
    int clicks = 0;
    header.onClick = [&](const juce::MouseEvent&) { ++clicks; };
    header.mouseUp(GuiTest::mouseAt(header, {1, 1}, juce::ModifierKeys(), 1, false));
    header.mouseUp(GuiTest::mouseAt(header, {1, 1}, juce::ModifierKeys(), 1, true));
    // The two releases differ in the last argument alone, and just one of them may count as a
    // click.
    EXPECT_EQ(clicks, 1);
    Tarq::GUI_Button plain("OK");
    for (const auto& r : GuiTest::oddSizes)
        for (bool enabled : {true, false})
            for (juce::Component* c : std::initializer_list<juce::Component*>{&outline, &marker, &header, &plain})
            {
                c->setBounds(r);
                c->setEnabled(enabled);
                GuiTest::paintToImage(*c);
            }
}

#include "gui/toolkit/drawing/BufferRenderer.h"

TEST(BufferRenderer, ColumnsHoldTheBandAndAnUnplacedRendererNeverDividesByZero)
{
    juce::AudioBuffer<float> audio(2, 1000);
    for (int i = 0; i < 1000; ++i)
    {
        // One sample in ten is a peak, so at ten samples per pixel each column holds one 0.8 and
        // nine of -0.2. Column 3, for example, covers samples 30 to 39.
        audio.setSample(0, i, i % 10 == 0 ? 0.8f : -0.2f);
        audio.setSample(1, i, std::numeric_limits<float>::quiet_NaN());
    }
    // This renderer has no bounds, so samples per pixel would be 1000 / 0. The next one has
    // neither width nor samples, which would be 0 / 0.
    Tarq::BufferRenderer unplaced;
    unplaced.setBuffer(audio);
    EXPECT_TRUE(std::isfinite(unplaced.getSamplesPerPixel()));
    Tarq::BufferRenderer empty;
    empty.setBuffer(juce::AudioBuffer<float>(1, 0));
    EXPECT_TRUE(std::isfinite(empty.getSamplesPerPixel()));

    Tarq::BufferRenderer view;
    // The bounds come before the buffer, and the width of 100 pixels gives 1000 / 100 = 10 samples
    // per column.
    view.setBounds(0, 0, 100, 50);
    view.setBuffer(audio);
    EXPECT_FLOAT_EQ(view.getSamplesPerPixel(), 10.0f);
    const auto* left = view.getChannel(0);
    ASSERT_EQ(left->numPoints, 100);
    EXPECT_FLOAT_EQ(left->maxs[3], 0.8f);
    EXPECT_FLOAT_EQ(left->mins[3], -0.2f);
    const auto* right = view.getChannel(1); // unreadable samples draw as a thin centre line
    EXPECT_NEAR(right->maxs[0] - right->mins[0], 0.1f, 1e-6f);
    view.setPosition(500);
    view.setPositionMarkers({100, 900});
    // The second marker has a NaN position, which painting has to cope with.
    view.setGrainMarkers({{300.5f, 0.5f, 0.0f}, {std::nanf(""), 1.0f, 2.0f}});
    for (const auto& r : GuiTest::oddSizes)
    {
        view.setBounds(r);
        // The buffer is set again after the resize, so that painting works on columns made for the
        // new size.
        view.setBuffer(audio);
        GuiTest::paintToImage(view);
    }
    view.clear();
    GuiTest::paintToImage(view);
}

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"
#include "gui/toolkit/text/TextEditorEx.h"

TEST(FrameworkControls, DrawInTheToolkitLookAtOddSizes)
{
    Tarq::GUI_LookAndFeel lf;
    juce::Component parent;
    // Children without a look-and-feel of their own use their parent's, so setting it here covers
    // the whole list.
    parent.setLookAndFeel(&lf);
    juce::TextButton button("Apply");
    juce::ToggleButton toggle("Enable");
    juce::ComboBox combo;
    combo.addItemList({"one", "two"}, 1);
    combo.setSelectedId(1);
    juce::TextEditor editor;
    editor.setText("text");
    Tarq::TextEditorEx bare;
    bare.noOutline = true;
    juce::ScrollBar bar(true);
    bar.setRangeLimits(0, 100);
    bar.setCurrentRange(10, 20);
    juce::Label label("l", "Label");
    std::initializer_list<juce::Component*> all{&button, &toggle, &combo, &editor, &bare, &bar, &label};
    for (auto* c : all)
        parent.addAndMakeVisible(c);
    for (const auto& r : GuiTest::oddSizes)
        for (bool enabled : {true, false})
            for (auto* c : all)
            {
                c->setBounds(r);
                c->setEnabled(enabled);
                GuiTest::paintToImage(*c);
            }
    EXPECT_FLOAT_EQ(lf.getComboBoxFont(combo).getHeight(), lf.getDefaultFont(12.5f).getHeight());
    // lf must not be in use any more when it is destroyed.
    parent.setLookAndFeel(nullptr);
}

#include "gui/toolkit/controls/GUI_RadioSelector.h"

TEST(RadioSelectors, StepsFollowTheLabelsAndASingleLabelDividesNothing)
{
    GUI_RadioSelector five({"a", "b", "c", "d", "e"}, 0);
    EXPECT_EQ(five.getMaximum(), 4.0);
    EXPECT_EQ(five.getInterval(), 1.0);
    GUI_VowelSelector vowels("vowel");
    // Seven vowels leave six steps across 0 to 127. The value 127 is therefore six intervals up
    // and chooses index 6.
    EXPECT_NEAR(vowels.getInterval(), 127.0 / 6.0, 1e-9);
    vowels.setValue(127.0);
    EXPECT_EQ(vowels.getChosenIndex(), 6);
    vowels.setBounds(0, 0, 40, 140);
    EXPECT_NEAR(vowels.proportionOfLengthToValue(1.0), 0.0, 1e-9); // the top is the first vowel
    // A single label leaves no step between labels, so the spacing would divide by zero.
    GUI_RadioSelector one({"only"}, 1);
    EXPECT_EQ(one.getChosenIndex(), 0);
    EXPECT_TRUE(std::isfinite(one.valueToProportionOfLength(0.0)));
    GUI_RadioSelector none(juce::StringArray{}, 0);
    for (const auto& r : GuiTest::oddSizes)
        for (juce::Component* c : std::initializer_list<juce::Component*>{&five, &vowels, &one, &none})
        {
            c->setBounds(r);
            GuiTest::paintToImage(*c);
        }
}

TEST(ValuePicker, FisheyeCellsAndOneChangePerItem)
{
    GUI_ValuePicker picker;
    picker.setBounds(0, 0, 300, 20);
    picker.setItems("only");
    ASSERT_EQ(picker.computeCells().size(), 1);
    // One item gets 40 pixels and is not stretched over the full 300.
    EXPECT_FLOAT_EQ(picker.computeCells()[0].getWidth(), 40.0f);
    juce::StringArray many;
    for (int i = 0; i < 60; ++i)
        many.add(juce::String(i));
    picker.setItems(many.joinIntoString("|"));
    int changes = 0;
    picker.onChange = [&] { ++changes; };
    const auto cells = picker.computeCells();
    ASSERT_EQ(cells.size(), 60);
    EXPECT_FLOAT_EQ(cells[0].getWidth(), 40.0f);
    // An even split would give each of the 60 items 5 pixels. The current cell takes 40, so the
    // far ones must be narrower than 5.
    EXPECT_LT(cells[59].getWidth(), 5.0f);
    // This sends 100 drag events over 60 items. Callbacks must follow the item and not the event,
    // hence the limit of 60 below.
    for (float x = 0; x < 300; x += 3)
        picker.mouseDrag(GuiTest::mouseAt(picker, {x, 10}));
    EXPECT_GT(changes, 0);
    EXPECT_LE(changes, 60);
    picker.setValue(picker.getValue(), true);
    // The count is taken after the call above, so it does not matter whether that call notified.
    // The next one passes false and must stay silent.
    const int before = changes;
    picker.setValue(picker.getValue() + 1, false);
    EXPECT_EQ(changes, before);
    picker.setRange(10, 2); // inverted: no cells, nothing breaks
    EXPECT_TRUE(picker.computeCells().isEmpty());
    for (const auto& r : GuiTest::oddSizes)
    {
        picker.setBounds(r);
        GuiTest::paintToImage(picker);
    }
}
