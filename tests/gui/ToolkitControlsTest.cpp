// Toggles, tag chips and the special-purpose controls: their states, bindings and drawing.
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinTestSupport.h"
#include "tests/gui/WidgetTestHost.h"

#include "state/records/FMPreset.h"
#include "gui/toolkit/controls/SliderEx.h"
#include "gui/widgets/GUI_BipolarButton.h"
#include "gui/widgets/GUI_FMAlgorithmPicker.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_FXSlider.h"
#include "gui/widgets/GUI_FilterControl.h"
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "gui/widgets/GUI_TagButton.h"
#include "gui/widgets/GUI_Toggle.h"
#include "gui/widgets/GUI_iOSToggle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Gives each test a skinned host. The host is declared after the skin and so is destroyed before
// it, and TearDown detaches the look and feel while both still exist.
struct Controls : testing::Test
{
    void SetUp() override
    {
        host.setLookAndFeel(&skin.lf);
        host.setBounds(0, 0, 400, 300);
    }
    void TearDown() override { host.setLookAndFeel(nullptr); }
    // The host does not own what is added; the test keeps the control and gets the same reference
    // back. Tests that probe single pixels rely on the sizes given here.
    template <typename T> T& add(T& c, int w = 60, int h = 20)
    {
        host.addAndMakeVisible(c);
        c.setBounds(0, 0, w, h);
        return c;
    }
    SkinTest::MainSkin skin;
    GuiTest::WidgetTestHost host;
};

// triggerClick only posts a message, so the handler is wrapped to learn when the click has
// arrived, and the message loop runs until then. The old handler is still called and is put back
// afterwards, which means the button must survive its own click.
void click(juce::Button& b)
{
    bool done = false;
    const auto previous = b.onClick;
    b.onClick = [&] {
        done = true;
        if (previous) previous();
    };
    b.triggerClick();
    GuiTest::runUntil([&] { return done; });
    b.onClick = previous;
}

// The strongest alpha anywhere in the image tells how opaque a control is drawn without knowing
// where its shape lies. A fully transparent image gives 0.
int maxAlpha(const juce::Image& image)
{
    int most = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) most = juce::jmax(most, int(image.getPixelAt(x, y).getAlpha()));
    return most;
}

// Keeps the mouse-down position apart from the current one, since a drag is measured between the
// two. The last argument marks the mouse as moved, so the event does not pass for a plain click.
juce::MouseEvent dragEvent(juce::Component& c, juce::Point<float> down, juce::Point<float> now, juce::ModifierKeys mods)
{
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), now, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            t, down, t, 1, true);
}
} // namespace

// The tag's name decides its cycle: ordinary tags go 0, 1, 2 and back to 0, while "hidden" only
// switches between 0 and 1. A hidden tag that starts at 2 steps to 1 and then joins the short
// cycle.
TEST_F(Controls, TagChipsCycleTheirStatesAsTheMouseGoesDown)
{
    struct Case
    {
        const char* name;
        int start;
        // The state expected after each click in turn, not counting the start state.
        std::vector<int> states;
    };
    for (const auto& c : {Case{"Bass", 0, {1, 2, 0, 1}}, Case{"hidden", 0, {1, 0, 1}}, Case{"hidden", 2, {1, 0}},
                          Case{"like", 0, {1, 2, 0}}})
    {
        GUI_TagButton tag(c.name);
        tag.setButtonText(c.name);
        tag.colourId = 0x200002a;
        add(tag);
        EXPECT_TRUE(tag.getTriggeredOnMouseDown());
        tag.setTagState(c.start);
        for (int expected : c.states)
        {
            click(tag);
            EXPECT_EQ(tag.getTagState(), expected) << c.name;
            EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(tag)).isEmpty()) << c.name << " " << expected;
        }
    }
    // Inverted adds the hatch over the fill.
    GUI_TagButton hatched("Bass");
    hatched.colourId = 0x200002a;
    add(hatched);
    hatched.setTagState(1);
    const auto selected = GuiTest::paintToImage(hatched);
    hatched.setTagState(2);
    const auto inverted = GuiTest::paintToImage(hatched);
    int darker = 0;
    // Counts the pixels along the middle row that are clearly darker than in the selected state.
    // The hatch covers only part of the row, so the check asks for more than 10 of the 60.
    for (int x = 0; x < 60; ++x) darker += inverted.getPixelAt(x, 10).getBrightness() < selected.getPixelAt(x, 10).getBrightness() - 0.05f;
    EXPECT_GT(darker, 10);

    GUI_TagButton bass("Bass");
    bass.setButtonText("Bass");
    bass.setTagState(1);
    auto handler = bass.createAccessibilityHandler();
    EXPECT_EQ(handler->getTitle(), "Bass selected");
    EXPECT_TRUE(handler->getCurrentState().isChecked());
    bass.setTagState(0);
    // The handler was created while the tag was selected, so the new title shows that it is worked
    // out on each request. The space before the missing "selected" stays.
    EXPECT_EQ(handler->getTitle(), "Bass ");
    // The press action steps the tag like a click, and the result is awaited because it may arrive
    // through the message loop.
    handler->getActions().invoke(juce::AccessibilityActionType::press);
    GuiTest::runUntil([&] { return bass.getTagState() == 1; });
    EXPECT_EQ(bass.getTagState(), 1);
}

