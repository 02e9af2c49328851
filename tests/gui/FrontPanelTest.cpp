// The front panel's playing surface: on-screen keyboard and wheels, the footer, and macros dragged onto controls.
#include "GuiTestSupport.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/Front_ModulationOverlay.h"
#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/editor/OrvelEditor.h"
#include "state/presets/ComponentPresetIO.h"
#include "tables/SharedTables.h"
#include "tests/support/HeldLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace Tarq;

namespace
{
constexpr int kBlock = 256;

struct FrontPanel : testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(44100.0, kBlock);
        engine().instance.ui.keyboardExpanded = 1;
        engine().instance.ui.value128 = 1.0f;
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        editor = std::make_unique<OrvelEditor>(*processor);
        editor->setSize(OrvelEditor::designWidth, OrvelEditor::designHeight);
        // On the desktop, so that mouse events reach it through its window as the system sends them.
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
    PluginEditor_Front& front() { return editor->getFront(); }

    // Renders blocks through the processor as a host does; the brightness over all of them (the energy of the
    // first difference against the signal's own), which an opening low-pass raises whatever the level. A single
    // block is shorter than a period of a low note, so its measure would hang on where in the wave it starts.
    double render(int blocks, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio(2, kBlock);
        double energy = 1e-20, edges = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            processor->processBlock(audio, midi);
            midi.clear();
            for (int i = 1; i < kBlock; ++i)
            {
                const double x = audio.getSample(0, i), d = x - audio.getSample(0, i - 1);
                energy += x * x;
                edges += d * d;
            }
        }
        return edges / energy;
    }

    // Mouse events at a point of a component, fed to the editor's window.
    void mouse(juce::Component& c, juce::Point<float> p, bool down)
    {
        GuiTest::sendPointer(c, p, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys());
        GuiTest::pump(5);
    }

    // A left-button press (and release) on a key of the on-screen keyboard.
    void clickKey(int note, bool release)
    {
        auto& keys = front().getKeyboard().getKeyboard();
        const auto area = keys.getRectangleForKey(note);
        const juce::Point<float> p{area.getCentreX(), area.getBottom() - 3.0f};
        mouse(keys, p, true);
        if (release) mouse(keys, p, false);
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
};
} // namespace

