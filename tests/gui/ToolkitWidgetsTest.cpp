// The toolkit's buttons, navigation and page widgets, panels and labels: their clicks, states and drawing
// through the skinned look-and-feel at every editor scale.
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinTestSupport.h"
#include "tests/gui/WidgetTestHost.h"

#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_DialLabel.h"
#include "gui/widgets/GUI_AccentBar.h"
#include "gui/widgets/GUI_BipolarButton.h"
#include "gui/widgets/GUI_FMAlgorithmPicker.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_FXSlider.h"
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "gui/widgets/GUI_TagButton.h"
#include "gui/widgets/GUI_Toggle.h"
#include "gui/widgets/GUI_iOSToggle.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_DecorativeLine.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_NavButton_BigText.h"
#include "gui/widgets/GUI_NavButton_Main.h"
#include "gui/widgets/GUI_PageSwitcher.h"
#include "gui/widgets/GUI_TabFrame.h"
#include "gui/widgets/GUI_ToolbarButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The host carries the skin's look-and-feel, so any widget added to it inherits the skin through
// JUCE's parent lookup. Members are destroyed in reverse order, so the host goes before the skin
// it draws with.
struct Skinned : testing::Test
{
    void SetUp() override
    {
        host.setLookAndFeel(&skin.lf);
        host.setBounds(0, 0, 600, 200);
    }
    // The test body's widgets are already gone by now. The host drops its look-and-feel here
    // because JUCE expects none to be in use when it is destroyed.
    void TearDown() override { host.setLookAndFeel(nullptr); }
    juce::Colour skinColour(const char* name) { return skin.lfColour(name); }

    SkinTest::MainSkin skin;
    GuiTest::WidgetTestHost host;
};

juce::Colour pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y); }

// triggerClick only posts a message, so the click arrives while runUntil pumps the loop. The
// result is the number of clicks that arrived, 0 if none came before the wait ended, so callers
// can tell a lost click from a single one.
int clickAndWait(juce::Button& b, int& clicks)
{
    const int before = clicks;
    b.triggerClick();
    GuiTest::runUntil([&] { return clicks > before; });
    return clicks - before;
}
} // namespace

// Each kind is made twice through its factory: one button lives under the skin for the clicks and
// the deletion, the other under a look-and-feel that grants keyboard focus.
TEST_F(Skinned, ButtonsToggleAsTheirKindSaysAndSurviveDeletionInTheirCallback)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
        // The toggle state expected after one click. The false kinds still report the click but
        // leave their state as it was.
        bool toggles;
    };
    const Case cases[] = {
        {"flat", [] { return std::make_unique<Tarq::GUI_Button>("OK"); }, false},
        {"outline", [] { return std::make_unique<Tarq::GUI_OutlineButton>("Sync"); }, true},
        {"effect", [] { return std::make_unique<Tarq::GUI_FX_Toggle>("CHORUS"); }, true},
        {"like", [] { return std::make_unique<Tarq::GUI_LikeToggle>(); }, false},
        {"lock", [] { return std::make_unique<Tarq::GUI_LockButton>("inline:lock", "inline:lock"); }, true},
        {"toolbar", [] { return std::make_unique<GUI_ToolbarButton>("select", "toolbar-select.svg", 15); }, false},
        {"big text", [] { return std::make_unique<GUI_NavButton_BigText>("Layers"); }, true},
        {"main nav", [] { return std::make_unique<GUI_NavButton_Main>("librarian", "main-menu/librarian", "LIB"); }, true},
    };
    Tarq::GUI_LookAndFeel focusing;
    // Under the skin the same buttons must refuse focus. This callback is the only setting changed
    // on the second look-and-feel, and it is set before any button is added, so a button can read
    // it on joining the parent.
    focusing.keyboardFocusCallback = [] { return true; };
    juce::Component focusParent;
    focusParent.setLookAndFeel(&focusing);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto button = c.make();
        host.addAndMakeVisible(*button);
        button->setBounds(10, 10, 60, 24);
        EXPECT_FALSE(button->getWantsKeyboardFocus());
        int clicks = 0;
        // The counter is captured by reference and belongs to this pass of the loop. The handler
        // is replaced further down before the button dies.
        button->onClick = [&] { ++clicks; };
        EXPECT_EQ(clickAndWait(*button, clicks), 1);
        EXPECT_EQ(button->getToggleState(), c.toggles);
        // The second click checks only that the callback runs again. A toggling button is back off
        // after it.
        EXPECT_EQ(clickAndWait(*button, clicks), 1);

        // A button that deletes itself from its own click.
        juce::Component::SafePointer<juce::Button> watch(button.get());
        // The reset destroys the button together with the very lambda that is running, so nothing
        // may follow it here, and the button's click code must notice that its object is gone
        // before touching a member.
        button->onClick = [&] { button.reset(); };
        // The click goes through the safe pointer, which turns null by itself on deletion and so
        // can be polled while the unique_ptr is being emptied by the callback.
        watch->triggerClick();
        GuiTest::runUntil([&] { return watch == nullptr; });
        EXPECT_EQ(watch, nullptr);

        // Keyboard focus follows the toolkit look-and-feel's option (the flat toolbar button keeps its own).
        auto focused = c.make();
        focusParent.addAndMakeVisible(*focused);
        // Two kinds are left out of the check: the toolbar button and anything derived from
        // GUI_DragSelectButton.
        if (dynamic_cast<GUI_ToolbarButton*>(focused.get()) == nullptr &&
            dynamic_cast<GUI_DragSelectButton*>(focused.get()) == nullptr)
        {
            EXPECT_TRUE(focused->getWantsKeyboardFocus());
        }
    }
    focusParent.setLookAndFeel(nullptr);
}

