// The layer page inside a real editor: its controls are turned as a user turns them, and both the engine
// record and the rendered sound are checked.
#include "LayerPageFixture.h"
#include "LayerPageTestHost.h"
#include "MenuTestSupport.h"
#include "gui/pages/layer/GUI_ArpOverview.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/GUI_Footer.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "foundation/TextUtilities.h"
#include "state/records/OscillatorSlotQueries.h"
#include "tests/support/HeldLoad.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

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

// Dragging an envelope handle shows the value in the editor's value bubble, above or below the handle; letting
// go removes it.
TEST_F(LayerPageFixture, EnvelopeHandleDragShowsTheEditorsValueBubble)
{
    auto& view = item(0).getAmp().envelope;
    ASSERT_TRUE(view.isShowing());
    const auto sustain = view.getHandlePosition(5);
    view.mouseMove(GuiTest::mouseAt(view, sustain));
    ASSERT_EQ(view.getHoveredHandle(), 5);
    view.mouseDown(GuiTest::mouseAt(view, sustain));
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent drag(juce::Desktop::getInstance().getMainMouseSource(), sustain.translated(0.0f, -500.0f),
                                juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, &view, &view, now, sustain, now, 1,
                                true);
    view.mouseDrag(drag);
    EXPECT_EQ(preset().layers[0].amp.sustain, 127);
    auto* bubble = editor->getValueBubble();
    ASSERT_NE(bubble, nullptr);
    auto* skin = editor->getSkinSupport();
    EXPECT_EQ(bubble->getParentComponent(), skin);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(bubble->text.endsWith("sustain: 100%")) << bubble->text;
    const auto handle = skin->getLocalPoint(&view, view.getHandlePosition(5)).roundToInt();
    EXPECT_NEAR(bubble->getBounds().getCentreX(), handle.x, 2);
    EXPECT_TRUE(bubble->getBottom() <= handle.y || bubble->getY() >= handle.y) << "the bubble leaves the handle in sight";
    view.mouseUp(drag);
    EXPECT_EQ(editor->getValueBubble(), nullptr);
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
    // The page with sixteen layers, for a look.
    EXPECT_TRUE(GuiTest::writeSnapshot(GuiTest::paintToImage(page()), "layers-16"));
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(header.getButton(i).isVisible()) << i;
    EXPECT_FALSE(header.getButton(0).isVisible()) << "Main has no button on this page";
    // Sixteen layers all render: the page keeps working and the sound is finite.
    const auto sound = render(60, 0.3);
    EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_GT(rms(sound), 1e-3);
}

