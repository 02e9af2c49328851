// The framework's own widgets in the toolkit's look: popup menus with their shadow, tooltips, labels,
// bubbles and the skinned sliders and pattern drawing.
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinTestSupport.h"

#include "state/records/PatternRecords.h"
#include "gui/toolkit/drawing/DesktopDropshadow.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the look-and-feel classes by drawing real widgets, or calling the drawing methods
// directly, and checking bounds, colours and pixels. Shadows are followed through their whole
// life, both as desktop windows beside a popup menu and as siblings of a child component. Other
// tests compute tooltip placement, tab stops and bubble sizes and compare them with worked values.
// Many draw into an off-screen image and sample it, so they do not depend on what the screen
// shows. Where a test attaches a look to a widget, it generally detaches it again before the look
// is destroyed.
int countOnDesktop(const std::function<bool(juce::Component&)>& match)
{
    int n = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (match(*desktop.getComponent(i))) ++n;
    return n;
}

// Finds only shadows that are desktop windows themselves. One that sits inside a parent component,
// as in the child target test, is not counted.
int shadowsOnDesktop()
{
    return countOnDesktop([](juce::Component& c) { return dynamic_cast<Tarq::DesktopDropshadow*>(&c) != nullptr; });
}
} // namespace

TEST(FrameworkDrawing, PopupMenusOpenWithAShadowThatGoesWithThem)
{
    SkinTest::MainSkin skin;
    GuiTest::Window window(&skin.lf);
    juce::PopupMenu menu;
    menu.setLookAndFeel(&skin.lf);
    // The entries differ on purpose: a header, a ticked item with tabbed text, a disabled item, a
    // separator and a ticked submenu, so that painting the menu later passes through each kind of
    // row.
    menu.addSectionHeader("Section");
    menu.addItem(1, "First\tTabbed", true, true);
    menu.addItem(2, "Disabled", false);
    menu.addSeparator();
    juce::PopupMenu sub;
    sub.addItem(3, "Inner");
    menu.addSubMenu("More", sub, true, nullptr, true);
    // A menu closes itself within 10 ms while the process holds no keyboard focus.
    ASSERT_TRUE(window.takeKeyboardFocus());
    // Counted before the menu opens, so the checks compare against this number and shadows already
    // on the desktop do no harm.
    const int before = shadowsOnDesktop();
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&window.content));
    ASSERT_TRUE(GuiTest::runUntil([&] { return shadowsOnDesktop() > before; }));
    // Waits on after the first shadow appears, so that a second one, or a menu that closes at
    // once, would show in the exact count that follows.
    GuiTest::pump(50);
    EXPECT_EQ(shadowsOnDesktop(), before + 1);
    // The shadow sits 11 pixels round the menu window.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* shadow = dynamic_cast<Tarq::DesktopDropshadow*>(desktop.getComponent(i)))
        {
            EXPECT_EQ(shadow->getBounds(), shadow->target.getBounds().expanded(11));
            EXPECT_FALSE(shadow->target.isOpaque());
            EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(*shadow)).isEmpty());
            EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(shadow->target)).isEmpty());
        }
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu window and its shadow go while messages are pumped, not necessarily inside the
    // dismiss call. The result of the wait is ignored because the next line reports a shadow that
    // stayed.
    GuiTest::runUntil([&] { return shadowsOnDesktop() == before; });
    EXPECT_EQ(shadowsOnDesktop(), before);
    menu.setLookAndFeel(nullptr);
}

