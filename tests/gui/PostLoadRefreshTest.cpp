// After a sound is loaded through the processor (a host restoring a program or a bank), the pages open it on
// its first layer and that layer's first oscillator, and the arpeggiator page follows the sound's own
// arpeggiator.
#include "LayerPageFixture.h"

#include "gui/editor/GUI_LayerButton.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "state/records/OscillatorSlotQueries.h"

namespace
{
struct Blob
{
    juce::MemoryBlock data;
    bool bank = false;
};

// The engine's state as a host stores it: the current program, or the whole bank.
Blob stateOf(OrvelAudioProcessor& processor, bool bank)
{
    Blob b{{}, bank};
    if (bank)
        processor.getStateInformation(b.data);
    else
        processor.getCurrentProgramStateInformation(b.data);
    return b;
}

// A press and release near the top of a layer button, through the window as the windowing system sends them.
void clickLayerButton(LayerPageFixture& f, GUI_LayerButton& b)
{
    const auto at = b.getLocalBounds().toFloat().getCentre().withY(6.0f);
    f.mouse(b, at, true);
    f.mouse(b, at, false);
}
} // namespace

struct PostLoad : LayerPageFixture
{
    PluginEditor_Front& front() { return editor->getFront(); }
    u32 selectedField() { return engine().instance.arpSeqUi.currentLayer; }

    // The host restores the state; the processor tells the editor, which refreshes on the message thread.
    void load(const Blob& b)
    {
        const int before = front().getUpdateCount();
        if (b.bank)
            processor->setStateInformation(b.data.getData(), int(b.data.getSize()));
        else
            processor->setCurrentProgramStateInformation(b.data.getData(), int(b.data.getSize()));
        ASSERT_TRUE(GuiTest::runUntil([&] { return front().getUpdateCount() > before; }));
        GuiTest::pump(30);
    }

    // A second editor in place of the first, opened on the librarian: its layer and arpeggiator pages are not
    // made yet.
    void reopenOnLibrarian()
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        engine().instance.ui.startPage = 0;
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window->content.addAndMakeVisible(*editor);
        front().showPage(PluginEditor_Front::librarianPage);
        GuiTest::pump(20);
    }

    GUI_ArpeggiatorWrapper* arpPage()
    {
        return dynamic_cast<GUI_ArpeggiatorWrapper*>(front().getPage(PluginEditor_Front::arpeggiatorPage));
    }
};

// The loaded sound opens on its first layer and oscillator, whether it came as a program or a bank, and
// whether its layer 1 plays or not.
TEST_F(PostLoad, LayerPageOpensTheLoadedSoundOnItsFirstLayerAndOscillator)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 2);
    engine().updateFromPreset();
    const auto threeLayers = std::array{stateOf(*processor, false), stateOf(*processor, true)};
    LayerHelpers::deleteLayer(engine(), 0);
    engine().updateFromPreset();
    const auto withoutLayer1 = stateOf(*processor, false);
    const int firstByKey = LayerHelpers::getLayersByKeyOrder(preset())[0];
    ASSERT_NE(firstByKey, 0);

    struct Case
    {
        const Blob& state;
        int layer; // the layer the page shows after the load
    };
    for (const Case& c : {Case{threeLayers[0], 0}, Case{threeLayers[1], 0}, Case{withoutLayer1, firstByKey}})
    {
        SCOPED_TRACE(juce::String(c.state.bank ? "bank" : "program") + ", first layer " + juce::String(c.layer));
        load(threeLayers[0]);
        front().showPage(PluginEditor_Front::layersPage);
        GuiTest::pump(20);
        // The user looks at layer 3 and its oscillator before the host restores another state.
        clickLayerButton(*this, page().getHeader().getButton(3));
        ASSERT_EQ(page().getCurrentLayer(), 2);
        const auto third = getLayerOscillators(preset(), 2);
        ASSERT_FALSE(third.empty());
        ASSERT_EQ(page().getOscHeader().getSelectedSlot(), third[0]);
        ASSERT_NE(third[0], getLayerOscillators(preset(), c.layer)[0]);

        load(c.state);
        EXPECT_EQ(page().getCurrentLayer(), c.layer);
        EXPECT_TRUE(page().getFrame().getRow(c.layer)->isVisible());
        EXPECT_FALSE(page().getFrame().getRow(2)->isVisible());
        EXPECT_EQ(selectedField(), u32(c.layer + 1));
        const auto slots = getLayerOscillators(preset(), c.layer);
        ASSERT_FALSE(slots.empty());
        EXPECT_EQ(page().getOscHeader().getSelectedSlot(), slots[0]);
        ASSERT_NE(page().getOscFrame().getShownItem(), nullptr);
        EXPECT_TRUE(page().getOscFrame().getRow(slots[0])->isVisible());
    }
}