// "+" can be pressed while a layer is off, as the routing page's "Add Layer" can be picked: with all sixteen on both
// are disabled and a press adds nothing; a layer deleted, or a sound with fewer layers loaded, enables them again.
TEST_F(LayerPageFixture, AddButtonIsDisabledWhileNoLayerIsLeftAsAddLayerIs)
{
    juce::MemoryBlock oneLayer;
    processor->getCurrentProgramStateInformation(oneLayer);
    auto& front = editor->getFront();
    auto* routing = front.getRouting();
    ASSERT_NE(routing, nullptr);
    auto& header = page().getHeader();
    const auto layers = [&] { return int(LayerHelpers::getLayersInOrder(preset()).size()); };
    const auto offered = [&]
    {
        const bool addLayer = GuiTest::menuEntries(routing->getMatrixFrame().buildMenu())["Add Layer"];
        EXPECT_EQ(header.addButton.isEnabled(), addLayer) << "\"+\" and \"Add Layer\" agree at " << layers();
        return header.addButton.isEnabled();
    };
    ASSERT_EQ(layers(), 1);
    EXPECT_TRUE(offered());
    for (int guard = 0; guard < 16 && layers() < 16; ++guard)
        click(header.addButton);
    ASSERT_EQ(layers(), 16);
    EXPECT_FALSE(offered());
    click(header.addButton);
    EXPECT_EQ(layers(), 16);

    pickMenuItem(header.getButton(6).buildMenu(), "Delete Layer");
    GuiTest::pump(20);
    ASSERT_EQ(layers(), 15);
    EXPECT_TRUE(offered());
    click(header.addButton);
    ASSERT_EQ(layers(), 16);
    EXPECT_FALSE(offered());

    const int updates = front.getUpdateCount();
    processor->setCurrentProgramStateInformation(oneLayer.getData(), int(oneLayer.getSize()));
    ASSERT_TRUE(GuiTest::runUntil([&] { return front.getUpdateCount() > updates; }));
    GuiTest::pump(30);
    ASSERT_EQ(layers(), 1);
    EXPECT_TRUE(offered());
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


TEST_F(LayerPageFixture, LayerMenuDestinationSendsTheLayerToGroups)
{
    auto& lay = preset().layers[0].properties;
    ASSERT_EQ(lay.fxGroup, kMainFxGroup) << "the default sound plays through Main FX";
    const auto destinations = [this] {
        const auto menu = page().getHeader().getButton(1).buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Destination" && it.getItem().subMenu != nullptr) return *it.getItem().subMenu;
        ADD_FAILURE() << "no Destination submenu";
        return juce::PopupMenu();
    };
    const auto entries = [](const juce::PopupMenu& menu) {
        std::vector<std::pair<juce::String, bool>> found;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator) found.emplace_back(it.getItem().text, it.getItem().isTicked);
        return found;
    };
    using Entries = std::vector<std::pair<juce::String, bool>>;
    EXPECT_EQ(entries(destinations()), (Entries{{"Main FX", true}, {"New FX Group", false}}));

    pickMenuItem(destinations(), "New FX Group");
    ASSERT_GE(lay.fxGroup, 0);
    ASSERT_LT(lay.fxGroup, kMainFxGroup);
    const auto group = entries(destinations());
    ASSERT_EQ(group.size(), 2u) << "Main FX and the layer's own group; no second new group for a layer alone in one";
    EXPECT_FALSE(group[0].second);
    EXPECT_TRUE(group[1].second) << group[1].first;

    pickMenuItem(destinations(), "Main FX");
    EXPECT_EQ(lay.fxGroup, kMainFxGroup);
}

TEST_F(LayerPageFixture, FilterResponseViewFollowsCutoffAndType)
{
    auto& page0 = item(0).getFilter().getPage(0);
    auto& response = page0.response;
    auto& F = preset().layers[0].filters[0];
    // The response at a frequency, read from the view's measurement.
    const auto at = [&response](double hz) { return response.getResponse()[size_t(hz * 4096.0 / 44100.0)]; };
    page0.type.setSelectedId(2 + 1, juce::sendNotificationSync); // lp24
    page0.cutoff.setValue(127, juce::sendNotificationSync);
    ASSERT_TRUE(response.update());
    EXPECT_NEAR(at(200.0), 0.0f, 3.0f) << "an open low-pass passes the lows";
    const float openHigh = at(8000.0);

    page0.cutoff.setValue(40, juce::sendNotificationSync);
    EXPECT_TRUE(response.update());
    EXPECT_FALSE(response.update()) << "nothing moved: no new measurement";
    EXPECT_LT(at(8000.0), openHigh - 30.0f) << "the corner moved down: the highs are cut";
    EXPECT_TRUE(GuiTest::finiteBounds(response.getCurve()));

    page0.type.setSelectedId(5 + 1, juce::sendNotificationSync); // hp24
    EXPECT_EQ(F.type, 5);
    EXPECT_TRUE(response.update());
    EXPECT_LT(at(50.0), at(8000.0) - 20.0f) << "a high-pass cuts the lows";

    // Turning the envelope amount changes nothing the view draws.
    item(0).getFilter().getPage(0).parts.dials[0]->setValue(90, juce::sendNotificationSync);
    EXPECT_FALSE(response.update());
}

TEST_F(LayerPageFixture, AmpEnvelopeMarksTheSoundingVoices)
{
    auto& it = item(0);
    auto& envelope = it.getAmp().envelope;
    it.timerTick();
    EXPECT_TRUE(envelope.getVoiceMarkers().empty());
    processor->reset();
    play(20, true);
    it.timerTick();
    ASSERT_EQ(envelope.getVoiceMarkers().size(), 1u) << "one note, one marker";
    EXPECT_GT(envelope.getVoiceMarkers()[0].second, 0.0f) << "sized by the voice's level";
    // Released and died away: the marker goes.
    juce::AudioBuffer<float> b(2, block);
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    processor->processBlock(b, off);
    play(400, false);
    it.timerTick();
    EXPECT_TRUE(envelope.getVoiceMarkers().empty());
}