TEST(FrameworkDrawing, AShadowFollowsAChildTargetAndDiesWithIt)
{
    Tarq::LookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    parent.setBounds(0, 0, 300, 300);
    auto target = std::make_unique<juce::Component>();
    parent.addAndMakeVisible(*target);
    target->setBounds(50, 50, 100, 40);
    // Held by a raw pointer and never deleted here: the shadow ties itself to its target and goes
    // when the target does, so the pointer must not be used after target.reset().
    auto* shadow = new Tarq::DesktopDropshadow(*target);
    EXPECT_EQ(shadow->getParentComponent(), &parent);
    // A lower child index is further back, so the shadow is painted before its target and lies
    // behind it.
    EXPECT_LT(parent.getIndexOfChildComponent(shadow), parent.getIndexOfChildComponent(target.get()));
    target->setBounds(10, 20, 30, 40);
    // The target's bounds grown by 11 on each side: x 10 - 11 = -1, y 20 - 11 = 9, width 30 + 22 =
    // 52, height 40 + 22 = 62.
    EXPECT_EQ(shadow->getBounds(), juce::Rectangle<int>(-1, 9, 52, 62));
    target->setVisible(false);
    EXPECT_FALSE(shadow->isVisible());
    // Raising the target alone would leave the shadow behind other siblings; it has to move along
    // and stay directly beneath.
    target->toFront(false);
    EXPECT_EQ(parent.getIndexOfChildComponent(shadow) + 1, parent.getIndexOfChildComponent(target.get()));
    target.reset();
    // A destroyed component leaves its parent by itself, so a count of zero shows that the shadow
    // has gone as well.
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    parent.setLookAndFeel(nullptr);
}

TEST(FrameworkDrawing, TooltipsOpenAwayFromTheNearerEdgesAndDimHashLines)
{
    SkinTest::MainSkin skin;
    auto& lf = skin.lf;
    const juce::Rectangle<int> parent(0, 0, 1000, 800);
    struct Case
    {
        // The mouse position; left and above say on which side of it the tooltip must end up. At
        // (900, 100) in the 1000 by 800 area the right edge is at most 900, while the bottom lies
        // below 100.
        juce::Point<int> at;
        bool left, above;
    };
    for (const auto& c : {Case{{100, 100}, false, false}, Case{{900, 100}, true, false}, Case{{100, 700}, false, true},
                          Case{{900, 700}, true, true}})
    {
        const auto r = lf.getTooltipBounds("Cutoff frequency", c.at, parent);
        EXPECT_EQ(r.getRight() <= c.at.x, c.left) << c.at.toString();
        EXPECT_EQ(r.getBottom() <= c.at.y, c.above) << c.at.toString();
        EXPECT_TRUE(parent.contains(r));
    }
    // Through the framework's tooltip window.
    juce::TooltipWindow tip(nullptr, 0);
    tip.setLookAndFeel(&lf);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Only 20 pixels remain to the right and below, so the tip has to open to the left of and
    // above this point.
    const auto corner = screen.getBottomRight() - juce::Point<int>(20, 20);
    tip.displayTip(corner, "Load random preset");
    GuiTest::pump();
    EXPECT_LE(tip.getScreenBounds().getRight(), corner.x);
    EXPECT_LE(tip.getScreenBounds().getBottom(), corner.y);
    EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(tip)).isEmpty());
    tip.hideTip();
    tip.setLookAndFeel(nullptr);

    // A "#" at the start of a line dims that line, while one further in is only removed. The
    // second line therefore keeps the plain text colour and has the 11 glyphs of "Shift-click".
    const auto layout = lf.createTooltipLayout("#Shortcut\nShift#-click");
    ASSERT_EQ(layout.getNumLines(), 2);
    const auto text = lf.findColour(juce::TooltipWindow::textColourId);
    const auto& dim = layout.getLine(0).runs.getFirst()->colour;
    const auto& plain = layout.getLine(1).runs.getFirst()->colour;
    EXPECT_EQ(plain, text);
    // The dimmed colour is halfway between the tooltip's text and background colours.
    EXPECT_EQ(dim, text.interpolatedWith(lf.findColour(juce::TooltipWindow::backgroundColourId), 0.5f));
    EXPECT_EQ(layout.getLine(1).runs.getFirst()->glyphs.size(), juce::String("Shift-click").length());
}