TEST_F(FrontPanel, OnScreenKeysPlayThroughTheEnginesNotePathAndHostNotesShow)
{
    auto& area = front().getKeyboard();
    auto& keys = area.getKeyboard();
    EXPECT_EQ(keys.getRangeStart(), 36);
    EXPECT_EQ(keys.getRangeEnd(), 96);
    // Notes 36..96 fill the keyboard exactly.
    EXPECT_NEAR(keys.getTotalKeyboardWidth(), float(keys.getWidth()), 1.0f);

    ASSERT_GT(keys.getWidth(), 100) << keys.getBounds().toString() << " in " << area.getBounds().toString();
    ASSERT_EQ(engine().activeVoiceCount(), 0);
    clickKey(60, false);
    render(2);
    ASSERT_GT(engine().activeVoiceCount(), 0);
    const auto& voice = engine().activeVoice(0);
    EXPECT_EQ(voice.note, 60);

    // A note from the host shows as a held key once the message thread has taken it from the blocks, and goes with
    // its note-off.
    juce::MidiBuffer host;
    host.addEvent(juce::MidiMessage::noteOn(1, 67, juce::uint8(100)), 0);
    render(1, host);
    EXPECT_TRUE(GuiTest::runUntil([&] { return processor->keyboardState.isNoteOn(1, 67); }));
    juce::MidiBuffer hostOff;
    hostOff.addEvent(juce::MidiMessage::noteOff(1, 67), 0);
    render(1, hostOff);
    EXPECT_TRUE(GuiTest::runUntil([&] { return !processor->keyboardState.isNoteOn(1, 67); }));
    EXPECT_TRUE(processor->keyboardState.isNoteOn(1, 60)) << "the key the pointer holds stays down";

    // Letting go of the key ends the press, so the next press is a new one.
    const auto key = keys.getRectangleForKey(60);
    mouse(keys, {key.getCentreX(), key.getBottom() - 3.0f}, false);

    // The wheels write the preset's controller fields; the bend springs back on release.
    auto& bend = area.getPitchBend();
    bend.setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(engine().currentPreset->pitchBendWheel, 0.9f);
    const auto middle = bend.getLocalBounds().getCentre().toFloat();
    mouse(bend, middle, true);
    mouse(bend, middle.translated(0.0f, -20.0f), true);
    mouse(bend, middle.translated(0.0f, -20.0f), false);
    GuiTest::runUntil([&] { return engine().currentPreset->pitchBendWheel == 0.5f; });
    EXPECT_DOUBLE_EQ(bend.getValue(), 0.5);
    EXPECT_FLOAT_EQ(engine().currentPreset->pitchBendWheel, 0.5f);
    area.getModWheel().setValue(0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(engine().currentPreset->modWheel, 0.25f);
}

TEST_F(FrontPanel, FooterPanicsHoldsAndTransposes)
{
    auto& footer = front().getFooter();
    auto& sound = engine().instance.sound;

    // Hold latches a note the keyboard released.
    footer.getHoldButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.keyboardHold, 1);
    EXPECT_TRUE(engine().keyboardHold());
    clickKey(60, true);
    render(4);
    EXPECT_GT(engine().activeVoiceCount(), 0) << "held although the key is up";

    // Panic releases every voice.
    footer.getPanicButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(footer.getPanicCount(), 1);
    render(1);
    EXPECT_EQ(engine().activeVoiceCount(), 0);
    footer.getHoldButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_FALSE(engine().keyboardHold());

    // Transpose moves by octaves and stops at +-3.
    for (int i = 0; i < 5; ++i)
        footer.getUpButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.octave, 3);
    EXPECT_DOUBLE_EQ(footer.getTransposeFrame().getValue(), 3.0);
    for (int i = 0; i < 7; ++i)
        footer.getDownButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.octave, -3);
    footer.getUpButton().triggerClick();
    footer.getUpButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.octave, -1);

    // Every note played sounds an octave lower.
    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    render(2, notes);
    ASSERT_GT(engine().activeVoiceCount(), 0) << "no voice";
    EXPECT_EQ(engine().activeVoice(0).note, 48);

    // The status texts and their colours.
    footer.updateStatus();
    EXPECT_TRUE(footer.getVoices().text.startsWith("Voices: "));
    EXPECT_TRUE(footer.getCpu().text.startsWith("CPU: "));
    auto& cpu = footer.getCpu();
    cpu.value = 59.9f;
    const auto normal = cpu.currentColour();
    cpu.value = 60.0f;
    const auto warning = cpu.currentColour();
    cpu.value = 80.0f;
    EXPECT_NE(normal, warning);
    EXPECT_NE(warning, cpu.currentColour());
    // A voice limit of 0 reads as over the limit while voices play.
    auto& voices = footer.getVoices();
    auto& limit = engine().currentPreset->properties.voices;
    const auto keptLimit = limit;
    limit = 0;
    engine().updateFromPreset(); // as the edit's refresh does: the meter reads the limit it published
    voices.text = {};
    footer.updateStatus();
    EXPECT_TRUE(std::isinf(voices.value)) << voices.value;
    EXPECT_EQ(voices.currentColour(), cpu.currentColour()) << "red";
    limit = keptLimit;
    engine().updateFromPreset();
    EXPECT_TRUE(footer.getInfo().text.startsWith("5.2.18   "));

    // The keyboard switch hides the area and stores the choice.
    footer.getKeyboardButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(engine().instance.ui.keyboardExpanded, 0);
    EXPECT_FALSE(engine().preferences->keyboardExpanded);
    EXPECT_FALSE(editor->isKeyboardShown());
}

// The cable's curve: through both ends (either given first), as long as their distance plus the slack, from
// a slack line to a nearly vertical drop.
TEST(ModulationCable, TheCurveMeetsBothEndsWithTheLengthItWasGiven)
{
    struct Case
    {
        juce::Point<float> a, b;
        float slack;
    };
    const Case cases[] = {{{0, 500}, {300, 500}, 200},  {{0, 500}, {300, 700}, 200},  {{600, 50}, {10, 100}, 200},
                          {{0, 300}, {50, 320}, 5},     {{0, 300}, {500, 300}, 0.5f}, {{0, 800}, {5, 100}, 200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.toString() << " to " << c.b.toString() << ", slack " << c.slack);
        const auto k = Front_ModulationOverlay::solveCatenary(c.a, c.b, c.slack, 1);
        EXPECT_NEAR(k.at(c.a.x), c.a.y, 0.1);
        EXPECT_NEAR(k.at(c.b.x), c.b.y, 0.1);
        const double a = k.a, left = std::min(c.a.x, c.b.x), right = std::max(c.a.x, c.b.x);
        const double length = a * (std::sinh((right - k.x0) / a) - std::sinh((left - k.x0) / a));
        const double wanted = c.a.getDistanceFrom(c.b) + c.slack;
        EXPECT_NEAR(length, wanted, 0.005 * wanted);
    }
}

