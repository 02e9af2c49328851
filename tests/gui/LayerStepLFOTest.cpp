// The layer page's LFO and step-LFO section inside a real editor: texts, the settings view, the wave display
// and the user shape, the step editor and its presets, the play heads; checked on the records and, where the
// sound changes, on rendered audio.
#include "LayerPageFixture.h"

#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "state/presets/ComponentPresetIO.h"

namespace
{
// A left-button drag in steps; each event knows where the press was.
void drag(juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 10)
{
    const auto event = [&c, from](juce::Point<float> at, bool dragged) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, dragged);
    };
    c.mouseDown(event(from, false));
    for (int k = 1; k <= steps; ++k)
        c.mouseDrag(event(from + (to - from) * (float(k) / float(steps)), true));
    c.mouseUp(event(to, true));
}
} // namespace

TEST_F(LayerPageFixture, LfoTextsTriggerAndSettingsView)
{
    auto& section = item(0).getStepLFO();
    auto& lfo = section.getLFOPage(0);
    auto& R = preset().layers[0].lfos[0];
    auto& spd = lfo.dial("Spd");
    R.sync = 0;
    editor->directMemory.fieldChanged(&R.sync);
    const std::pair<double, const char*> free[] = {{0, "0.025 Hz"}, {64, "25.4 Hz"}, {127, "100 Hz"}};
    for (const auto& [v, text] : free)
        EXPECT_EQ(spd.getTextFromValue(v), text) << v;
    click(lfo.sync);
    EXPECT_EQ(R.sync, 1);
    EXPECT_EQ(spd.getTextFromValue(0), "4/1");
    EXPECT_EQ(spd.getTextFromValue(127), "1/16D");

    // "Off" only means something for a triggered LFO; a preset load moves it too.
    lfo.trigger.setValue(0, juce::sendNotificationSync);
    EXPECT_EQ(R.trigger, 0);
    EXPECT_FALSE(lfo.dial("Off").isEnabled());
    EXPECT_LT(lfo.display.offsetMarkerX(), 0.0f);
    R.trigger = 2;
    editor->directMemory.fieldChanged(&R.trigger);
    EXPECT_TRUE(lfo.dial("Off").isEnabled());

    // The shape menu has no entry for 7; "User" stores 8.
    EXPECT_EQ(lfo.shape.getNumItems(), 8);
    lfo.shape.setSelectedId(9, juce::sendNotificationSync);
    EXPECT_EQ(R.shape, 8);

    // The settings tab swaps the main controls for the amounts and envelopes, on this page only.
    click(lfo.settings);
    EXPECT_FALSE(lfo.dial("Depth").isVisible());
    EXPECT_FALSE(lfo.shape.isVisible());
    EXPECT_TRUE(lfo.dial("Vol").isVisible());
    EXPECT_TRUE(lfo.dial("SLvl").isVisible());
    EXPECT_TRUE(section.getLFOPage(1).dial("Depth").isVisible());
    click(lfo.settings);
    EXPECT_TRUE(lfo.dial("Depth").isVisible());
    EXPECT_FALSE(lfo.dial("Vol").isVisible());
}

TEST_F(LayerPageFixture, LfoDisplayDrawsTheEnginesWaveAndDrawsTheUserShape)
{
    auto& section = item(0).getStepLFO();
    auto& lfo = section.getLFOPage(0);
    auto& R = preset().layers[0].lfos[0];
    auto& display = lfo.display;
    R.shape = 0;
    R.depth = 127;
    display.setSize(206, 118);
    const auto span = [&display] {
        GuiTest::paintToImage(display);
        const auto& c = display.getColumns();
        return c.empty() ? 0.0f : *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end());
    };
    const float full = span();
    EXPECT_GT(full, 100.0f) << "a sine at full depth fills the inner height (112 px)";
    R.depth = 64;
    EXPECT_NEAR(span(), full * 64.0f / 127.0f, 4.0f);
    display.setDepthModulation(-1.0f);
    EXPECT_LT(span(), 1.0f);
    display.setDepthModulation(0.0f);

    // The user shape: a drag along the top edge sets every step to the top and tells the engine.
    click(section.getTabs().getButton(0));
    lfo.shape.setSelectedId(9, juce::sendNotificationSync);
    std::memset(R.userShape, 0, sizeof(R.userShape));
    drag(display, {3.0f, 3.0f}, {202.5f, 3.0f}, 40);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(Tarq::i8(R.userShape[s]), 127) << s;

    // Routed to the layer's volume, the LFO's depth is what the ear hears.
    R.shape = 0;
    R.sync = 0;
    R.speed = 20; // 2.5 Hz
    route(preset().layers[0].modMatrix[0], "LFO1", "Vol", 127);
    engine().updateFromPreset();
    auto& depth = lfo.dial("Depth");
    depth.setValue(127, juce::sendNotificationSync);
    settle();
    const double deep = levelSpread(render(60, 1.0));
    depth.setValue(0, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(R.depth, 0);
    const double flat = levelSpread(render(60, 1.0));
    EXPECT_GT(deep, flat + 0.2) << "deep " << deep << ", flat " << flat;
}