// The chip reports a click and leaves its own toggle state alone; its owner has to set the state,
// as the test does before painting the lit chip.
TEST_F(Controls, MuteAndSoloReportClicksWithoutChangingThemselves)
{
    for (int type : {1, 0})
    {
        auto chip = std::make_unique<GUI_MuteSolo>(type);
        add(*chip, 20, 20);
        EXPECT_EQ(chip->getName(), type == 1 ? "mute" : "solo");
        int reports = 0;
        chip->onClickWithModifiers = [&](const juce::ModifierKeys&) { ++reports; };
        click(*chip);
        EXPECT_EQ(reports, 1);
        EXPECT_FALSE(chip->getToggleState());
        chip->setToggleState(true, juce::dontSendNotification);
        const auto on = GuiTest::paintToImage(*chip);
        EXPECT_NEAR(on.getPixelAt(10, 2).getFloatAlpha(), 0.3f, 0.02f);
        // The owner may delete the chip from the report.
        juce::Component::SafePointer<juce::Component> watch(chip.get());
        chip->onClickWithModifiers = [&](const juce::ModifierKeys&) { chip.reset(); };
        watch->getProperties().set("x", 1);
        // The click helper would write to the button after the click, when this one is already
        // gone, so the click is triggered directly.
        dynamic_cast<juce::Button*>(watch.getComponent())->triggerClick();
        GuiTest::runUntil([&] { return watch == nullptr; });
        EXPECT_EQ(watch, nullptr);
    }
}

TEST_F(Controls, PowerTogglesAndSwitchesLightAsTheirStateSays)
{
    struct Case
    {
        // The button is lit when on and inverted differ: inverted and off gives full alpha,
        // inverted and on gives the dimmed 128.
        bool inverted, on;
        int alpha;
    };
    for (const auto& c : {Case{false, true, 255}, Case{false, false, 128}, Case{true, true, 128}, Case{true, false, 255}})
    {
        GUI_PowerButton power("power", c.inverted, true);
        power.setButtonText("Reverb");
        // An opaque text colour makes sure that any lower alpha in the image comes from the
        // dimming.
        power.setColour(0x2000004, juce::Colours::white);
        add(power, 80, 16);
        power.setToggleState(c.on, juce::dontSendNotification);
        EXPECT_NEAR(maxAlpha(GuiTest::paintToImage(power)), c.alpha, 2) << c.inverted << c.on;
    }
    GUI_PowerButton clicked("p", false, false);
    add(clicked, 16, 16);
    click(clicked);
    EXPECT_TRUE(clicked.getToggleState());

    GUI_Toggle toggle("Retrig", 0);
    toggle.setButtonText("Retrig");
    add(toggle);
    click(toggle);
    EXPECT_TRUE(toggle.getToggleState());
    toggle.setEnabled(false);
    EXPECT_NEAR(toggle.getAlpha(), 0.3f, 0.01f);
    // Calls paintButton directly, which leaves out the component's own alpha of 0.3, so the
    // sampled pixel depends only on the colours chosen.
    const auto chip = [&]
    {
        juce::Image image(juce::Image::ARGB, 60, 20, true);
        juce::Graphics g(image);
        toggle.paintButton(g, false, false);
        return image.getPixelAt(30, 1);
    };
    // The toggle is still on at this point, so matching the enabled, off drawing below proves that
    // the disabled state overrides it.
    const auto disabled = chip();
    toggle.setEnabled(true);
    toggle.setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(chip(), disabled) << "disabled draws the off colours";

    // A large switch narrower than itself stays 34 x 17, centred, and leaves no room for its label.
    struct Layout
    {
        // The large switch sits at the right end and the small one at the left. At width 100 the
        // large one starts at 100 - 34 = 66 and leaves 100 - 34 - 6 = 60 for the label; the small
        // one leaves 100 - 20 - 6 = 74. At width 30 the large one is centred at (30 - 34) / 2 =
        // -2.
        bool large;
        int width;
        juce::Rectangle<float> knob;
        float labelWidth;
    };
    for (const auto& c : {Layout{true, 30, {-2, 1.5f, 34, 17}, 0}, Layout{true, 100, {66, 1.5f, 34, 17}, 60},
                          Layout{false, 16, {-2, 5, 20, 10}, 0}, Layout{false, 100, {0, 5, 20, 10}, 74}})
    {
        GUI_iOSToggle sw("sw", c.large, 12.0f);
        sw.setButtonText("Legato");
        add(sw, c.width, 20);
        const auto [area, label] = sw.getLayout();
        EXPECT_EQ(area, c.knob) << c.large << " " << c.width;
        EXPECT_FLOAT_EQ(label.getWidth(), c.labelWidth) << c.large << " " << c.width;
        GuiTest::paintToImage(sw);
    }

    GUI_BipolarButton bipolar("bi");
    add(bipolar, 20, 20);
    // With this colour transparent, the ink found at the probed pixel comes from the ring alone.
    bipolar.setColour(0x2000017, juce::Colours::transparentBlack);
    const auto leftOfCentre = [&] { return GuiTest::paintToImage(bipolar).getPixelAt(5, 10).getAlpha(); };
    EXPECT_EQ(leftOfCentre(), 0) << "unipolar: the right half ring";
    click(bipolar);
    EXPECT_GT(leftOfCentre(), 100) << "bipolar: the full ring";
}

