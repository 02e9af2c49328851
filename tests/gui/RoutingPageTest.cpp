// The routing page as a musician uses it: wires dragged with the mouse, effects added from the add-effect
// menu, moved and removed in the inspector; the rendered audio shows the engine plays what the page shows.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/FxGroupClipboard.h"
#include "engine/LayerClipboard.h"
#include "engine/LayerHelpers.h"
#include "engine/OscClipboard.h"
#include "gui/editor/GUI_Footer.h"
#include "gui/editor/GUI_Header.h"
#include "gui/editor/GUI_UserAvatar.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "gui/pages/librarian/GUI_Overview.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/pages/mod/GUI_ModPopup.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/OrvelSkinSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Paths.h"
#include "gui/pages/layer/LayerPresetPopup.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "support/AudioMeasure.h"
#include "support/HeldLoad.h"
#include "support/MainChainSounds.h"
#include "tables/SharedTables.h"
#include "tests/gui/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace
{
using namespace Tarq;

class RoutingPage : public test::FxPanelFixture
{
  protected:
    void writeLibrary() override
    {
        for (const char* name : {"Leads/LD One.fxp", "Leads/LD Two.fxp", "Pads/PD Three.fxp"})
            writeSound(presets().getChildFile(name), 64);
    }

    void release(juce::Component& c, juce::Point<float> p)
    {
        mouse(c, p, false);
        GuiTest::runUntil([&] { return !front().isDragAndDropActive(); });
        GuiTest::pump(80);
    }
    static juce::Point<float> centre(juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }
    void click(juce::Component& c)
    {
        mouse(c, centre(c), true);
        release(c, centre(c));
    }
    // Pointer events at the component's centre, one per set of modifiers; the keys held are read from the global
    // state, as the windowing layer leaves them.
    void sendAtCentre(juce::Component& c, std::initializer_list<juce::ModifierKeys> steps)
    {
        sendAt(c, centre(c), steps);
    }
    void sendAt(juce::Component& c, juce::Point<float> p, std::initializer_list<juce::ModifierKeys> steps)
    {
        for (const auto mods : steps)
        {
            juce::ModifierKeys::currentModifiers = mods;
            GuiTest::sendPointer(c, p, mods);
            GuiTest::pump(10);
        }
        juce::ModifierKeys::currentModifiers = {};
    }
    // A right-button click at the component's centre; true when it left a popup menu open (which it closes).
    bool rightClickOpensMenu(juce::Component& c)
    {
        sendAtCentre(c, {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys()});
        GuiTest::pump(50);
        return juce::PopupMenu::dismissAllActiveMenus();
    }
    // A left click with the modifiers held (Shift, for instance).
    void clickWith(juce::Component& c, juce::ModifierKeys held)
    {
        sendAtCentre(c, {held.withFlags(juce::ModifierKeys::leftButtonModifier), held});
        GuiTest::pump(300); // past the double-click time: the next click counts on its own
    }
    // Runs the action of the menu entry with the text (in a submenu when given).
    static bool choose(const juce::PopupMenu& menu, const juce::String& text, const juce::String& sub = {})
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (sub.isNotEmpty() && item.text == sub && item.subMenu != nullptr) return choose(*item.subMenu, text);
            if (sub.isEmpty() && item.text == text && item.isEnabled && item.action)
            {
                item.action();
                GuiTest::pump(50);
                return true;
            }
        }
        return false;
    }

    // Left channel of one note (middle C unless given), held for `held` seconds, rendered through processBlock.
    std::vector<float> play(double seconds, double held, int note = 60)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        const int total = int(seconds * kRate), offAt = int(held * kRate);
        for (int start = 0; start < total; start += kBlock)
        {
            juce::MidiBuffer midi;
            if (start == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
            if (offAt >= start && offAt < start + kBlock) midi.addEvent(juce::MidiMessage::noteOff(1, note), offAt - start);
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return out;
    }

    static double rmsIn(const std::vector<float>& x, double from, double to)
    {
        const int a = int(from * kRate), b = std::min(int(x.size()), int(to * kRate));
        return b > a ? TestAudio::rms(x.data() + a, b - a) : 0.0;
    }

    // The share of the energy above a frequency in a window of the held note.
    static double highShare(const std::vector<float>& x, double above = 250.0)
    {
        const int n = 8192, start = int(0.1 * kRate);
        const auto amp = TestAudio::amplitudeSpectrum(x.data() + start, n, true);
        double high = 0.0, all = 0.0;
        for (size_t k = 1; k < amp.size(); ++k)
        {
            const double e = amp[k] * amp[k];
            all += e;
            if (double(k) * kRate / n > above) high += e;
        }
        return all > 0.0 ? high / all : 0.0;
    }

    // Chooses an item of the add-effect menu the inspector's button opens, as a click on it does.
    void chooseFromAddEffectMenu(int group, const juce::String& text, const juce::String& sub = {})
    {
        const auto menu = RoutingActions::buildAddEffectMenu(*editor, group, routing()->getInspector().getNumEntries());
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (sub.isEmpty() && item.text == text && item.action)
            {
                ASSERT_TRUE(item.isEnabled) << text;
                item.action();
                GuiTest::pump(50);
                return;
            }
            if (sub.isNotEmpty() && item.text == sub && item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator inner(*item.subMenu); inner.next();)
                    if (inner.getItem().text == text)
                    {
                        inner.getItem().action();
                        GuiTest::pump(50);
                        return;
                    }
        }
        FAIL() << "no menu item " << text;
    }
};
} // namespace

TEST_F(RoutingPage, DraggingALayerToANewGroupSendsItThroughThatGroupsDelay)
{
    loadSound();
    auto& matrix = routing()->getMatrix();
    auto& socket = matrix.getLayer(0).output;
    ASSERT_TRUE(socket.isShowing());
    // The drag shows a provisional group tile; dropping on it makes group 1 for the layer.
    mouse(socket, centre(socket), true);
    mouse(socket, centre(socket) + juce::Point<float>(0, 10), true);
    auto* target = routing()->getDragWire().getNewGroupTarget();
    ASSERT_NE(target, nullptr) << "a layer sending to Main FX is offered a group of its own";
    mouse(*target, centre(*target), true);
    release(*target, centre(*target));
    EXPECT_EQ(routing()->getDragWire().getNewGroupTarget(), nullptr);
    ASSERT_EQ(preset().layers[0].properties.fxGroup, 0);
    EXPECT_EQ(preset().fxGroups[0].properties.active, 1);
    EXPECT_EQ(routing()->getInspector().getShownGroup(), 0);
    GuiTest::runUntil([&] { return matrix.findGroup(0) != nullptr && matrix.findGroup(0)->isVisible(); });
    ASSERT_NE(matrix.findGroup(0), nullptr);
    EXPECT_TRUE(matrix.findGroup(0)->isVisible()) << "the matrix shows the new group";

    const auto dry = play(1.2, 0.05);
    chooseFromAddEffectMenu(0, "Delay");
    ASSERT_EQ(routing()->getInspector().getNumEntries(), 1);
    DELAY_PRESET& d = preset().fxGroups[0].chain.delay;
    EXPECT_EQ(d.enable, 1);
    // A mono eighth-note echo at 120 BPM, as the delay's panel would set it.
    copyStringZeroed(d.mode, "mono", i32(sizeof d.mode));
    d.time = 15;
    d.feedback = 0;
    d.mix = 64;
    d.highCut = 127;
    d.lowCut = 0;
    OSHelpers::FX::refreshChain(engine(), 0);
    processor->reset();
    const auto wet = play(1.2, 0.05);

    const double eighth = 60.0 / 120.0 / 2.0;
    EXPECT_LT(rmsIn(dry, 0.1, 1.1), 1e-4) << "no tail without the delay";
    EXPECT_GT(rmsIn(wet, eighth + 0.01, eighth + 0.04), 0.01) << "the echo an eighth after the note";
    EXPECT_LT(rmsIn(wet, 0.07, eighth - 0.03), 0.2 * rmsIn(wet, eighth + 0.01, eighth + 0.04))
        << "nothing between the note and its echo";
}

TEST_F(RoutingPage, ReorderingInTheInspectorChangesWhatIsHeardAndRemovingRestoresTheDryPath)
{
    // The band-pass distortion and a low-pass filter: which runs first decides how much of the distortion's
    // band is left. Oscillators start at random phases, so renders are compared by level and spectrum.
    const auto mainChain = [](std::initializer_list<const char*> names)
    {
        return [names](OS_PRESET& p)
        {
            p.layers[0].properties.fxGroup = 16;
            auto& c = p.mainFxGroup().chain;
            int n = 0;
            for (const char* name : names)
                setText(c.prop.entries[n++], name);
            c.prop.count = i8(n);
            c.inserts[0].prop.enable = n > 0 ? 1 : 0;
            c.inserts[0].prop.type = 5;
            c.filter.enable = n > 1 ? 1 : 0;
            c.filter.cutoff = 30;
        };
    };
    const auto features = [this](const std::vector<float>& x) { return std::make_pair(rmsIn(x, 0.1, 0.3), highShare(x)); };
    const auto near = [](std::pair<double, double> a, std::pair<double, double> b)
    { return std::abs(a.first / b.first - 1.0) < 0.03 && std::abs(a.second / b.second - 1.0) < 0.05; };

    loadSound(mainChain({"filter", "insert1"}));
    const auto distortionLastLoaded = features(play(0.4, 0.35, 36));
    loadSound(mainChain({}));
    const auto dry = features(play(0.4, 0.35, 36));

    // Built on the page: Insert1 as a distortion, then the filter, from the add-effect menu.
    loadSound([](OS_PRESET& p) { p.layers[0].properties.fxGroup = 16; });
    auto& inspector = routing()->getInspector();
    inspector.showFXInspector(16);
    chooseFromAddEffectMenu(16, "Distortion", "Insert1");
    chooseFromAddEffectMenu(16, "Filter");
    ASSERT_EQ(inspector.getNumEntries(), 2);
    auto& chain = preset().mainFxGroup().chain;
    EXPECT_EQ(chain.inserts[0].prop.type, 5);
    chain.filter.cutoff = 30;
    OSHelpers::FX::refreshChain(engine(), 16);
    processor->reset();
    const auto filterLast = features(play(0.4, 0.35, 36));

    // Drag the filter's entry by its header above the distortion.
    GuiTest::runUntil([&] { return inspector.getEntry(1) != nullptr && inspector.getEntry(1)->isShowing(); });
    auto* filterEntry = inspector.getEntry(1);
    ASSERT_NE(filterEntry, nullptr);
    ASSERT_EQ(filterEntry->getName(), "filter");
    const juce::Point<float> grab(filterEntry->fxLabel.getX() + 60.0f, 15.0f);
    mouse(*filterEntry, grab, true);
    for (float dy : {-8.0f, -20.0f, -34.0f, -40.0f})
        mouse(*filterEntry, grab + juce::Point<float>(0, dy), true);
    release(*filterEntry, grab + juce::Point<float>(0, -40.0f));
    ASSERT_EQ(chain.prop.count, 2);
    EXPECT_STREQ(chain.prop.entries[0], "filter");
    EXPECT_STREQ(chain.prop.entries[1], "insert1");
    processor->reset();
    const auto distortionLast = features(play(0.4, 0.35, 36));
    EXPECT_TRUE(near(distortionLast, distortionLastLoaded))
        << distortionLast.first << " " << distortionLast.second << " vs " << distortionLastLoaded.first << " "
        << distortionLastLoaded.second;
    EXPECT_GT(distortionLast.second, 1.4 * filterLast.second) << "the distortion's band survives only after the filter";

    // Remove both with their entries' buttons: the dry saw again, and the settings stay in the record.
    for (int n = 2; n > 0; --n)
    {
        GuiTest::runUntil([&] { return inspector.getNumEntries() == n && inspector.getEntry(0)->isShowing(); });
        ASSERT_EQ(inspector.getNumEntries(), n);
        click(inspector.getEntry(0)->closeButton);
    }
    GuiTest::runUntil([&] { return inspector.getNumEntries() == 0; });
    EXPECT_EQ(chain.prop.count, 0);
    EXPECT_EQ(chain.inserts[0].prop.enable, 0);
    EXPECT_EQ(chain.inserts[0].prop.type, 5);
    EXPECT_EQ(chain.filter.cutoff, 30);
    processor->reset();
    const auto removed = features(play(0.4, 0.35, 36));
    EXPECT_TRUE(near(removed, dry)) << removed.first << " " << removed.second << " vs " << dry.first << " " << dry.second;
}

// Stored names are read without regard to case: an inspector drag reorders a chain of capitalised entries too,
// and the running chain follows.
TEST_F(RoutingPage, ReorderingAChainOfCapitalisedEntriesChangesItsOrder)
{
    loadChain({"Filter", "Insert1"});
    GuiTest::runUntil([&] { return inspector().getEntry(1) != nullptr && inspector().getEntry(1)->isShowing(); });
    auto* second = inspector().getEntry(1);
    ASSERT_NE(second, nullptr);
    const juce::Point<float> grab(second->fxLabel.getX() + 60.0f, 15.0f);
    mouse(*second, grab, true);
    for (float dy : {-8.0f, -20.0f, -34.0f, -40.0f})
        mouse(*second, grab + juce::Point<float>(0, dy), true);
    release(*second, grab + juce::Point<float>(0, -40.0f));
    const auto& prop = mainChain().prop;
    ASSERT_EQ(prop.count, 2);
    EXPECT_EQ(FXId::fromName(prop.entries[0], kChainEntryLength), FXId::kInsert1);
    EXPECT_EQ(FXId::fromName(prop.entries[1], kChainEntryLength), FXId::kFilter);
    const auto& chain = engine().fxChains[kMainFxGroup];
    ASSERT_EQ(chain.activeSlotCount(), 2);
    EXPECT_EQ(chain.getSlot(0).id, FXId::kInsert1);
    EXPECT_EQ(chain.getSlot(1).id, FXId::kFilter);
}