// Two passes over the same widgets: the first demands visible ink at each editor scale, the second
// only that painting at awkward sizes comes back without failing.
TEST_F(Skinned, EveryWidgetDrawsThroughTheSkinAtEveryEditorScale)
{
    Tarq::GUI_FX_Toggle fx("CHORUS");
    fx.showArrow = true;
    // Switched on without notification, so the active look is what gets drawn and no callback
    // runs. The lock and the main navigation button are prepared the same way.
    fx.setToggleState(true, juce::dontSendNotification);
    Tarq::GUI_LikeToggle like;
    Tarq::GUI_LockButton lock("inline:lock", "inline:lock");
    lock.setToggleState(true, juce::dontSendNotification);
    Tarq::GUI_OutlineButton outline("Sync");
    Tarq::GUI_PlaybackPositionMarker marker;
    Tarq::GUI_SectionHeader header("filter");
    Tarq::GUI_DialLabel caption("editor", "cutoff");
    GUI_NavButton_Main nav("librarian", "main-menu/librarian", "LIB");
    nav.setToggleState(true, juce::dontSendNotification);
    GUI_NavButton_Main undo("undo", "undo", {});
    GUI_NavButton_BigText big("Layers");
    GUI_ToolbarButton toolbar("Select", "toolbar-select.svg", 9);
    toolbar.setButtonText("Select");
    GUI_Card card(0x200000e, 4.0f, 1.0f);
    GUI_AccentBar accent(&host, 1, 0);
    GUI_Filler filler("back", 0x200000e, Tarq::LookAndFeel::cornerGroup, 15, 1.0f);
    GUI_DecorativeLine line("dv1", 0x2000004, 1.0f);
    GUI_Label label("Velocity", 0x2000004, 24, juce::Justification::centredLeft);
    GUI_TabFrame frame("frame");
    GUI_Toggle toggle("Retrig", 0);
    toggle.setButtonText("Retrig");
    GUI_PowerButton power("power", false, true);
    power.setButtonText("Chorus");
    GUI_MuteSolo mute(1);
    GUI_TagButton tag("Bass");
    tag.colourId = 0x200002a;
    GUI_iOSToggle sw("legato", true, 12.0f);
    sw.setButtonText("Legato");
    GUI_BipolarButton bipolar("bipolar");
    GUI_FMAlgorithmPicker picker;
    GUI_FMOversampleButton oversample;
    GUI_FXHeader_ToggleButton sync("sync", "SYNC");
    GUI_FXTool_BoostButton boost("boost", "BOOST");
    GUI_FXSlider gain("gain");
    gain.colourId = 0x2000090;
    GUI_LayerNameSelector layerName("name", host, 0);
    // The list holds plain pointers to the locals above. Its backing array lives as long as this
    // named list, so both loops below can walk it.
    std::initializer_list<juce::Component*> all{
        &fx,     &like,  &lock, &outline, &marker,  &header, &caption, &nav,        &undo,  &big,   &toolbar,
        &card,   &accent, &filler, &line, &label, &frame, &toggle,  &power,      &mute,  &tag,   &sw,
        &bipolar, &picker, &oversample, &sync, &boost, &gain, &layerName};
    for (auto* c : all)
    {
        host.addAndMakeVisible(c);
        // The widgets lie on top of each other in the host. That does no harm, because each one is
        // painted alone into its own image.
        c->setBounds(0, 0, 64, 56);
    }
    for (auto* c : all)
        for (float scale : GuiTest::editorScales)
        {
            SCOPED_TRACE(c->getName() + " at " + juce::String(scale));
            EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintScaled(*c, scale)).isEmpty());
        }
    for (auto* c : all)
        for (const auto& r : GuiTest::oddSizes)
        {
            c->setBounds(r);
            // Sizes one pixel wide are painted disabled, which takes the disabled drawing through
            // the narrowest case. The next size with another width enables the widget again.
            c->setEnabled(r.getWidth() != 1);
            GuiTest::paintToImage(*c);
        }
}

