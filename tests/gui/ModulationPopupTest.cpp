// The popup that lists what modulates one control, opened from the control's depth knob in a real editor and
// driven through its rows; checked on the preset's slots and on the rendered sound.
#include "GuiTestSupport.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/mod/GUI_ModPopup.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/ParameterLayout.h"
#include "tables/SharedTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Tarq;
namespace PL = Tarq::ParameterLayout;

namespace
{
constexpr int kBlock = 256;

void setField(char (&field)[16], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

void routeMain(MODMATRIX_SLOT& slot, int source, const char* destination, int depth)
{
    slot.src = i8(source);
    setField(slot.destination, destination);
    slot.depth = i8(depth);
    slot.enable = 1;
    slot.curve = slot.bipolar = 0;
}

void route(MODMATRIX2_SLOT& slot, const char* source, const char* destination, int depth)
{
    setField(slot.source, source);
    setField(slot.destination, destination);
    slot.depth = i8(depth);
    slot.enable = 1;
    slot.curve = slot.bipolar = 0;
}

// The first parameter of a block whose short name starts with the prefix.
int firstParameter(int from, int to, const juce::String& prefix)
{
    for (int p = from; p < to; ++p)
        if (const char* n = sharedTables().parameterNames.nameOf(p); n != nullptr && juce::String(n).startsWith(prefix))
            return p;
    return -1;
}

struct ModulationPopup : testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(44100.0, kBlock);
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        // Two layers on, every matrix empty: each test routes what it lists.
        for (auto& slot : preset().modMatrix)
            routeMain(slot, 0, "---", 0);
        for (int l = 0; l < kNumLayers; ++l)
        {
            preset().layers[l].properties.enable = l < 2 ? 1 : 0;
            for (auto& slot : preset().layers[l].modMatrix)
                route(slot, "---", "---", 0);
        }
        for (auto& group : preset().fxGroups)
            for (auto& slot : group.modSlots)
                route(slot, "---", "---", 0);
        engine().updateFromPreset();
        editor = std::make_unique<OrvelEditor>(*processor);
        editor->setSize(OrvelEditor::designWidth, OrvelEditor::designHeight);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        GuiTest::pump(20);
    }
    void TearDown() override
    {
        editor->removeFromDesktop();
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
    }
    OS& engine() { return processor->getEngine(); }
    OS_PRESET& preset() { return *engine().currentPreset; }
    PluginEditor_Front& front() { return editor->getFront(); }
    GUI_ModPopup* popup() { return editor->getModulationPopup(); }

    void mouse(juce::Component& c, juce::Point<float> p, bool down)
    {
        GuiTest::sendPointer(c, p, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys());
        GuiTest::pump(5);
    }
    void click(juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        mouse(c, centre, true);
        mouse(c, centre, false);
    }

    // The brightness of the last block of a run: the energy of its first difference over its own.
    double render(int blocks, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio(2, kBlock);
        double brightness = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            processor->processBlock(audio, midi);
            midi.clear();
            double energy = 1e-20, edges = 0.0;
            for (int i = 1; i < kBlock; ++i)
            {
                const double x = audio.getSample(0, i), d = x - audio.getSample(0, i - 1);
                energy += x * x;
                edges += d * d;
            }
            brightness = edges / energy;
        }
        return brightness;
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
};
} // namespace

