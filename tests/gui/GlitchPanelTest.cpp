// The glitch panel: its controls write the glitch record, a slot button shows its pattern in the editor, and
// a point drawn there is stored in that slot, redraws only that slot's thumbnail and reaches the effect's
// pattern table.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FxChain.h"
#include "dsp/effects/Glitch.h"
#include "gui/pages/fx/GUI_FX_Glitch.h"
#include "gui/pages/layer/GUI_EnvelopeEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
using namespace Tarq;

class GlitchPanel : public test::FxPanelFixture
{
  protected:
    // Slot 5 holds a rising two-point pattern; the others are empty.
    GUI_FX_Glitch* open()
    {
        loadChain({"glitch"},
                   [](OS_PRESET& p)
                   {
                       auto& g = p.mainFxGroup().chain.glitch;
                       const ShapePoint points[2] = {{0.0f, 0.2f, 0.0f}, {0.5f, 0.9f, 0.0f}};
                       std::memcpy(g.patterns[4].steps, points, sizeof points);
                       g.patterns[4].settings[0] = 2;
                       g.gridX = 16;
                       g.gridY = 8;
                   });
        return dynamic_cast<GUI_FX_Glitch*>(openPanel(0));
    }

    GLITCH_PRESET& record() { return mainChain().glitch; }
};
} // namespace

TEST_F(GlitchPanel, ControlsWriteTheRecordWithinTheirRanges)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "glitch");
    struct Case
    {
        const char* name;
        double value;
        const void* field;
        int stored;
    };
    auto& r = record();
    for (const auto& c : {Case{"Dry", 100, &r.dry, 100}, Case{"Wet", 20, &r.wet, 20}, Case{"Depth", 90, &r.depth, 90},
                          Case{"Shift", 5, &r.shift, 5}, Case{"Smooth", 64, &r.smooth, 64},
                          Case{"Gridx", 80, &r.gridX, 64}, Case{"Gridy", 1, &r.gridY, 2}})
    {
        SCOPED_TRACE(c.name);
        auto* slider = dynamic_cast<juce::Slider*>(panel->findControl(c.name));
        ASSERT_NE(slider, nullptr);
        slider->setValue(c.value, juce::sendNotificationSync);
        EXPECT_EQ(int(*static_cast<const i8*>(c.field)), c.stored);
    }
    auto* length = dynamic_cast<juce::ComboBox*>(panel->findControl("Lengthdd"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->getNumItems(), 15);
    length->setSelectedId(8, juce::sendNotificationSync); // "1/4T"
    EXPECT_EQ(r.lengthChoice, 7);
    auto* trigger = dynamic_cast<juce::Button*>(panel->findControl("Midi-trg"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getButtonText(), "MIDI-TRIG");
    trigger->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(r.midiTrigger, 1);

    // The eraser tool puts the editor into deleting; the pencil back into drawing.
    panel->getToolButton(2).triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(panel->getTool(), 2);
    EXPECT_TRUE(panel->getToolButton(2).getToggleState());
    EXPECT_FALSE(panel->getToolButton(0).getToggleState());
}

TEST_F(GlitchPanel, EveryGlitchPanelOfTheInstanceSharesOneTool)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getToolButton(1).triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(engine().glitchTool, 1);

    // Another glitch panel starts on the instance's tool, and a tool chosen there shows on the first one.
    {
        GUI_FX_Glitch other(*editor, panel->getPage(), kMainFxGroup);
        EXPECT_EQ(other.getTool(), 1);
        EXPECT_TRUE(other.getToolButton(1).getToggleState());
        other.getToolButton(2).triggerClick();
        GuiTest::pump(10);
        EXPECT_EQ(panel->getTool(), 2);
        EXPECT_TRUE(panel->getToolButton(2).getToggleState());
        EXPECT_FALSE(panel->getToolButton(1).getToggleState());
    }

    // The sound's own load leaves the tool as it was.
    auto* reopened = open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getTool(), 2);
}

