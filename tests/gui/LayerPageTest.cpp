// The layer page inside a real editor: its controls are turned as a user turns them, and both the engine
// record and the rendered sound are checked.
#include "GuiTestSupport.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "support/AudioMeasure.h"
#include "tests/gui/NoteRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

struct LayerPageFixture : testing::Test
{
    void SetUp() override
    {
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor&) { return OrvelEditor::Notification{}; };
        processor = std::make_unique<OrvelAudioProcessor>();
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        processor->prepareToPlay(rate, block);
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<GuiTest::Window>(nullptr, 1466, 1112);
        window->content.addAndMakeVisible(*editor);
        editor->getFront().showPage(PluginEditor_Front::layersPage);
        GuiTest::pump(20);
    }

    void TearDown() override
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        window.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
        OrvelEditor::defaultStatusPoll() = nullptr;
    }

    OS& engine() { return processor->getEngine(); }
    OS_PRESET& preset() { return *engine().currentPreset; }
    GUI_Layer& page()
    {
        auto* p = dynamic_cast<GUI_Layer*>(editor->getFront().getPage(PluginEditor_Front::layersPage));
        if (p == nullptr) throw std::runtime_error("no layer page");
        return *p;
    }
    GUI_LayerItem& item(int layer)
    {
        page().setLayer(layer);
        return page().getFrame().getRow(layer)->item;
    }
    // The sections run the engine update 5 ms after the last edit; a loaded machine may take a while to get there.
    void settle() { GuiTest::pump(250); }

    std::vector<float> render(int note, double seconds) { return test::renderHeldNote(*processor, note, seconds, rate, block); }
    static double rms(const std::vector<float>& x, size_t from = 0) { return test::rmsFrom(x, from); }

    // Seconds until the level (10 ms windows) first reaches half of its highest value.
    static double onsetSeconds(const std::vector<float>& x)
    {
        const size_t w = size_t(rate / 100);
        std::vector<double> levels;
        for (size_t i = 0; i + w <= x.size(); i += w)
            levels.push_back(rms(std::vector<float>(x.begin() + long(i), x.begin() + long(i + w))));
        const double top = *std::max_element(levels.begin(), levels.end());
        for (size_t k = 0; k < levels.size(); ++k)
            if (levels[k] >= 0.5 * top) return double(k * w) / rate;
        return -1.0;
    }

    static double energyAbove(const std::vector<float>& x, double hz) { return test::energyAbove(x, hz, rate); }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<GuiTest::Window> window;
};

// Types into a dial's value field as a user does: double-click opens it, Return commits.
void typeInto(GUI_Dial& dial, const juce::String& text)
{
    dial.background.openEditor();
    GuiTest::pump(20);
    auto* field = dial.background.getEditor();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    for (auto c : text)
        field->keyPressed(juce::KeyPress(int(c), {}, c));
    field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    GuiTest::pump(40);
}

// A press and release of the left button at the component's centre.
void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown(GuiTest::mouseAt(c, centre));
    c.mouseUp(GuiTest::mouseAt(c, centre));
    GuiTest::pump(20);
}

// Drags a dial vertically by the given pixels from its centre.
void dragDial(GUI_Dial& dial, float pixels)
{
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    dial.mouseDown(GuiTest::mouseAt(dial, centre));
    for (int step = 1; step <= 10; ++step)
        dial.mouseDrag(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels * float(step) / 10.0f),
                                        juce::ModifierKeys::leftButtonModifier, 1, true));
    dial.mouseUp(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels)));
}
} // namespace

TEST_F(LayerPageFixture, OpensOnTheEnginesLayerWithItsSectionsBoundAndPlaced)
{
    auto& p = page();
    EXPECT_EQ(p.getCurrentLayer(), 0);
    auto& it = item(0);
    EXPECT_TRUE(it.isVisible());
    auto& amp = it.getAmp();
    EXPECT_GT(amp.getWidth(), 300);
    // Every control of a section is bound to its field of this layer's record.
    auto& lay = preset().layers[0];
    const std::pair<juce::Component*, const void*> bound[] = {
        {&amp.dial("Atk"), &lay.amp.attack},
        {&amp.dial("Vol"), &lay.amp.volume},
        {&amp.dial("Pan"), &lay.amp.pan},
        {&it.getFilter().getPage(1).cutoff, &lay.filters[1].cutoff},
        {&it.getControl().gain, &lay.properties.gain},
        {&it.getControl().portaSpeed, &lay.portamento.speed},
    };
    for (const auto& [control, field] : bound)
    {
        const auto* binding = editor->directMemory.getBinding(control);
        ASSERT_NE(binding, nullptr) << control->getName();
        EXPECT_EQ(binding->field, field) << control->getName();
    }
    EXPECT_EQ(amp.dial("Pan").getMinimum(), -64.0);
    EXPECT_FALSE(amp.dial("Atk").getBounds().isEmpty());
}

