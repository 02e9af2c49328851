// The arpeggiator page's layer bar: shift-click on a layer button flips the layer's silent switch, a plain click
// makes the layer current unless the preset-level arpeggiator plays, and the engine knows while the page shows.
#include "LayerPageFixture.h"

#include "gui/editor/GUI_LayerButton.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"

namespace
{
struct ArpWrapper : LayerPageFixture
{
    GUI_ArpeggiatorWrapper& showArp()
    {
        editor->getFront().showPage(PluginEditor_Front::arpeggiatorPage);
        GuiTest::pump(20);
        auto* w = dynamic_cast<GUI_ArpeggiatorWrapper*>(editor->getFront().getPage(PluginEditor_Front::arpeggiatorPage));
        if (w == nullptr) throw std::runtime_error("no arpeggiator page");
        return *w;
    }

    // A right-button press and release at the button's top.
    void rightClick(GUI_LayerButton& b)
    {
        const auto at = b.getLocalBounds().toFloat().getCentre().withY(6.0f);
        for (const auto mods : {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys()})
        {
            GuiTest::sendPointer(b, at, mods);
            GuiTest::pump(5);
        }
    }

    void click(GUI_LayerButton& b, bool shift)
    {
        const auto centre = b.getLocalBounds().toFloat().getCentre().withY(6.0f);
        mouse(b, centre, true, shift);
        mouse(b, centre, false);
    }
};
} // namespace

TEST_F(ArpWrapper, ShowingThePageTellsTheEngine)
{
    EXPECT_FALSE(engine().previewLockEnabled.load());
    showArp();
    EXPECT_TRUE(engine().previewLockEnabled.load());
    editor->getFront().showPage(PluginEditor_Front::layersPage);
    EXPECT_FALSE(engine().previewLockEnabled.load()) << "hiding the page clears the flag";
    showArp();
    EXPECT_TRUE(engine().previewLockEnabled.load());
    // The control tick now takes the preview lock around its preview step; blocks still run.
    play(20, true);
    EXPECT_TRUE(engine().previewLockEnabled.load());
}

TEST_F(ArpWrapper, ShiftClickFlipsTheLayersSilentSwitchAndSelects)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    editor->getFront().updateAll();
    auto& w = showArp();
    auto& bar = w.getButtonBar();
    ASSERT_TRUE(bar.getButton(2).isShowing());

    click(bar.getButton(2), true);
    EXPECT_EQ(preset().featureMatrix[1].mute, 1);
    EXPECT_EQ(preset().featureMatrix[0].mute, 0);
    EXPECT_TRUE(bar.getButton(2).getToggleState()) << "the shift-click also selects the button";
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 2);
    click(bar.getButton(2), true);
    EXPECT_EQ(preset().featureMatrix[1].mute, 0);
    // Main has no layer menu: a right-click selects it as a click does.
    ASSERT_TRUE(bar.getButton(2).getToggleState());
    rightClick(bar.getButton(0));
    EXPECT_TRUE(bar.getButton(0).getToggleState());
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 0);

    // The selected layer goes: the refresh falls back to Main and keeps that.
    LayerHelpers::deleteLayer(engine(), 1);
    w.refresh();
    EXPECT_TRUE(bar.getButton(0).getToggleState());
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 0);
    EXPECT_EQ(engine().instance.arpSeqUi.currentLayer, 0u);
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    w.refresh();
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 0) << "a layer enabled again does not take the page back";

    // Main has no layer to flip.
    click(bar.getButton(0), true);
    for (const auto& line : preset().featureMatrix)
        EXPECT_EQ(line.mute, 0);
    EXPECT_TRUE(bar.getButton(0).getToggleState());
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 0);
}

TEST_F(ArpWrapper, LayerClickMakesTheLayerCurrentUnlessThePresetArpeggiatorPlays)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    editor->getFront().updateAll();
    ASSERT_EQ(page().getCurrentLayer(), 0);

    // With the preset-level arpeggiator on, the button only switches the arpeggiator page.
    preset().arp.enable = 1;
    auto& w = showArp();
    click(w.getButtonBar().getButton(2), false);
    EXPECT_EQ(w.getArpeggiator().getCurrentPage(), 2);
    editor->getFront().showPage(PluginEditor_Front::layersPage);
    EXPECT_EQ(page().getCurrentLayer(), 0);

    preset().arp.enable = 0;
    showArp();
    click(w.getButtonBar().getButton(1), false);
    click(w.getButtonBar().getButton(2), false);
    editor->getFront().showPage(PluginEditor_Front::layersPage);
    EXPECT_EQ(page().getCurrentLayer(), 1) << "the layer page follows the layer chosen on the arpeggiator page";
}