// Single pixels are sampled at points that lie on the background or inside the shape, so a change
// to the size or layout of these widgets may mean moving the sample points too.
TEST_F(Skinned, TogglesShowTheirStateInTheSkinColours)
{
    const auto text = skinColour("text");
    Tarq::GUI_FX_Toggle fx("FX");
    host.addAndMakeVisible(fx);
    fx.setBounds(0, 0, 40, 16);
    fx.setToggleState(true, juce::dontSendNotification);
    // Only the expected colour is forced to full alpha, so the drawn pixel must itself be opaque
    // to match.
    EXPECT_EQ(pixel(GuiTest::paintToImage(fx), 3, 2).getARGB(), text.withAlpha(1.0f).getARGB());
    fx.setToggleState(false, juce::dontSendNotification);
    // An alpha of 0.1 is about 26 of 255. The tolerance of 0.01 accepts 23 to 28, enough for
    // rounding to whole steps.
    EXPECT_NEAR(pixel(GuiTest::paintToImage(fx), 3, 2).getFloatAlpha(), 0.1f, 0.01f);
    fx.setEnabled(false);
    const auto grey = pixel(GuiTest::paintToImage(fx), 3, 2);
    // Disabled shows as a loss of hue, so saturation is tested and the brightness is left open.
    EXPECT_NEAR(grey.getSaturation(), 0.0f, 0.02f);

    // The heart is filled while liked and an outline otherwise; its colour is the look-and-feel's.
    Tarq::GUI_LikeToggle like;
    host.addAndMakeVisible(like);
    like.setBounds(0, 0, 40, 40);
    like.setToggleState(true, juce::dontSendNotification);
    const auto liked = GuiTest::paintToImage(like);
    // Both sides are made opaque, so this compares the hue of the fill and not its alpha. The
    // point lies just below the centre of the 40 px square, inside the heart.
    EXPECT_EQ(pixel(liked, 20, 22).withAlpha(1.0f).getARGB(), skinColour("headerTextPrimary").withAlpha(1.0f).getARGB());
    like.setToggleState(false, juce::dontSendNotification);
    const auto notLiked = GuiTest::paintToImage(like);
    EXPECT_EQ(pixel(notLiked, 20, 22).getAlpha(), 0);
    // Without this, a button that drew nothing at all would pass the empty-centre check. The
    // outline must span more than 30 of the 40 pixels.
    EXPECT_GT(GuiTest::inkBounds(notLiked).getWidth(), 30);

    // The lock's icon dims to a quarter of its alpha while off.
    Tarq::GUI_LockButton lock("inline:lock", "inline:lock");
    // The lock is pointed at a colour id of the test's own, set to opaque white, so the alpha
    // measured below comes from the button's dimming and not from a skin colour.
    lock.colourId = 0x1234567;
    lock.setColour(0x1234567, juce::Colours::white);
    host.addAndMakeVisible(lock);
    lock.setBounds(0, 0, 24, 30);
    // The icon has soft edges and its exact shape does not matter here, so the strongest alpha in
    // the whole image stands for the icon's alpha.
    const auto maxAlpha = [&]
    {
        const auto image = GuiTest::paintToImage(lock);
        int most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) most = juce::jmax(most, int(image.getPixelAt(x, y).getAlpha()));
        return most;
    };
    // A quarter of 255 is 63.75, which rounds to 64.
    EXPECT_EQ(maxAlpha(), 64);
    lock.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(maxAlpha(), 255);
}