TEST_F(FrontPanel, AMacroDraggedOntoACutoffDialModulatesTheFilter)
{
    // A low layer cutoff, so that opening it is plainly audible.
    auto& preset = *engine().currentPreset;
    preset.layers[0].filters[0].enable = 1;
    preset.layers[0].filters[0].cutoff = 10;
    for (auto& slot : preset.modMatrix)
        std::strcpy(slot.destination, "---");
    engine().updateFromPreset();
    const int cutoff = sharedTables().parameterNames.indexOf("l1Cut");
    ASSERT_GT(cutoff, 0);

    // A section panel with the layer's cutoff dial, inside the front panel as every page is.
    GUI_ComponentGroup group(*editor, 0, "Filter", false, 0);
    Tarq::GUI_Dial dial;
    group.addControls({{&dial, "Cutoff", 0, 127, 0, &preset.layers[0].filters[0].cutoff,
                        TolvenDirectMemory::typeInt8, cutoff, 0, nullptr}});
    front().getPageContainer().addAndMakeVisible(group);
    group.setBounds(0, 0, 100, 100);
    // The layout a page's skin file gives: the column fills the panel, the dial sits in it.
    group.getColumn(0)->setBounds(group.getLocalBounds());
    dial.setTopLeftPosition(20, 20);

    juce::MidiBuffer note;
    note.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    auto& macro = front().getFooter().getMacros().getMacro(0);
    macro.dial.setValue(1.0, juce::sendNotificationSync);
    render(1, note);
    const double closed = render(20);

    // The user drags the first macro's grip onto the dial and lets go there.
    auto& grip = macro.dragger;
    const auto gripCentre = grip.getLocalBounds().getCentre().toFloat();
    // Other programs on the same display may move the pointer meanwhile: a drag that did not start is tried again.
    for (int attempt = 0; attempt < 3 && !front().isModulationDragActive(); ++attempt)
    {
        mouse(grip, gripCentre, true);
        for (int step = 1; step <= 4 && !front().isModulationDragActive(); ++step)
            mouse(grip, gripCentre.translated(4.0f * float(step), -4.0f * float(step)), true);
        if (!front().isModulationDragActive()) mouse(grip, gripCentre, false);
    }
    ASSERT_TRUE(front().isModulationDragActive());
    ASSERT_TRUE(front().isDragAndDropActive());

    // A cable hangs from the grip to the pointer, muted while nothing under the pointer takes the drop.
    auto* cable = front().getModulationOverlay();
    ASSERT_NE(cable, nullptr);
    mouse(grip, gripCentre.translated(30.0f, -30.0f), true);
    EXPECT_FALSE(cable->isAccepting());
    const auto dialCentre = dial.getLocalBounds().getCentre().toFloat();
    mouse(dial, dialCentre.translated(-5.0f, 0.0f), true);
    mouse(dial, dialCentre, true);
    EXPECT_TRUE(bool(dial.getProperties()["modDragOver"]));
    EXPECT_TRUE(cable->isAccepting());
    // It may sag down to just above the panel's bottom edge (the keyboard area is shown) and ends in a ring
    // at each end.
    EXPECT_EQ(cable->getBottom(), 1109);
    const auto drawn = cable->getInnerPath().getBounds().expanded(1.0f);
    EXPECT_TRUE(drawn.contains(cable->getLocalPoint(&dial, dialCentre)));
    EXPECT_TRUE(drawn.contains(cable->getLocalPoint(&grip, gripCentre)));
    mouse(dial, dialCentre, false);
    GuiTest::runUntil([&] { return !front().isDragAndDropActive(); });
    EXPECT_FALSE(front().isModulationDragActive());
    EXPECT_TRUE(GuiTest::runUntil([&] { return front().getModulationOverlay() == nullptr; }))
        << "the cable goes once the drag is over";

    const auto& slot = preset.modMatrix[0];
    EXPECT_EQ(slot.src, 24);
    EXPECT_EQ(slot.depth, 127);
    EXPECT_STREQ(slot.destination, "l1Cut");
    EXPECT_EQ(slot.enable, 1);
    EXPECT_EQ(engine().mainModDestination[0], cutoff);
    EXPECT_TRUE(front().isTargetActive(cutoff, 0xFFFF));
    // The depth label names the source as the source menus do, blanks around the item kept.
    EXPECT_EQ(front().getDepthText(cutoff, 127.0), " m1:Macro 1 : +127");
    EXPECT_EQ(front().getDepthText(cutoff, -40.4), " m1:Macro 1 : -40");
    EXPECT_TRUE(front().getFooter().getMacros().isHighlighted(0));
    EXPECT_FALSE(front().getFooter().getMacros().isHighlighted(1));

    // The macro now opens the filter: the same note is much brighter, and the dial shows it.
    const double open = render(20);
    EXPECT_GT(open, 2.0 * closed) << closed << " " << open;
    EXPECT_GT(engine().getModulatedParameterValue(cutoff, 0xFFFF), 0.0f);
    // The panel's tick hands the live value to the dial of the page on screen.
    front().showPage(PluginEditor_Front::layersPage);
    EXPECT_TRUE(GuiTest::runUntil([&] { return dial.getModulationValue() > 0.0f; }));

    // A second drop takes the next free slot; a full matrix refuses.
    Tarq::GUI_ModulationDragSource lfo;
    lfo.sourceName = "LFO1";
    EXPECT_TRUE(front().assign(&dial, cutoff, lfo));
    EXPECT_EQ(preset.modMatrix[1].src, 22);
    for (auto& s : preset.modMatrix)
        if (s.destination[0] == '-') std::strcpy(s.destination, "l1Res");
    EXPECT_FALSE(front().assign(&dial, cutoff, lfo));
    group.releaseBindings();
}