TEST_F(RoutingPage, AnEffectInspectorsSwitchGreysItsPanelAndSilencesTheEffect)
{
    loadSound([](OS_PRESET& p) {
        p.layers[0].properties.fxGroup = 16;
        auto& c = p.mainFxGroup().chain;
        setText(c.prop.entries[0], "filter");
        setText(c.prop.entries[1], "insert1");
        c.prop.count = 2;
        c.filter.enable = 1;
        c.filter.cutoff = 30;
        c.inserts[0].prop.enable = 1;
        c.inserts[0].prop.type = 5;
    });
    auto& chain = preset().mainFxGroup().chain;
    inspector().showFXInspector(16);
    auto* card = inspector().getEntry(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTitle(), "effect");
    EXPECT_EQ(card->getProperties()["fxName"].toString(), "filter");
    EXPECT_TRUE(card->closeButton.isVisible());
    EXPECT_TRUE(card->lockButton.isVisible()) << "the main filter can be locked";
    ASSERT_NE(inspector().getEntry(1), nullptr);
    EXPECT_FALSE(inspector().getEntry(1)->lockButton.isVisible()) << "an insert cannot";
    EXPECT_TRUE(card->enableButton.getToggleState());
    // The presets button draws its die beside the name.
    const auto picture = GuiTest::paintToImage(*card);
    const auto die = card->presetsButton.getBounds();
    ASSERT_FALSE(die.isEmpty());
    bool drawn = false;
    for (int y = die.getY(); y < die.getBottom() && !drawn; ++y)
        for (int x = die.getX(); x < die.getRight() && !drawn; ++x)
            drawn = picture.getPixelAt(x, y) != picture.getPixelAt(die.getX(), die.getY());
    EXPECT_TRUE(drawn) << "the presets button shows its icon";

    auto* panel = openPanel(0);
    ASSERT_NE(panel, nullptr);
    card = inspector().getEntry(0);
    EXPECT_EQ(panel->getParentComponent(), &card->disabler);
    EXPECT_TRUE(panel->isEnabled());
    const double filtered = highShare(play(0.4, 0.35, 36));

    // The card's switch turns the effect off: its panel greys out and the sound opens up.
    click(card->enableButton);
    EXPECT_EQ(chain.filter.enable, 0);
    EXPECT_FALSE(panel->isEnabled());
    GuiTest::runUntil([&] { return !card->isCommitPending(); });
    processor->reset();
    EXPECT_GT(highShare(play(0.4, 0.35, 36)), 1.5 * filtered);
    click(card->enableButton);
    EXPECT_EQ(chain.filter.enable, 1);
    EXPECT_TRUE(panel->isEnabled());

    // The lock flips bit 0 of the filter's lock byte and shows it.
    auto& lock = engine().instance.sound.settings15[1];
    const auto before = lock;
    click(card->lockButton);
    EXPECT_EQ(lock, before ^ 1u);
    EXPECT_EQ(card->lockButton.getToggleState(), (lock & 1u) != 0);
    GuiTest::pump(600); // a second press at once would count as a double click
    click(card->lockButton);
    EXPECT_EQ(lock, before);
}

TEST_F(RoutingPage, AnEffectCardListsAndSavesOnlyItsOwnPresets)
{
    loadSound([](OS_PRESET& p) {
        auto& c = p.mainFxGroup().chain;
        setText(c.prop.entries[0], "delay");
        setText(c.prop.entries[1], "insert1");
        setText(c.prop.entries[2], "reverb");
        c.prop.count = 3;
        c.delay.enable = 1;
        c.reverb.enable = 1;
        c.inserts[0].prop.enable = 1;
        c.inserts[0].prop.type = 0;
    });
    const auto folder = ComponentPresetIO::userPresetsFolder();
    const juce::String chorus = OSHelpers::FX::getInsertEffectPresetPrefix(0);
    const juce::String other = OSHelpers::FX::getInsertEffectPresetPrefix(5);
    ASSERT_NE(chorus, other);
    for (const juce::String& name : juce::StringArray{"Slap.delay", "0Default.delay", "Hall.reverb", "Plain.ovf", chorus + "Lush.ovf",
                                    other + "Fuzz.ovf", "QRM" + chorus + "Old.ovf"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("x"));
    engine().fxNames->scan();
    inspector().showFXInspector(16);
    const auto listed = [&](int position) {
        auto* card = inspector().getEntry(position);
        juce::StringArray names;
        if (card == nullptr) return names;
        click(card->presetsButton);
        const auto popupOf = [card] { return card->getPresetPopup() != nullptr ? card->getPresetPopup()->getPopup() : nullptr; };
        GuiTest::runUntil([&] { return popupOf() != nullptr && popupOf()->isVisible(); });
        auto* popup = popupOf();
        if (popup == nullptr || !popup->isVisible()) return names;
        for (int i = 0; i < popup->list.getNumRows(); ++i)
            names.add(popup->list.getDisplayName(i));
        names.sort(true);
        // A second click on the presets button closes the list.
        GuiTest::pump(600);
        click(card->presetsButton);
        EXPECT_FALSE(card->getPresetPopup()->isShown());
        // Gone from the screen too, so the next card's button is not under it.
        GuiTest::runUntil([&] { return popupOf() == nullptr || !popupOf()->isShowing(); });
        return names;
    };
    EXPECT_EQ(listed(0).joinIntoString(","), "Default,Slap") << "the delay's own files, none of the effects'";
    EXPECT_EQ(listed(1).joinIntoString(","), "Lush") << "the chorus files, shown without their prefix";
    EXPECT_EQ(listed(2).joinIntoString(","), "Hall");
    auto* reverb = inspector().getEntry(2);

    // Saving one name on each: the insert's file carries its type's prefix, the reverb's its tag.
    for (const auto& f : {folder.getChildFile(chorus + "Warm.ovf"), folder.getChildFile("Warm.reverb")})
        f.deleteFile();
    // The lists above made the cards' popups.
    ASSERT_NE(inspector().getEntry(1)->getPresetPopup(), nullptr);
    ASSERT_NE(reverb->getPresetPopup(), nullptr);
    inspector().getEntry(1)->getPresetPopup()->save("Warm");
    reverb->getPresetPopup()->save("Warm");
    GuiTest::pump(40);
    EXPECT_TRUE(folder.getChildFile(chorus + "Warm.ovf").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Warm.reverb").existsAsFile());
    EXPECT_EQ(GUI_Group_FXInspector::getPresetTag("bucket delay"), "bucket_delay");
    EXPECT_EQ(GUI_Group_FXInspector::getPresetTag("eq3"), "eq");
}

TEST_F(RoutingPage, AFullChainRefusesAnotherEffectWithAMessage)
{
    loadSound([](OS_PRESET& p)
              {
                  auto& prop = p.mainFxGroup().chain.prop;
                  for (int e = 0; e < kMaxChainEntries; ++e)
                      setText(prop.entries[e], FXId::name(e % FXId::kCount));
                  prop.count = kMaxChainEntries;
              });
    const auto before = preset().mainFxGroup().chain.prop;
    EXPECT_FALSE(RoutingActions::addEffect(*editor, 16, FXId::kDelay, -1, 32));
    EXPECT_TRUE(GuiTest::runUntil([&] { return editor->getMessageDialog().isOpen(); })) << "the user is told";
    EXPECT_EQ(std::memcmp(&before, &preset().mainFxGroup().chain.prop, sizeof before), 0);
    EXPECT_EQ(OSHelpers::FX::addEffect(engine(), 16, FXId::kDelay, 0), -1);
}

TEST_F(RoutingPage, ClickingAGroupWireSendsItsLayersToMainFX)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].properties.fxGroup = 2;
                  p.fxGroups[2].properties.active = 1;
              });
    auto& matrix = routing()->getMatrix();
    routing()->getInspector().showFXInspector(2);
    const GUI_RoutingWire* groupWire = nullptr;
    for (const auto& w : matrix.getWires().wires)
        if (w.source == matrix.findGroup(2)) groupWire = &w;
    ASSERT_NE(groupWire, nullptr);
    const GUI_RoutingWire* layerWire = nullptr;
    for (const auto& w : matrix.getWires().wires)
        if (w.destination == matrix.findGroup(2)) layerWire = &w;
    ASSERT_NE(layerWire, nullptr);
    // The point where the group's wire leaves the tile's bottom edge, in the matrix.
    const auto& tile = *matrix.findGroup(2);
    const juce::Point<float> onWire(float(tile.getBounds().getCentreX()), float(tile.getBottom() + 8));
    ASSERT_EQ(matrix.findWireAt(onWire), groupWire);
    // Scissors over a wire a click cuts, the plain cursor beside it.
    const auto scissors = GUI_Cursors::get()->getScissorsCursor();
    mouse(matrix, onWire + juce::Point<float>(40.0f, 0.0f), false);
    EXPECT_FALSE(matrix.getMouseCursor() == scissors);
    mouse(matrix, onWire, false);
    EXPECT_TRUE(matrix.getMouseCursor() == scissors);
    mouse(matrix, onWire, true);
    release(matrix, onWire);
    EXPECT_EQ(preset().layers[0].properties.fxGroup, 16);
    GuiTest::runUntil([&] { return routing()->getInspector().getShownGroup() == 16; });
    EXPECT_EQ(routing()->getInspector().getShownGroup(), 16) << "the inspector falls back to Main FX";
    GuiTest::runUntil([&] { return !tile.isVisible(); });
    EXPECT_FALSE(tile.isVisible());
}

TEST_F(RoutingPage, RackPresetsAreWrittenAsideAndADamagedFileChangesNothing)
{
    loadSound([](OS_PRESET& p)
              {
                  auto& c = p.mainFxGroup().chain;
                  setText(c.prop.entries[0], "delay");
                  c.prop.count = 1;
                  c.delay.enable = 1;
                  c.delay.time = 21;
              });
    engine().preferences->confirmFileOps = false;
    RoutingActions::saveRackPreset(*editor, 16, "My Rack");
    GuiTest::pump(50);
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("My Rack.ovp");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").isEmpty());

    auto& chain = preset().mainFxGroup().chain;
    chain.delay.time = 3;
    ASSERT_TRUE(RoutingActions::loadRackPreset(*editor, 16, file));
    EXPECT_EQ(chain.delay.time, 21);

    const auto damaged = file.getSiblingFile("Broken.ovp");
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    bytes.setSize(bytes.getSize() / 2);
    damaged.replaceWithData(bytes.getData(), bytes.getSize());
    chain.delay.time = 7;
    const auto before = preset().mainFxGroup();
    EXPECT_FALSE(RoutingActions::loadRackPreset(*editor, 16, damaged));
    auto& dialog = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); }));
    EXPECT_TRUE(dialog.getDescription().contains("Broken")) << dialog.getDescription();
    EXPECT_EQ(std::memcmp(&before, &preset().mainFxGroup(), sizeof before), 0) << "the chain is untouched";
}

