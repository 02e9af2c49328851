// Section panels: placing, labelling, enabling and binding controls from their records.
#include "GuiTestSupport.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/controls/GUI_Dial.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the engine update: applyEdits only counts, so a test can tell how many updates a
// series of edits led to.
struct CountingGroup : GUI_ComponentGroup
{
    using GUI_ComponentGroup::GUI_ComponentGroup;
    void applyEdits() override { ++updates; }
    int updates = 0;
};

// Builds a real processor and editor with one group on top. The group refers to the editor and the
// editor to the processor, so the three are created in that order and released in reverse.
struct GroupFixture : testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<OrvelAudioProcessor>();
        // Stamped before the editor is constructed, so code run by its constructor already finds
        // the present time as the last run. The settings pointer may be null and is tested first.
        if (auto& settings = processor->getEngine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        editor = std::make_unique<OrvelEditor>(*processor);
        group = std::make_unique<CountingGroup>(*editor, 0, "Filter", true, 0);
    }
    void TearDown() override
    {
        group.reset();
        // JUCE expects the processor to be told while the editor still exists, so that it holds no
        // pointer to a deleted editor.
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
    }
    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<CountingGroup> group;
};
} // namespace

TEST_F(GroupFixture, EnableDirectivesGovernTheirColumns)
{
    Tarq::u8 onA = 0, onB = 1;
    juce::TextButton a, b, c;
    // A record reads: control, label or directive, minimum, maximum, default, bound field, field
    // type, modulation parameter, column, and a last pointer left null here. A directive has
    // column -1. "!2" takes the first two columns and the following "!" takes the next one, so onA
    // = 0 disables columns 0 and 1 while onB = 1 leaves column 2 enabled.
    group->addControls({{&group->getHeaderToggle(), "!2", 0, 1, 0, &onA, Tarq::TolvenDirectMemory::typeBool, 0, -1, nullptr},
                        {nullptr, "!", 0, 1, 0, &onB, 0, 0, -1, nullptr},
                        {&a, "*a", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                        {&b, "*b", 0, 1, 0, nullptr, 0, 0, 1, nullptr},
                        {&c, "*c", 0, 1, 0, nullptr, 0, 0, 2, nullptr}});
    // The highest column index named is 2, which makes three columns; the -1 of the directives
    // adds none.
    ASSERT_EQ(group->getNumColumns(), 3);
    EXPECT_EQ(group->getColumn(0)->getName(), "page1");
    EXPECT_FALSE(group->getColumn(0)->isEnabled());
    EXPECT_FALSE(group->getColumn(1)->isEnabled());
    EXPECT_TRUE(group->getColumn(2)->isEnabled());
    onA = 1;
    // A plain assignment to onA goes unnoticed. The field has to be announced by its address
    // before the columns follow.
    editor->directMemory.fieldChanged(&onA);
    EXPECT_TRUE(group->getColumn(0)->isEnabled());
    EXPECT_TRUE(group->getColumn(1)->isEnabled());
    // The section header carries the switch: a click on its title flips the field and the columns follow.
    auto& header = group->getHeader();
    header.setBounds(0, 0, 200, 24);
    EXPECT_EQ(header.getValue(), 1.0);
    // x = 120 lies well to the right of the 20 pixel wide toggle, so the click hits the title and
    // not the button itself.
    header.mouseUp(GuiTest::mouseAt(header, {120, 12}, juce::ModifierKeys(), 1, false));
    EXPECT_EQ(onA, 0);
    EXPECT_FALSE(group->getColumn(0)->isEnabled());
    EXPECT_EQ(header.getValue(), 0.0);
    // The toggle is centred vertically: 24 - 20 leaves 4 pixels, 2 of them above it.
    EXPECT_EQ(header.getEnableToggle()->getBounds(), juce::Rectangle<int>(0, 2, 20, 20));

    group->selectTab(1);
    EXPECT_FALSE(group->getColumn(0)->isVisible());
    EXPECT_TRUE(group->getColumn(1)->isVisible());
    // There is no column 7, yet the column shown before must still be hidden.
    group->selectTab(7);
    EXPECT_FALSE(group->getColumn(1)->isVisible());
}

TEST_F(GroupFixture, ControlsAreConfiguredLabelledAndBound)
{
    float level = 0.25f;
    Tarq::u8 sync = 1;
    Tarq::GUI_Dial plain, modulated;
    juce::TextButton mute, syncButton;
    juce::Component free;
    int announced = 0;
    // Has to be set before addControls, which makes the announcement while it adds the records. Of
    // these records only "Cutoff" has a nonzero modulation parameter, hence the single call
    // expected.
    group->onModulationTarget = [&](juce::Component&, int) { ++announced; };
    group->addControls({{&plain, "Pan", -64, 64, 0, nullptr, 0, 0, 0, nullptr},
                        {&modulated, "Cutoff", 0, 1, 0, &level, Tarq::TolvenDirectMemory::typeFloat, 4775, 0, nullptr},
                        {&mute, "*mute", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                        {&syncButton, "Sync", 0, 1, 0, &sync, Tarq::TolvenDirectMemory::typeBool, 0, 0, nullptr},
                        {&free, "Key range", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                        {&free, "Key range 2", 0, 0, 0, nullptr, 0, 0, 0, nullptr}});
    EXPECT_EQ(plain.styleName, "editorNonMod");
    // The range -64 to 64 crosses zero and gets three ticks; 0 to 1 gets none.
    EXPECT_EQ(plain.background.tickCount, 3);
    EXPECT_EQ(modulated.styleName, "editor");
    EXPECT_EQ(modulated.background.tickCount, 0);
    EXPECT_EQ(announced, 1);
    // Adding the record already loads the bound field into the dial, without a fieldChanged call.
    EXPECT_DOUBLE_EQ(modulated.getValue(), 0.25);
    // The leading "*" is removed and the rest becomes the button's own text, so no separate label
    // is made. "Sync" has no star and gets a label named after it with an "L" appended.
    EXPECT_EQ(mute.getButtonText(), "mute");
    EXPECT_EQ(group->getLabelFor(&mute), nullptr);
    EXPECT_EQ(syncButton.getWidth(), 20);
    ASSERT_NE(group->getLabelFor(&syncButton), nullptr);
    EXPECT_EQ(group->getLabelFor(&syncButton)->getName(), "SyncL");
    EXPECT_TRUE(syncButton.getToggleState());
    // Two labels for one widget leave the second.
    ASSERT_NE(group->getLabelFor(&free), nullptr);
    EXPECT_EQ(group->getLabelFor(&free)->getName(), "Key range 2L");
    // The label follows its control's visibility, although only the control is hidden here.
    free.setVisible(false);
    EXPECT_FALSE(group->getLabelFor(&free)->isVisible());

    // Each call adds three more lines to column 1 and replaces none, so two equal calls give six.
    // No record above names that column.
    group->addSeparatorLines(3, 1);
    group->addSeparatorLines(3, 1);
    int lines = 0;
    for (auto* child : group->getColumn(1)->getChildren())
        lines += child->getName().startsWith("line") ? 1 : 0;
    EXPECT_EQ(lines, 6);

    // Once released, updateValues no longer reads the field: level is 0.75 but the dial stays at
    // 0.25.
    group->releaseBindings();
    level = 0.75f;
    group->updateValues();
    EXPECT_DOUBLE_EQ(modulated.getValue(), 0.25);
}

TEST_F(GroupFixture, ABurstOfEditsRunsOneEngineUpdate)
{
    Tarq::GUI_Dial dial;
    group->addControls({{&dial, "Cutoff", 0, 127, 0, nullptr, Tarq::TolvenDirectMemory::typeInt8, 0, 0, nullptr}});
    // Each step restarts the 5 ms timer (a loaded machine cannot promise 2 ms gaps, so no pumping between).
    for (int i = 1; i <= 10; ++i)
        dial.setValue(i, juce::sendNotificationSync);
    // The listeners have run synchronously, but the update waits for a timer callback, which needs
    // the message loop. As nothing has pumped it yet, the count is 0 however long the loop took.
    EXPECT_EQ(group->updates, 0);
    GuiTest::runUntil([&] { return group->updates > 0; });
    // Pumping on after the first update gives a surplus second one the chance to be counted.
    GuiTest::pump(30);
    EXPECT_EQ(group->updates, 1);
}

#include "gui/editor/GUI_InstanceTuning.h"
#include "tests/gui/FileDialogTestSupport.h"

TEST_F(GroupFixture, MicrotuningMenuFollowsTheTuning)
{
    const auto& scales = GUI_InstanceTuning::getBuiltInScales();
    ASSERT_EQ(scales.size(), 28u);
    EXPECT_EQ(scales.front().name, "Ancient Greek Archytas Diatonic");
    EXPECT_EQ(scales.back().name, "Zimbabwe Mbira");
    int shrutis = -1, yaman = -1, pelog = -1;
    for (int i = 0; i < int(scales.size()); ++i)
    {
        if (scales[size_t(i)].name == "Indian Shrutis") shrutis = i;
        if (scales[size_t(i)].name == "Indian Raga Yaman") yaman = i;
        if (scales[size_t(i)].name == "Indonesian Pelog") pelog = i;
    }
    // The list is in alphabetical order: "Indian R" comes before "Indian S", and "Indian" before
    // "Indonesian".
    EXPECT_LT(yaman, shrutis);
    EXPECT_LT(shrutis, pelog);

    juce::ComboBox box;
    GUI_InstanceTuning tuning(box, *processor);
    processor->setMicrotuning({}, 0, {}, 60);
    // The tuning was set on the processor directly, so the box is brought in line by this call.
    tuning.refreshTuning();
    EXPECT_EQ(box.getSelectedId(), GUI_InstanceTuning::noTuningId);
    EXPECT_EQ(box.getItemText(box.getNumItems() - 1), "custom...");

    // Menu ids are the list index plus one, because JUCE uses id 0 for "nothing selected".
    int pythagorean = 0;
    for (int i = 0; i < int(scales.size()); ++i)
        if (scales[size_t(i)].name == "Pythagorean") pythagorean = i + 1;
    box.setSelectedId(pythagorean, juce::sendNotificationSync);
    EXPECT_EQ(box.getSelectedId(), pythagorean);
    EXPECT_STREQ(processor->getEngine().instance.microtuning.name, "Pythagorean");

    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("My Tuning.scl");
    // A minimal Scala file: lines starting with "!" are comments, then come the description, the
    // number of notes and one ratio for each note.
    file.replaceWithText("! My Tuning.scl\n!\nTest\n 2\n!\n 3/2\n 2/1\n");
    // Passes the file in directly, with no dialog. The menu text comes from the file name without
    // its extension, not from the description "Test".
    tuning.onScaleFileChosen(file);
    EXPECT_EQ(box.getSelectedId(), GUI_InstanceTuning::customId);
    EXPECT_EQ(box.getItemText(box.getNumItems() - 1), "custom: My Tuning");
    box.setSelectedId(GUI_InstanceTuning::noTuningId, juce::sendNotificationSync);
    // A zero first character means an empty name, so no tuning is left in the instance.
    EXPECT_EQ(processor->getEngine().instance.microtuning.name[0], 0);
    EXPECT_EQ(box.getItemText(box.getNumItems() - 1), "custom...");
    file.deleteFile();

    // A cancelled chooser only restores the selection.
    const auto chooser = GuiTest::openFileDialog(
        [&] { box.setSelectedId(GUI_InstanceTuning::customId, juce::sendNotificationSync); });
    ASSERT_NE(chooser, nullptr);
    // The false answers the dialog as cancelled; the file it is given has already been deleted.
    GuiTest::answerFileDialog(*chooser, file, false);
    EXPECT_EQ(box.getSelectedId(), GUI_InstanceTuning::noTuningId);
    EXPECT_EQ(processor->getEngine().instance.microtuning.name[0], 0);
}

#include "foundation/Preferences.h"
#include "gui/editor/EditorCommands.h"
#include "gui/editor/GUI_InstanceReactions.h"

namespace
{
// The preferences are one copy for the whole process, and the reactions write them to disk: what a test
// changes there is put back in memory and on disk, so later tests in this process start from the same place.
struct RestoredPreferences
{
    // The copy is taken here, so the object must be created before the test changes a preference.
    explicit RestoredPreferences(Preferences& p) : prefs(p), saved(p) {}
    ~RestoredPreferences()
    {
        // The values go back through the reference first, since save writes what the preferences
        // hold at that moment.
        prefs = saved;
        prefs.save();
    }
    Preferences& prefs;
    const Preferences saved;
};
} // namespace

TEST_F(GroupFixture, InstanceOptionsAreSavedAndTakeEffect)
{
    auto& prefs = *processor->getEngine().preferences;
    // Declared ahead of the reactions and therefore destroyed after them, so the restored values
    // are the last ones written.
    const RestoredPreferences restore(prefs);
    juce::Component presetSelect, volumeExpression;
    GUI_InstanceReactions reactions(*editor, {&presetSelect, &volumeExpression});

    prefs.midiCC = false;
    editor->directMemory.fieldChanged(&prefs.midiCC);
    EXPECT_FALSE(presetSelect.isEnabled());
    EXPECT_FALSE(volumeExpression.isEnabled());
    prefs.midiCC = true;
    editor->directMemory.fieldChanged(&prefs.midiCC);
    EXPECT_TRUE(presetSelect.isEnabled());
    // One save for each of the two announced changes of midiCC.
    EXPECT_EQ(reactions.getSaveCount(), 2);

    // "Full Keyboard mode" rebuilds the key mappings at once.
    prefs.keyHookMode = std::uint8_t(-1);
    editor->directMemory.fieldChanged(&prefs.keyHookMode);
    // The -1 is stored as 255 in the unsigned byte. In that mode undo has no key; with mode 1 it
    // has exactly one again.
    EXPECT_TRUE(editor->getKeyMappings()->getKeyPressesAssignedToCommand(Tarq::EditorCommands::undo).isEmpty());
    prefs.keyHookMode = 1;
    editor->directMemory.fieldChanged(&prefs.keyHookMode);
    EXPECT_EQ(editor->getKeyMappings()->getKeyPressesAssignedToCommand(Tarq::EditorCommands::undo).size(), 1);

    int recomputed = 0;
    reactions.updateLatencyCompensation = [&] { ++recomputed; };
    // The mode is written to the instance's sound; latencyModeChanged then carries it over to the
    // preferences and runs the callback once.
    processor->getEngine().instance.sound.latencyMode = 2;
    reactions.latencyModeChanged();
    EXPECT_EQ(prefs.pdcMode, 2);
    EXPECT_EQ(recomputed, 1);
}

#include "gui/editor/EditorUiHelpers.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"

namespace
{
// Implements just the value accessors, to show that the group labels and listens to a numeric
// control that is neither a dial nor a slider.
struct Counter : Tarq::TolvenNumericComponent
{
    void setValue(double v) override { value = v; }
    double getValue() override { return value; }
    double value = 0.0;
};
} // namespace

TEST_F(GroupFixture, NumbersCaptionsAndModulationTargets)
{
    Tarq::GUI_NumberSlider bipolar("bi"), unipolar("uni");
    Tarq::GUI_Dial resonance, lower;
    Counter counter;
    group->addControls({{&bipolar, "Transpose", -10, 10, 5, nullptr, Tarq::TolvenDirectMemory::typeInt8, 0, 0, nullptr},
                        {&unipolar, "Voices", 0, 10, 5, nullptr, Tarq::TolvenDirectMemory::typeInt8, 0, 0, nullptr},
                        {&resonance, "Resonance", 0, 127, 0, nullptr, 0, 4775, 0, nullptr},
                        {&lower, "resonance", 0, 127, 0, nullptr, 0, 0, 0, nullptr},
                        {&counter, "Count", 0, 9, 0, nullptr, 0, 0, 0, nullptr}});
    // The bipolar snap also makes 0 the double-click value.
    EXPECT_DOUBLE_EQ(bipolar.getDoubleClickReturnValue(), 0.0);
    // Voices runs from 0 to 10 and keeps its record's default of 5, whereas Transpose has the same
    // default but a range across zero.
    EXPECT_DOUBLE_EQ(unipolar.getDoubleClickReturnValue(), 5.0);
    EXPECT_EQ(bipolar.getWidth(), 36);
    ASSERT_NE(group->getLabelFor(&bipolar), nullptr);
    EXPECT_EQ(group->getLabelFor(&bipolar)->getText(), "Trs");
    EXPECT_EQ(resonance.background.getLabel(), "Res");
    // The abbreviation is case-sensitive: "Resonance" becomes "Res", while "resonance" is left as
    // it is.
    EXPECT_EQ(lower.background.getLabel(), "resonance");
    ASSERT_NE(group->getLabelFor(&counter), nullptr);

    // Modulatable dials are known to the front panel by their parameter.
    auto& front = editor->getFront();
    EXPECT_EQ(front.findModulationTarget(&resonance), std::optional<int>(4775));
    // Its record has modulation parameter 0, so the lookup returns an empty optional and not 0.
    EXPECT_FALSE(front.findModulationTarget(&lower).has_value());

    // The counter has no bound field, yet its notification reaches applyEdits, again only after
    // the message loop has run.
    counter.notifyValueChanged();
    GuiTest::runUntil([&] { return group->updates > 0; });
    EXPECT_EQ(group->updates, 1);

    // The dial helpers walk parents before children and caption by component name.
    const auto dials = OSHelpers::UI::collectDials(*group);
    // Only the two dials are collected; the number sliders and the counter are passed over.
    ASSERT_EQ(dials.size(), 2u);
    EXPECT_EQ(dials[0], &resonance);
    // The caption is worked out from the current component name, so renaming the dial and
    // abbreviating again replaces "Res".
    resonance.setName("Feedback");
    OSHelpers::UI::abbreviateDialLabels(*group);
    EXPECT_EQ(resonance.background.getLabel(), "Fbk");
    juce::Component empty;
    EXPECT_TRUE(OSHelpers::UI::collectDials(empty).empty());

    // An empty list gives the placeholder text, not a size of zero.
    EXPECT_EQ(OSHelpers::UI::getSampleMemoryText(*editor, {}), "---");
}