// The picker acts as one value widget made of radio-style buttons: the value is the index of the
// button that is on, and the registry binds the picker as a whole.
TEST_F(Controls, AlgorithmPickerHoldsTheBoundAlgorithmByte)
{
    GUI_FMAlgorithmPicker picker;
    add(picker, 115, 87);
    EXPECT_EQ(picker.getValue(), 0.0) << "nothing on yet";
    // Buttons are 25 pixels wide in steps of 28, starting at 3. The top left cell stays free, so
    // button n takes cell n + 1 in rows of four: button 10 takes cell 11, which is column 3 of row
    // 2, at (87, 59).
    EXPECT_EQ(picker.buttons[0].getBounds(), juce::Rectangle<int>(31, 3, 25, 25));
    EXPECT_EQ(picker.buttons[3].getBounds(), juce::Rectangle<int>(3, 31, 25, 25));
    EXPECT_EQ(picker.buttons[10].getBounds(), juce::Rectangle<int>(87, 59, 25, 25));

    Tarq::FMPreset fm;
    fm.Algorithm = 2;
    Tarq::TolvenDirectMemory memory;
    memory.bind(picker, &fm.Algorithm, Tarq::TolvenDirectMemory::typeInt8);
    EXPECT_EQ(picker.getValue(), 2.0);
    // A value is cut to a whole number, so 3.9 selects 3. Values outside 0 to 10 are ignored and
    // the previous choice stays, which is why 12 and -1 both still read 3.
    struct Case
    {
        double set;
        double got;
    };
    for (const auto& c : {Case{3.9, 3.0}, Case{12.0, 3.0}, Case{-1.0, 3.0}, Case{10.0, 10.0}})
    {
        picker.setValue(c.set);
        EXPECT_EQ(picker.getValue(), c.got) << c.set;
    }
    // Clicks write the byte; clicking the button that is on keeps it on and still writes.
    for (int target : {5, 5, 0})
    {
        // The byte is changed without telling the picker, so its button stays on and the second
        // click on 5 shows that a write happens even without a change of state.
        fm.Algorithm = -1;
        click(picker.buttons[size_t(target)]);
        EXPECT_TRUE(picker.buttons[size_t(target)].getToggleState());
        EXPECT_EQ(fm.Algorithm, target);
    }
    // However the choice was made, exactly one button may be on.
    int on = 0;
    for (auto& b : picker.buttons) on += b.getToggleState();
    EXPECT_EQ(on, 1);
    fm.Algorithm = 7;
    memory.fieldChanged(&fm.Algorithm);
    EXPECT_TRUE(picker.buttons[7].getToggleState());

    // Algorithm 10 lays its operators in one row, algorithm 0 in one column; dots are 3 x 3.
    const auto dotRows = [&](int algorithm)
    {
        auto& b = picker.buttons[size_t(algorithm)];
        juce::Image image(juce::Image::ARGB, 25, 25, true);
        {
            juce::Graphics g(image);
            // Hiding these two colours leaves only the operator dots as ink, so the ink bounds
            // give the shape of the layout.
            b.setColour(0x200000d, juce::Colours::transparentBlack);
            b.setColour(0x200000e, juce::Colours::transparentBlack);
            b.paintButton(g, false, false);
        }
        return GuiTest::inkBounds(image);
    };
    const auto row = dotRows(10);
    EXPECT_LE(row.getHeight(), 4);
    EXPECT_NEAR(row.getCentreY(), 12, 1);
    EXPECT_LE(dotRows(0).getWidth(), 4);
    // The picker was declared before the registry and is destroyed after it, so the link is
    // removed while both exist.
    memory.unbind(picker);

    GUI_FMOversampleButton oversample;
    add(oversample, 25, 14);
    click(oversample);
    EXPECT_TRUE(oversample.getToggleState());
}