// The global LFOs and the FX groups' LFOs are drawn by the same display: the global LFO's shape 5 is the
// engine's chaos shape (a bar at the held value); the offset marker follows the retrigger field; neither kind
// takes a drag; a display that is gone no longer answers its fields.
TEST_F(LayerPageFixture, LfoDisplayDrawsTheGlobalAndGroupLfos)
{
    auto& global = preset().userLfos[0];
    auto& group = preset().fxGroups[0].lfos[0];
    global = {};
    group = {};
    global.depth = group.depth = 127;
    const auto columnsOf = [](GUI_LFODisplay& d) {
        GuiTest::paintToImage(d);
        return d.getColumns();
    };
    {
        GUI_LFODisplay g("vis", editor->directMemory, global), f("vis2", editor->directMemory, group);
        for (auto* d : {&g, &f})
            d->setSize(206, 118);
        for (auto* d : {&g, &f})
        {
            const auto c = columnsOf(*d);
            ASSERT_EQ(c.size(), 200u) << "a sine drawn over the inner width";
            EXPECT_GT(*std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end()), 100.0f);
        }
        global.shape = 5;
        g.setPhase(0.5f);
        g.setValue(1.0f);
        EXPECT_TRUE(columnsOf(g).empty()) << "the chaos shape draws the held value, not a wave";
        group.shape = 5;
        EXPECT_EQ(columnsOf(f).size(), 200u) << "a group LFO's shape 5 is an ordinary wave";

        EXPECT_LT(g.offsetMarkerX(), 0.0f);
        global.trigger = 1;
        global.offset = 127;
        group.trigger = 1;
        EXPECT_FLOAT_EQ(g.offsetMarkerX(), 203.0f);
        EXPECT_FLOAT_EQ(f.offsetMarkerX(), 3.0f);
        bool clicks = true, childClicks = true;
        g.getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);

        group.shape = 8;
        const auto before = group;
        f.mouseDrag(GuiTest::mouseAt(f, {10.0f, 4.0f}));
        EXPECT_EQ(std::memcmp(&before, &group, sizeof(group)), 0);
    }
    editor->directMemory.fieldChanged(&global.shape);
    editor->directMemory.fieldChanged(&group.depth);
}