#include "gui/pages/instance/GUI_Instance.h"
#include "tests/support/AudioMeasure.h"

namespace
{
// The pitch of one note of the current sound, held for about a second.
double pitchOf(OrvelAudioProcessor& processor, int note)
{
    constexpr int n = 32768;
    juce::AudioBuffer<float> audio(2, kBlock);
    std::vector<float> left;
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
    const int skip = 4096; // past the attack
    while (int(left.size()) < skip + n)
    {
        audio.clear();
        processor.processBlock(audio, midi);
        midi.clear();
        left.insert(left.end(), audio.getReadPointer(0), audio.getReadPointer(0) + kBlock);
    }
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    for (int b = 0; b < 200; ++b)
    {
        audio.clear();
        processor.processBlock(audio, off);
        off.clear();
    }
    return TestAudio::peakFrequency(left.data() + skip, n, 44100.0);
}

double cents(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}
} // namespace

TEST_F(FrontPanel, AFooterSourceTileOffersTheGlobalSourcesUnderTheirCurrentNames)
{
    auto& preset = editor->getEditBuffer();
    std::strcpy(preset.macros[1].name, "Cutoff");
    preset.macros[2].name[0] = 0;
    std::strcpy(preset.fxGroups[2].properties.name, "Drums");
    preset.fxGroups[0].properties.name[0] = preset.fxGroups[9].properties.name[0] = 0;
    auto& tile = front().getFooter().getModSources().getSource(0);

    juce::StringArray items, columnEnds;
    int separators = 0;
    const auto menu = tile.buildMenu();
    for (juce::PopupMenu::MenuItemIterator top(menu); top.next();)
        if (top.getItem().text == "global")
            for (juce::PopupMenu::MenuItemIterator it(*top.getItem().subMenu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.isSeparator) ++separators;
                else items.add(item.text);
                if (item.shouldBreakAfter) columnEnds.add(item.text);
            }
    // 45 sources, five separator lines and two column breaks, in the order of the source table.
    EXPECT_EQ(items.size(), 45);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(columnEnds, juce::StringArray({"LFO4", "fm:main"}));
    EXPECT_EQ(items[0], "---");
    EXPECT_EQ(items.joinIntoString(",").fromFirstOccurrenceOf("pitch bend,", false, false).upToFirstOccurrenceOf(",LFO1", false, false),
              "m1:Macro 1,m2:Cutoff,m3,m4:Macro 4");
    EXPECT_EQ(items[12], "f1");
    EXPECT_EQ(items[14], "f3:Drums");
    EXPECT_EQ(items[21], "f10");
    EXPECT_EQ(items[28], "fm:main");
    EXPECT_EQ(items[items.size() - 1], "au8");
    for (const auto& item : items)
        EXPECT_FALSE(item.startsWith("macro") || item.startsWith("follow")) << item;

    // Choosing the named macro makes the tile that macro: its dial turns the macro's value.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == "m2:Cutoff") it.getItem().action();
    EXPECT_EQ(tile.sourceName, "m2:Cutoff");
    EXPECT_EQ(tile.label.text, "m2:Cutoff");
    ASSERT_TRUE(tile.dial.isVisible());
    tile.dial.setValue(0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(preset.macros[1].value, 0.75f);
    EXPECT_FLOAT_EQ(preset.macros[0].value, 0.0f);
}

TEST_F(FrontPanel, AScaleFileFromTheInstancePageRetunesTheNotes)
{
    front().showPage(PluginEditor_Front::instancePage);
    GuiTest::pump(20);
    auto* page = dynamic_cast<GUI_Instance*>(front().getPage(PluginEditor_Front::instancePage));
    ASSERT_NE(page, nullptr);
    // Every instance control is bound to its field.
    EXPECT_GE(page->getBindings().size(), 20u);
    for (const auto& [control, field] : page->getBindings())
        EXPECT_NE(field, nullptr) << control->getName();

    const double plain60 = pitchOf(*processor, 60), plain61 = pitchOf(*processor, 61);
    EXPECT_NEAR(cents(plain61, plain60), 100.0, 3.0);

    // Three steps to the octave: 150 cents, 400 cents, the octave itself.
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Three Step.scl");
    file.replaceWithText("! Three Step.scl\n!\nThree steps\n 3\n!\n 150.0\n 400.0\n 2/1\n");
    page->getTuningMenu().onScaleFileChosen(file);
    file.deleteFile();
    EXPECT_EQ(page->getMicrotuning().getSelectedId(), GUI_InstanceTuning::customId);
    EXPECT_EQ(page->getMicrotuning().getText(), "custom: Three Step");

    const double root = pitchOf(*processor, 60);
    EXPECT_NEAR(cents(root, plain60), 0.0, 3.0) << "the reference note keeps its pitch";
    const struct
    {
        int note;
        double cents;
    } steps[] = {{61, 150.0}, {62, 400.0}, {63, 1200.0}};
    for (const auto& s : steps)
        EXPECT_NEAR(cents(pitchOf(*processor, s.note), root), s.cents, 3.0) << "note " << s.note;

    // The page's transpose moves every note by octaves.
    page->getTranspose().setValue(1.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().instance.sound.octave, 1);
    EXPECT_NEAR(cents(pitchOf(*processor, 60), root), 4800.0, 3.0) << "twelve keys up: four periods of the scale";
}

// Another instance or program writes the preferences: the page shows the new value within a second, and a
// toggle here afterwards saves it along instead of the copy this instance had before.
TEST_F(FrontPanel, PreferencesWrittenElsewhereShowOnTheInstancePageAndSurviveAToggle)
{
    front().showPage(PluginEditor_Front::instancePage);
    GuiTest::pump(20);
    auto* page = dynamic_cast<GUI_Instance*>(front().getPage(PluginEditor_Front::instancePage));
    ASSERT_NE(page, nullptr);
    auto& prefs = *engine().preferences;
    prefs.splitMetaData = true;
    ASSERT_TRUE(prefs.save());
    const auto file = prefs.getFile();
    ASSERT_TRUE(file.existsAsFile());
    page->refresh();
    auto* split = page->findSwitch("Split meta-data");
    auto* confirm = page->findSwitch("Confirm file operations");
    ASSERT_NE(split, nullptr);
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(split->getToggleState());
    GuiTest::pump(300); // the watcher's report of our own save goes first

    const auto written = [&](const char* group, const char* key)
    {
        const auto json = juce::JSON::parse(file.loadFileAsString());
        return json.getProperty(group, {}).getProperty(key, {});
    };
    auto json = juce::JSON::parse(file.loadFileAsString());
    ASSERT_TRUE(json.getProperty("files", {}).isObject());
    json.getProperty("files", {}).getDynamicObject()->setProperty("split-meta-data", false);
    ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(json)));

    EXPECT_TRUE(GuiTest::runUntil([&] { return !split->getToggleState(); })) << "shown within a second";
    EXPECT_FALSE(prefs.splitMetaData);

    const bool confirmed = confirm->getToggleState();
    confirm->triggerClick();
    GuiTest::pump(50);
    EXPECT_EQ(bool(written("files", "confirm-file-ops")), !confirmed);
    EXPECT_EQ(bool(written("files", "split-meta-data")), false) << "the other writer's choice is kept";

    // The other writer again, and a click here before the page has heard of it: the save takes only the
    // clicked key over the file, so the other writer's choice stays, and the page then shows it.
    json = juce::JSON::parse(file.loadFileAsString());
    json.getProperty("files", {}).getDynamicObject()->setProperty("split-meta-data", true);
    ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(json)));
    const bool before = confirm->getToggleState();
    const auto centre = confirm->getLocalBounds().getCentre().toFloat();
    // Pressed and released at once, as the click reaches the switch, with no turn of the message loop between.
    juce::Component& pressed = *confirm;
    pressed.mouseDown(GuiTest::mouseAt(pressed, centre));
    pressed.mouseUp(GuiTest::mouseAt(pressed, centre));
    ASSERT_NE(confirm->getToggleState(), before);
    EXPECT_EQ(bool(written("files", "confirm-file-ops")), !before) << "saved at the click";
    EXPECT_EQ(bool(written("files", "split-meta-data")), true) << "the other writer's choice is kept";
    EXPECT_TRUE(GuiTest::runUntil([&] { return split->getToggleState(); }));
    EXPECT_TRUE(prefs.splitMetaData);
}

