// The layer page's modulation-envelope section inside a real editor: its switches, the Modify menu, the
// preset popup and the play head, checked on the envelope record and, with the envelope routed to the
// layer's volume, on the rendered level.
#include "LayerPageFixture.h"

#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "state/presets/ComponentPresetIO.h"

namespace
{

// Level (RMS) of the stretch [from, to) seconds.
double levelBetween(const std::vector<float>& x, double from, double to)
{
    const auto a = size_t(from * rate), b = std::min(x.size(), size_t(to * rate));
    return LayerPageFixture::rms(std::vector<float>(x.begin() + long(a), x.begin() + long(b)));
}
} // namespace

TEST_F(LayerPageFixture, ModEnvelopeSwitchesAndTextsFollowTheRecord)
{
    auto& env = item(0).getModEnvelope();
    auto& page0 = env.getPage(0);
    auto& R = preset().layers[0].envelopes[0];
    // A new layer's envelope: three points, synced to one bar.
    const auto points = page0.editor.getCurrentPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], (Tarq::GUI_Envelope::Point{0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(page0.speed.getTextFromValue(page0.speed.getValue()), "1/1");
    const std::pair<juce::Component*, const void*> bound[] = {
        {&page0.speed, &R.speed}, {&page0.depth, &R.depth}, {&page0.xGrid, &R.xGrid}, {&page0.looped, &R.looped},
        {&env.getPage(3).yGrid, &preset().layers[0].envelopes[3].yGrid}};
    for (const auto& [control, field] : bound)
    {
        const auto* binding = editor->directMemory.getBinding(control);
        ASSERT_NE(binding, nullptr) << control->getName();
        EXPECT_EQ(binding->field, field) << control->getName();
    }

    click(page0.sync);
    EXPECT_EQ(R.sync, 0);
    EXPECT_EQ(page0.speed.getTextFromValue(page0.speed.getValue()), "324 ms");

    EXPECT_FALSE(page0.release.isEnabled()) << "release leaves a loop; without one it has nothing to do";
    click(page0.looped);
    EXPECT_EQ(R.looped, 1);
    EXPECT_TRUE(page0.release.isEnabled());

    // The pencil shows its shape menu; a pick stores the shape.
    EXPECT_FALSE(page0.drawMode.isVisible());
    click(page0.draw);
    EXPECT_EQ(R.settings1552[0], 1);
    EXPECT_TRUE(page0.drawMode.isVisible());
    EXPECT_TRUE(page0.editor.isPencilOn());
    page0.drawMode.setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(R.settings1552[1], 4);

    // Tabs show one page at a time.
    click(env.getTabs().getButton(2));
    GuiTest::pump(40);
    EXPECT_TRUE(env.getPage(2).frame.isShowing());
    EXPECT_FALSE(page0.frame.isShowing());
    EXPECT_TRUE(env.getTabs().getButton(2).getToggleState());
}

TEST_F(LayerPageFixture, ModifyMenuReshapesTheEnvelopeThatShapesTheLevel)
{
    auto& lay = preset().layers[0];
    route(lay.modMatrix[0], "env1", "Vol", 127);
    auto& R = lay.envelopes[0];
    R.sync = 0;
    R.speed = 0.0988f; // one pass lasts a second: up to the middle point at 0.5 s, down again by 1 s
    engine().updateFromPreset();
    auto& env = item(0).getModEnvelope();

    const auto rising = render(60, 1.0);
    const double early = levelBetween(rising, 0.0, 0.08), middle = levelBetween(rising, 0.4, 0.5);
    EXPECT_GT(middle, early * 3.0) << "early " << early << ", middle " << middle;

    pickMenuItem(env.createModifyMenu(0), "Invert Y");
    EXPECT_FLOAT_EQ(R.pointLevel(0), 1.0f);
    EXPECT_FLOAT_EQ(R.pointLevel(1), 0.0f);
    EXPECT_EQ(env.getPage(0).editor.getCurrentPoints()[1].y, 0.0f) << "the editor shows the new shape";
    const auto falling = render(60, 1.0);
    EXPECT_LT(levelBetween(falling, 0.4, 0.5), levelBetween(falling, 0.0, 0.08) / 3.0);

    pickMenuItem(env.createModifyMenu(0), "Half");
    EXPECT_FLOAT_EQ(R.pointTime(1), 0.25f);
    pickMenuItem(env.createModifyMenu(0), "Double");
    pickMenuItem(env.createModifyMenu(0), "Double");
    EXPECT_FLOAT_EQ(R.pointTime(1), 1.0f);
    EXPECT_FLOAT_EQ(R.pointTime(2), 1.0f) << "times pile up at the end";
}

TEST_F(LayerPageFixture, EnvPresetsSaveAndLoadThroughThePopup)
{
    auto& env = item(0).getModEnvelope();
    auto& R = preset().layers[0].envelopes[1];
    auto& button = env.getPage(1).preset;
    click(button);
    auto* popup = env.getPresetPopup().getPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());

    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Pluck.env");
    file.deleteFile(); // a new name: no question before the write
    R.points[4] = 0.75f; // the middle point's level
    popup->getNameField().setText("Pluck");
    popup->getSaveButton().onClick();
    GuiTest::pump(40);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 1556);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(std::memcmp(bytes.getData(), &R, sizeof(R)), 0);
    int row = -1;
    for (int i = 0; i < popup->list.getNumRows(); ++i)
        if (popup->list.getFile(i) == file) row = i;
    ASSERT_GE(row, 0) << "the saved preset is listed at once";

    // A name that would leave the folder is refused.
    popup->getNameField().setText("../Escape");
    popup->getSaveButton().onClick();
    GuiTest::pump(40);
    EXPECT_FALSE(ComponentPresetIO::userPresetsFolder().getSiblingFile("Escape.env").exists());

    R.points[4] = 0.2f;
    popup->list.listBoxItemDoubleClicked(row, GuiTest::mouseAt(popup->list, {5, 5}));
    EXPECT_FLOAT_EQ(R.points[4], 0.75f);
    EXPECT_FLOAT_EQ(env.getPage(1).editor.getCurrentPoints()[1].y, 0.75f);

    // A damaged file changes nothing.
    const auto bad = ComponentPresetIO::userPresetsFolder().getChildFile("Bad.env");
    ASSERT_TRUE(bad.replaceWithData("xx", 2));
    env.getPresetPopup().rescan();
    for (int i = 0; i < popup->list.getNumRows(); ++i)
        if (popup->list.getFile(i) == bad) popup->list.listBoxItemDoubleClicked(i, GuiTest::mouseAt(popup->list, {5, 5}));
    EXPECT_FLOAT_EQ(R.points[4], 0.75f);

    click(button);
    EXPECT_FALSE(popup->isVisible()) << "a second click closes it";
    file.deleteFile();
    bad.deleteFile();
}

TEST_F(LayerPageFixture, EnvelopePlayHeadFollowsTheNewestVoice)
{
    auto& lay = preset().layers[0];
    route(lay.modMatrix[0], "env1", "Vol", 64);
    engine().updateFromPreset();
    auto& it = item(0);
    auto& view = it.getModEnvelope().getPage(0).editor;
    it.timerTick();
    EXPECT_LT(view.getPosition(), 0.0f) << "no voice: no play head";

    processor->reset();
    play(41, true);
    it.timerTick();
    const float first = view.getPosition();
    EXPECT_GT(first, 0.0f);
    play(40, false);
    it.timerTick();
    EXPECT_GT(view.getPosition(), first) << "the head moves on with the voice";
}