TEST_F(Skinned, MainNavigationButtonShowsHoverAtHalfAndTheActivePageAtFullAlpha)
{
    GUI_NavButton_Main nav("librarian", "main-menu/librarian", "LIB");
    host.addAndMakeVisible(nav);
    nav.setBounds(0, 0, 56, 56);
    // The skin colour may be translucent itself, so the expected alphas are fractions of its own
    // alpha. With a skin alpha of 0.8, hover would give 0.4.
    const float full = skinColour("containerFG").getFloatAlpha();
    struct Case
    {
        bool on, highlighted;
        float alpha;
    };
    // The last case shows that the states do not add up: an active button under the mouse stays at
    // full alpha.
    for (const auto& c : {Case{false, false, 0.0f}, Case{false, true, 0.5f}, Case{true, false, 1.0f}, Case{true, true, 1.0f}})
    {
        nav.setToggleState(c.on, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 56, 56, true);
        juce::Graphics g(image);
        // paintButton is called directly because the hover flag can then be passed in, without a
        // real mouse over the button. The image starts transparent, so the sampled pixel holds
        // only what this call drew.
        nav.paintButton(g, c.highlighted, false);
        EXPECT_NEAR(image.getPixelAt(4, 28).getFloatAlpha(), c.alpha * full, 0.02f) << c.on << c.highlighted;
    }
    // The icon comes from the program's own copy of the asset; without a label it is not moved up.
    nav.setToggleState(false, juce::dontSendNotification);
    // The button is switched off first, since the background of the active state would count as
    // ink and hide where the icon and label lie.
    const auto labelled = GuiTest::inkBounds(GuiTest::paintToImage(nav));
    GUI_NavButton_Main bare("undo", "undo", {});
    host.addAndMakeVisible(bare);
    bare.setBounds(0, 0, 56, 56);
    const auto icon = GuiTest::inkBounds(GuiTest::paintToImage(bare));
    // Half of the 56 px height is 28, so an icon without a label sits in the middle, give or take
    // a pixel.
    EXPECT_NEAR(icon.getCentreY(), 28, 1);
    EXPECT_LT(labelled.getY(), icon.getY());
    EXPECT_GT(labelled.getBottom(), 40) << "the label sits under the icon";
    GUI_NavButton_Main none("empty", {}, "X");
    host.addAndMakeVisible(none);
    none.setBounds(0, 0, 56, 56);
    // With no icon name nothing is drawn, not even the label "X".
    EXPECT_TRUE(GuiTest::inkBounds(GuiTest::paintToImage(none)).isEmpty());
}