// The MIDI switches of the instance page, clicked here and written by another program, while a host renders
// on its own thread: the render reads them at every block and controller (a data race between the two shows
// under ThreadSanitizer), and the volume/expression switch then decides whether a controller 7 at 0 mutes.
// Its tests run another thread beside the editor.
class FrontPanelThreaded : public FrontPanel
{
};

// A modulation dropped on a control while a load holds the records (as long as its samples take) fills the first
// slot free in the sound the load leaves: the loaded sound's own routes stay, the new one plays beside them.
TEST_F(FrontPanelThreaded, AModulationDroppedDuringALoadFillsAFreeSlotOfTheLoadedSound)
{
    auto& preset = *engine().currentPreset;
    for (auto& slot : preset.modMatrix)
        std::strcpy(slot.destination, "---");
    engine().updateFromPreset();
    juce::MemoryBlock before, loaded;
    processor->getCurrentProgramStateInformation(before);
    std::strcpy(preset.modMatrix[0].destination, "l1Res");
    preset.modMatrix[0].src = 24;
    preset.modMatrix[0].enable = 1;
    processor->getCurrentProgramStateInformation(loaded);
    processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
    GuiTest::pump(20);
    ASSERT_STREQ(preset.modMatrix[0].destination, "---");
    const int cutoff = sharedTables().parameterNames.indexOf("l1Cut");
    ASSERT_GT(cutoff, 0);

    Tarq::GUI_ModulationDragSource lfo;
    lfo.sourceName = "LFO1";
    test::editDuringHeldLoad(
        engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
        [&] { EXPECT_FALSE(front().assign(nullptr, cutoff, lfo)) << "left to the load"; });
    GuiTest::pump(20);
    EXPECT_STREQ(preset.modMatrix[0].destination, "l1Res") << "the loaded route stays";
    EXPECT_EQ(preset.modMatrix[0].src, 24);
    EXPECT_STREQ(preset.modMatrix[1].destination, "l1Cut") << "the dropped one takes the next free slot";
    EXPECT_EQ(preset.modMatrix[1].src, 22);
    EXPECT_EQ(engine().mainModDestination[1], cutoff) << "and plays";
}