TEST_F(RoutingPage, AGroupLfoFromTheModulationInspectorSweepsTheChainsFilter)
{
    loadSound(
        [](OS_PRESET& p)
        {
            p.layers[0].properties.fxGroup = 16;
            auto& c = p.mainFxGroup().chain;
            setText(c.prop.entries[0], "filter");
            c.prop.count = 1;
            c.filter.enable = 1;
            c.filter.cutoff = 40;
            for (auto& slot : p.mainFxGroup().modSlots)
                slot.enable = 0;
        });
    auto& frame = routing()->getInspectorFrame();
    inspector().showFXInspector(16);
    auto* lfos = frame.getModInspector();
    ASSERT_NE(lfos, nullptr);
    EXPECT_FALSE(lfos->isVisible()) << "the header opens only when asked";
    click(frame.expand);
    ASSERT_TRUE(lfos->isShowing());
    EXPECT_GT(frame.header.getHeight(), GUI_Group_ModInspector::preferredHeight());

    // The rate texts, free and synced.
    EXPECT_EQ(GUI_Group_ModInspector::speedText(0, false), "0.03");
    EXPECT_EQ(GUI_Group_ModInspector::speedText(127, false), "100");
    EXPECT_EQ(GUI_Group_ModInspector::speedText(127, true), "1/16D");
    EXPECT_EQ(GUI_Group_ModInspector::speedText(0, true), "4/1");

    auto& lfo = lfos->getFrame(0);
    auto& record = preset().mainFxGroup().lfos[0];
    // Its parts sit where its layout file puts them: two frames side by side over the full width, in each the
    // dragger and shape menu under the wave, five dials in a row with the switches under the first and last.
    auto& second = lfos->getFrame(1);
    EXPECT_EQ(lfo.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(second.getX(), lfo.getRight() + 4);
    EXPECT_EQ(second.getRight(), lfos->getWidth());
    EXPECT_EQ(lfo.mod.getBounds(), juce::Rectangle<int>(4, 60, 16, 22));
    EXPECT_EQ(second.shape.getBounds(), juce::Rectangle<int>(22, 60, second.getWidth() - 26, 22));
    const Tarq::GUI_Dial* dials[] = {&lfo.speed, &lfo.depth, &lfo.granular, &lfo.smooth, &lfo.offset};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(dials[i]->getWidth(), 29) << i;
        EXPECT_EQ(dials[i]->getHeight(), 29) << i;
        EXPECT_NEAR(dials[i]->getBounds().getCentreX(), 4 + (2 * i + 1) * (lfo.getWidth() - 8) / 10.0, 1.0) << i;
        EXPECT_EQ(dials[i]->getY(), dials[0]->getY()) << i;
    }
    EXPECT_NEAR(lfo.sync.getBounds().getCentreX(), lfo.speed.getBounds().getCentreX(), 1);
    EXPECT_NEAR(lfo.trg.getBounds().getCentreX(), lfo.offset.getBounds().getCentreX(), 1);
    EXPECT_GT(lfo.trg.getY(), lfo.offset.getBottom());
    EXPECT_GE(lfos->row(0).getScreenY(), lfo.getScreenBounds().getBottom());
    // Dial turns refresh the engine once, 30 ms after the first; the trigger switch enables the start phase.
    lfo.depth.setValue(127.0, juce::sendNotificationSync);
    lfo.speed.setValue(45.0, juce::sendNotificationSync);
    EXPECT_EQ(record.depth, 127);
    EXPECT_EQ(record.speed, 45);
    EXPECT_TRUE(lfos->isCommitPending());
    EXPECT_TRUE(GuiTest::runUntil([&] { return !lfos->isCommitPending(); }));
    const bool offsetBefore = lfo.offset.isEnabled();
    click(lfo.trg);
    EXPECT_EQ(record.trigger != 0, !offsetBefore);
    EXPECT_EQ(lfo.offset.isEnabled(), record.trigger != 0);
    EXPECT_FALSE(lfos->isCommitPending()) << "switches reach the chain's LFOs at once";

    const auto sweep = [&] {
        const auto x = play(2.0, 1.9, 36);
        std::vector<double> shares;
        for (double t = 0.2; t + 0.1 < 1.9; t += 0.1)
        {
            const int n = 2048, start = int(t * kRate);
            const auto amp = TestAudio::amplitudeSpectrum(x.data() + start, n, true);
            double high = 0.0, all = 1e-30;
            for (size_t k = 1; k < amp.size(); ++k)
            {
                all += amp[k] * amp[k];
                if (double(k) * kRate / n > 400.0) high += amp[k] * amp[k];
            }
            shares.push_back(high / all);
        }
        const auto [lo, hi] = std::minmax_element(shares.begin(), shares.end());
        return *hi - *lo;
    };
    const double still = sweep();

    // Row 1 of the inspector's matrix: LFO1 onto the chain filter's cutoff, full depth.
    auto& row = lfos->row(0);
    row.enabled.setToggleState(true, juce::sendNotificationSync);
    row.src.setSelectedId(2, juce::sendNotificationSync);
    ASSERT_TRUE(row.dst.onShowPopup != nullptr);
    row.dst.onShowPopup();
    int cutoff = -1;
    for (int i = 0; i < row.dst.getNumItems(); ++i)
        if (row.dst.getItemText(i) == "filter cut")
            cutoff = row.dst.getItemId(i);
    ASSERT_GT(cutoff, 0) << "the menu offers the chain filter's cutoff";
    for (int i = 0; i < row.dst.getNumItems(); ++i)
        EXPECT_FALSE(row.dst.getItemText(i).containsIgnoreCase("lfo")) << "an LFO never modulates its own group's LFOs: "
                                                                       << row.dst.getItemText(i);
    row.dst.setSelectedId(cutoff, juce::sendNotificationSync);
    row.depth.setValue(127.0, juce::sendNotificationSync);
    const auto& slot = preset().mainFxGroup().modSlots[0];
    EXPECT_STREQ(slot.source, "LFO1");
    EXPECT_EQ(slot.enable, 1);
    EXPECT_EQ(slot.depth, 127);
    EXPECT_STRNE(slot.destination, "---");
    EXPECT_EQ(row.wrapper.getAlpha(), 1.0f);
    const double swept = sweep();
    EXPECT_GT(swept, 4.0 * still + 0.02) << still << " " << swept;

    // Live values: row 2 has no source and takes no route, so row 3, the opposite of row 1, shows the second.
    auto& sourceless = lfos->row(1);
    sourceless.enabled.setToggleState(true, juce::sendNotificationSync);
    sourceless.depth.setValue(50.0, juce::sendNotificationSync);
    auto& opposite = lfos->row(2);
    opposite.enabled.setToggleState(true, juce::sendNotificationSync);
    opposite.src.setSelectedId(2, juce::sendNotificationSync);
    opposite.dst.onShowPopup();
    opposite.dst.setSelectedId(cutoff, juce::sendNotificationSync);
    opposite.depth.setValue(-127.0, juce::sendNotificationSync);
    EXPECT_EQ(preset().mainFxGroup().modSlots[2].depth, -127);
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        play(0.05, 0.05, 36);
        lfos->updatePanel();
        const float first = row.depth.getCurrentValue();
        largest = std::max(largest, std::fabs(first));
        EXPECT_EQ(sourceless.depth.getCurrentValue(), 0.0f);
        EXPECT_NEAR(opposite.depth.getCurrentValue(), -first, 1e-4f);
    }
    EXPECT_GT(largest, 0.01f) << "the depth bar's live line follows the route";
    for (auto* extra : {&sourceless, &opposite})
        extra->enabled.setToggleState(false, juce::sendNotificationSync);

    // Off again: the row dims and the filter stands still.
    row.enabled.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(row.wrapper.getAlpha(), 0.2f);
    EXPECT_EQ(row.enabled.getAlpha(), 1.0f);
    EXPECT_LT(sweep(), 0.5 * swept);

    // The wave's playing position follows the chain's LFO.
    lfos->updatePanel();
    EXPECT_GE(lfo.vis.getPhase(), 0.0f);
}

// The layer tile shows what the render reports for its layer: both level bars rise and the scope draws while a
// note plays, the dials are the layer's amplifier volume and pan, and a new sound starts from empty displays.
TEST_F(RoutingPage, TilesShowTheRenderedLayerAndStartEmptyAfterALoad)
{
    loadSound();
    auto& tile = routing()->getMatrix().getLayer(0);
    ASSERT_TRUE(tile.scope.isShowing());
    EXPECT_EQ(tile.getHeight(), 134);
    EXPECT_EQ(registry().getBinding(&tile.vol)->field, &preset().layers[0].amp.volume);
    EXPECT_EQ(registry().getBinding(&tile.pan)->field, &preset().layers[0].amp.pan);
    // The oscillator feeding it previews what it plays and carries the slot's own volume and pan.
    auto* osc = routing()->getMatrix().findOSC(0);
    ASSERT_TRUE(osc != nullptr && osc->isShowing());
    EXPECT_EQ(registry().getBinding(&osc->vol)->field, &preset().oscillator(0).volume);
    EXPECT_EQ(registry().getBinding(&osc->pan)->field, &preset().oscillator(0).pan);
    GuiTest::pump(50);
    EXPECT_NE(osc->preview.getView(), GUI_OSCViewer::View::none);

    const auto shown = [&] { return tile.meterL.level > 0.05f && tile.meterR.level > 0.05f && !tile.scope.getPath().isEmpty(); };
    for (int round = 0; round < 60 && !shown(); ++round)
    {
        play(0.05, 1.0);
        GuiTest::pump(20);
    }
    EXPECT_TRUE(shown()) << "bars " << tile.meterL.level << " " << tile.meterR.level;
    EXPECT_GT(tile.accent.level, 0.0f) << "a note lights the accent";

    // The next sound: nothing of the last one is shown or still queued for the displays.
    play(0.05, 1.0);
    loadSound();
    auto& again = routing()->getMatrix().getLayer(0);
    EXPECT_EQ(again.meterL.level, 0.0f);
    EXPECT_TRUE(again.scope.getPath().isEmpty());
    EXPECT_EQ(engine().layers[0].outputDisplay.getNumReady(), 0);
    GuiTest::pump(100);
    EXPECT_EQ(again.meterL.level, 0.0f) << "no render, no level";
}

// An instance that never chose what its inspector shows opens the routing page with the main chain there.
TEST_F(RoutingPage, AFreshInstanceShowsTheMainChainInTheInspector)
{
    front().showPage(PluginEditor_Front::routingPage);
    GuiTest::runUntil([&] { return routing() != nullptr && routing()->isShowing(); });
    ASSERT_NE(routing(), nullptr);
    GuiTest::pump(50);
    ASSERT_GT(mainChain().prop.count, 0);
    EXPECT_EQ(routing()->getInspector().getShownGroup(), kMainFxGroup);
    EXPECT_EQ(routing()->getInspector().getNumEntries(), mainChain().prop.count);
    EXPECT_TRUE(routing()->collapse.getToggleState()) << "the inspector counts as shown";
}

namespace
{
// Layer 0 through group 1 (a delay and a filter) or straight into the main chain; the main chain holds a reverb.
std::function<void(OS_PRESET&)> soundWithGroup(bool group)
{
    return [group](OS_PRESET& p)
    {
        auto& main = p.mainFxGroup().chain;
        setText(main.prop.entries[0], "reverb");
        main.prop.count = 1;
        if (!group) return;
        p.layers[0].properties.fxGroup = 1;
        p.fxGroups[1].properties.active = 1;
        setText(p.fxGroups[1].properties.name, "bass");
        auto& c = p.fxGroups[1].chain;
        setText(c.prop.entries[0], "delay");
        setText(c.prop.entries[1], "filter");
        c.prop.count = 2;
    };
}
} // namespace

// A load lets go of the inspected group's entries first and then starts again from the new sound's main chain,
// whether the new sound has that group or not.
TEST_F(RoutingPage, ALoadStartsTheInspectorAgainFromTheMainChain)
{
    for (const bool newSoundHasGroup : {false, true})
    {
        SCOPED_TRACE(newSoundHasGroup);
        loadSound(soundWithGroup(true));
        inspector().showFXInspector(1);
        ASSERT_EQ(inspector().getShownGroup(), 1);
        ASSERT_EQ(inspector().getNumEntries(), 2);
        hostLoads(soundWithGroup(newSoundHasGroup));
        EXPECT_EQ(routing()->getMatrix().findGroup(1) != nullptr && routing()->getMatrix().findGroup(1)->isVisible(),
                  newSoundHasGroup);
        EXPECT_EQ(inspector().getShownGroup(), kMainFxGroup);
        ASSERT_EQ(inspector().getNumEntries(), 1);
        EXPECT_EQ(inspector().getEntry(0)->getName(), "reverb");
        EXPECT_EQ(inspector().getEntry(0)->group, kMainFxGroup);
        auto& frame = routing()->getInspectorFrame();
        EXPECT_TRUE(frame.isShowing());
        EXPECT_LE(routing()->getViewport().getRight(), frame.getX()) << "the matrix makes room for the inspector";
        EXPECT_EQ(frame.name.getText(), "Main FX");
        EXPECT_TRUE(routing()->collapse.getToggleState());
    }
}

// Shown for a group, the inspector's header and panels take the record's values, and the group's controls take
// the modulation that reaches them.
TEST_F(RoutingPage, ShowingAGroupBindsItsControlsToTheRecordAndItsModulation)
{
    loadSound(soundWithGroup(true));
    inspector().showFXInspector(1);
    auto* panel = openPanel(0);
    ASSERT_NE(panel, nullptr);
    // A modulatable control of the group's delay panel takes the group's first LFO, dropped on it.
    GUI_ModSlider* dial = nullptr;
    int parameter = 0;
    for (const auto& t : front().getTargets(GUI_Routing::pageId))
        if (auto* d = dynamic_cast<GUI_ModSlider*>(t.control.getComponent()); d != nullptr && panel->isParentOf(d))
        {
            dial = d;
            parameter = t.parameter;
            break;
        }
    ASSERT_NE(dial, nullptr) << "the delay panel's dials are the group's modulation targets";
    GUI_ModulationDragSource lfo;
    lfo.kind = 2;
    lfo.index = 1;
    lfo.sourceName = "LFO1";
    ASSERT_TRUE(front().assign(dial, parameter, lfo));
    auto& group = preset().fxGroups[1];
    auto& slot = group.modSlots[0];
    ASSERT_NE(juce::String(slot.destination), "---");
    const juce::String destination(slot.destination);
    group.chain.prop.hold = 1;

    inspector().showFXInspector(kMainFxGroup);
    inspector().showFXInspector(1);
    GuiTest::pump(50);
    auto& frame = routing()->getInspectorFrame();
    EXPECT_TRUE(frame.bypass.getToggleState());
    EXPECT_FALSE(frame.disabler.isEnabled()) << "a bypassed chain greys its entries";
    auto* again = inspector().getOpenPanel();
    ASSERT_NE(again, nullptr) << "the open panel opens again with its group";
    GUI_ModSlider* rebuilt = nullptr;
    for (const auto& t : front().getTargets(GUI_Routing::pageId))
        if (auto* d = dynamic_cast<GUI_ModSlider*>(t.control.getComponent());
            d != nullptr && again->isParentOf(d) && t.parameter == parameter)
            rebuilt = d;
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(juce::String(slot.destination), destination) << "the group's slot keeps its destination";
    EXPECT_EQ(rebuilt->depth.getField(), &slot.depth) << "the depth knob edits the group's slot";
    EXPECT_TRUE(rebuilt->depth.isVisible());

    group.chain.prop.hold = 0;
    inspector().showFXInspector(kMainFxGroup);
    inspector().showFXInspector(1);
    EXPECT_FALSE(frame.bypass.getToggleState());
    EXPECT_TRUE(frame.disabler.isEnabled());
}