// The first tab receives the whole press and drag, as JUCE sends drag events to the component that
// was pressed, and it has to find the sibling under the pointer and click it.
TEST_F(Skinned, DraggingAcrossARowClicksEachSiblingOfTheSameKindOnce)
{
    juce::Component row, otherRow;
    host.addAndMakeVisible(row);
    host.addAndMakeVisible(otherRow);
    row.setBounds(0, 0, 500, 40);
    otherRow.setBounds(0, 100, 500, 40);
    juce::OwnedArray<GUI_NavButton_BigText> tabs;
    // Slots 0 to 3 belong to the tabs, slot 4 to the button of another class in the same row.
    int clicks[5] = {};
    for (int i = 0; i < 4; ++i)
    {
        auto* b = tabs.add(new GUI_NavButton_BigText("tab" + juce::String(i)));
        row.addAndMakeVisible(b);
        b->setBounds(i * 100, 0, 100, 40);
        // Radio buttons switched off by another are "clicked" too: count the clicks that leave it on.
        b->onClick = [&clicks, i, b] { clicks[i] += b->getToggleState() ? 1 : 0; };
    }
    GUI_NavButton_Main foreign("retro", "main-menu/retro", "RETRO");
    row.addAndMakeVisible(foreign);
    foreign.setBounds(400, 0, 100, 40);
    foreign.onClick = [&] { ++clicks[4]; };
    GUI_NavButton_BigText stranger("stranger");
    otherRow.addAndMakeVisible(stranger);
    stranger.setBounds(0, 0, 100, 40);
    int strangerClicks = 0;
    stranger.onClick = [&] { ++strangerClicks; };

    // Positions are in the first tab's coordinates, as the drag events of a press on it are.
    auto& first = *tabs[0];
    const auto at = [&](float x, float y) { return GuiTest::mouseAt(first, {x, y}, juce::ModifierKeys::leftButtonModifier, 1, true); };
    // The press itself clicks the first tab. No later position lies over it, so its count of 1
    // comes from here.
    first.mouseDown(at(50, 20));
    // In order the pointer is over tab1 three times, tab2, the foreign button, tab2 again, the
    // other row, and tab3. With tabs 100 px wide, x = 250 falls in tab2, and y = 120 leaves the 40
    // px high row for the one starting at 100.
    for (auto [x, y] : {std::pair{150.0f, 20.0f}, {160.0f, 20.0f}, {170.0f, 20.0f}, {250.0f, 20.0f}, {450.0f, 20.0f}, {250.0f, 20.0f},
                        {50.0f, 120.0f}, {350.0f, 20.0f}})
        first.mouseDrag(at(x, y));
    // The clicks may arrive later through the message loop. Waiting for the last one, then pumping
    // once more, lets surplus clicks show up before the exact counts are compared.
    GuiTest::runUntil([&] { return clicks[3] == 1; });
    GuiTest::pump();
    // tab1 once (resting on it clicks nothing more), tab2 twice (the foreign button in between reset the
    // drag), tab3 once; the other class and the other row never.
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[2], 2);
    EXPECT_EQ(clicks[3], 1);
    EXPECT_EQ(clicks[4], 0);
    EXPECT_EQ(strangerClicks, 0);
    EXPECT_TRUE(tabs[3]->getToggleState());
    EXPECT_FALSE(tabs[0]->getToggleState()) << "one radio group";

    // Without a window to ask, a drag clicks nothing.
    GUI_NavButton_BigText alone("alone");
    // This button is never added to a parent, so there are no siblings to look through.
    alone.setBounds(0, 0, 100, 40);
    int aloneClicks = 0;
    alone.onClick = [&] { ++aloneClicks; };
    alone.mouseDown(GuiTest::mouseAt(alone, {50, 20}));
    // A click posted by mistake would arrive only now, so the zero below would prove nothing
    // without pumping first.
    GuiTest::pump();
    EXPECT_EQ(aloneClicks, 0);
}

TEST_F(Skinned, PageSwitcherShowsThePageOfTheClickedTab)
{
    GUI_NavButton_BigText a("Layers"), b("Modifiers");
    juce::Component pageA("layersPage"), pageB("modifiersPage");
    host.addAndMakeVisible(a);
    host.addAndMakeVisible(b);
    // Each entry pairs a tab with its page. The pages become children of the switcher and start
    // hidden, while the tabs stay children of the host.
    auto switcher = std::make_unique<GUI_PageSwitcher>(std::initializer_list<GUI_PageSwitcher::Page>{{&a, &pageA}, {&b, &pageB}});
    host.addAndMakeVisible(*switcher);
    juce::StringArray changes;
    switcher->onPageChanged = [&](const juce::String& name) { changes.add(name); };
    EXPECT_FALSE(pageA.isVisible());
    EXPECT_EQ(pageA.getParentComponent(), switcher.get());

    struct Case
    {
        juce::Button* click;
        bool aShown, bShown;
        const char* change;
    };
    // The last case clicks the tab that is already active: its page stays up and the change is
    // reported again.
    for (const auto& c : {Case{&b, false, true, "modifiersPage"}, Case{&a, true, false, "layersPage"},
                          Case{&a, true, false, "layersPage"}})
    {
        const int before = changes.size();
        c.click->triggerClick();
        // The wait looks at the number of reports and not at the name, because the same name can
        // come twice in a row.
        GuiTest::runUntil([&] { return changes.size() > before; });
        EXPECT_EQ(pageA.isVisible(), c.aShown);
        EXPECT_EQ(pageB.isVisible(), c.bShown);
        EXPECT_EQ(changes.strings.getLast(), c.change);
    }
    // showPage acts at once, so no pumping is needed before the checks, and it moves the tab's
    // toggle state along with the page.
    switcher->showPage("modifiersPage");
    EXPECT_TRUE(b.getToggleState());
    EXPECT_TRUE(pageB.isVisible());
    EXPECT_FALSE(a.getToggleState());
    const int before = changes.size();
    // A name that matches no page leaves every page hidden and both tabs off.
    switcher->showPage("nothing");
    EXPECT_FALSE(pageA.isVisible() || pageB.isVisible() || a.getToggleState() || b.getToggleState());
    EXPECT_EQ(changes.size(), before) << "showing a page by name calls nothing";

    // Tabs that outlive their switcher click harmlessly.
    host.removeChildComponent(switcher.get());
    // The pages are locals of this test, so they are taken out of the switcher before it is
    // destroyed.
    pageA.getParentComponent()->removeChildComponent(&pageA);
    pageB.getParentComponent()->removeChildComponent(&pageB);
    switcher.reset();
    // The tab is off at this point, so the click changes its state and would reach the switcher if
    // the tab still held a link to it.
    a.triggerClick();
    GuiTest::pump();
}