TEST_F(LayerPageFixture, StepEditorDrawsStepsAndPresetsRoundTrip)
{
    auto& section = item(0).getStepLFO();
    click(section.getTabs().getButton(2));
    GuiTest::pump(40);
    auto& step = section.getStepPage(0);
    auto& R = preset().layers[0].stepLfos[0];
    ASSERT_TRUE(step.editor.isShowing());
    EXPECT_EQ(step.speed.getTextFromValue(0.175), "1/1");
    EXPECT_EQ(step.speed.getTextFromValue(0.0), "16/1");
    EXPECT_EQ(step.speed.getTextFromValue(1.0), "1/16D");

    step.editor.setSize(400, 118);
    auto& grid = step.editor.getGrid();
    ASSERT_EQ(grid.getHeight(), 110) << "the loop handle sits above the steps";
    const float w = step.editor.getZoom();
    const int before = R.stepValue(1), first = R.stepValue(0);
    // A click only picks; a drag draws.
    const juce::Point<float> onStep1{w * 1.5f, 60.0f};
    grid.mouseDown(GuiTest::mouseAt(grid, onStep1));
    grid.mouseUp(GuiTest::mouseAt(grid, onStep1));
    EXPECT_EQ(R.stepValue(1), before);
    drag(grid, {w * 1.5f, 109.0f}, {w * 3.5f, 109.0f});
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(R.stepValue(k), 0) << k;
    EXPECT_EQ(R.stepValue(0), first) << "the step before the drag keeps its level";

    // The step count refits the editor and refreshes the controls.
    step.length.setValue(16, juce::sendNotificationSync);
    EXPECT_EQ(R.length, 16);
    EXPECT_FLOAT_EQ(step.editor.getZoom(), 400.0f / 16.0f);

    click(step.preset);
    auto* popup = section.getPresetPopup().getPopup();
    ASSERT_NE(popup, nullptr);
    ComponentPresetIO::userPresetsFolder().getChildFile("Gate16.step").deleteFile();
    popup->getNameField().setText("Gate16");
    popup->getSaveButton().onClick();
    GuiTest::pump(40);
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Gate16.step");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 76);
    const auto saved = R;
    R.length = 4;
    R.steps[0] = 9;
    int row = -1;
    for (int i = 0; i < popup->list.getNumRows(); ++i)
        if (popup->list.getFile(i) == file) row = i;
    ASSERT_GE(row, 0);
    popup->list.listBoxItemDoubleClicked(row, GuiTest::mouseAt(popup->list, {5, 5}));
    EXPECT_EQ(std::memcmp(&R, &saved, sizeof(R)), 0);
    EXPECT_EQ(int(step.length.getValue()), 16) << "the page shows the loaded count";
    file.deleteFile();
}

TEST_F(LayerPageFixture, PlayHeadsAndDotsFollowTheNewestVoice)
{
    auto& lay = preset().layers[0];
    route(lay.modMatrix[0], "step1", "Vol", 64);
    route(lay.modMatrix[1], "LFO1", "Pan", 64);
    lay.lfos[0].trigger = 1;
    engine().updateFromPreset();
    auto& it = item(0);
    auto& section = it.getStepLFO();
    it.timerTick();
    EXPECT_LT(section.getLFOPage(0).display.getPhase(), 0.0f);
    EXPECT_EQ(section.getStepPage(0).editor.getGrid().getPlayingStep(), -1);

    processor->reset();
    play(101, true);
    it.timerTick();
    EXPECT_GE(section.getLFOPage(0).display.getPhase(), 0.0f);
    EXPECT_GE(section.getStepPage(0).editor.getGrid().getPlayingStep(), 0);
}

TEST_F(LayerPageFixture, LayerMatrixRowRoutesAnLfoToTheVolume)
{
    auto& lay = preset().layers[0];
    lay.lfos[0].shape = 0;
    lay.lfos[0].sync = 0;
    lay.lfos[0].speed = 20; // 2.5 Hz
    lay.lfos[0].depth = 127;
    auto& matrix = item(0).getModMatrix();
    auto& row = matrix.row(0);
    auto& slot = lay.modMatrix[0];
    const double still = levelSpread(render(60, 1.0));

    choose(row.src, "LFO1");
    choose(row.dst, "volume");
    row.depth.setValue(127, juce::sendNotificationSync);
    if (slot.enable == 0) click(row.enabled);
    if (slot.bipolar == 0) click(row.bipolar);
    EXPECT_STREQ(slot.source, "LFO1");
    EXPECT_STREQ(slot.destination, "Vol");
    EXPECT_EQ(slot.depth, 127);
    EXPECT_EQ(slot.enable, 1);
    const double moving = levelSpread(render(60, 1.0));
    EXPECT_GT(moving, still + 0.3) << "still " << still << ", moving " << moving;

    // The live amount of the destination shows on the depth bar while a note plays.
    processor->reset();
    play(60, true);
    matrix.timerTick();
    EXPECT_NE(row.depth.getCurrentValue(), 0.0f);

    click(row.enabled);
    EXPECT_EQ(slot.enable, 0);
    EXPECT_LT(levelSpread(render(60, 1.0)), still + 0.1);

    // A destination the layer lacks (from a damaged or foreign sound) is reset by the next rebuild; the row
    // shows the reset.
    std::strcpy(slot.destination, "Bogus");
    click(row.enabled);
    EXPECT_STREQ(slot.source, "---");
    EXPECT_STREQ(slot.destination, "---");
    EXPECT_EQ(slot.depth, 0);
    EXPECT_EQ(row.src.getText(), "---");
    EXPECT_EQ(row.depth.getValue(), 0.0);
}