// The frame's margin takes a right-click as the add-effect button takes a click (a right-drag there does nothing),
// and the free right half of the header's strip switches the group's LFOs like the "mod" switch.
TEST_F(RoutingPage, TheInspectorFramesMarginAddsEffectsAndItsHeaderOpensTheLfos)
{
    loadChain({"delay"});
    auto& frame = routing()->getInspectorFrame();
    const juce::Point<float> margin(2.0f, float(frame.getHeight()) * 0.6f);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    sendAt(frame, margin, {right, juce::ModifierKeys()});
    GuiTest::pump(50);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "a right-click on the margin opens the menu";
    sendAt(frame, margin, {right});
    sendAt(frame, margin + juce::Point<float>(0.0f, 12.0f), {right, juce::ModifierKeys()});
    GuiTest::pump(50);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a right-drag opens nothing";
    sendAt(frame, margin, {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()});
    GuiTest::pump(50);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a left click on the margin opens nothing";

    ASSERT_TRUE(frame.expandExtra.isShowing());
    const auto& strip = frame.expandExtra;
    EXPECT_GE(strip.getX(), frame.header.getWidth() / 2 - 1);
    const int closed = frame.header.getHeight();
    click(frame.expandExtra);
    GuiTest::pump(50);
    EXPECT_TRUE(frame.expand.getToggleState());
    ASSERT_NE(frame.getModInspector(), nullptr);
    EXPECT_TRUE(frame.getModInspector()->isShowing());
    EXPECT_GT(frame.header.getHeight(), closed);
    click(frame.expandExtra);
    GuiTest::pump(50);
    EXPECT_FALSE(frame.expand.getToggleState());
    EXPECT_EQ(frame.header.getHeight(), closed);
}

// The routing page's inspector is built only while its page is shown: a load (also the first, which makes the
// page) or a group chosen meanwhile only stores the target, and showing the page builds it.
TEST_F(RoutingPage, TheInspectorOfAHiddenPageIsBuiltWhenThePageIsShown)
{
    ASSERT_EQ(routing(), nullptr);
    hostLoads(soundWithGroup(true));
    ASSERT_NE(routing(), nullptr) << "a load makes the page";
    EXPECT_FALSE(routing()->isVisible());
    EXPECT_EQ(inspector().getShownGroup(), kMainFxGroup);
    EXPECT_EQ(inspector().getNumEntries(), 0);
    front().showPage(PluginEditor_Front::routingPage);
    GuiTest::pump(50);
    ASSERT_EQ(inspector().getNumEntries(), 1);
    EXPECT_EQ(inspector().getEntry(0)->getName(), "reverb");

    inspector().showFXInspector(1);
    ASSERT_EQ(inspector().getNumEntries(), 2);
    front().showPage(PluginEditor_Front::librarianPage);
    hostLoads([](OS_PRESET& p)
              {
                  soundWithGroup(true)(p);
                  setText(p.mainFxGroup().chain.prop.entries[1], "delay");
                  p.mainFxGroup().chain.prop.count = 2;
              });
    EXPECT_EQ(inspector().getNumEntries(), 0) << "nothing is built for a page nobody sees";
    EXPECT_TRUE(inspector().isRebuildPending());
    inspector().showFXInspector(1);
    EXPECT_EQ(inspector().getNumEntries(), 0);
    front().showPage(PluginEditor_Front::routingPage);
    GuiTest::pump(50);
    EXPECT_FALSE(inspector().isRebuildPending());
    EXPECT_EQ(inspector().getShownGroup(), 1);
    ASSERT_EQ(inspector().getNumEntries(), 2);
    EXPECT_EQ(inspector().getEntry(1)->getName(), "filter");
    EXPECT_EQ(routing()->getInspectorFrame().name.getText(), preset().fxGroups[1].properties.name);
}

// A modulation source dropped on a tile's dial lands in the main matrix under that control's name; the tile's
// depth knob edits the link, the sound follows, and a click on the knob lists the link in the popup.
TEST_F(RoutingPage, TileDialsTakeModulationAndTheirDepthKnobOpensThePopup)
{
    loadSound([](OS_PRESET& p) { p.layers[0].properties.fxGroup = 16; });
    auto& layer = routing()->getMatrix().getLayer(0);
    auto* osc = routing()->getMatrix().findOSC(0);
    ASSERT_NE(osc, nullptr);
    auto& front = this->front();
    namespace PL = ParameterLayout;
    EXPECT_EQ(front.findModulationTarget(&layer.vol), PL::kLayerBase);
    EXPECT_EQ(front.findModulationTarget(&layer.pan), PL::kLayerBase + 9);
    EXPECT_EQ(front.findModulationTarget(&osc->vol), PL::kOscillatorBase);
    EXPECT_EQ(front.findModulationTarget(&osc->pan), PL::kOscillatorBase + 1);
    auto& other = routing()->getMatrix().getLayer(3);
    EXPECT_EQ(front.findModulationTarget(&other.vol), PL::kLayerBase + 3 * PL::kLayerStride);

    auto& macro = front.getFooter().getMacros().getMacro(0).dial;
    macro.setValue(1.0, juce::sendNotificationSync);
    const double plain = rmsIn(play(0.4, 0.35), 0.1, 0.3);
    GUI_ModulationDragSource source;
    source.sourceName = "macro1";
    ASSERT_TRUE(front.assign(&layer.vol, *front.findModulationTarget(&layer.vol), source));
    layer.vol.refreshModulation();
    ASSERT_TRUE(layer.vol.depth.isVisible());
    const MODMATRIX_SLOT* slot = nullptr;
    for (const auto& s : preset().modMatrix)
        if (juce::String(s.destination) == "l1Vol") slot = &s;
    ASSERT_NE(slot, nullptr) << "the drop names the layer's volume";
    // Turned fully down with the tile's own knob: the held note nearly goes.
    layer.vol.depth.setValue(-127.0, juce::sendNotificationSync);
    EXPECT_EQ(slot->depth, -127);
    processor->reset();
    const double down = rmsIn(play(0.4, 0.35), 0.1, 0.3);
    EXPECT_LT(down, 0.3 * plain) << plain << " " << down;

    mouse(layer.vol.depth, centre(layer.vol.depth), true);
    mouse(layer.vol.depth, centre(layer.vol.depth), false);
    ASSERT_TRUE(GuiTest::runUntil([&] { return editor->getModulationPopup() != nullptr; }));
    EXPECT_EQ(editor->getModulationPopup()->getNumRows(), 1);
    EXPECT_EQ(editor->getModulationPopup()->getRow(0).sourceLabel.text, "macro1");
    editor->closeModulationPopup(editor->getModulationPopup());
}

// The layer tile's menu adds oscillators of each kind while slots are free and copies and pastes parts of the
// layer; a right-click on the tile's header opens it.
TEST_F(RoutingPage, TheLayerMenuAddsOscillatorsAndPastesItsParts)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[1] = p.layers[0];
                  p.layers[1].amp.volume = 40;
                  p.layers[0].amp.volume = 110;
                  p.layers[0].amp.pan = -20;
              });
    auto& matrix = routing()->getMatrix();
    auto& layer = matrix.getLayer(0);
    EXPECT_TRUE(rightClickOpensMenu(layer.edit)) << "the header strip opens the menu";

    const auto before = getLayerOscillators(preset(), 0);
    ASSERT_TRUE(choose(layer.buildMenu(), "Wavetable", "Add OSC"));
    const auto after = getLayerOscillators(preset(), 0);
    ASSERT_EQ(after.size(), before.size() + 1);
    int added = -1;
    for (const int k : after)
        if (!before.contains(k)) added = k;
    ASSERT_GE(added, 0);
    EXPECT_EQ(preset().oscillator(added).type, kOscWavetable);
    ASSERT_TRUE(GuiTest::runUntil([&] { return matrix.findOSC(added) != nullptr && matrix.findOSC(added)->isVisible(); }))
        << "the new oscillator gets a tile";

    LayerClipboard::get().clear();
    EXPECT_FALSE(GuiTest::menuEntries(layer.buildMenu())["Paste filter / amp"]);
    ASSERT_TRUE(choose(layer.buildMenu(), "Copy filter / amp"));
    auto& second = matrix.getLayer(1);
    ASSERT_TRUE(choose(second.buildMenu(), "Paste filter / amp"));
    EXPECT_EQ(preset().layers[1].amp.volume, 110);
    EXPECT_EQ(preset().layers[1].amp.pan, -20);
    EXPECT_EQ(second.vol.getValue(), 110.0) << "the tile's dial shows the pasted volume";

    // With every slot in use there is nothing to add.
    preset().layers[2].properties.enable = 1;
    for (int k = 0; k < kNumOscillators; ++k)
        preset().layers[2].sourceOsc.oscillators[k] = 1;
    EXPECT_TRUE(getUnusedOscillators(preset()).empty());
    const auto entries = GuiTest::menuEntries(layer.buildMenu());
    for (const char* kind : {"Virtual Analog", "Sampler", "Timestretcher", "Wavetable", "Retro", "Grain", "Cloud", "FM"})
        EXPECT_FALSE(entries.at(kind)) << kind;
}

// A layer pasted over one that plays its own oscillator, then taken back and put in again with the header's
// undo and redo: after every step the page draws the tiles and wires the records hold, without being shown again.
TEST_F(RoutingPage, UndoAndRedoOfALayerPasteRedrawTheWiringAtOnce)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[1] = p.layers[0];
                  p.layers[1].sourceOsc.oscillators[0] = 0;
                  p.layers[1].sourceOsc.oscillators[1] = 1;
                  setText(p.oscillatorName(1).name, "OSC/BASIC_SINE");
                  p.layers[1].properties.fxGroup = 2;
                  p.fxGroups[2].properties.active = 1;
              });
    auto& matrix = routing()->getMatrix();
    // The tiles shown and the wires drawn between them, by the records' numbers.
    const auto drawn = [&]
    {
        const auto nameOf = [](const GUI_RoutingItem* tile) -> juce::String
        {
            const auto n = juce::String(tile->getIndex());
            if (dynamic_cast<const GUI_RoutingOSCItem*>(tile) != nullptr) return "osc" + n;
            if (dynamic_cast<const GUI_RoutingLayerItem*>(tile) != nullptr) return "layer" + n;
            return tile->getIndex() == kMainFxGroup ? juce::String("main") : "group" + n;
        };
        std::set<juce::String> out;
        for (int k = 0; k < kNumOscillators; ++k)
            if (auto* t = matrix.findOSC(k); t != nullptr && t->isVisible()) out.insert(nameOf(t));
        for (int l = 0; l < kNumLayers; ++l)
            if (auto* t = matrix.findLayer(l); t != nullptr && t->isVisible()) out.insert(nameOf(t));
        for (int g = 0; g < kMainFxGroup; ++g)
            if (auto* t = matrix.findGroup(g); t != nullptr && t->isVisible()) out.insert(nameOf(t));
        for (const auto& w : matrix.getWires().wires)
            out.insert(nameOf(w.source) + ">" + nameOf(w.destination));
        return out;
    };
    const std::set<juce::String> own{"osc0", "osc1", "layer0", "layer1", "group2", "osc0>layer0", "layer0>main",
                                     "osc1>layer1", "layer1>group2", "group2>main"};
    const std::set<juce::String> pasted{"osc1", "layer0", "layer1", "group2", "osc1>layer0", "layer0>group2",
                                        "osc1>layer1", "layer1>group2", "group2>main"};
    ASSERT_EQ(drawn(), own);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));

    ASSERT_TRUE(choose(matrix.getLayer(1).buildMenu(), "Copy layer"));
    ASSERT_TRUE(choose(matrix.getLayer(0).buildMenu(), "Paste layer"));
    ASSERT_EQ(preset().layers[0].sourceOsc.oscillators[1], 1);
    ASSERT_EQ(preset().layers[0].properties.fxGroup, 2);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    ASSERT_EQ(drawn(), pasted);

    auto& history = engine().undoManager;
    const auto step = [&](bool redo)
    {
        header().tick();
        auto& button = redo ? header().getRedoButton() : header().getUndoButton();
        ASSERT_TRUE(button.isEnabled());
        const int position = history.getPosition();
        button.triggerClick();
        ASSERT_TRUE(GuiTest::runUntil([&] { return history.getPosition() != position && !io().isBusy(); }));
        GuiTest::pump(50);
    };
    for (const bool redo : {false, true, false, true})
    {
        SCOPED_TRACE(redo ? "redo" : "undo");
        step(redo);
        const bool isPasted = redo;
        EXPECT_EQ(preset().layers[0].sourceOsc.oscillators[1], isPasted ? 1 : 0) << "the records";
        EXPECT_EQ(preset().layers[0].properties.fxGroup, isPasted ? 2 : kMainFxGroup) << "the records";
        EXPECT_EQ(drawn(), isPasted ? pasted : own) << "the page";
    }
}

// A slot's last wire cut on the page leaves it as the engine leaves a slot no layer uses: the default record,
// "OSC/" and no generators; the oscillator's destination menu brings it back as a fresh saw.
TEST_F(RoutingPage, CuttingASlotsLastWireReleasesItAndItsDestinationMenuTakesItBack)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].sourceOsc.oscillators[5] = 1;
                  setText(p.oscillatorName(5).name, "OSC/BASIC_SINE");
                  p.oscillator(5).volume = 70;
                  p.oscillator(5).detune = 33;
                  p.oscillator(5).pan = 20;
              });
    ASSERT_EQ(engine().oscillators[5].generatorCount(), 2);
    auto& matrix = routing()->getMatrix();
    auto* tile = matrix.findOSC(5);
    ASSERT_NE(tile, nullptr);
    const GUI_RoutingWire* wire = nullptr;
    for (const auto& w : matrix.getWires().wires)
        if (w.source == tile && w.destination == &matrix.getLayer(0)) wire = &w;
    ASSERT_NE(wire, nullptr);
    const auto onWire = wire->path.getPointAlongPath(wire->path.getLength() * 0.5f);
    ASSERT_EQ(matrix.findWireAt(onWire), wire);
    mouse(matrix, onWire, false);
    mouse(matrix, onWire, true);
    release(matrix, onWire);

    EXPECT_EQ(preset().layers[0].sourceOsc.oscillators[5], 0);
    EXPECT_EQ(preset().layers[0].properties.enable, 1) << "the layer keeps its other oscillator";
    OSC_PRESET fresh{};
    setOscillatorDefaults(fresh);
    EXPECT_EQ(std::memcmp(&preset().oscillator(5), &fresh, sizeof fresh), 0);
    EXPECT_STREQ(preset().oscillatorName(5).name, "OSC/");
    EXPECT_EQ(engine().oscillators[5].generatorCount(), 0);

    juce::PopupMenu menu;
    RoutingActions::buildOSCDestMenu(*editor, menu, 5);
    ASSERT_TRUE(choose(menu, LayerHelpers::getLayerTitle(preset(), 0)));
    EXPECT_EQ(preset().layers[0].sourceOsc.oscillators[5], 1);
    EXPECT_STREQ(preset().oscillatorName(5).name, "OSC/BASIC_SAW");
    EXPECT_EQ(preset().oscillator(5).type, kOscVirtualAnalog);
    EXPECT_EQ(engine().oscillators[5].generatorCount(), 2);
}