TEST_F(Skinned, TabFrameGrowsATabAroundTheActiveButtonAndForgetsDeletedTabs)
{
    auto frame = std::make_unique<GUI_TabFrame>("frame");
    host.addAndMakeVisible(*frame);
    frame->setBounds(0, 0, 200, 100);
    // Only this tab is on the heap, because it has to be deleted while the frame still knows it.
    auto first = std::make_unique<GUI_NavButton_BigText>("one");
    GUI_NavButton_BigText second("two");
    for (auto* tab : {first.get(), &second})
    {
        host.addAndMakeVisible(tab);
        // The tabs are added before they have a size, so the frame has to work from their bounds
        // as they are later and not from those at the time of adding.
        frame->addTab(*tab);
    }
    first->setBounds(10, 0, 40, 20);
    second.setBounds(60, 0, 40, 20);
    const auto plain = frame->getOutline().getBounds();
    EXPECT_EQ(plain, juce::Rectangle<float>(0, 0, 200, 100));

    first->setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(frame->getActiveTab(), first.get());
    const auto outline = frame->getOutline();
    // The tab covers x 10 to 50 and y 0 to 20, with the body below it. So (120, 10) is level with
    // the tab but outside it, and (120, 30) is in the body.
    EXPECT_TRUE(outline.contains(30, 1)) << "inside the tab";
    EXPECT_FALSE(outline.contains(120, 10)) << "beside the tab, above the body";
    EXPECT_TRUE(outline.contains(120, 30)) << "in the body";
    EXPECT_FALSE(outline.contains(199.6f, 99.6f)) << "rounded outer corner";
    // The outline is worked out from the current field on the next call. Only the outer corners
    // follow this value, the tab's own corners do not.
    frame->frameCornerSize = 0.0f;
    EXPECT_TRUE(frame->getOutline().contains(199.6f, 99.6f)) << "square outer corner";
    EXPECT_FALSE(frame->getOutline().contains(10.2f, 0.2f)) << "the tab keeps its rounding";

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on each other and must keep their order. The second shows the tab again so
    // that only its state is off, and the third switches it on again so that it is the active tab
    // when it is deleted.
    const Case cases[] = {{"hidden", [&] { first->setVisible(false); }},
                          {"switched off", [&] { first->setVisible(true), first->setToggleState(false, juce::dontSendNotification); }},
                          {"deleted", [&] { first->setToggleState(true, juce::dontSendNotification), first.reset(); }}};
    for (const auto& c : cases)
    {
        c.change();
        EXPECT_EQ(frame->getActiveTab(), nullptr) << c.what;
        EXPECT_EQ(frame->getOutline().getBounds(), plain) << c.what;
        // Painting right after each change would expose a frame that still reaches for the deleted
        // tab.
        GuiTest::paintToImage(*frame);
    }
    // The frame may go before its tabs.
    frame.reset();
    // Both calls notify whoever listens to the tab, so they would run into the destroyed frame if
    // it had not taken itself off.
    second.setToggleState(true, juce::sendNotification);
    second.setBounds(0, 0, 10, 10);
}