// A sound whose own arpeggiator plays for every layer opens the arpeggiator page on Main; one without it
// opens on its first layer.
TEST_F(PostLoad, ArpeggiatorPageFollowsTheLoadedSoundsArpeggiator)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    engine().updateFromPreset();
    preset().arp.enable = 1;
    const auto arpOn = stateOf(*processor, false);
    preset().arp.enable = 0;
    const auto arpOff = stateOf(*processor, false);

    for (const auto* state : {&arpOn, &arpOff})
    {
        const bool on = state == &arpOn;
        SCOPED_TRACE(on ? "arpeggiator on" : "arpeggiator off");
        load(arpOff);
        front().showPage(PluginEditor_Front::arpeggiatorPage);
        GuiTest::pump(20);
        auto* arp = arpPage();
        ASSERT_NE(arp, nullptr);
        // The user picks layer 2 on the page's own bar: with the sound's arpeggiator off it becomes current.
        auto& second = arp->getButtonBar().getButton(2);
        clickLayerButton(*this, second);
        ASSERT_EQ(arp->getArpeggiator().getCurrentPage(), 2);
        ASSERT_EQ(selectedField(), 2u);

        load(*state);
        EXPECT_EQ(preset().arp.enable, on ? 1 : 0);
        EXPECT_EQ(selectedField(), 1u) << "the current layer is the sound's first either way";
        const int shown = on ? 0 : 1;
        EXPECT_EQ(arp->getArpeggiator().getCurrentPage(), shown);
        EXPECT_TRUE(arp->getButtonBar().getButton(shown).getToggleState());
        EXPECT_FALSE(second.getToggleState());
        // The layer page, made earlier, shows the first layer when it is shown again.
        front().showPage(PluginEditor_Front::layersPage);
        GuiTest::pump(20);
        EXPECT_EQ(page().getCurrentLayer(), 0);
    }
}

// With the pages not made yet nothing is made for them, and they open on the loaded sound's first layer.
TEST_F(PostLoad, PagesMadeAfterTheLoadOpenOnTheFirstLayer)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    engine().updateFromPreset();
    const auto state = stateOf(*processor, false);
    reopenOnLibrarian();
    ASSERT_FALSE(front().isPageLoaded(PluginEditor_Front::layersPage));
    front().setCurrentLayer(1); // layer 2 was selected when the old sound played
    ASSERT_EQ(selectedField(), 2u);

    load(state);
    EXPECT_FALSE(front().isPageLoaded(PluginEditor_Front::layersPage));
    EXPECT_FALSE(front().isPageLoaded(PluginEditor_Front::arpeggiatorPage));
    EXPECT_EQ(selectedField(), 1u);
    front().showPage(PluginEditor_Front::layersPage);
    GuiTest::pump(20);
    EXPECT_EQ(page().getCurrentLayer(), 0);
    front().showPage(PluginEditor_Front::arpeggiatorPage);
    GuiTest::pump(20);
    ASSERT_NE(arpPage(), nullptr);
    EXPECT_EQ(arpPage()->getArpeggiator().getCurrentPage(), 1);
}

// With the sound's own arpeggiator on, a layer picked on the arpeggiator page is only looked at there: the
// layer page keeps the layer the user works on through the next undo, and the next load opens the loaded
// sound on its first layer, whatever the arpeggiator page showed.
TEST_F(PostLoad, ALayerPickedUnderTheSoundsArpeggiatorLeavesTheLayerPageAlone)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 2);
    preset().arp.enable = 1;
    engine().updateFromPreset();
    const auto full = stateOf(*processor, false);
    LayerHelpers::deleteLayer(engine(), 0);
    engine().updateFromPreset();
    const auto withoutFirst = stateOf(*processor, false);
    const int firstByKey = LayerHelpers::getLayersByKeyOrder(preset())[0];
    load(full);

    // The user works on layer 2 and looks at layer 3's arpeggiator.
    front().showPage(PluginEditor_Front::layersPage);
    GuiTest::pump(20);
    clickLayerButton(*this, page().getHeader().getButton(2));
    ASSERT_EQ(page().getCurrentLayer(), 1);
    front().showPage(PluginEditor_Front::arpeggiatorPage);
    GuiTest::pump(20);
    auto* arp = arpPage();
    ASSERT_NE(arp, nullptr);
    clickLayerButton(*this, arp->getButtonBar().getButton(3));
    ASSERT_EQ(arp->getArpeggiator().getCurrentPage(), 3);

    // An edit, undone with the header's button.
    auto& volume = preset().layers[0].amp.volume;
    const auto before = volume;
    volume = i8(before == 10 ? 20 : 10);
    editor->directMemory.fieldChanged(&volume);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    auto& undo = front().getHeader().getUndoButton();
    ASSERT_TRUE(GuiTest::runUntil([&] { return undo.isEnabled(); }));
    undo.triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return volume == before; }));
    GuiTest::pump(100);
    EXPECT_EQ(arp->getArpeggiator().getCurrentPage(), 3) << "the arpeggiator page keeps what it shows";
    front().showPage(PluginEditor_Front::layersPage);
    GuiTest::pump(20);
    EXPECT_EQ(page().getCurrentLayer(), 1) << "the layer page keeps its layer through the undo";

    // A load opens the sound on its first layer, also when that is not layer 1; the arpeggiator page on Main.
    ASSERT_NE(firstByKey, 0);
    front().showPage(PluginEditor_Front::arpeggiatorPage);
    GuiTest::pump(20);
    clickLayerButton(*this, arp->getButtonBar().getButton(3));
    load(withoutFirst);
    EXPECT_EQ(arp->getArpeggiator().getCurrentPage(), 0);
    front().showPage(PluginEditor_Front::layersPage);
    GuiTest::pump(20);
    EXPECT_EQ(page().getCurrentLayer(), firstByKey);
    EXPECT_TRUE(page().getFrame().getRow(firstByKey)->isVisible());
}