// A preset picked while a host's load on another thread rewrites the records, on each page: the loading overlay paints
// no picture of the pages from them (a data race here shows under ThreadSanitizer), and the picked preset loads once
// the host's load has let go.
TEST_F(FrontPanelThreaded, APresetPickedDuringAHostsLoadLoadsAfterIt)
{
    auto& preset = *engine().currentPreset;
    const auto layerName = [&] { return textFromField(preset.layers[0].properties.name); };
    setText(preset.layers[0].properties.name, "picked");
    const auto file = ComponentPresetIO::userPresetsFolder().getChildFile("Picked.fxp");
    ASSERT_TRUE(engine().saveFXP(file));
    for (const int page : {PluginEditor_Front::routingPage, PluginEditor_Front::modulationPage,
                           PluginEditor_Front::arpeggiatorPage, PluginEditor_Front::layersPage,
                           PluginEditor_Front::retroPage})
    {
        SCOPED_TRACE(page);
        front().showPage(page);
        setText(preset.layers[0].properties.name, "hosted");
        juce::MemoryBlock hosted;
        processor->getCurrentProgramStateInformation(hosted);
        GuiTest::pump(20);
        test::editDuringHeldLoad(
            engine(), [&] { processor->setCurrentProgramStateInformation(hosted.getData(), int(hosted.getSize())); },
            [&] { front().loadPresetFile(file); }, test::HeldLoadOrder::loadDuringEdit);
        EXPECT_TRUE(GuiTest::runUntil([&] { return !front().isPresetLoading() && layerName() == "picked"; }, 20000))
            << layerName();
        GuiTest::pump(50);
        EXPECT_EQ(layerName(), "picked");
    }
}