TEST_F(Skinned, ToolbarButtonShowsTextBesideItsIconFrom51PixelsOn)
{
    GUI_ToolbarButton b("Select", "toolbar-select.svg", 15);
    b.setButtonText("Select");
    b.colourId = 0;
    host.addAndMakeVisible(b);
    struct Case
    {
        int width;
        bool text;
    };
    // The two neighbouring widths pin the threshold exactly: at 50 the ink is the icon alone, at
    // most 11 px wide, and one pixel more lets the text in.
    for (const auto& c : {Case{50, false}, Case{51, true}, Case{120, true}})
    {
        b.setBounds(0, 0, c.width, 24);
        const auto ink = GuiTest::inkBounds(GuiTest::paintToImage(b));
        if (c.text) EXPECT_GT(ink.getWidth(), 30) << c.width;
        else EXPECT_LE(ink.getWidth(), 11) << c.width;
    }
    // Disabled: the text colour at half the normal colour's perceived brightness.
    b.setEnabled(false);
    const auto text = skinColour("text");
    const auto disabled = b.getStateColour(0x2000004, 0x2000004, false);
    // For example, a text colour with a perceived brightness of 0.8 must give a disabled colour
    // with a brightness of 0.4.
    EXPECT_NEAR(disabled.getBrightness(), 0.5f * text.getPerceivedBrightness(), 0.01f);
}

TEST_F(Skinned, PanelsFillTheirSlitsCornersAndStripColours)
{
    GUI_Card card(0x200000e, 0.0f, 1.0f);
    host.addAndMakeVisible(card);
    card.setBounds(0, 0, 120, 20);
    // The gaps are read from the component's properties as a comma-separated list of x positions.
    // Each one cuts a slit one pixel wide, so 39 and 41 stay filled around the hole at 40.
    card.getProperties().set("gaps", "40,80");
    const auto image = GuiTest::paintToImage(card);
    for (int x : {0, 39, 41, 79, 81, 119}) EXPECT_EQ(pixel(image, x, 10).getAlpha(), 255) << x;
    for (int x : {40, 80}) EXPECT_EQ(pixel(image, x, 10).getAlpha(), 0) << x;
    card.setRoundedCorners(0);
    // With no rounded corner the card covers its whole area and may say it is opaque, which spares
    // JUCE from painting what lies behind. One rounded corner lets the background through, so the
    // flag has to drop.
    EXPECT_TRUE(card.isOpaque());
    card.setRoundedCorners(1);
    EXPECT_FALSE(card.isOpaque());
    auto* made = card.addLabel("Tuning");
    // The label is named after its text with an L added, and the card becomes its parent.
    EXPECT_EQ(made->getName(), "TuningL");
    EXPECT_EQ(made->getParentComponent(), &card);

    GUI_DecorativeLine line("dv", 0x2000004, 1.0f);
    line.setColour(0x2000004, juce::Colours::white);
    host.addAndMakeVisible(line);
    line.setBounds(0, 0, 40, 3);
    EXPECT_LE(GuiTest::inkBounds(GuiTest::paintToImage(line)).getHeight(), 3);
    line.setBounds(0, 0, 40, 20);
    // At 20 px high the line is drawn as a bracket, with an upright on the left and a foot along
    // the bottom, and the area inside it stays empty.
    const auto bracket = GuiTest::paintToImage(line);
    EXPECT_GT(pixel(bracket, 0, 2).getAlpha(), 0) << "the bracket's upright";
    EXPECT_GT(pixel(bracket, 30, 19).getAlpha(), 0) << "the bracket's foot";
    EXPECT_EQ(pixel(bracket, 30, 2).getAlpha(), 0);

    // Strips take their colour from the window; an unknown style draws nothing.
    for (auto [style, colour] : {std::pair{0, juce::Colours::lime}, {1, juce::Colours::red}, {2, juce::Colours::transparentBlack}})
    {
        GUI_AccentBar bar(&host, style, 3);
        host.addAndMakeVisible(bar);
        bar.setBounds(0, 0, 6, 40);
        EXPECT_EQ(pixel(GuiTest::paintToImage(bar), 4, 20).getARGB(), colour.getARGB()) << style;
    }

    GUI_Filler filler("f", 0x200000e, Tarq::LookAndFeel::cornerGroup, 15, 1.0f);
    host.addAndMakeVisible(filler);
    EXPECT_FALSE(filler.isOpaque()) << "rounded";
    filler.cornerMask = 0;
    // With the corners now square, the half alpha is the only reason left for the filler not to be
    // opaque.
    filler.setFillAlpha(0.5f);
    EXPECT_FALSE(filler.isOpaque()) << "half transparent";
    filler.setFillAlpha(1.0f);
    // Square and at full fill alpha, the filler is exactly as opaque as its skin colour, so the
    // skin is asked and no fixed answer is assumed.
    EXPECT_EQ(filler.isOpaque(), skinColour("containerFG").isOpaque());

    GUI_Label label("Velocity", 0x2000004, 24, juce::Justification::centredLeft);
    host.addAndMakeVisible(label);
    label.setBounds(0, 0, 100, 20);
    label.setText("Pitch");
    // Changing the text also changes the component's title, which is what JUCE's accessibility
    // support reads out.
    EXPECT_EQ(label.getTitle(), "Pitch");
    label.setTextAlpha(0.0f);
    EXPECT_TRUE(GuiTest::inkBounds(GuiTest::paintToImage(label)).isEmpty());
}