// The coloured span runs between the zero point and the value, whichever side the value is on. In
// a range of -1 to 1 zero lies mid-track, so -0.5 starts a quarter of the way along and is a
// quarter long; in 0 to 1 the span starts at the left end.
TEST_F(Controls, EffectSliderShowsItsSpanFromZero)
{
    GUI_FXSlider slider("gain");
    slider.colourId = 0x2000090;
    slider.setColour(0x2000090, juce::Colours::orange);
    add(slider, 122, 20);
    // The control is 122 wide with 11 pixels kept free at each end, which leaves a track of 100.
    const float x = float(skin.lf.getSliderLayout(slider).sliderBounds.getX()) + 11, T = 100;
    struct Case
    {
        double lo, hi, value;
        float start, length;
    };
    for (const auto& c : {Case{-1, 1, 0, x + T / 2, 0}, Case{-1, 1, -0.5, x + T / 4, T / 4}, Case{-1, 1, 1, x + T / 2, T / 2},
                          Case{0, 1, 0, x, 0}, Case{0, 1, 0.3, x, 30}})
    {
        // The range is set first because a slider clips its value to the range in force.
        slider.setRange(c.lo, c.hi);
        slider.setValue(c.value, juce::dontSendNotification);
        const auto span = slider.getSpan();
        EXPECT_NEAR(span.getStart(), c.start, 0.01) << c.lo << " " << c.value;
        EXPECT_NEAR(span.getLength(), c.length, 0.01) << c.lo << " " << c.value;
        // Something must still be drawn when the value is zero and the span has no length.
        EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(slider)).isEmpty());
    }
    EXPECT_FALSE(slider.isScrollWheelEnabled());

    GUI_FXHeader_ToggleButton sync("sync", "SYNC");
    GUI_FXTool_BoostButton boost("boost", "BOOST");
    for (juce::ToggleButton* b : std::initializer_list<juce::ToggleButton*>{&sync, &boost})
    {
        add(*b, 40, 12);
        EXPECT_FALSE(b->getButtonText().isEmpty());
        click(*b);
        EXPECT_TRUE(b->getToggleState());
        EXPECT_FALSE(GuiTest::inkBounds(GuiTest::paintToImage(*b)).isEmpty());
    }
}