TEST_F(LayerPageFixture, TypedAttackMovesTheRecordAndTheOnset)
{
    auto& attack = item(0).getAmp().dial("Atk");
    typeInto(attack, "0");
    settle();
    EXPECT_EQ(preset().layers[0].amp.attack, 0);
    const double fast = onsetSeconds(render(60, 1.5));

    typeInto(attack, "500 ms");
    settle();
    EXPECT_EQ(preset().layers[0].amp.attack, 41); // 127 x cube root of 0.5 / 15
    EXPECT_EQ(attack.getTextFromValue(attack.getValue()), "504 ms"); // the nearest step
    const double slow = onsetSeconds(render(60, 1.5));
    EXPECT_LE(fast, 0.05);
    EXPECT_GT(slow, fast + 0.1) << "fast " << fast << ", slow " << slow;
    EXPECT_LT(slow, 0.6);
}

TEST_F(LayerPageFixture, CutoffDragAndFilterPowerMoveTheSpectrum)
{
    auto& filter = item(0).getFilter();
    auto& F = preset().layers[0].filters[0];
    ASSERT_EQ(F.enable, 1) << "the default sound plays through its first filter";
    const double open = energyAbove(render(48, 1.0), 2000.0);

    auto& cutoff = filter.getPage(0).cutoff;
    const int before = F.cutoff;
    dragDial(cutoff, -400.0f); // all the way down
    settle();
    EXPECT_LT(F.cutoff, before);
    EXPECT_LE(F.cutoff, 10);
    const double closed = energyAbove(render(48, 1.0), 2000.0);
    EXPECT_LT(closed, open * 0.1) << "open " << open << ", closed " << closed;

    // The tab's power button bypasses the filter: the highs come back.
    auto& power = *filter.getTabButton(0).getChildComponent(0);
    ASSERT_EQ(power.getName(), "enable");
    click(power);
    settle();
    EXPECT_EQ(F.enable, 0);
    EXPECT_GT(energyAbove(render(48, 1.0), 2000.0), closed * 10.0);
}

TEST_F(LayerPageFixture, ResonanceFollowsTheFilterTypeMenu)
{
    auto& page0 = item(0).getFilter().getPage(0);
    for (const auto& [type, enabled] : {std::pair{0, false}, std::pair{2, true}, std::pair{9, false}, std::pair{12, true}})
    {
        page0.type.setSelectedId(type + 1, juce::sendNotificationSync); // a menu pick
        EXPECT_EQ(preset().layers[0].filters[0].type, type);
        EXPECT_EQ(page0.resonance.isEnabled(), enabled) << type;
    }
}

TEST_F(LayerPageFixture, AddButtonCreatesAndShowsALayerUntilAllSixteenExist)
{
    auto& header = page().getHeader();
    const auto before = LayerHelpers::getLayersInOrder(preset()).size();
    click(header.addButton);
    const auto layers = LayerHelpers::getLayersInOrder(preset());
    ASSERT_EQ(layers.size(), before + 1);
    const int added = LayerHelpers::getLayersByKeyOrder(preset())[layers.size() - 1];
    EXPECT_EQ(page().getCurrentLayer(), added);
    EXPECT_TRUE(page().getFrame().getRow(added)->isVisible());
    EXPECT_FALSE(getLayerOscillators(preset(), added).empty());
    EXPECT_TRUE(header.getButton(added + 1).isVisible());
    // The add button sits 3 pixels right of the last visible button and is square.
    int right = 0;
    for (int i = 1; i < 17; ++i)
        if (header.getButton(i).isVisible()) right = std::max(right, header.getButton(i).getRight());
    EXPECT_EQ(header.addButton.getX(), right + 3);
    EXPECT_EQ(header.addButton.getWidth(), header.addButton.getHeight());

    for (int guard = 0; guard < 16 && !LayerHelpers::getUnusedLayers(preset()).empty(); ++guard)
        click(header.addButton);
    click(header.addButton); // nothing left to add
    EXPECT_EQ(LayerHelpers::getLayersInOrder(preset()).size(), 16);
    // The page with sixteen layers, for a look: build/tests/gui-snapshots/layers-16.png.
    auto shot = juce::File::getCurrentWorkingDirectory().getChildFile("gui-snapshots/layers-16.png");
    shot.getParentDirectory().createDirectory();
    if (juce::FileOutputStream out(shot); out.openedOk() && out.setPosition(0) && out.truncate().wasOk())
        juce::PNGImageFormat().writeImageToStream(GuiTest::paintToImage(page()), out);
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(header.getButton(i).isVisible()) << i;
    EXPECT_FALSE(header.getButton(0).isVisible()) << "Main has no button on this page";
    // Sixteen layers all render: the page keeps working and the sound is finite.
    const auto sound = render(60, 0.3);
    EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_GT(rms(sound), 1e-3);
}