// The oscillator tile's menu: copy one slot onto another, and reset a slot to the plain saw.
TEST_F(RoutingPage, TheOscillatorMenuCopiesAndResetsASlot)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].sourceOsc.oscillators[1] = 1;
                  setText(p.oscillatorName(1).name, "OSC/BASIC_SAW");
                  p.oscillator(0).volume = 70;
                  p.oscillator(0).detune = 33;
                  p.oscillator(1).transpose = 12;
                  p.oscillator(1).pan = 20;
                  p.oscillator(1).mute = 1;
              });
    auto& matrix = routing()->getMatrix();
    auto* first = matrix.findOSC(0);
    auto* second = matrix.findOSC(1);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_TRUE(rightClickOpensMenu(first->edit));
    OscClipboard::get().clear();
    EXPECT_FALSE(GuiTest::menuEntries(second->buildMenu())["Paste OSC"]);
    ASSERT_TRUE(choose(first->buildMenu(), "Copy OSC"));
    ASSERT_TRUE(choose(second->buildMenu(), "Paste OSC"));
    EXPECT_EQ(preset().oscillator(1).volume, 70);
    EXPECT_EQ(preset().oscillator(1).detune, 33);
    EXPECT_EQ(second->vol.getValue(), 70.0);

    // The reset: a saw with the default settings, mute and pan cleared, the FM block as it was.
    auto& fm = preset().fm[1];
    const auto fmBefore = fm;
    preset().oscillator(1).type = kOscFM;
    preset().oscillator(1).pan = 20;
    ASSERT_TRUE(choose(second->buildMenu(), "Reset OSC"));
    const auto& reset = preset().oscillator(1);
    EXPECT_EQ(reset.type, kOscVirtualAnalog);
    EXPECT_EQ(reset.volume, 100);
    EXPECT_EQ(reset.pan, 0);
    EXPECT_EQ(reset.mute, 0);
    EXPECT_EQ(reset.detune, 0);
    EXPECT_EQ(reset.timestretchOrder, 128);
    EXPECT_STREQ(preset().oscillatorName(1).name, "OSC/BASIC_SAW");
    EXPECT_EQ(std::memcmp(&fmBefore, &fm, sizeof fm), 0);
}

// The inspector's name field renames the shown group: a suggestion chosen or a name typed lands in the record,
// the header and the tile show it after the group's number, and undo brings the old name back in one step.
TEST_F(RoutingPage, TheInspectorsNameFieldRenamesTheGroupInOneUndoStep)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].properties.fxGroup = 2;
                  p.fxGroups[2].properties.active = 1;
                  setText(p.fxGroups[2].properties.name, "pads");
              });
    auto& frame = routing()->getInspectorFrame();
    inspector().showFXInspector(2);
    auto& field = frame.name;
    ASSERT_TRUE(field.isShowing());
    EXPECT_EQ(field.getText(), "pads");
    // The suggestions: the group's default name first, then the sound words in two columns.
    ASSERT_GT(field.getNumItems(), 20);
    EXPECT_EQ(field.getItemText(0), "fxgrp3");
    EXPECT_EQ(field.getItemId(0), 1);
    EXPECT_EQ(field.getItemText(1), "claps");
    EXPECT_EQ(field.getItemId(1), 2);

    editor->takeUndoSnapshotNow();
    const int steps = engine().undoManager.getNumEntries();
    int bass = 0;
    for (int i = 0; i < field.getNumItems(); ++i)
        if (field.getItemText(i) == "bass") bass = field.getItemId(i);
    ASSERT_GT(bass, 0);
    field.setSelectedId(bass, juce::sendNotificationSync);
    const auto& name = preset().fxGroups[2].properties.name;
    EXPECT_STREQ(name, "bass");
    const auto* tile = routing()->getMatrix().findGroup(2);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->name.text, OSHelpers::FX::getFXGroupTitle(preset(), 2));
    EXPECT_TRUE(tile->name.text.endsWith("bass") && tile->name.text.startsWith("3"));
    juce::Label* shown = nullptr;
    for (auto* c : field.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(c)) shown = l;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getProperties()["altText"].toString(), tile->name.text) << "the header shows the number too";
    EXPECT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    EXPECT_EQ(engine().undoManager.getNumEntries(), steps + 1) << "one undo step";

    // Typed: longer than the field holds, it is cut to fit and the enable byte after it stays.
    field.setText(juce::String::repeatedString("x", 80), juce::sendNotificationSync);
    EXPECT_EQ(std::strlen(name), sizeof(preset().fxGroups[2].properties.name) - 1);
    EXPECT_EQ(preset().fxGroups[2].properties.active, 1);
    field.setText("Drum Bus", juce::sendNotificationSync);
    EXPECT_STREQ(name, "Drum Bus");
    EXPECT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));

    auto& undo = front().getHeader().getUndoButton();
    ASSERT_TRUE(GuiTest::runUntil([&] { return undo.isEnabled(); }));
    undo.triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return std::strcmp(preset().fxGroups[2].properties.name, "Drum Bus") != 0 &&
                                               !processor->getPresetIO().isBusy(); }));
    GuiTest::pump(100);
    EXPECT_STRNE(preset().fxGroups[2].properties.name, "Drum Bus");

    // The Main FX's title cannot be edited.
    inspector().showFXInspector(16);
    EXPECT_EQ(frame.name.getText(), "Main FX");
    EXPECT_FALSE(frame.name.isTextEditable());
    bool clicks = true, childClicks = true;
    frame.name.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
}

// The wheel and a pinch zoom the matrix around the pointer, within the fit scale and 2; with Ctrl the wheel
// scrolls instead. The frame leaves room to pan the zoomed matrix until 25 px of it remain in view.
TEST_F(RoutingPage, TheWheelAndAPinchZoomAroundThePointer)
{
    loadSound([](OS_PRESET& p)
              {
                  for (int l = 1; l < 4; ++l)
                  {
                      p.layers[l] = p.layers[0];
                      p.layers[l].properties.fxGroup = i8(l);
                      p.fxGroups[l].properties.active = 1;
                  }
              });
    auto& matrix = routing()->getMatrix();
    auto& frame = routing()->getMatrixFrame();
    auto& viewport = routing()->getViewport();
    const auto view = GUI_Routing::viewOf(*editor);
    const auto frameFits = [&]
    {
        const int sb = viewport.getScrollBarThickness();
        const auto scaled = matrix.getBounds().toFloat().transformedBy(matrix.getTransform());
        EXPECT_NEAR(frame.getWidth(), scaled.getWidth() + 2 * (viewport.getWidth() - sb) - 50, 1.0);
        EXPECT_NEAR(frame.getHeight(), scaled.getHeight() + 2 * (viewport.getHeight() - sb) - 50, 1.0);
        EXPECT_NEAR(scaled.getCentreX(), frame.getWidth() / 2, 1.0) << "the matrix sits in the middle";
    };
    matrix.zoomToFit();
    frameFits();
    const float fit = view.zoom();
    ASSERT_GT(fit, 0.0f);

    auto& tile = matrix.getLayer(2);
    ASSERT_TRUE(tile.isShowing());
    const auto at = tile.getScreenBounds().getCentre();
    auto& top = window->content;
    const auto send = [&](float deltaY, bool reversed, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        wheel.isReversed = reversed;
        juce::ModifierKeys::currentModifiers = mods;
        top.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                        top.getLocalPoint(nullptr, at).toFloat(), juce::Time::currentTimeMillis(), wheel);
        juce::ModifierKeys::currentModifiers = {};
        GuiTest::pump(5);
    };
    const auto under = [&] { return matrix.getLocalPoint(nullptr, at.toFloat()); };
    const auto held = under();

    send(0.1f, false);
    EXPECT_NEAR(view.zoom(), fit * 1.07f, 1e-4f);
    EXPECT_EQ(view.fitted(), 0);
    send(0.1f, false);
    EXPECT_NEAR(view.zoom(), fit * 1.07f * 1.07f, 1e-4f);
    EXPECT_LT(under().getDistanceFrom(held) * view.zoom(), 1.5f) << "the point under the pointer stays";
    frameFits();
    send(0.1f, true);
    EXPECT_NEAR(view.zoom(), fit * 1.07f * 1.07f * 0.93f, 1e-4f) << "a reversed wheel zooms the other way";

    send(5.0f, false);
    EXPECT_EQ(view.zoom(), 2.0f);
    send(-2.0f, false);
    EXPECT_EQ(view.zoom(), fit);

    // With Ctrl the wheel scrolls the view and leaves the zoom.
    send(0.5f, false);
    const float zoomed = view.zoom();
    const auto position = viewport.getViewPosition();
    send(-0.5f, false, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(view.zoom(), zoomed);
    EXPECT_NE(viewport.getViewPosition(), position);

    // A pinch multiplies the zoom by its scale.
    top.getPeer()->handleMagnifyGesture(juce::MouseInputSource::InputSourceType::mouse,
                                        top.getLocalPoint(nullptr, at).toFloat(), juce::Time::currentTimeMillis(), 1.25f);
    GuiTest::pump(5);
    EXPECT_NEAR(view.zoom(), std::min(2.0f, zoomed * 1.25f), 1e-4f);
}

// The background of the matrix offers a new layer while a slot is free and takes one SFZ or SF2 file.
TEST_F(RoutingPage, TheBackgroundAddsLayersAndTakesOneInstrumentFile)
{
    loadSound();
    auto& frame = routing()->getMatrixFrame();
    const int before = int(LayerHelpers::getLayersInOrder(preset()).size());
    ASSERT_TRUE(choose(frame.buildMenu(), "Add Layer"));
    const auto layers = LayerHelpers::getLayersInOrder(preset());
    ASSERT_EQ(int(layers.size()), before + 1);
    EXPECT_TRUE(GuiTest::runUntil([&] { auto* t = routing()->getMatrix().findLayer(layers[before]);
                                        return t != nullptr && t->isVisible(); })) << "the new layer's tile shows";
    for (auto& l : preset().layers)
        l.properties.enable = 1;
    EXPECT_FALSE(GuiTest::menuEntries(frame.buildMenu())["Add Layer"]) << "no slot left";

    const struct
    {
        juce::StringArray files;
        bool taken;
    } drops[] = {{{"/tmp/a.sfz"}, true}, {{"/tmp/b.SF2"}, true}, {{"/tmp/a.sfz", "/tmp/b.sf2"}, false},
                 {{"/tmp/c.wav"}, false}};
    for (const auto& d : drops)
        EXPECT_EQ(frame.isInterestedInFileDrag(d.files), d.taken) << d.files.joinIntoString(",");
    frame.fileDragEnter({"/tmp/a.sfz"}, 0, 0);
    EXPECT_TRUE(frame.isFileDragOver());
    frame.fileDragExit({"/tmp/a.sfz"});
    EXPECT_FALSE(frame.isFileDragOver());
}

// The page's layer buttons switch the layers' bypass: a bypassed layer goes silent and its tile greys out;
// the last layer cannot be deleted from its button.
TEST_F(RoutingPage, TheHeaderButtonsBypassLayers)
{
    loadSound();
    auto& button = routing()->header.getButton(1);
    ASSERT_TRUE(button.isShowing());
    EXPECT_FALSE(GuiTest::menuEntries(button.buildMenu())["Delete Layer"]) << "the only layer stays";
    const double playing = rmsIn(play(0.3, 0.25), 0.05, 0.25);
    ASSERT_GT(playing, 0.01);
    click(button);
    EXPECT_EQ(preset().featureMatrix[0].mute, 1);
    EXPECT_TRUE(button.getToggleState());
    auto& tile = routing()->getMatrix().getLayer(0);
    EXPECT_FALSE(tile.frame.isEnabled());
    processor->reset();
    EXPECT_LT(rmsIn(play(0.3, 0.25), 0.05, 0.25), 1e-4);
    click(button);
    EXPECT_EQ(preset().featureMatrix[0].mute, 0);
    EXPECT_TRUE(tile.frame.isEnabled());
}

// Mute and solo on the tiles: Shift makes a mute exclusive, and a plain solo click solos only this one while
// Shift adds it to the others.
TEST_F(RoutingPage, TileMuteAndSoloFollowTheirModifiers)
{
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].sourceOsc.oscillators[1] = 1;
                  setText(p.oscillatorName(1).name, "OSC/BASIC_SAW");
                  p.oscillator(0).mute = 1;
                  p.oscillator(1).solo = 1;
                  p.layers[1] = p.layers[0];
                  p.layers[0].properties.mute = 1;
              });
    auto& matrix = routing()->getMatrix();
    auto* first = matrix.findOSC(0);
    auto* second = matrix.findOSC(1);
    ASSERT_TRUE(first != nullptr && second != nullptr && second->mute.isShowing());
    const auto& p = preset();
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);

    clickWith(second->mute, shift);
    EXPECT_EQ(p.oscillator(1).mute, 1);
    EXPECT_EQ(p.oscillator(0).mute, 0) << "Shift mutes only this one";
    EXPECT_TRUE(second->mute.getToggleState());
    EXPECT_FALSE(first->mute.getToggleState());
    clickWith(first->solo, {});
    EXPECT_EQ(p.oscillator(0).solo, 1);
    EXPECT_EQ(p.oscillator(1).solo, 0) << "a plain click solos only this one";
    clickWith(second->solo, shift);
    EXPECT_EQ(p.oscillator(0).solo, 1);
    EXPECT_EQ(p.oscillator(1).solo, 1) << "Shift adds it";

    auto& layer = matrix.getLayer(1);
    clickWith(layer.mute, shift);
    EXPECT_EQ(p.layers[1].properties.mute, 1);
    EXPECT_EQ(p.layers[0].properties.mute, 0);
    clickWith(layer.mute, {});
    EXPECT_EQ(p.layers[1].properties.mute, 0);
}