TEST(FrameworkDrawing, LabelsShowTheirAltTextAndComboLabelsTheComboColour)
{
    Tarq::LookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    juce::Label withAlt("a", "12.5 kHz"), plain("b", "Cutoff");
    withAlt.getProperties().set("altText", "Cutoff");
    for (auto* l : {&withAlt, &plain})
    {
        parent.addAndMakeVisible(l);
        l->setBounds(0, 0, 120, 20);
        l->setColour(juce::Label::textColourId, juce::Colours::white);
    }
    // Both labels have the same size, position and colour, so equal ink bounds mean that "Cutoff"
    // was drawn in place of the label's own text. getText must still return that own text.
    EXPECT_EQ(GuiTest::inkBounds(GuiTest::paintToImage(withAlt)), GuiTest::inkBounds(GuiTest::paintToImage(plain)));
    EXPECT_EQ(withAlt.getText(), "12.5 kHz");

    juce::ComboBox box;
    box.setLookAndFeel(&lf);
    box.setColour(juce::ComboBox::textColourId, juce::Colours::orange);
    box.addItemList({"one", "two"}, 1);
    box.setSelectedId(1);
    box.setBounds(0, 0, 100, 20);
    // The combo box creates this label itself and adds it as its first child.
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    for (bool enabled : {true, false})
    {
        box.setEnabled(enabled);
        // Painted in each state before the label's colour is read, so the check sees the label as
        // it stands after drawing.
        GuiTest::paintToImage(box);
        const auto expected = enabled ? juce::Colours::orange : Tarq::greyedColour(juce::Colours::orange);
        EXPECT_EQ(label->findColour(juce::Label::textColourId), expected) << enabled;
    }
    box.setLookAndFeel(nullptr);
    parent.setLookAndFeel(nullptr);
}

TEST(FrameworkDrawing, MenuTextAfterATabStartsAtTheNextTenSpaceStop)
{
    Tarq::LookAndFeel lf;
    const auto font = lf.getPopupMenuFont();
    // Ten spaces, rounded up to whole pixels, make one stop. If a stop were 30 wide and the first
    // text 42, ceil(42 / 30) * 30 = 60, and the second part would start at 10 + 60 = 70.
    const float tab = std::ceil(font.getStringWidthFloat("          "));
    struct Case
    {
        juce::StringArray parts;
        float secondStart;
    };
    const float first = std::ceil(font.getStringWidthFloat("Reverb"));
    const float longFirst = std::ceil(font.getStringWidthFloat("A rather long effect name"));
    for (const auto& c : {Case{{"Reverb", "Ctrl"}, std::ceil(first / tab) * tab},
                          Case{{"A rather long effect name", "x"}, std::ceil(longFirst / tab) * tab}})
    {
        const auto starts = Tarq::popupMenuTabStops(font, c.parts, 10.0f, 1000.0f);
        EXPECT_FLOAT_EQ(starts[1], 10.0f + c.secondStart);
    }
    // With the left edge at 10 and the right edge at 20, the next stop would lie outside, so the
    // start is held at 20.
    EXPECT_FLOAT_EQ(Tarq::popupMenuTabStops(font, {"Reverb", "x"}, 10.0f, 20.0f)[1], 20.0f) << "never past the edge";
}