TEST_F(FrontPanelThreaded, MidiPreferencesChangeOnTheInstancePageWhileAnotherThreadRenders)
{
    front().showPage(PluginEditor_Front::instancePage);
    GuiTest::pump(20);
    auto* page = dynamic_cast<GUI_Instance*>(front().getPage(PluginEditor_Front::instancePage));
    ASSERT_NE(page, nullptr);
    auto* volume = page->findSwitch("Midi volume/expression");
    auto* cc = page->findSwitch("Midi cc");
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(cc, nullptr);
    auto& prefs = *engine().preferences;
    ASSERT_TRUE(prefs.save());
    const auto file = prefs.getFile();
    GuiTest::pump(300); // the watcher's report of our own save goes first

    // Controller 7 alternates between silence and full, with the note held throughout.
    const auto blockMidi = [](int block)
    {
        juce::MidiBuffer midi;
        if (block == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, block % 2 == 0 ? 0 : 127), 0);
        return midi;
    };
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> b(2, kBlock);
            for (int block = 0; running; ++block, ++blocks)
            {
                auto midi = blockMidi(block);
                processor->processBlock(b, midi);
            }
        });
    for (int round = 0; round < 6 || blocks < 60; ++round)
    {
        if (round % 3 == 2)
        {
            // Another program flips the switch in the file; the page reads it back.
            const bool shown = volume->getToggleState();
            auto json = juce::JSON::parse(file.loadFileAsString());
            if (auto* midi = json.getProperty("midi", {}).getDynamicObject())
                midi->setProperty("volume-expression", !shown);
            EXPECT_TRUE(file.replaceWithText(juce::JSON::toString(json)));
            GuiTest::runUntil([&] { return volume->getToggleState() != shown; });
        }
        else
            (round % 3 == 0 ? volume : cc)->triggerClick();
        GuiTest::pump(10);
    }
    running = false;
    audio.join();

    // Settled: controller 7 at 0 mutes the held note only while the switch is on.
    if (!cc->getToggleState()) cc->triggerClick();
    GuiTest::pump(20);
    ASSERT_TRUE(prefs.midiCC);
    const auto level = [&]
    {
        juce::AudioBuffer<float> b(2, kBlock);
        double sum = 0.0;
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 0), 0);
            if (block == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
            processor->processBlock(b, midi);
            if (block >= 4) sum += b.getRMSLevel(0, 0, kBlock);
        }
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        processor->processBlock(b, off);
        return sum;
    };
    double levels[2] = {};
    for (const bool on : {false, true})
    {
        if (volume->getToggleState() != on) volume->triggerClick();
        GuiTest::pump(20);
        ASSERT_EQ(prefs.midiVolumeExpression, on);
        levels[on] = level();
    }
    EXPECT_GT(levels[0], 1e-3) << "controller 7 is ignored for the volume";
    EXPECT_LT(levels[1], 0.01 * levels[0]) << "controller 7 at 0 mutes";
}