// A drag moves cutoff by one per pixel sideways and resonance by 4.2 per pixel upwards, both
// counted from the values at mouse down and held within 0 to 127. Going 15 pixels up adds 63,
// which takes resonance from 10 to 73.
TEST_F(Controls, FilterAreaDragsCutoffAndResonanceAndStepsTheMode)
{
    MAIN_FILTER_PRESET filter{1, 0, 64, 10, "lp24"};
    Tarq::TolvenDirectMemory memory;
    GUI_FilterControl area(&memory);
    add(area, 127, 100);
    Tarq::SliderEx cutoff, resonance;
    cutoff.setRange(0, 127, 1);
    resonance.setRange(0, 127, 1);
    // The area is bound to the whole record and keeps a copy in value, while the two sliders are
    // bound to single fields inside the same record.
    memory.bind(area, &filter, 0x80014);
    memory.bind(cutoff, &filter.cutoff, 0x20000);
    memory.bind(resonance, &filter.resonance, 0x20000);
    EXPECT_EQ(area.value.cutoff, 64);

    struct Case
    {
        const char* what;
        juce::Point<float> to;
        // Shift locks the drag to one axis. Two pixels are too few to pick one, so nothing moves;
        // 10 across and 10 up goes to resonance alone, and 20 across and 1 up goes to cutoff
        // alone.
        bool shift;
        int cutoff, resonance;
    };
    const juce::Point<float> from(60, 50);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    for (const auto& c : {Case{"right and up", {80, 35}, false, 84, 73}, Case{"far left", {-500, 50}, false, 0, 10},
                          Case{"far up", {60, -500}, false, 64, 127}, Case{"shift, two pixels", {62, 50}, true, 64, 10},
                          Case{"shift, diagonal", {70, 40}, true, 64, 52}, Case{"shift, sideways", {80, 49}, true, 84, 10}})
    {
        filter.cutoff = 64;
        filter.resonance = 10;
        // Each widget follows the address it was bound to, so all three are announced before the
        // next drag starts.
        for (const void* f : {(const void*)&filter, (const void*)&filter.cutoff, (const void*)&filter.resonance})
            memory.fieldChanged(f);
        // The press has to come first, because the drag starts from the values held at that
        // moment.
        area.mouseDown(GuiTest::mouseAt(area, from));
        area.mouseDrag(dragEvent(area, from, c.to, c.shift ? shift : juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(filter.cutoff, c.cutoff) << c.what;
        EXPECT_EQ(filter.resonance, c.resonance) << c.what;
        EXPECT_EQ(cutoff.getValue(), filter.cutoff) << c.what;
        EXPECT_EQ(resonance.getValue(), filter.resonance) << c.what;
    }

    int changes = 0;
    area.callback = [&] { ++changes; };
    // A left double click steps to the next mode and reports once; a right one does neither. The
    // list wraps, so ntch24 goes on to lp6, while none goes to lp12.
    struct Mode
    {
        const char* from;
        const char* to;
        bool left;
    };
    for (const auto& m : {Mode{"lp24", "hp6", true}, Mode{"ntch24", "lp6", true}, Mode{"none", "lp12", true}, Mode{"lp6", "lp6", false}})
    {
        // Clearing the whole field keeps the tail of a longer earlier name from staying behind the
        // new one.
        std::memset(filter.type, 0, sizeof(filter.type));
        std::strcpy(filter.type, m.from);
        memory.fieldChanged(&filter);
        const int before = changes;
        area.mouseDoubleClick(GuiTest::mouseAt(area, {5, 5}, m.left ? juce::ModifierKeys::leftButtonModifier
                                                                      : juce::ModifierKeys::rightButtonModifier, 2));
        EXPECT_STREQ(filter.type, m.to) << m.from;
        EXPECT_EQ(changes - before, m.left ? 1 : 0) << m.from;
    }
}

TEST_F(Controls, LayerNameMenuListsTheTypesAndSetsTheKey)
{
    auto& layer = host.preset->layers[15].properties;
    std::strcpy(layer.name, "pads");
    GUI_LayerNameSelector selector("name", host, 15);
    add(selector, 140, 20);
    juce::String bound;
    juce::Label follower;
    host.bindings.bind(follower, layer.name, 0x70040);
    // Collects the visible and the ticked texts of a freshly built menu and checks that every
    // entry has an icon. The menu is held in a local because the iterator only refers to it.
    const auto entries = [&]
    {
        juce::StringArray texts, ticked;
        const auto menu = selector.buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator || item.text.isEmpty()) continue;
            texts.add(item.text);
            if (item.isTicked) ticked.add(item.text);
            EXPECT_NE(item.image, nullptr) << item.text;
        }
        return std::pair{texts, ticked};
    };
    auto [texts, ticked] = entries();
    // The first entry is the layer's title, counted from 1, so index 15 reads Layer16. It is one
    // of the 28 texts.
    EXPECT_EQ(texts[0], "Layer16");
    EXPECT_EQ(texts.size(), 28);
    EXPECT_EQ(ticked, juce::StringArray{"Pads"});
    EXPECT_TRUE(texts.contains("Hi-Hats"));

    // Choosing an entry runs its action: the key is stored and bound widgets follow.
    const auto menu = selector.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Kick") it.getItem().action();
    EXPECT_STREQ(layer.name, "kick");
    EXPECT_EQ(follower.getText(), "kick");

    std::strcpy(layer.name, "something else");
    EXPECT_TRUE(entries().second.isEmpty()) << "a key not in the list ticks nothing";
    // A name from a preset never steers which file is read: unknown names show the plain layer icon.
    selector.setBounds(0, 0, 20, 20);
    const auto plain = GuiTest::paintToImage(selector);
    for (const char* odd : {"../../../../etc/passwd", "something else", ""})
    {
        std::memset(layer.name, 0, sizeof(layer.name));
        std::strcpy(layer.name, odd);
        SkinTest::errorsDuring([&] {
            const auto image = GuiTest::paintToImage(selector);
            EXPECT_EQ(GuiTest::inkBounds(image), GuiTest::inkBounds(plain)) << odd;
        });
    }
    // The loop leaves the name empty, and painting in that state must report no error.
    EXPECT_TRUE(SkinTest::errorsDuring([&] { GuiTest::paintToImage(selector); }).isEmpty());
    std::strcpy(layer.name, "kick");

    // Narrow: only the icon.
    selector.setBounds(0, 0, 20, 20);
    EXPECT_LE(GuiTest::inkBounds(GuiTest::paintToImage(selector)).getRight(), 20);
    selector.setBounds(0, 0, 140, 20);
    EXPECT_GT(GuiTest::inkBounds(GuiTest::paintToImage(selector)).getWidth(), 60);
    // The bindings belong to the fixture and outlive this local label, so the label is released
    // first.
    host.bindings.unbind(follower);
}