TEST_F(ModulationPopup, TheDepthKnobOfADialListsItsLinksWhoseRowsEditAndClearTheSlots)
{
    auto& p = preset();
    p.layers[0].filters[0].enable = 1;
    p.layers[0].filters[0].cutoff = 10;
    p.layers[0].filters[0].resonance = 0;
    p.layers[0].filters[0].envAmount = 0;
    p.layers[1].properties.enable = 0; // only the filtered layer sounds
    const int cutoff = sharedTables().parameterNames.indexOf("l1Cut");
    ASSERT_GT(cutoff, 0);
    routeMain(p.modMatrix[2], 24, "l1Cut", 127);      // macro1
    routeMain(p.modMatrix[5], 50, "l1Cut", 0);        // a source number no menu names
    routeMain(p.modMatrix[7], 24, "l2Cut", 127);      // another layer's cutoff
    route(p.layers[0].modMatrix[3], "LFO1", "Cut", 0);
    route(p.layers[1].modMatrix[0], "LFO1", "Cut", 0); // layer 2's own cutoff
    engine().updateFromPreset();

    GUI_ComponentGroup group(*editor, 0, "Filter", false, 0);
    GUI_Dial dial;
    group.addControls({{&dial, "Cutoff", 0, 127, 0, &p.layers[0].filters[0].cutoff, TolvenDirectMemory::typeInt8,
                        cutoff, 0, nullptr}});
    front().getPageContainer().addAndMakeVisible(group);
    group.setBounds(0, 0, 100, 100);
    group.getColumn(0)->setBounds(group.getLocalBounds());
    dial.setTopLeftPosition(20, 20);
    dial.refreshModulation();
    ASSERT_TRUE(dial.depth.isVisible());

    juce::MidiBuffer note;
    note.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    front().getFooter().getMacros().getMacro(0).dial.setValue(1.0, juce::sendNotificationSync);
    render(1, note);
    render(40);

    // A click on the knob (no drag) opens the popup at the pointer, modal, on the front panel.
    click(dial.depth);
    ASSERT_NE(popup(), nullptr);
    auto& card = *popup();
    EXPECT_EQ(card.getParentComponent(), &front());
    EXPECT_TRUE(card.isCurrentlyModal());
    EXPECT_LE(card.getRight(), front().getWidth() - 8);
    EXPECT_LE(card.getBottom(), front().getHeight() - 8);
    EXPECT_EQ(card.getName(), getModDestinationDisplayName(PresetDestinationNames(p), "l1Cut"));
    EXPECT_NE(card.getName(), "l1Cut");
    ASSERT_EQ(card.getNumRows(), 3);
    EXPECT_EQ(card.getRow(0).sourceLabel.text, "macro1");
    EXPECT_EQ(card.getRow(1).sourceLabel.text, "") << "a number without a name leaves the label empty";
    EXPECT_EQ(card.getRow(2).sourceLabel.text, "LFO1");
    EXPECT_FALSE(card.getRow(2).isFxGroup);
    EXPECT_EQ(card.getRow(2).index, 0);
    EXPECT_EQ(card.getRow(0).depthNumber.getValue(), 127.0);
    EXPECT_EQ(card.getRow(0).depthSlider.getBounds().getWidth(), 100);

    // The live line follows the modulated cutoff.
    EXPECT_GT(engine().getModulatedParameterValue(cutoff, 0xFFFF), 0.0f);
    EXPECT_TRUE(GuiTest::runUntil([&] { render(1); return card.getRow(0).depthSlider.getCurrentValue() > 0.0f; }));

    // Power off from the row: the slot goes off, the row greys out and the rendered cutoff is left alone.
    click(card.getRow(0).powerButton);
    EXPECT_EQ(p.modMatrix[2].enable, 0);
    EXPECT_FALSE(card.getRow(0).disabler.isEnabled());
    render(20);
    EXPECT_EQ(engine().getModulatedParameterValue(cutoff, 0xFFFF), 0.0f);
    click(card.getRow(0).powerButton);
    EXPECT_EQ(p.modMatrix[2].enable, 1);
    EXPECT_TRUE(card.getRow(0).disabler.isEnabled());

    // The depth box and the depth bar edit one field, with a sticky zero.
    card.getRow(0).depthNumber.setValue(64.0, juce::sendNotificationSync);
    EXPECT_EQ(p.modMatrix[2].depth, 64);
    EXPECT_EQ(card.getRow(0).depthSlider.getValue(), 64.0);
    EXPECT_EQ(dial.depth.getValue(), 64.0) << "the dial's knob shows the same depth";
    card.getRow(0).depthSlider.setValue(127.0, juce::sendNotificationSync);
    EXPECT_EQ(p.modMatrix[2].depth, 127);

    // Deleting rows clears their slots; the popup rebuilds with what is left.
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    const int undoEntries = engine().undoManager.getNumEntries();
    click(card.getRow(1).deleteButton);
    ASSERT_TRUE(GuiTest::runUntil([&] { return popup() != nullptr && popup()->getNumRows() == 2; }));
    EXPECT_STREQ(p.modMatrix[5].destination, "---");
    EXPECT_EQ(p.modMatrix[5].src, 0);
    EXPECT_EQ(p.modMatrix[5].enable, 1);
    EXPECT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    EXPECT_EQ(engine().undoManager.getNumEntries(), undoEntries + 1) << "a cleared slot is an undo step";
    click(popup()->getRow(1).deleteButton);
    ASSERT_TRUE(GuiTest::runUntil([&] { return popup() != nullptr && popup()->getNumRows() == 1; }));
    EXPECT_STREQ(p.layers[0].modMatrix[3].source, "---");
    EXPECT_STREQ(p.layers[0].modMatrix[3].destination, "---");
    EXPECT_STREQ(p.layers[1].modMatrix[0].destination, "Cut") << "the other layer's link stays";

    // Clearing the last row closes the popup; the macro no longer moves the cutoff.
    click(popup()->getRow(0).deleteButton);
    EXPECT_TRUE(GuiTest::runUntil([&] { return popup() == nullptr; }));
    EXPECT_STREQ(p.modMatrix[2].destination, "---");
    EXPECT_STREQ(p.modMatrix[7].destination, "l2Cut");
    EXPECT_FALSE(front().isTargetActive(cutoff, 0xFFFF));
    render(20);
    EXPECT_EQ(engine().getModulatedParameterValue(cutoff, 0xFFFF), 0.0f);
    group.releaseBindings();
}