TEST(SkinnedDrawing, BarSlidersFillFromTheirZero)
{
    Tarq::GUI_LookAndFeel lf;
    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&lf);
    slider.setColour(juce::Slider::trackColourId, juce::Colours::red);
    slider.setColour(juce::Slider::backgroundColourId, juce::Colours::blue);
    slider.setBounds(0, 0, 100, 10);
    struct Case
    {
        // Colours expected at x 20 and x 80, either side of the middle. In a range of -1 to 1 zero
        // falls at x 50: the left half stays dimmed red for both values tested, and the right half
        // turns red only at value 1.
        double lo, hi, value;
        juce::Colour left, right;
    };
    // Alpha is compared too, so this colour must land on bare pixels; opaque blue beneath it would
    // bring the alpha up to 255.
    const auto dimRed = juce::Colours::red.withMultipliedBrightness(0.3f).withAlpha(0.66f);
    for (const auto& c : {Case{0, 1, 1, juce::Colours::red, juce::Colours::red}, Case{0, 1, 0, juce::Colours::blue, juce::Colours::blue},
                          Case{-1, 1, 0, dimRed, juce::Colours::blue}, Case{-1, 1, 1, dimRed, juce::Colours::red}})
    {
        // The range is set first, because a slider limits a new value to the range it has at that
        // moment.
        slider.setRange(c.lo, c.hi);
        slider.setValue(c.value, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 100, 10, true);
        juce::Graphics g(image);
        // The three slider positions are passed as 0 in every case, so the fill has to come from
        // the slider's own value and range.
        lf.drawLinearSlider(g, 0, 0, 100, 10, 0, 0, 0, juce::Slider::LinearBar, slider);
        // Translucent colours come back through premultiplied pixels: compare within rounding.
        const auto near = [](juce::Colour a, juce::Colour b)
        {
            return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
                   std::abs(a.getBlue() - b.getBlue()) <= 2 && std::abs(a.getAlpha() - b.getAlpha()) <= 1;
        };
        EXPECT_TRUE(near(image.getPixelAt(20, 5), c.left)) << c.lo << " " << c.value;
        EXPECT_TRUE(near(image.getPixelAt(80, 5), c.right)) << c.lo << " " << c.value;
    }
    slider.setLookAndFeel(nullptr);
}

TEST(SkinnedDrawing, PatternEditorsDrawStepsGridAndBadges)
{
    Tarq::GUI_LookAndFeel lf;
    struct Label
    {
        int octave, semitone;
        const char* text;
    };
    // Semitones above 6 are written as the distance down from the next octave: 7 becomes 7 - 12 =
    // -5, while 6 stays "6". Negative values stay as they are, and 0 gives an empty label even
    // with the octave at 1.
    for (const auto& c : {Label{0, 7, "-5"}, Label{1, 0, ""}, Label{-1, -1, "-1"}, Label{0, -7, "-7"}, Label{0, 6, "6"}})
    {
        ARP_PATTERN_STEP step{};
        step.octave = Tarq::i8(c.octave);
        step.semitone = Tarq::i8(c.semitone);
        EXPECT_EQ(Tarq::GUI_LookAndFeel::arpStepLabel(step), c.text) << c.octave << " " << c.semitone;
    }
    lf.setColour(0x2000060, juce::Colours::white);
    lf.setColour(0x2000061, juce::Colours::red);
    juce::Image grid(juce::Image::ARGB, 40, 4, true);
    {
        juce::Graphics g(grid);
        lf.drawEventGrid(g, {0, 0, 40, 4}, 10.0f); // lines at 10, 20, 30; 40 is not inside
        lf.drawEventGrid(g, {0, 0, 40, 4}, 0.0f);  // no step: nothing, and no endless loop
    }
    int lines = 0;
    // Counts the columns where alpha rises above 128 after a neighbour at or below it, so a line
    // two pixels wide still counts once. Column 0 is compared with itself and can never count.
    for (int x = 0; x < 40; ++x) lines += grid.getPixelAt(x, 2).getAlpha() > 128 && grid.getPixelAt(x - 1 < 0 ? 0 : x - 1, 2).getAlpha() <= 128;
    EXPECT_EQ(lines, 3);
    EXPECT_NE(grid.getPixelAt(39, 2).getARGB(), juce::Colours::red.getARGB()) << "no bar line";

    lf.setColour(0x200002c, juce::Colours::orange);
    lf.setColour(0x2000067, juce::Colours::white);
    // Nothing is compared in this loop: the calls have to get through four block heights, a
    // selection rectangle of zero width and a marker that reaches from y 5 to the bottom edge.
    for (int h : {11, 19, 20, 40})
    {
        juce::Image block(juce::Image::ARGB, 30, h, true);
        juce::Graphics g(block);
        lf.drawEventBlock(g, {0, 0, 30, h}, "5", false, false, 0.0f, 1.5f);
        lf.drawSelectionRectangle(g, {0, 0, 0, 10});
        lf.drawVelocityMarker(g, {10, 5, 10, float(h - 5)}, 40, true, false, true);
        lf.drawTextBadge(g, "new", {0, 0, 30, 10}, juce::Colours::black, juce::Colours::transparentBlack, 3.0f, 9);
    }
    // The call extends this string with the shape's size and the blur, so it cannot be a constant,
    // and the second lookup needs a fresh "routing".
    juce::String key = "routing";
    juce::Path shape;
    shape.addRoundedRectangle(0, 0, 50, 20, 4);
    const auto& first = lf.getPathShadowImage(key, shape, 8, juce::Colours::black);
    // The shape's width of 50 plus a blur margin of 8 on both sides.
    EXPECT_EQ(first.getWidth(), 66);
    EXPECT_TRUE(key.startsWith("routing50x20b8c"));
    juce::String again = "routing";
    // The same address means the second call returned the stored image and did not render another.
    EXPECT_EQ(&lf.getPathShadowImage(again, shape, 8, juce::Colours::black), &first);
}