#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/OscillatorMenus.h"

// Section headings are not counted as items: there are ten items with ids 1 to 10, so index 9 has
// id 10.
TEST_F(Controls, WaveformMenuShowsDisplayNamesAndStoresSlotNames)
{
    Tarq::GUI_DropdownMenu menu("shape");
    buildVirtualAnalogShapeMenu(menu);
    EXPECT_EQ(menu.getNumItems(), 10);
    juce::StringArray headings;
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader) headings.add(it.getItem().text);
    EXPECT_EQ(headings, (juce::StringArray{"Basic", "Morph", "Noise"}));
    EXPECT_EQ(menu.getItemText(0), "Sine");
    EXPECT_EQ(menu.getItemId(9), 10);
    EXPECT_EQ(menu.getItemText(9), "Pitched Noise");
    // Bound to the slot's name, the menu shows the display name and stores the slot name.
    char name[128] = "OSC/BASIC_SQR";
    Tarq::TolvenDirectMemory memory;
    memory.bind(menu, name, 0x70080);
    EXPECT_EQ(menu.getText(), "Square");
    // The synchronous notification makes the registry store the slot name before the next check
    // reads it.
    menu.setSelectedId(6, juce::sendNotificationSync); // "Saw -> Square"
    EXPECT_STREQ(name, "OSC/MORPH_SAWSQR");
    memory.unbind(menu);

    // Every generator kind has its icon; an unknown kind none.
    for (Tarq::u8 kind = 0; kind <= 8; ++kind)
    {
        // Kinds 0 to 7 must each give a path; 8 is the first one beyond them.
        host.preset->osc[3].type = kind;
        EXPECT_EQ(getOscillatorTypeIconPath(*host.preset, 3, 0, {0, 0, 16, 16}, 0.0f).isEmpty(), kind == 8) << int(kind);
    }
}

// The order matters: the menu is opened and given time to appear, the selector is deleted, and
// only then is the menu dismissed. Its closing callback therefore arrives when the selector no
// longer exists and has to notice that.
TEST_F(Controls, ASelectorDeletedWhileItsMenuIsOpenIsNotCalledBack)
{
    GuiTest::Window window(&skin.lf, 400, 300);
    auto selector = std::make_unique<GUI_LayerNameSelector>("name", host, 2);
    window.content.addAndMakeVisible(*selector);
    selector->setBounds(10, 10, 140, 20);
    const juce::String before = host.preset->layers[2].properties.name;
    selector->mouseDown(GuiTest::mouseAt(*selector, {20, 10}));
    GuiTest::pump(50);
    selector.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    GuiTest::pump(100);
    EXPECT_EQ(juce::String(host.preset->layers[2].properties.name), before) << "nothing was chosen for the gone selector";
}