TEST_F(ModulationPopup, ListsLayerAndGroupSlotsOnlyWhereTheyApply)
{
    auto& p = preset();
    const int osc = firstParameter(PL::kOscillatorBase, PL::kLayerBase, "osc");
    const int fx = firstParameter(PL::kFxGroupBase, PL::kFxGroupBase + PL::kFxGroupStride, "x1");
    const int mainChain = firstParameter(PL::kFxGroupBase + PL::kMainChain * PL::kFxGroupStride, PL::kTailBase, "xM");
    ASSERT_GT(osc, 0);
    ASSERT_GT(fx, 0);
    ASSERT_GT(mainChain, 0);
    const juce::String oscName(sharedTables().parameterNames.nameOf(osc));
    const auto layerForm = ("o" + oscName.substring(3)).toStdString();
    const auto fxForm = juce::String(sharedTables().parameterNames.nameOf(fx)).substring(2).toStdString();
    const auto mainForm = juce::String(sharedTables().parameterNames.nameOf(mainChain)).substring(2).toStdString();
    route(p.layers[0].modMatrix[0], "LFO1", layerForm.c_str(), 50);
    route(p.layers[1].modMatrix[4], "LFO2", layerForm.c_str(), 50);
    route(p.layers[2].modMatrix[1], "LFO3", layerForm.c_str(), 50); // layer 3 is off
    route(p.fxGroups[0].modSlots[2], "LFO1", fxForm.c_str(), 50);
    route(p.fxGroups[PL::kMainChain].modSlots[1], "LFO2", mainForm.c_str(), 50);
    p.fxGroups[PL::kMainChain].properties.active = 1;

    struct Case
    {
        const char* what;
        int parameter, mask;
        std::function<void()> setUp;
        int rows;
    };
    const Case cases[] = {
        {"oscillator, first layer in the mask", osc, 0b1, [] {}, 1},
        {"oscillator, three layers in the mask, the third off", osc, 0b111, [] {}, 2},
        {"oscillator, second layer switched off", osc, 0b11, [&] { p.layers[1].properties.enable = 0; }, 1},
        {"group slot while the group is on", fx, 0xFFFF, [&] { p.fxGroups[0].properties.active = 1; }, 1},
        {"group slot while the group is off", fx, 0xFFFF, [&] { p.fxGroups[0].properties.active = 0; }, 0},
        {"main chain", mainChain, 0xFFFF, [] {}, 1},
    };
    for (const auto& c : cases)
    {
        c.setUp();
        front().openModulationPopup(c.parameter, c.mask);
        ASSERT_NE(popup(), nullptr) << c.what;
        EXPECT_EQ(popup()->getNumRows(), c.rows) << c.what;
        if (c.rows > 0)
        {
            EXPECT_EQ(popup()->getRow(0).isFxGroup, c.parameter != osc) << c.what;
        }
    }
    // A new request replaced the old popup each time: only one is on the panel.
    int cards = 0;
    for (auto* child : front().getChildren())
        cards += dynamic_cast<GUI_ModPopup*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(cards, 1);
}

TEST_F(ModulationPopup, AnEmptyPopupStaysUntilClosedAndKeepsInsideThePanel)
{
    const int resonance = sharedTables().parameterNames.indexOf("l1Res");
    ASSERT_GT(resonance, 0);

    // Opened with the pointer at the lower right corner of what shows of the panel (the keyboard is hidden, so
    // the panel reaches below the window): moved 8 pixels inside both edges.
    const auto& shown = editor->getSkinHost();
    ASSERT_LT(shown.getHeight(), front().getHeight());
    auto pointer = juce::Desktop::getInstance().getMainMouseSource();
    pointer.setScreenPosition(
        shown.localPointToGlobal(juce::Point<int>(shown.getWidth() - 2, shown.getHeight() - 2)).toFloat());
    GuiTest::pump(20);
    front().openModulationPopup(resonance, 0xFFFF);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getNumRows(), 0);
    if (front().getMouseXYRelative().x > front().getWidth() - 378) // the display let the pointer move
    {
        EXPECT_EQ(popup()->getRight(), shown.getWidth() - 8);
        EXPECT_EQ(popup()->getBottom(), shown.getHeight() - 8);
    }
    GuiTest::pump(100);
    ASSERT_NE(popup(), nullptr) << "no rows is no reason to close";
    click(popup()->getCloseButton());
    EXPECT_TRUE(GuiTest::runUntil([&] { return popup() == nullptr; }));

    // A click outside the modal card closes it too, and reaches nothing else.
    front().openModulationPopup(resonance, 0xFFFF);
    ASSERT_NE(popup(), nullptr);
    const int page = front().getCurrentPageId();
    click(front().getPageContainer());
    EXPECT_TRUE(GuiTest::runUntil([&] { return popup() == nullptr; }));
    EXPECT_EQ(front().getCurrentPageId(), page);
}