TEST_F(GlitchPanel, ADrawnPointIsStoredInTheShownSlotAndPlayed)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getSlot(4).triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(record().wholeSetting, 4);
    for (int k = 0; k < GUI_FX_Glitch::kSlots; ++k)
        EXPECT_EQ(panel->getSlot(k).getToggleState(), k == 4) << k;
    ASSERT_EQ(panel->getEditor().getPoints().size(), 2u);
    EXPECT_FLOAT_EQ(panel->getEditor().getPoints()[1].y, 0.9f);

    // A click with the pencil on an empty part of the editor adds a point.
    auto* glitch = dynamic_cast<fx::Glitch*>(engine().fxChains[kMainFxGroup].effect(FXId::kGlitch));
    ASSERT_NE(glitch, nullptr);
    std::vector<float> before(glitch->pattern(4), glitch->pattern(4) + fx::Glitch::kPoints);
    const auto otherThumbnail = panel->getSlot(0).thumbnail;
    const auto otherCount = record().patterns[0].settings[0];
    const auto ownThumbnail = panel->getSlot(4).thumbnail;
    // A second view of the same group, which follows the edit.
    GUI_FX_Glitch second(*editor, panel->getPage(), kMainFxGroup);
    second.updateContent(); // as its page does when it shows the panel
    ASSERT_EQ(second.getEditor().getPoints().size(), 2u);
    const auto secondThumbnail = second.getSlot(4).thumbnail;
    auto& pointEditor = panel->getEditor();
    ASSERT_TRUE(pointEditor.isShowing());
    const juce::Point<float> at(pointEditor.getWidth() * 0.75f, pointEditor.getHeight() * 0.8f);
    mouse(pointEditor, at, true);
    mouse(pointEditor, at, false);
    EXPECT_EQ(record().patterns[4].settings[0], 3);
    EXPECT_EQ(record().patterns[0].settings[0], otherCount) << "other slots keep their points";
    tick(1); // the edit hands the table to the next block
    EXPECT_NE(std::vector<float>(glitch->pattern(4), glitch->pattern(4) + fx::Glitch::kPoints), before)
        << "the effect plays the edited pattern";
    EXPECT_NE(panel->getSlot(4).thumbnail, ownThumbnail);
    EXPECT_EQ(panel->getSlot(0).thumbnail, otherThumbnail);
    EXPECT_EQ(second.getEditor().getPoints().size(), 3u) << "the second view shows the drawn point";
    EXPECT_NE(second.getSlot(4).thumbnail, secondThumbnail);
}

TEST_F(GlitchPanel, ANoteThatStartsAnotherPatternShowsIt)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    record().midiTrigger = 1;
    registry().fieldChanged(&record().midiTrigger);
    panel->getSlot(4).triggerClick();
    tick();
    auto* glitch = dynamic_cast<fx::Glitch*>(engine().fxChains[kMainFxGroup].effect(FXId::kGlitch));
    ASSERT_NE(glitch, nullptr);
    ASSERT_TRUE(glitch->keyTrigger);
    // The key of pattern 9 starts it; the panel follows at its next refresh.
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, glitch->keyBase + 9, juce::uint8(100)), 0);
    processor->processBlock(buffer, on);
    ASSERT_TRUE(glitch->playing);
    EXPECT_EQ(glitch->activePattern, 9);
    frame();
    EXPECT_EQ(record().wholeSetting, 9);
    EXPECT_TRUE(panel->getSlot(9).getToggleState());
    EXPECT_FALSE(panel->getSlot(4).getToggleState());
}

// The panel reads only what the effect published at the end of a block, so it may refresh while a host renders
// on its own thread (a data race here shows under ThreadSanitizer).
// Its tests run another thread beside the editor.
class GlitchPanelThreaded : public GlitchPanel
{
};

TEST_F(GlitchPanelThreaded, FollowsTheKeysWhileAnotherThreadRenders)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    record().midiTrigger = 1;
    registry().fieldChanged(&record().midiTrigger);
    tick();
    auto* glitch = dynamic_cast<fx::Glitch*>(engine().fxChains[kMainFxGroup].effect(FXId::kGlitch));
    ASSERT_NE(glitch, nullptr);
    const int base = glitch->keyBase;
    std::set<int> followed;
    bool inRange = true;
    frameWhileAnotherThreadRenders(
        [base](juce::MidiBuffer& midi, int round)
        {
            if (round > 0) midi.addEvent(juce::MidiMessage::noteOff(1, base + (round - 1) % 12), 0);
            midi.addEvent(juce::MidiMessage::noteOn(1, base + round % 12, juce::uint8(100)), 1);
        },
        [&]
        {
            const int slot = record().wholeSetting;
            inRange = inRange && slot >= 0 && slot < 12;
            followed.insert(slot);
        });
    EXPECT_TRUE(inRange);
    EXPECT_GE(followed.size(), 2u) << "the shown slot followed the keys";
}