TEST_F(LayerPageFixture, DeleteIsOfferedOnlyWithTwoLayersAndReleasesTheLayer)
{
    auto& header = page().getHeader();
    ASSERT_EQ(LayerHelpers::getLayersInOrder(preset()).size(), 1);
    EXPECT_FALSE(header.getButton(1).canDelete());
    click(header.addButton);
    GuiTest::pump(20);
    const int added = page().getCurrentLayer();
    ASSERT_NE(added, 0);
    EXPECT_TRUE(header.getButton(added + 1).canDelete());
    const auto slots = getLayerOscillators(preset(), added);
    ASSERT_EQ(slots.size(), 1);
    header.getButton(added + 1).onDelete();
    GuiTest::pump(20);
    EXPECT_EQ(preset().layers[added].properties.enable, 0);
    EXPECT_FALSE(header.getButton(added + 1).isVisible());
    EXPECT_EQ(page().getCurrentLayer(), 0) << "the first layer in key order is selected";
    EXPECT_TRUE(getLayersUsingOscillator(preset(), slots[0]).empty());
    EXPECT_EQ(juce::String(preset().oscNames[slots[0]].name), "OSC/");
}

TEST_F(LayerPageFixture, MuteChipSilencesOnlyItsLayerAndSoloRulesHold)
{
    click(page().getHeader().addButton);
    GuiTest::pump(20);
    const int second = page().getCurrentLayer();
    ASSERT_GT(second, 0);
    const double both = rms(render(60, 0.5), 4800);

    auto& ctrl0 = item(0).getControl();
    click(ctrl0.mute);
    settle();
    EXPECT_EQ(preset().layers[0].properties.mute, 1);
    const double secondOnly = rms(render(60, 0.5), 4800);
    EXPECT_GT(secondOnly, 0.2 * both);
    EXPECT_LT(secondOnly, 0.9 * both);

    auto& ctrl1 = item(second).getControl();
    click(ctrl1.mute);
    settle();
    EXPECT_EQ(preset().layers[second].properties.mute, 1);
    // What is left is the effect tail of the renders before.
    EXPECT_LT(rms(render(60, 0.5), 4800), 0.02 * both) << "both layers muted";
    click(ctrl0.mute);
    click(ctrl1.mute);
    settle();

    // Solo: a plain click solos alone, shift adds, a plain click on a soloed layer clears all.
    ctrl0.solo.clicked({});
    EXPECT_EQ(preset().layerSoloMask & 0xFFFFu, 1u);
    ctrl1.solo.clicked({});
    EXPECT_EQ(preset().layerSoloMask & 0xFFFFu, 1u << second);
    EXPECT_FALSE(ctrl0.solo.getToggleState());
    ctrl0.solo.clicked(juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(preset().layerSoloMask & 0xFFFFu, 1u | (1u << second));
    ctrl1.solo.clicked({});
    EXPECT_EQ(preset().layerSoloMask & 0xFFFFu, 0u);
}

TEST_F(LayerPageFixture, HeaderShiftClickFlipsTheFeatureMuteAndRenamesFollow)
{
    auto& header = page().getHeader();
    auto& button = header.getButton(1);
    auto& mute = preset().featureMatrix[0].mute;
    const auto shiftClick = [&] {
        button.mouseDown(GuiTest::mouseAt(button, {5.0f, 5.0f},
                                          juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    };
    shiftClick();
    EXPECT_EQ(mute, 1);
    shiftClick();
    EXPECT_EQ(mute, 0);

    auto& name = preset().layers[0].properties.name;
    std::strcpy(name, "bass");
    editor->directMemory.fieldChanged(&name);
    EXPECT_TRUE(button.getButtonText().endsWith("Bass") || button.getButtonText().endsWith("bass"))
        << button.getButtonText();
}

TEST_F(LayerPageFixture, PortamentoToggleEnablesItsMenusAndSpeedPicksStore)
{
    auto& ctrl = item(0).getControl();
    auto& porta = preset().layers[0].portamento;
    if (porta.enable != 0) click(ctrl.portamento);
    GuiTest::pump(20);
    EXPECT_FALSE(ctrl.portaMode.isEnabled());
    EXPECT_FALSE(ctrl.portaSpeed.isEnabled());
    click(ctrl.portamento);
    GuiTest::pump(20);
    EXPECT_EQ(porta.enable, 1);
    EXPECT_TRUE(ctrl.portaSpeed.isEnabled());
    ctrl.portaSpeed.setSelectedId(13 + 1, juce::sendNotificationSync); // "1/4T"
    EXPECT_EQ(ctrl.portaSpeed.getText(), "1/4T");
    EXPECT_EQ(porta.speed, 13);
}

TEST_F(LayerPageFixture, PanelTintFollowsTheKeyZoneAndLoadsMoveTheControls)
{
    auto& it = item(0);
    auto& lay = preset().layers[0];
    lay.keyZone = -1;
    lay.amp.volume = 17;
    editor->getFront().updateAll();
    EXPECT_EQ(it.findColour(GUI_LayerItem::tintColourId), layerPalette()[7]);
    EXPECT_EQ(it.getAmp().dial("Vol").getValue(), 17.0);
}