// The Main FX locks of the inspector: the delay's lock keeps its settings over the next preset load, and the
// header's lock keeps the whole main chain.
TEST_F(RoutingPage, MainFxLocksKeepTheChainOverALoad)
{
    const auto chainOf = [](int time, bool withReverb)
    {
        return [time, withReverb](OS_PRESET& p)
        {
            auto& c = p.mainFxGroup().chain;
            setText(c.prop.entries[0], "delay");
            if (withReverb) setText(c.prop.entries[1], "reverb");
            c.prop.count = withReverb ? 2 : 1;
            c.delay.enable = 1;
            c.delay.time = i8(time);
        };
    };
    loadChain({"delay"}, chainOf(21, false));
    auto& frame = routing()->getInspectorFrame();
    auto* entry = inspector().getEntry(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->getName(), "delay");
    ASSERT_TRUE(entry->lockButton.isShowing()) << "the main delay has a lock";
    click(entry->lockButton);
    EXPECT_EQ(engine().instance.sound.settings15[2] & 1, 1);
    EXPECT_TRUE(entry->lockButton.getToggleState());
    loadSound(chainOf(5, true));
    EXPECT_EQ(mainChain().delay.time, 21) << "the locked delay keeps its settings";
    EXPECT_EQ(mainChain().prop.count, 2);

    inspector().showFXInspector(kMainFxGroup);
    GuiTest::pump(50);
    ASSERT_TRUE(frame.lock.isShowing());
    click(frame.lock);
    EXPECT_NE(engine().instance.sound.setting29, 0);
    loadSound(chainOf(9, false));
    EXPECT_EQ(mainChain().prop.count, 2) << "the whole main chain stays";

    inspector().showFXInspector(kMainFxGroup);
    GuiTest::pump(50);
    click(routing()->getInspectorFrame().lock);
    EXPECT_EQ(engine().instance.sound.setting29, 0);
    // A group has no lock.
    loadSound([](OS_PRESET& p)
              {
                  p.layers[0].properties.fxGroup = 1;
                  p.fxGroups[1].properties.active = 1;
              });
    inspector().showFXInspector(1);
    GuiTest::pump(50);
    EXPECT_FALSE(routing()->getInspectorFrame().lock.isVisible());
}

// Each chain keeps its own scroll position in the view record: leaving a chain and coming back finds it where
// the user left it.
TEST_F(RoutingPage, TheInspectorKeepsAScrollPositionPerChain)
{
    std::vector<const char*> names;
    for (int e = 0; e < FXId::kCount && names.size() < 18; ++e)
        names.push_back(FXId::name(e));
    loadSound([&](OS_PRESET& p)
              {
                  p.layers[1] = p.layers[0];
                  p.layers[1].properties.fxGroup = 1;
                  p.fxGroups[1].properties.active = 1;
                  auto& c = p.mainFxGroup().chain;
                  for (size_t n = 0; n < names.size(); ++n)
                      setText(c.prop.entries[n], names[n]);
                  c.prop.count = i8(names.size());
              });
    inspector().showFXInspector(kMainFxGroup);
    GuiTest::pump(50);
    auto& viewport = routing()->getInspectorFrame().viewport;
    // The group's LFOs open in the header, so the chain is longer than what the view shows.
    routing()->getInspectorFrame().expand.triggerClick();
    GuiTest::pump(50);
    ASSERT_GT(inspector().getHeight(), viewport.getHeight() + 120);
    viewport.setViewPosition(0, 100);
    inspector().showFXInspector(1);
    GuiTest::pump(20);
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "the group starts at its own place";
    const auto* slot = GUI_Routing::viewOf(*editor).record.view16 + 160 + 2 * kMainFxGroup;
    EXPECT_EQ(slot[0] | (slot[1] << 8), 100) << "the main chain's place is in the view record";
    inspector().showFXInspector(kMainFxGroup);
    GuiTest::pump(20);
    EXPECT_EQ(viewport.getViewPositionY(), 100);
}

// The inspector's rack presets as a user works the list: type a name and save, see the rack listed, load it
// back with a double click.
TEST_F(RoutingPage, TheRackPresetsListSavesAndLoadsTheChain)
{
    loadChain({"delay"}, [](OS_PRESET& p) { p.mainFxGroup().chain.delay.time = 21; });
    engine().preferences->confirmFileOps = false;
    auto& frame = routing()->getInspectorFrame();
    ASSERT_TRUE(frame.presets.isShowing());
    click(frame.presets);
    auto* popup = frame.getRackPresets();
    ASSERT_TRUE(popup != nullptr && popup->isVisible());
    popup->getNameField().setText("Echo Rack", true);
    popup->getSaveButton().triggerClick();
    GuiTest::pump(50);
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Echo Rack.ovp");
    ASSERT_TRUE(file.existsAsFile());
    int row = -1;
    ASSERT_TRUE(GuiTest::runUntil([&]
                                  {
                                      popup->list.refresh();
                                      for (int r = 0; r < popup->list.getNumRows(); ++r)
                                          if (popup->list.getFile(r) == file) row = r;
                                      return row >= 0;
                                  })) << "the saved rack is listed";

    mainChain().delay.time = 3;
    popup->list.listBoxItemDoubleClicked(row, GuiTest::mouseAt(popup->list, {10.0f, 10.0f}));
    GuiTest::pump(20);
    EXPECT_EQ(mainChain().delay.time, 21);
    EXPECT_EQ(RoutingActions::getRackPresetName(*editor, kMainFxGroup), "Echo Rack");
    click(routing()->getMatrix().getLayer(0).scope);
    EXPECT_TRUE(GuiTest::runUntil([&] { return frame.getRackPresets() == nullptr || !frame.getRackPresets()->isVisible(); }))
        << "a click elsewhere closes it";
}

// "Save Preset..." picked in the trance gate's preset menu asks for the name in a dialog inside the editor, not in a
// window of its own. Its field shows its box while still empty and has the keyboard, so what the user types goes
// into it, and "Save" writes the pattern under that name.
TEST_F(RoutingPage, TheTranceGatesSaveAsksForItsNameInsideTheEditor)
{
    loadChain({"tg"});
    ASSERT_TRUE(window->takeKeyboardFocus());
    // At the design size the card's button lies past the test display's right edge: it is pressed as the keyboard
    // presses it, the menu's entry with the pointer.
    inspector().getEntry(0)->presetsButton.triggerClick();
    GuiTest::pump(50);
    auto* menu = GuiTest::shownMenu();
    ASSERT_NE(menu, nullptr);
    juce::Component* entry = nullptr;
    for (auto* item : menu->getChildren())
        if (auto* a = item->getAccessibilityHandler(); a != nullptr && a->getTitle() == "Save Preset...") entry = item;
    ASSERT_NE(entry, nullptr);
    const auto at = entry->getLocalBounds().getCentre().toFloat();
    // Moved onto the entry first: the menu lights the entry under the pointer before a release takes it.
    for (const auto buttons : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)})
    {
        GuiTest::sendPointer(*entry, at, buttons);
        GuiTest::pump(100);
    }
    GuiTest::sendPointer(*entry, at, {});
    ASSERT_TRUE(GuiTest::runUntil([&] { return GuiTest::findChild<juce::AlertWindow>(*editor) != nullptr; }));
    GuiTest::pump(20);
    auto* dialog = GuiTest::findChild<juce::AlertWindow>(*editor);
    EXPECT_FALSE(dialog->isOnDesktop());
    EXPECT_TRUE(editor->getLocalBounds().contains(dialog->getBounds())) << dialog->getBounds().toString();

    auto* field = GuiTest::findChild<juce::TextEditor>(*dialog);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isShowing() && field->isEmpty());
    // The empty field's box stands out from the dialog around it, all over the field.
    const auto image = GuiTest::paintToImage(*dialog);
    // For a look: build/tests/gui-snapshots/trance-gate-save-empty.png.
    EXPECT_TRUE(GuiTest::writeSnapshot(GuiTest::paintToImage(*editor), "trance-gate-save-empty"));
    const auto box = dialog->getLocalArea(field, field->getLocalBounds());
    const auto around = image.getPixelAt(box.getCentreX(), box.getY() - 4);
    for (const auto p : {box.getCentre(), box.getTopLeft().translated(4, 4), box.getBottomRight().translated(-4, -4)})
    {
        const auto c = image.getPixelAt(p.x, p.y);
        const int difference = std::abs(c.getRed() - around.getRed()) + std::abs(c.getGreen() - around.getGreen())
                               + std::abs(c.getBlue() - around.getBlue());
        EXPECT_GE(difference, 20) << "no box at " << p.toString() << " of " << box.toString();
    }

    EXPECT_TRUE(field->hasKeyboardFocus(false)) << "the field has the keyboard as the dialog opens";
    auto* peer = window->content.getPeer();
    for (const auto ch : juce::String("Gate Mine"))
        peer->handleKeyPress(juce::KeyPress(int(ch), {}, ch));
    GuiTest::pump(20);
    EXPECT_EQ(field->getText(), "Gate Mine");
    // For a look: build/tests/gui-snapshots/trance-gate-save.png.
    EXPECT_TRUE(GuiTest::writeSnapshot(GuiTest::paintToImage(*editor), "trance-gate-save"));

    auto* button = GuiTest::findChild<juce::TextButton>(*dialog);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getButtonText(), "Save");
    GuiTest::clickWithPointer(*button);
    EXPECT_TRUE(GuiTest::runUntil([&] { return GuiTest::findChild<juce::AlertWindow>(*editor) == nullptr; }))
        << "the dialog goes";
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Gate Mine.ovt");
    EXPECT_TRUE(GuiTest::runUntil([&] { return file.existsAsFile(); })) << file.getFullPathName();
    EXPECT_TRUE(file.isAChildOf(juce::File(juce::String(std::getenv("ORVEL_HOME"))))) << file.getFullPathName();
}

// Every preset list an effect card or a rack header opens, on the routing page and on the librarian's overview, and
// the MIDI maps' panel of the user menu, with the keyboard hidden and shown, lies inside the window at the sizes the
// editor takes on a large and a small screen; a click where its Save button shows reaches that button, which writes
// the preset.
TEST_F(RoutingPage, EffectAndRackPresetListsOpenInsideTheWindowAndSaveFromThere)
{
    loadChain({"filter", "delay", "reverb"});
    engine().preferences->confirmFileOps = false;
    const auto folder = ComponentPresetIO::userPresetsFolder();
    auto* overview = front().getLibrarianFrame().getOverviewPanel();
    ASSERT_NE(overview, nullptr);
    auto& modifiers = overview->getModOverview();
    const auto onRouting = [&]
    {
        front().showPage(PluginEditor_Front::routingPage);
        GuiTest::pump(50);
    };
    const auto onOverview = [&](bool compact)
    {
        front().showPage(PluginEditor_Front::librarianPage);
        overview->getModifiersTab().triggerClick();
        GuiTest::pump(20);
        if (modifiers.isShowingCompactView() != compact) modifiers.getViewButton().triggerClick();
        GuiTest::pump(50);
    };
    const auto cardList = [](GUI_Group_FXInspector* card)
    { return card != nullptr && card->getPresetPopup() != nullptr ? card->getPresetPopup()->getPopup() : nullptr; };
    struct Opening
    {
        const char* what;
        std::function<void()> show;
        std::function<juce::Button*()> button;
        std::function<GUI_PresetListboxFrame*()> list;
        bool keyboard = false;
        // Opens and closes the list where no button of its own does.
        std::function<void()> toggle = {};
    };
    const auto routingCard = [&](int n) { return inspector().getEntry(n); };
    const auto overviewCard = [&](int n) { return modifiers.getChainView().inspector.getEntry(n); };
    const auto compactCard = [&](int n) { return modifiers.getCompactView().getEffect(n).entry.get(); };
    std::vector<Opening> openings;
    for (int n : {0, 2})
    {
        openings.push_back({"routing page card", onRouting, [=] { return &routingCard(n)->presetsButton; },
                            [=] { return cardList(routingCard(n)); }});
        openings.push_back({"overview card", [=] { onOverview(false); },
                            [=] { return &overviewCard(n)->presetsButton; },
                            [=] { return cardList(overviewCard(n)); }});
    }
    // The three editors scroll where the page is too short: each is scrolled to the foot of what shows.
    const auto scrolledDown = [&](int n)
    {
        onOverview(true);
        auto& view = modifiers.getCompactViewport();
        const auto button = view.getViewedComponent()->getLocalArea(&compactCard(n)->presetsButton,
                                                                    compactCard(n)->presetsButton.getLocalBounds());
        view.setViewPosition(0, juce::jmax(0, button.getBottom() + 4 - view.getMaximumVisibleHeight()));
        GuiTest::pump(20);
    };
    for (int n : {0, 1, 2})
        openings.push_back({"overview editor", [=] { scrolledDown(n); }, [=] { return &compactCard(n)->presetsButton; },
                            [=] { return cardList(compactCard(n)); }});
    openings.push_back({"routing page rack", onRouting, [&] { return &routing()->getInspectorFrame().presets; },
                        [&] { return routing()->getInspectorFrame().getRackPresets(); }});
    openings.push_back({"overview rack", [=] { onOverview(false); }, [&] { return &modifiers.getChainView().presets; },
                        [&] { return modifiers.getChainView().getRackPresets(); }});
    for (const bool keyboard : {false, true})
        openings.push_back({keyboard ? "midi maps, keyboard shown" : "midi maps", onRouting, nullptr,
                            [&] { return dynamic_cast<GUI_PresetListboxFrame*>(editor->getMidiMapPanel()); }, keyboard,
                            [&] { test::actionOf(front().getHeader().getAvatar().buildMenu(), "Presets...")(); }});

    int saved = 0;
    for (const float scale : {1.0f, 0.75f})
    {
        for (const auto& o : openings)
        {
            if (editor->isKeyboardShown() != o.keyboard)
                front().getFooter().getKeyboardButton().triggerClick();
            ASSERT_TRUE(GuiTest::runUntil([&] { return editor->isKeyboardShown() == o.keyboard; })) << o.what;
            editor->resizeToScale(scale);
            GuiTest::pump(50);
            const auto windowArea = editor->getScreenBounds();
            o.show();
            auto* button = o.button ? o.button() : nullptr;
            const auto toggle = [&]
            {
                if (o.toggle)
                    o.toggle();
                else
                    button->triggerClick();
                GuiTest::pump(30);
            };
            if (!o.toggle)
            {
                ASSERT_NE(button, nullptr) << o.what;
                ASSERT_TRUE(button->isShowing()) << o.what;
            }
            toggle();
            auto* list = o.list();
            ASSERT_TRUE(list != nullptr && list->isShowing()) << o.what << " at " << scale;
            const auto what = juce::String(o.what) + " at " + juce::String(scale);
            const auto margin = juce::roundToInt(float(GUI_PresetListboxFrame::margin) * scale);
            EXPECT_TRUE(windowArea.contains(list->getScreenBounds().reduced(margin)))
                << what << ": " << list->getScreenBounds().reduced(margin).toString() << " outside "
                << windowArea.toString();
            // Save where it shows: the window hands a click there to the button itself.
            auto& save = list->getSaveButton();
            const auto at = window->content.getLocalPoint(nullptr, save.getScreenBounds().getCentre());
            EXPECT_EQ(window->content.getComponentAt(at), &save) << what;
            const auto name = "Kept " + juce::String(++saved);
            list->getNameField().setText(name, false);
            save.triggerClick();
            EXPECT_TRUE(GuiTest::runUntil(
                [&] { return folder.findChildFiles(juce::File::findFiles, false, "*" + name + ".*").size() == 1; }))
                << what << ": saved nothing";
            toggle();
        }
    }
}