// The envelope display and the footer's voice meter read only what the audio thread published, so they may
// tick while a host renders on its own thread (a data race here shows under ThreadSanitizer, and may crash
// without it).
// Its tests run another thread beside the editor.
class LayerPageThreaded : public LayerPageFixture
{
};

namespace
{
// The keys in zones of 40 from the bottom, the last one up to the top.
void splitKeys(OS_PRESET& p, int count)
{
    p.keyZones.count = Tarq::u8(count);
    for (int z = 0; z < count; ++z)
    {
        p.keyZones.zones[z].enable = 1;
        p.keyZones.zones[z].low = Tarq::i8(40 * z);
        p.keyZones.zones[z].high = Tarq::i8(z == count - 1 ? 127 : 40 * z + 39);
    }
}
} // namespace

TEST_F(LayerPageThreaded, AmpEnvelopeAndVoiceMeterFollowEveryVoiceWhileAnotherThreadRenders)
{
    auto& it = item(0);
    auto& envelope = it.getAmp().envelope;
    auto& footer = editor->getFront().getFooter();
    processor->reset();
    const int chord[] = {60, 64, 67};
    RenderThread host(*processor, {std::begin(chord), std::end(chord)}, 6);
    size_t most = 0;
    for (int tick = 0; tick < 400 || host.blocks() < 60; ++tick)
    {
        it.timerTick();
        footer.updateStatus();
        const auto& markers = envelope.getVoiceMarkers();
        most = std::max(most, markers.size());
        for (const auto& [x, size] : markers)
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(size) && size >= 0.0f) << x << " " << size;
    }
    host.stop();
    EXPECT_GE(most, 1u) << "the chord was seen while it played";

    // Held still, each of the three voices has its marker; once they have died away none is left.
    juce::AudioBuffer<float> b(2, block);
    juce::MidiBuffer off;
    for (int note = 0; note < 128; ++note)
        off.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    processor->processBlock(b, off);
    play(400, false);
    juce::MidiBuffer on;
    for (int note : chord)
        on.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
    processor->processBlock(b, on);
    play(20, false);
    it.timerTick();
    footer.updateStatus();
    EXPECT_EQ(envelope.getVoiceMarkers().size(), 3u);
    EXPECT_EQ(footer.getVoices().text, "Voices: 3");
    juce::MidiBuffer release;
    for (int note : chord)
        release.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    processor->processBlock(b, release);
    play(400, false);
    it.timerTick();
    footer.updateStatus();
    EXPECT_TRUE(envelope.getVoiceMarkers().empty());
    EXPECT_EQ(footer.getVoices().text, "Voices: 0");
}

// Layers added, muted, soloed and deleted on the page while a host renders on its own thread: the audio thread reads
// the layer records and the solo mask as it renders, and they change inside the engine lock or as shared values (a
// data race here shows under ThreadSanitizer). Every layer the page adds plays, and the sound stays finite.
TEST_F(LayerPageThreaded, LayersAddedMutedSoloedAndDeletedWhileAnotherThreadRendersArePlayed)
{
    auto& header = page().getHeader();
    const auto layers = [&] { return int(LayerHelpers::getLayersInOrder(preset()).size()); };
    ASSERT_EQ(layers(), 1);
    processor->reset();
    RenderThread host(*processor, {60}, 8);
    for (int guard = 0; guard < 16 && layers() < 16; ++guard)
    {
        click(header.addButton);
        host.waitFor(2);
    }
    const int added = layers();
    for (int l : {2, 5, 9})
    {
        header.getButton(l + 1).clickMute(false);
        host.waitFor(2);
        header.getButton(l + 1).clickSolo(l == 9, false);
        host.waitFor(2);
    }
    for (int l : {15, 7, 3})
    {
        pickMenuItem(header.getButton(l + 1).buildMenu(), "Delete Layer");
        host.waitFor(2);
    }
    host.stop();
    EXPECT_EQ(added, 16);
    EXPECT_EQ(layers(), 13);
    EXPECT_TRUE(host.finite());
    EXPECT_EQ(preset().layerSoloMask & 0xFFFFu, (1u << 5) | (1u << 9)) << "a plain solo, then one added with shift";
    for (int l : {2, 5, 9})
        EXPECT_EQ(preset().layers[l].properties.mute, 1) << l;
}