TEST(SkinnedDrawing, DropdownFontSizeIndexesTheFontTable)
{
    Tarq::GUI_LookAndFeel lf;
    Tarq::GUI_DropdownMenu menu("dd");
    // fontSize is an index into the look's fonts, not a height, so each result is compared with
    // getFont of the same index. A plain combo box has no such field and gets the default font
    // below.
    for (int index : {0, 10, 14})
    {
        menu.fontSize = index;
        EXPECT_EQ(lf.getComboBoxFont(menu).getHeight(), lf.getFont(index).getHeight()) << index;
    }
    juce::ComboBox plain;
    plain.setSize(100, 20);
    EXPECT_FLOAT_EQ(lf.getComboBoxFont(plain).getHeight(), lf.getDefaultFont(12.5f).getHeight());
}

#include "gui/toolkit/dialogs/PopupComponent.h"

TEST(PopupBubble, SizesToItsLinesAndPointsAtTheArea)
{
    Tarq::GUI_LookAndFeel lf;
    juce::Component editor;
    editor.setLookAndFeel(&lf);
    editor.setBounds(0, 0, 600, 400);
    editor.setColour(juce::TooltipWindow::textColourId, juce::Colours::white);
    auto bubble = std::make_unique<Tarq::PopupComponent>(&editor, false);
    editor.addChildComponent(*bubble);
    const float fh = lf.getFont(1).getHeight();
    struct Case
    {
        const char* text;
        int lines;
    };
    for (const auto& c : {Case{"150 %", 1}, Case{"Zoom\n150 %", 2}})
    {
        bubble->text = c.text;
        int w = 0, h = 0;
        bubble->getContentSize(w, h);
        // Each line takes 1.2 font heights, with 0.4 more for the whole text and 12 pixels of
        // margin. With a font height of 12, one line gives int(19.2) + 12 = 31 and two give
        // int(33.6) + 12 = 45.
        EXPECT_EQ(h, int((c.lines * 1.2f + 0.4f) * fh) + 12) << c.text;
        EXPECT_GT(w, 24) << c.text;
    }
    bubble->text = {};
    // Starts at -1 so that the 0 expected for an empty text must have been written by the call.
    int w = -1, h = 0;
    bubble->getContentSize(w, h);
    EXPECT_EQ(w, 0);

    bubble->show({400, 100, 50, 20}, "150 %");
    bubble->setVisible(true);
    EXPECT_LT(bubble->getBounds().getCentreX(), 400) << "placed left of the area";
    EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(*bubble)).isEmpty());
    // The bubble was given a pointer to the editor and is its child, so it is destroyed while the
    // editor still exists and still has its look.
    bubble.reset();
    editor.setLookAndFeel(nullptr);
}