// The menus a user opens with the mouse on this page and in the header lie inside the window and are drawn by it, at
// the sizes the editor takes on a large and a small screen: the trance gate's presets, a wire's destinations, a
// preset list's row menu and its name field's own menu, and the user menu.
TEST_F(RoutingPage, MenusOpenInsideTheWindowAndAreDrawnByIt)
{
    loadChain({"tg", "delay"});
    engine().preferences->confirmFileOps = false;
    ASSERT_TRUE(window->takeKeyboardFocus());
    auto& frame = routing()->getInspectorFrame();
    const auto rackList = [&]
    {
        auto* list = frame.getRackPresets();
        if (list == nullptr || !list->isShowing())
        {
            click(frame.presets);
            GuiTest::pump(50);
        }
        return frame.getRackPresets();
    };
    // One rack of the user's, for a row that has a menu.
    auto* list = rackList();
    ASSERT_NE(list, nullptr);
    list->getNameField().setText("Row Rack", true);
    list->getSaveButton().triggerClick();
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Row Rack.ovp");
    ASSERT_TRUE(GuiTest::runUntil([&] { return file.existsAsFile(); }));
    click(frame.presets);
    const auto rowOfFile = [&](GUI_PresetListbox& l)
    {
        l.refresh();
        for (int r = 0; r < l.getNumRows(); ++r)
            if (l.getFile(r) == file) return r;
        return -1;
    };
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    struct Opening
    {
        const char* what;
        std::function<void()> open;
    };
    const Opening openings[] = {
        // At the design size the card's and the avatar's buttons lie past the test display's right edge, where the
        // display's pointer cannot go: they are pressed as the keyboard presses them.
        {"trance gate presets", [&] { inspector().getEntry(0)->presetsButton.triggerClick(); }},
        {"wire destinations", [&] { sendAtCentre(routing()->getMatrix().getLayer(0).output, {left, {}}); }},
        {"preset row",
         [&]
         {
             auto& rows = rackList()->list;
             const auto area = rows.getRowPosition(rowOfFile(rows), true);
             sendAt(rows, area.getCentre().toFloat(), {right, {}});
         }},
        {"name field", [&] { sendAtCentre(rackList()->getNameField(), {left, {}, right, {}}); }},
        {"user menu", [&] { front().getHeader().getAvatar().triggerClick(); }},
    };
    for (const float scale : {1.0f, 0.75f})
    {
        editor->resizeToScale(scale);
        GuiTest::pump(50);
        for (const auto& o : openings)
        {
            o.open();
            GuiTest::pump(50);
            EXPECT_EQ(GuiTest::whyMenuIsNotInside(*editor), "") << o.what << " at " << scale;
            juce::PopupMenu::dismissAllActiveMenus();
            GuiTest::pump(50);
        }
    }
}

TEST_F(RoutingPage, EachInspectorLetsGoOfOnlyTheMetersItAskedFor)
{
    loadSound([](OS_PRESET& p)
              {
                  auto& group = p.fxGroups[0];
                  group.properties.active = 1;
                  setText(group.chain.prop.entries[0], "delay");
                  group.chain.prop.count = 1;
                  *FXId::enableByte(group.chain, FXId::kDelay) = 1;
                  p.layers[0].properties.fxGroup = 0;
              });
    auto& routingInspector = inspector();
    routingInspector.showFXInspector(0);
    auto* overviewPanel = front().getLibrarianFrame().getOverviewPanel();
    ASSERT_NE(overviewPanel, nullptr);
    auto& overviewInspector = overviewPanel->getModOverview().getChainView().inspector;
    auto& chains = engine().fxChains;
    // The group's entry meters show what the render measured.
    const auto measured = [&]
    {
        chains[0].slotPeaks[0].clear();
        play(0.1, 0.08);
        return chains[0].slotPeaks[0].left.load() > 0.01f;
    };
    ASSERT_TRUE(measured());

    // The overview shows the main chain, then the group as well, is refreshed (which rebuilds its list) and
    // lets go; the routing page's group keeps its meters throughout.
    auto& overview = overviewPanel->getModOverview();
    for (const int shown : {kMainFxGroup, 0})
    {
        SCOPED_TRACE(shown);
        overviewInspector.showFXInspector(shown);
        overview.refresh();
        EXPECT_EQ(overviewInspector.getShownGroup(), shown);
        EXPECT_TRUE(chains[shown].metering);
        EXPECT_TRUE(chains[0].metering);
        overviewInspector.clear();
        EXPECT_TRUE(chains[0].metering);
        EXPECT_TRUE(measured());
    }
    EXPECT_FALSE(chains[kMainFxGroup].metering) << "nothing shows the main chain";
    routingInspector.clear();
    EXPECT_FALSE(chains[0].metering);
    chains[0].slotPeaks[0].clear();
    play(0.1, 0.08);
    EXPECT_EQ(chains[0].slotPeaks[0].left.load(), 0.0f) << "no meters run for a chain nothing shows";
}

TEST_F(RoutingPage, CarryingAnEntryToTheInspectorsEdgeScrollsItAndTheMiddleButtonGrabs)
{
    loadChain({"insert1", "insert2", "filter", "eq1", "eq2", "eq3", "eq4", "delay", "reverb", "insert3", "insert4",
               "insert5", "boost", "ducker", "vinylizer", "follower", "otter", "bucket delay", "vowel filter",
               "hex eq", "particle"});
    auto& viewport = routing()->getInspectorFrame().viewport;
    auto& list = inspector();
    const int entries = list.getNumEntries();
    ASSERT_EQ(entries, 21);
    GuiTest::runUntil([&] { return list.getEntry(0)->isShowing(); });
    // The last entry's panel open, so the entries no longer fit.
    ASSERT_NE(openPanel(entries - 1), nullptr);
    GuiTest::runUntil([&] { return list.getHeight() > viewport.getHeight() + 80; });
    ASSERT_GT(list.getHeight(), viewport.getHeight() + 80) << "the entries do not fit";
    viewport.setViewPosition(0, 0);

    // Carried by its header strip down to the bottom edge of the view; the view follows while the pointer
    // stays there (small moves, as a hand holding still makes).
    auto* entry = list.getEntry(0);
    const juce::Point<float> grab(entry->fxLabel.getX() + 60.0f, 15.0f);
    mouse(*entry, grab, true);
    for (float dy : {8.0f, 20.0f})
        mouse(*entry, grab + juce::Point<float>(0, dy), true);
    ASSERT_TRUE(list.isDragging());
    const auto edge = viewport.getLocalBounds().getBottom() - 6;
    for (int step = 0; step < 60 && viewport.getViewPositionY() < 60; ++step)
    {
        const auto at = entry->getLocalPoint(&viewport, juce::Point<float>(grab.x, float(edge - step % 2)));
        mouse(*entry, at, true);
    }
    EXPECT_GE(viewport.getViewPositionY(), 60);
    release(*entry, entry->getLocalPoint(&viewport, juce::Point<float>(grab.x, float(edge))));
    EXPECT_EQ(mainChain().prop.count, entries) << "the carried entry lands in the chain again";

    // The closed hand while the middle button is held over the list, the arrow otherwise.
    const auto grabCursor = GUI_Cursors::get()->getGrabCursor();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier);
    EXPECT_TRUE(list.getMouseCursor() == grabCursor);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE(list.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// Every tile casts a soft shadow over the wires around it: the look-and-feel's blurred image, made once per tile
// size and then drawn from its cache.
TEST_F(RoutingPage, TheTilesCastTheLookAndFeelsCachedShadowOverTheWires)
{
    loadSound();
    auto& matrix = routing()->getMatrix();
    auto& wires = matrix.getWires();
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&wires.getLookAndFeel());
    ASSERT_NE(lf, nullptr);
    lf->clearShadowCache();
    const auto picture = GuiTest::paintToImage(wires);
    const auto& tile = matrix.getLayer(0);
    ASSERT_TRUE(tile.isVisible());
    // Beside the tile's left edge, half way down (its wires leave from the top and the bottom): black, fading out
    // over the blur's 8 pixels.
    const auto edge = wires.getLocalArea(&matrix, tile.getBounds());
    const auto shadeAt = [&](int dx) { return picture.getPixelAt(edge.getX() - dx, edge.getCentreY()); };
    EXPECT_GT(shadeAt(2).getAlpha(), 40);
    EXPECT_LT(shadeAt(2).getPerceivedBrightness(), 0.05f);
    EXPECT_GT(shadeAt(2).getAlpha(), shadeAt(6).getAlpha());
    EXPECT_EQ(shadeAt(12).getAlpha(), 0) << "no shade beyond the blur";
    const int cached = lf->getShadowCacheSize();
    EXPECT_GE(cached, 1);
    EXPECT_EQ(GuiTest::paintToImage(wires).getPixelAt(edge.getX() - 2, edge.getCentreY()), shadeAt(2));
    EXPECT_EQ(lf->getShadowCacheSize(), cached) << "painted again from the cache";

    // The shade is the skin's "shadow" colour, which the skin definitions give the look-and-feel: another one
    // recolours it.
    const auto id = findSkinColourId("shadow");
    ASSERT_NE(id, 0);
    const auto was = lf->findColour(id);
    lf->setColour(id, juce::Colour(0xffe03030));
    const auto red = GuiTest::paintToImage(wires).getPixelAt(edge.getX() - 2, edge.getCentreY());
    lf->setColour(id, was);
    EXPECT_NE(red, shadeAt(2));
    EXPECT_GT(int(red.getRed()), int(red.getGreen()) + 60) << "in the new shadow colour";
    EXPECT_GT(red.getAlpha(), 40);
}