// A layer deleted or a key zone removed on the page after a host's load on its own thread has installed another
// sound, but before the page has shown it (the load's "presetLoaded" not handled yet), takes nothing from the sound
// loaded: the user clicked on the sound before. Once the page shows the loaded sound, the same click takes from it.
TEST_F(LayerPageThreaded, ARemovalClickedBeforeThePageShowsALoadedSoundLeavesThatSoundWhole)
{
    // The sound before: two layers and two zones; the loaded sound: layer 1 "loaded", three zones.
    auto& p = preset();
    const auto split = [&p](int count) { splitKeys(p, count); };
    p.layers[1] = p.layers[0];
    split(2);
    juce::MemoryBlock before, loaded;
    processor->getCurrentProgramStateInformation(before);
    setText(p.layers[1].properties.name, "loaded");
    split(3);
    processor->getCurrentProgramStateInformation(loaded);

    struct Case
    {
        const char* name;
        std::function<void()> click;
        std::function<bool()> whole;
    };
    const Case cases[] = {
        {"delete layer", [&] { pickMenuItem(page().getHeader().getButton(2).buildMenu(), "Delete Layer"); },
         [&] { return preset().layers[1].properties.enable != 0; }},
        {"remove zone",
         [&]
         {
             auto* box = item(0).getControl().zone->getBox();
             ASSERT_NE(box, nullptr);
             ::click(box->removeButton);
         },
         [&] { return preset().keyZones.count == 3; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
        GuiTest::pump(80);
        ASSERT_EQ(LayerHelpers::getLayersInOrder(preset()).size(), 2);
        auto& picker = *item(0).getControl().zone;
        ::click(picker);
        ASSERT_NE(picker.getBox(), nullptr);
        std::thread host([&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); });
        host.join();
        ASSERT_EQ(textFromField(preset().layers[1].properties.name), "loaded");
        c.click();
        EXPECT_TRUE(c.whole()) << "not made on the sound loaded";
        GuiTest::pump(80);
        EXPECT_TRUE(c.whole());
        EXPECT_EQ(textFromField(preset().layers[1].properties.name), "loaded");
        // The page shows the loaded sound now: the click is made on it.
        if (picker.getBox() == nullptr) ::click(picker);
        c.click();
        GuiTest::pump(40);
        EXPECT_FALSE(c.whole()) << "made once the page shows the sound";
        if (auto* open = picker.getBox()) open->inputAttemptWhenModal();
        GuiTest::pump(40);
    }
}

// An add button clicked while a load holds the records (as long as its samples take) adds to the sound the load
// leaves what is free there when the load lets go, not what was free when clicked, and the page then shows it.
TEST_F(LayerPageThreaded, AnAddLeftToALoadAddsWhatIsFreeInTheLoadedSoundAndThePageShowsIt)
{
    // The loaded sound has a second layer, "loaded", on slot 1's sine; the sound before it has layer 0 alone.
    juce::MemoryBlock before, loaded;
    processor->getCurrentProgramStateInformation(before);
    ASSERT_EQ(LayerHelpers::getLayersInOrder(preset()).size(), 1);
    ASSERT_EQ(getLayerOscillators(preset(), 0).size(), 1);
    ASSERT_EQ(getLayerOscillators(preset(), 0)[0], 0);
    auto& p = preset();
    p.layers[1] = p.layers[0];
    p.layers[1].sourceOsc = {};
    p.layers[1].sourceOsc.oscillators[1] = 1;
    setText(p.layers[1].properties.name, "loaded");
    p.osc[1] = p.osc[0];
    setText(p.oscNames[1].name, "OSC/BASIC_SINE");
    processor->getCurrentProgramStateInformation(loaded);
    processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
    GuiTest::pump(50);
    ASSERT_EQ(LayerHelpers::getLayersInOrder(preset()).size(), 1);

    struct Case
    {
        const char* name;
        std::function<void()> click;
        std::function<bool()> shown;
        std::vector<int> slotsOf[2];
        int layers;
    };
    const Case cases[] = {
        {"add layer", [&] { ::click(page().getHeader().addButton); }, [&] { return page().getCurrentLayer() == 2; },
         {{0}, {1}}, 3},
        {"add oscillator", [&] { ::click(page().getOscHeader().addButton); },
         [&] { return page().getOscHeader().getSelectedSlot() == 2; }, {{0, 2}, {1}}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
        GuiTest::pump(50);
        test::editDuringHeldLoad(
            engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
            c.click);
        EXPECT_TRUE(GuiTest::runUntil(c.shown)) << "the page shows what was made";
        EXPECT_EQ(textFromField(preset().layers[1].properties.name), "loaded") << "the loaded layer stays";
        EXPECT_EQ(int(LayerHelpers::getLayersInOrder(preset()).size()), c.layers);
        for (int l : {0, 1})
        {
            const auto slots = getLayerOscillators(preset(), l);
            EXPECT_EQ(std::vector<int>(slots.begin(), slots.end()), c.slotsOf[l]) << "layer " << l;
        }
        EXPECT_EQ(juce::String(preset().oscNames[1].name), "OSC/BASIC_SINE");
        if (c.layers == 3)
        {
            const auto made = getLayerOscillators(preset(), 2);
            EXPECT_EQ(std::vector<int>(made.begin(), made.end()), std::vector<int>{2}) << "a slot of its own";
        }
    }
}

// The key-zone editor's add button clicked while a load holds the records adds to the zone table of the sound the
// load leaves, not of the sound the box showed; its remove button, which takes away the last zone the box showed, is
// not made on a sound the load installed meanwhile.
TEST_F(LayerPageThreaded, ZonesAddedOrRemovedDuringALoadChangeTheLoadedSoundsTable)
{
    // The box shows a sound of two zones; the loaded sound splits the keys in three, layer 1 plays in the top zone.
    juce::MemoryBlock before, loaded;
    auto& p = preset();
    ASSERT_EQ(p.keyZones.count, 1);
    const auto split = [&p](int count) { splitKeys(p, count); };
    split(2);
    processor->getCurrentProgramStateInformation(before);
    split(3);
    p.layers[1] = p.layers[0];
    p.layers[1].keyZone = 2;
    processor->getCurrentProgramStateInformation(loaded);
    struct Case
    {
        const char* name;
        std::function<juce::Button&(GUI_ZoneBox&)> button;
        int zones, layerZone;
    };
    const Case cases[] = {
        {"add", [](GUI_ZoneBox& box) -> juce::Button& { return box.addButton; }, 4, 2},
        {"remove", [](GUI_ZoneBox& box) -> juce::Button& { return box.removeButton; }, 3, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
        GuiTest::pump(50);
        ASSERT_EQ(preset().keyZones.count, 2);
        auto& picker = *item(0).getControl().zone;
        click(picker);
        auto* box = picker.getBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(c.button(*box).isEnabled());
        test::editDuringHeldLoad(
            engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
            [&] { click(c.button(*box)); });
        GuiTest::pump(50);
        EXPECT_EQ(preset().keyZones.count, c.zones);
        EXPECT_EQ(preset().layers[1].keyZone, c.layerZone) << "a layer of a zone that went moves to the last one left";
        EXPECT_EQ(preset().keyZones.zones[0].high, 39) << "the loaded zones stay";
        if (auto* open = picker.getBox()) open->inputAttemptWhenModal();
        GuiTest::pump(40);
    }
}

TEST_F(LayerPageFixture, KeyZoneEditorAddsSelectsAndRangesZonesThatTheEngineHonours)
{
    auto& zones = preset().keyZones;
    auto& lay = preset().layers[0];
    ASSERT_EQ(zones.count, 1);
    auto& picker = *item(0).getControl().zone;
    click(picker);
    auto* box = picker.getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isShowing());
    ASSERT_EQ(box->getNumRows(), 1);

    // A second zone: every key is taken, so the first zone is split.
    click(box->addButton);
    EXPECT_EQ(zones.count, 2);
    ASSERT_EQ(box->getNumRows(), 2);
    EXPECT_EQ(zones.zones[0].high, 63);
    EXPECT_EQ(zones.zones[1].low, 64);

    // The layer plays in zone 2 (keys 64 and up): a low note is silent, a high one sounds.
    click(box->getRow(1).select);
    EXPECT_EQ(lay.keyZone, 1);
    EXPECT_TRUE(box->getRow(1).select.getToggleState());
    EXPECT_LT(rms(render(48, 0.3)), 1e-5);
    EXPECT_GT(rms(render(72, 0.3)), 1e-3);

    // The low bound from its note menu: down to key 40, so key 48 sounds now.
    box->getRow(1).lo.choose(40 + 1);
    EXPECT_EQ(zones.zones[1].low, 40);
    EXPECT_GT(rms(render(48, 0.3)), 1e-3);

    click(box->removeButton);
    EXPECT_EQ(zones.count, 1);
    EXPECT_EQ(lay.keyZone, 0) << "a layer in the removed zone moves to the last one left";
    // A click anywhere outside the modal editor (the picker included) closes it.
    box->inputAttemptWhenModal();
    GuiTest::pump(40);
    EXPECT_EQ(picker.getBox(), nullptr);
}

// The mix dial beside "parallel" counts only for parallel filters: it is disabled while they run in series
// (also when a load or an undo sets the byte), and in parallel it fades from the first filter to the second.
TEST_F(LayerPageFixture, FilterMixDialFollowsParallelAndFadesBetweenTheFilters)
{
    auto& filter = item(0).getFilter();
    auto& lay = preset().layers[0];
    auto& mix = filter.mix;
    lay.filterRouting.parallel = 0;
    editor->directMemory.fieldChanged(&lay.filterRouting.parallel);
    EXPECT_FALSE(mix.isEnabled());
    // The first filter closed low, the second a high-pass opened wide.
    for (int i = 0; i < 2; ++i)
    {
        lay.filters[i].enable = 1;
        lay.filters[i].type = Tarq::i8(i == 0 ? 2 : 5);
        lay.filters[i].cutoff = Tarq::i8(i == 0 ? 10 : 90);
    }
    engine().updateFromPreset();
    click(filter.parallel);
    EXPECT_EQ(lay.filterRouting.parallel, 1);
    EXPECT_TRUE(mix.isEnabled());

    dragDial(mix, -400.0f);
    settle();
    EXPECT_EQ(lay.filterRouting.mix, 0);
    const double first = energyAbove(render(48, 1.0), 2000.0);
    dragDial(mix, 400.0f);
    settle();
    EXPECT_EQ(lay.filterRouting.mix, 127);
    const double second = energyAbove(render(48, 1.0), 2000.0);
    EXPECT_GT(second, first * 10.0) << "first " << first << ", second " << second;

    // A refresh from the engine, as after a load, follows the byte without a click.
    lay.filterRouting.parallel = 0;
    filter.updateValues();
    EXPECT_FALSE(mix.isEnabled());
}

// The strip along a layer button's bottom previews the layer's first oscillator; while the layer's own
// arpeggiator plays it shows its pattern (the note sequence in sequencer mode), and while the preset-level
// arpeggiator is on every button shows that one.
TEST_F(LayerPageFixture, LayerButtonsPreviewTheArpeggiatorOrTheFirstOscillator)
{
    auto& p = preset();
    auto& header = page().getHeader();
    auto& button = header.getButton(1);
    auto& main = header.getButton(0);
    const auto slots = getLayerOscillators(p, 0);
    ASSERT_FALSE(slots.empty());
    const auto shows = [](GUI_LayerButton& b) {
        const bool arp = b.getArpOverview().isVisible();
        const bool osc = b.getOscillatorPreview() != nullptr && b.getOscillatorPreview()->isVisible();
        return juce::String(arp ? "arp" : "") + (osc ? "osc" : "");
    };
    EXPECT_EQ(shows(button), "osc");
    EXPECT_EQ(button.getPreviewSlot(), slots[0]);
    main.setSize(200, 45); // as a bar that shows Main lays it out; this page does not
    EXPECT_EQ(shows(main), "") << "Main never previews an oscillator";
    EXPECT_EQ(button.getArpOverview().getBottom(), button.getHeight());
    EXPECT_EQ(button.getArpOverview().getHeight(), 15);
    // A short button keeps its height for the title.
    const auto tall = button.getBounds();
    button.setSize(tall.getWidth(), 28);
    EXPECT_EQ(shows(button), "");
    button.setBounds(tall);
    EXPECT_EQ(shows(button), "osc");

    // The layer's own arpeggiator in sequencer mode: its three notes are drawn.
    auto& arp = p.layers[0].arp;
    auto& sequence = p.layers[0].sequence;
    sequence.eventCount = 3;
    for (int i = 0; i < 3; ++i)
        sequence.events[i] = {Tarq::u16(i == 0 ? 0 : 24), 24, Tarq::u8(60 + 4 * i), 100};
    arp.mode = 6;
    arp.enable = 1;
    editor->directMemory.fieldChanged(&arp.enable);
    EXPECT_EQ(shows(button), "arp");
    GuiTest::paintToImage(button.getArpOverview());
    EXPECT_EQ(button.getArpOverview().paintedNotes, 3);
    EXPECT_EQ(button.getArpOverview().findColour(GUI_ArpOverview::noteColourId),
              layerColourForIndexByte(juce::uint8(p.layers[0].keyZone)))
        << "the pattern takes the layer's colour";
    EXPECT_EQ(shows(main), "");

    // The preset-level arpeggiator takes over every button, Main included.
    arp.enable = 0;
    editor->directMemory.fieldChanged(&arp.enable);
    EXPECT_EQ(shows(button), "osc");
    p.arp.enable = 1;
    p.arp.mode = 0;
    editor->directMemory.fieldChanged(&p.arp.enable);
    EXPECT_EQ(shows(button), "arp");
    EXPECT_EQ(shows(main), "arp");
    p.arp.enable = 0;
    editor->directMemory.fieldChanged(&p.arp.enable);
    EXPECT_EQ(shows(button), "osc");
    EXPECT_EQ(shows(main), "");

    // While a held note runs the layer's arpeggiator, the page's tick moves the play mark along the pattern.
    arp.mode = 0;
    arp.enable = 1;
    editor->directMemory.fieldChanged(&arp.enable);
    engine().updateFromPreset();
    page().timerTick();
    EXPECT_LT(button.getArpOverview().getPosition(), 0.0f) << "no mark before a note";
    play(40, true);
    page().timerTick();
    EXPECT_GE(button.getArpOverview().getPosition(), 0.0f);
}

// Pasting a layer over another through the layer menu: the slot the target played before is released and the
// page shows the slot the pasted layer plays.
TEST_F(LayerPageFixture, PastedLayerShowsItsOscillatorAndReleasesTheOldOne)
{
    ASSERT_EQ(LayerHelpers::createLayer(engine()), 1);
    editor->getFront().updateAll();
    const auto before = getLayerOscillators(preset(), 1);
    ASSERT_EQ(before.size(), 1);
    const int old = before[0];
    ASSERT_NE(old, 0);
    page().setLayer(1);
    page().showOscillator(old, false);
    ASSERT_EQ(page().getOscFrame().getShownSlot(), old);

    pickMenuItem(page().getHeader().getButton(1).buildMenu(), "Copy Layer");
    pickMenuItem(page().getHeader().getButton(2).buildMenu(), "Paste Layer");
    GuiTest::pump(30);
    const auto after = getLayerOscillators(preset(), 1);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(page().getOscFrame().getShownSlot(), after[0]);
    EXPECT_FALSE(getUsedOscillators(preset()).contains(old)) << "the slot no layer plays any more is released";
    EXPECT_EQ(EditorText::readField(preset().oscNames[old].name, 128), "OSC/");
    EXPECT_GT(rms(render(60, 0.3), 4800), 1e-3);
}