TEST_F(Skinned, SectionHeaderTakesTheLayoutsSizeAndCallsBackOnAPlainClick)
{
    Tarq::GUI_SectionHeader header("filter settings");
    host.addAndMakeVisible(header);
    header.setBounds(0, 0, 200, 40);
    header.fontSize = 30.0f;
    const auto big = GuiTest::inkBounds(GuiTest::paintToImage(header)).getHeight();
    // The size property wins over the fontSize field. Going from 30 to 12 is a factor of 0.4, so
    // the limit of two thirds leaves room for pixel rounding.
    header.getProperties().set("size", 12);
    header.getProperties().set("weight", 500);
    const auto small = GuiTest::inkBounds(GuiTest::paintToImage(header)).getHeight();
    EXPECT_LT(small, big * 2 / 3);
    header.titleCase = true;
    header.upperCase = true;
    // With both flags set, upper case wins over title case.
    EXPECT_EQ(header.getShownText(), "FILTER SETTINGS");
    // A header deleted from its own callback.
    auto owned = std::make_unique<Tarq::GUI_SectionHeader>("lfo");
    owned->onClick = [&](const juce::MouseEvent&) { owned.reset(); };
    // The mouse handler is called directly and runs the callback before it returns, so no pumping
    // is needed. It must not touch the header after the callback, which has already deleted it.
    owned->mouseUp(GuiTest::mouseAt(*owned, {1, 1}, juce::ModifierKeys(), 1, false));
    EXPECT_EQ(owned, nullptr);
}

#include "gui/widgets/Poof.h"

TEST_F(Skinned, RemovalAnimationShowsOverTheFrontPanelAndDeletesItself)
{
    juce::Component page;
    host.addAndMakeVisible(page);
    page.setBounds(50, 40, 300, 100);
    page.setColour(0x2000068, juce::Colours::orange);
    const int before = host.getNumChildComponents();
    // The rectangle is in the page's coordinates, but the animation becomes a child of the host,
    // so that the page's edges do not clip it.
    showPoof(page, {10, 10, 20, 22}, true, true);
    // Asserted and not just expected, because the next line takes the last child, the frontmost in
    // JUCE's order, to be the new animation.
    ASSERT_EQ(host.getNumChildComponents(), before + 1);
    auto* poof = dynamic_cast<Poof*>(host.getChildComponent(host.getNumChildComponents() - 1));
    ASSERT_NE(poof, nullptr);
    // The position is the page's plus the rectangle's, less a margin of 7 on each side: 50 + 10 -
    // 7 = 53 across, 40 + 10 - 7 = 43 down, and 20 + 14 = 34 by 22 + 14 = 36 in size.
    EXPECT_EQ(poof->getBounds(), juce::Rectangle<int>(50 + 10 - 7, 40 + 10 - 7, 34, 36));
    EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(*poof)).isEmpty());
    juce::Component::SafePointer<juce::Component> watch(poof);
    EXPECT_TRUE(GuiTest::runUntil([&] { return watch == nullptr; })) << "gone after its half second";
    EXPECT_EQ(host.getNumChildComponents(), before);

    // Without a front panel it is never shown, and still goes; a target deleted meanwhile is not painted.
    auto alone = std::make_unique<juce::Component>();
    alone->setBounds(0, 0, 50, 50);
    // A plain new with no delete: the animation owns itself and goes when it has run its time,
    // even though it was never added to a parent.
    auto* hidden = new Poof(alone.get(), {0, 0, 10, 10}, false, false);
    juce::Component::SafePointer<juce::Component> watchHidden(hidden);
    EXPECT_EQ(hidden->getParentComponent(), nullptr);
    alone.reset();
    // The target is already gone, so the animation must check for that before it draws.
    GuiTest::paintToImage(*hidden);
    // Waiting for the end also keeps the animation from outliving the test.
    EXPECT_TRUE(GuiTest::runUntil([&] { return watchHidden == nullptr; }));
}