TEST_F(RoutingPage, TheZoomStripTakesTheSkinsTextColour)
{
    loadSound();
    const auto check = [&]
    {
        const auto text = routing()->getLookAndFeel().findColour(findSkinColourId("text"));
        for (auto* button : {&routing()->zoomIn, &routing()->zoomOut, &routing()->zoomFit, &routing()->collapse})
        {
            EXPECT_EQ(button->findColour(PathButton::iconColourId, true), text) << button->getName();
            EXPECT_EQ(button->findColour(PathButton::iconHoverColourId, true), text.brighter(0.6f));
            EXPECT_EQ(button->findColour(PathButton::iconOnColourId, true), text);
            EXPECT_TRUE(button->findColour(PathButton::backgroundColourId, true).isTransparent());
        }
        return text;
    };
    const auto before = check();
    const auto folder = Paths::contentRootFolder().getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    ASSERT_TRUE(folder.createDirectory());
    folder.getChildFile("Ink.json").replaceWithText(R"({"colors": {"text": "#40a0e0"}})");
    editor->getSkinHost().loadSkin("Ink.json");
    GuiTest::pump(20);
    EXPECT_NE(check(), before);
}

// The inspector keeps what it shows in the instance records, which a host's save on its own thread copies:
// the two never touch the bytes at once, and every save is a whole state.
class RoutingConcurrency : public RoutingPage
{
};

// Its tests run another thread beside the editor.
class RoutingConcurrencyThreaded : public RoutingConcurrency
{
};

TEST_F(RoutingConcurrencyThreaded, InspectorChangesWhileTheHostSavesTheStateLeaveEverySaveWhole)
{
    front().showPage(PluginEditor_Front::routingPage);
    GuiTest::pump(20);
    ASSERT_NE(routing(), nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::thread host([&]
    {
        while (!done.load())
        {
            juce::MemoryBlock state;
            processor->getStateInformation(state);
            if (state.getSize() > 48) saves.fetch_add(1);
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        inspector().showFXInspector(16);
        inspector().clear();
    }
    inspector().showFXInspector(16);
    done = true;
    host.join();
    EXPECT_GT(saves.load(), 0);

    // The last save holds what the inspector shows now.
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    auto restored = std::make_unique<OrvelAudioProcessor>(true);
    restored->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_EQ(std::memcmp(&restored->getEngine().instance.routingUi, &engine().instance.routingUi,
                          sizeof(engine().instance.routingUi)),
              0);
}

// The page never waits for a load on another thread: an effect added from the page, or an FX group pasted, while
// a load holds its locks (as long as its samples take) returns at once and goes in once the load lets go, on the
// sound it loaded.
TEST_F(RoutingConcurrencyThreaded, AnEffectAddedOrAGroupPastedDuringAHeldLoadReturnsAtOnceAndGoesInAfterIt)
{
    constexpr int kPastedGroup = 3;
    struct Case
    {
        const char* name;
        std::function<bool()> edit;
        std::function<void()> expectMade;
    };
    std::unique_ptr<FX_GROUP_PRESET> copied;
    const Case cases[] = {
        {"add effect", [&] { return RoutingActions::addEffect(*editor, kMainFxGroup, FXId::kDelay, -1, 0); },
         [&]
         {
             EXPECT_TRUE(OSHelpers::FX::isInChain(mainChain(), FXId::kDelay));
             EXPECT_EQ(mainChain().delay.enable, 1);
             EXPECT_EQ(test::mainChainDiffers(engine()), "");
         }},
        {"paste FX group", [&] { return FxGroupClipboard::get().pasteFxGroup(engine(), preset().fxGroups[kPastedGroup]); },
         [&] { EXPECT_EQ(std::memcmp(&preset().fxGroups[kPastedGroup].chain, &copied->chain, sizeof copied->chain), 0); }},
    };
    const auto loaded = soundState([](OS_PRESET& p) { setText(p.layers[0].properties.name, "loaded"); });
    using Clock = std::chrono::steady_clock;
    for (const auto& c : cases)
    {
        loadSound(
            [](OS_PRESET& p)
            {
                p.fxGroups[2].chain.delay.enable = 1;
                setText(p.fxGroups[2].chain.prop.entries[0], FXId::name(FXId::kDelay));
                p.fxGroups[2].chain.prop.count = 1;
            });
        FxGroupClipboard::get().copyFxGroup(preset().fxGroups[2]);
        copied = std::make_unique<FX_GROUP_PRESET>(preset().fxGroups[2]);
        std::atomic<bool> held{false}, returned{false};
        std::thread load(
            [&]
            {
                // Held as a load holds them while it decodes: the loads' lock, and the engine lock inside it. It
                // writes the records once the edit has returned (or the hold is over): the page reads them as it
                // returns.
                auto loads = engine().lockStateLoads();
                engine().suspendAndLock();
                held = true;
                const auto until = Clock::now() + std::chrono::milliseconds(1500);
                while (!returned && Clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize()));
                engine().unlockAndResume();
                loads.unlock();
            });
        while (!held)
            std::this_thread::yield();
        const auto begun = Clock::now();
        EXPECT_TRUE(c.edit()) << c.name;
        const auto took = Clock::now() - begun;
        returned = true;
        load.join();
        GuiTest::pump(20);
        // An edit that waits returns after the whole hold, 2 s; one that does not, well before.
        EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.name << " waited for the held load";
        // The loaded sound, with the edit made after it.
        EXPECT_EQ(textFromField(preset().layers[0].properties.name), "loaded") << c.name;
        c.expectMade();
    }
}

// A layer dragged to the new-group tile and dropped there while a load holds the records (as long as its samples
// take), while the load rewrites them or before, goes to a group no layer of the loaded sound uses, named after the
// loaded sound's layer, once the load lets go; the drag reads no record the load is writing.
TEST_F(RoutingConcurrencyThreaded, ALayerSentToANewGroupDuringAHeldLoadIsNamedAfterTheLoadedLayer)
{
    const auto named = [](const char* name, int group)
    {
        return [name, group](OS_PRESET& p)
        {
            setText(p.layers[0].properties.name, name);
            p.layers[0].properties.fxGroup = i8(group);
            // A second layer that keeps group 0 in use in the loaded sound.
            if (group == kMainFxGroup) return;
            p.layers[1] = p.layers[0];
            setText(p.layers[1].properties.name, "other");
            p.layers[1].properties.fxGroup = 0;
            p.fxGroups[0].properties.active = 1;
        };
    };
    const auto loaded = soundState(named("loaded pad", 0));
    for (const auto order : {test::HeldLoadOrder::loadAfterEdit, test::HeldLoadOrder::loadDuringEdit})
    {
        SCOPED_TRACE(order == test::HeldLoadOrder::loadAfterEdit ? "load after the drop" : "load during the drag");
        loadSound(named("old lead", kMainFxGroup));
        bool dropped = false;
        EXPECT_TRUE(test::editDuringHeldLoad(
            engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
            [&]
            {
                auto& socket = routing()->getMatrix().getLayer(0).output;
                ASSERT_TRUE(socket.isShowing());
                mouse(socket, centre(socket), true);
                mouse(socket, centre(socket) + juce::Point<float>(0, 10), true);
                auto* target = routing()->getDragWire().getNewGroupTarget();
                ASSERT_NE(target, nullptr);
                mouse(*target, centre(*target), true);
                release(*target, centre(*target));
                dropped = true;
            },
            order));
        ASSERT_TRUE(dropped);
        GuiTest::pump(50);
        ASSERT_EQ(textFromField(preset().layers[1].properties.name), "other") << "the loaded sound";
        EXPECT_EQ(preset().layers[1].properties.fxGroup, 0) << "the other layer keeps its group";
        const int group = preset().layers[0].properties.fxGroup;
        ASSERT_NE(group, 0) << "group 0 is in use in the loaded sound";
        ASSERT_GE(group, 0);
        ASSERT_LT(group, kMainFxGroup);
        EXPECT_EQ(textFromField(preset().fxGroups[group].properties.name), "loaded pad");
    }
}

// The matrix's scroll bars stay out of sight until the user scrolls, then fade out again.
TEST_F(RoutingPage, ScrollBarsShowWhileTheUserScrollsAndThenFade)
{
    front().showPage(PluginEditor_Front::routingPage);
    GuiTest::runUntil([&] { return routing() != nullptr && routing()->isShowing(); });
    ASSERT_NE(routing(), nullptr);
    auto& viewport = routing()->getViewport();
    for (bool vertical : {true, false})
    {
        auto* bar = dynamic_cast<Tarq::AutoFadeScrollBar*>(vertical ? &viewport.getVerticalScrollBar()
                                                                     : &viewport.getHorizontalScrollBar());
        ASSERT_NE(bar, nullptr) << vertical;
        EXPECT_EQ(bar->getCurrentAlpha(), 0.0f);
        EXPECT_FALSE(bar->hitTest(1, 1)) << "an invisible bar takes no clicks";
    }
    auto& bar = static_cast<Tarq::AutoFadeScrollBar&>(viewport.getVerticalScrollBar());
    const juce::MouseWheelDetails wheel{0.0f, -0.2f, false, false, false};
    viewport.mouseWheelMove(GuiTest::mouseAt(viewport, {10.0f, 10.0f}, {}), wheel);
    EXPECT_NEAR(bar.getCurrentAlpha(), 0.7f, 1e-6f);
    EXPECT_TRUE(GuiTest::runUntil([&] { return bar.getCurrentAlpha() == 0.0f; })) << bar.getCurrentAlpha();
    EXPECT_FALSE(bar.isFading());
}

TEST_F(RoutingPage, AGroupTilesChainTogglesSwitchReorderAndCarryEffectsToAnotherGroup)
{
    loadSound(
        [](OS_PRESET& p)
        {
            // A second layer like the first, sent to the second group.
            p.layers[1] = p.layers[0];
            for (int g : {0, 1})
            {
                p.layers[g].properties.fxGroup = i8(g);
                p.fxGroups[g].properties.active = 1;
            }
            auto& first = p.fxGroups[0].chain;
            int n = 0;
            for (const char* name : {"delay", "filter", "insert1"})
                setText(first.prop.entries[n++], name);
            first.prop.count = i8(n);
            first.delay.enable = first.filter.enable = 1;
            first.inserts[0].prop = {1, 0};
            first.inserts[0].types[0].values[3] = 77;
            auto& second = p.fxGroups[1].chain;
            setText(second.prop.entries[0], "reverb");
            second.prop.count = 1;
            second.reverb.enable = 1;
        });
    auto& matrix = routing()->getMatrix();
    ASSERT_TRUE(GuiTest::runUntil([&] { return matrix.findGroup(1) != nullptr && matrix.findGroup(1)->isShowing(); }));
    auto& from = matrix.findGroup(0)->chainEditor;
    auto& to = matrix.findGroup(1)->chainEditor;
    auto& chain = preset().fxGroups[0].chain;
    auto& other = preset().fxGroups[1].chain;
    const auto labels = [](GUI_RoutingFXEditor& e)
    {
        juce::StringArray texts;
        for (auto* item : e.getOrder())
            texts.add(item->getTitle());
        return texts;
    };

    // One toggle per entry in processing order, the insert named after its effect; the column's height follows.
    EXPECT_EQ(labels(from), juce::StringArray({"Delay", "Filter", "Chorus"}));
    EXPECT_EQ(from.getPreferredHeight(), 72);
    EXPECT_EQ(to.getPreferredHeight(), 26);
    auto& filter = from.getToggle(1);
    ASSERT_TRUE(filter.isShowing());
    EXPECT_TRUE(filter.getToggleState());

    // A click switches the effect off and on again.
    click(filter);
    EXPECT_EQ(chain.filter.enable, 0);
    EXPECT_FALSE(filter.getToggleState());
    click(filter);
    EXPECT_EQ(chain.filter.enable, 1);

    // Dragged below the filter, the delay runs after it; the drag itself switches nothing.
    auto& delay = from.getToggle(0);
    const auto grab = centre(delay);
    mouse(delay, grab, true);
    for (float dy : {3.0f, 8.0f, 16.0f, 24.0f, 30.0f})
        mouse(delay, grab + juce::Point<float>(0, dy), true);
    release(delay, grab + juce::Point<float>(0, 30.0f));
    ASSERT_EQ(chain.prop.count, 3);
    EXPECT_STREQ(chain.prop.entries[0], "filter");
    EXPECT_STREQ(chain.prop.entries[1], "delay");
    EXPECT_STREQ(chain.prop.entries[2], "insert1");
    EXPECT_EQ(chain.delay.enable, 1);
    EXPECT_EQ(chain.filter.enable, 1);

    // Dropped on the other group's first entry, the chorus moves there, ahead of it, with its settings.
    const auto carry = [&](juce::Component& toggle, juce::ModifierKeys keys)
    {
        juce::ModifierKeys::currentModifiers = keys;
        const auto start = centre(toggle);
        GuiTest::sendPointer(toggle, start, keys.withFlags(juce::ModifierKeys::leftButtonModifier));
        GuiTest::pump(5);
        // The middle of the other column's first entry, wherever the tiles stand while the drag runs.
        const auto target = [&] { return toggle.getLocalPoint(&to, juce::Point<float>(to.getWidth() / 2.0f, 13.0f)); };
        for (int step = 1; step <= 8; ++step)
        {
            GuiTest::sendPointer(toggle, start + (target() - start) * (float(step) / 8.0f),
                                 keys.withFlags(juce::ModifierKeys::leftButtonModifier));
            GuiTest::pump(5);
        }
        GuiTest::sendPointer(toggle, target(), keys.withFlags(juce::ModifierKeys::leftButtonModifier));
        GuiTest::pump(5);
        GuiTest::sendPointer(toggle, target(), keys);
        GuiTest::runUntil([&] { return !front().isDragAndDropActive(); });
        juce::ModifierKeys::currentModifiers = {};
        GuiTest::pump(80);
    };
    carry(from.getToggle(2), {});
    EXPECT_EQ(chain.prop.count, 2);
    EXPECT_EQ(chain.inserts[0].prop.enable, 0);
    ASSERT_EQ(other.prop.count, 2);
    EXPECT_STREQ(other.prop.entries[0], "insert1");
    EXPECT_STREQ(other.prop.entries[1], "reverb");
    EXPECT_EQ(other.inserts[0].prop.enable, 1);
    EXPECT_EQ(other.inserts[0].prop.type, 0);
    EXPECT_EQ(other.inserts[0].types[0].values[3], 77);
    GuiTest::runUntil([&] { return labels(to).size() == 2; });
    EXPECT_EQ(labels(to), juce::StringArray({"Chorus", "Reverb"}));

    // With Ctrl held the filter is copied: it stays in its own group as well.
    chain.filter.cutoff = 33;
    ASSERT_TRUE(GuiTest::runUntil([&] { return from.getToggle(0).isShowing(); }));
    carry(from.getToggle(0), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(chain.prop.count, 2);
    EXPECT_EQ(chain.filter.enable, 1);
    ASSERT_EQ(other.prop.count, 3);
    EXPECT_STREQ(other.prop.entries[0], "filter");
    EXPECT_STREQ(other.prop.entries[1], "insert1");
    EXPECT_EQ(other.filter.cutoff, 33);
}
