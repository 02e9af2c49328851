// The arpeggiator page in the editor: drawing, selecting and transposing sequencer notes with its own widgets,
// the notes the engine then plays at a host tempo, a preset file round trip, the enablement rules, the pattern
// lock over a preset load and a trance-gate step switched off in its editor.
#include "FileDialogTestSupport.h"
#include "GuiTestSupport.h"
#include "engine/AsyncPresetIO.h"
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"
#include "gui/skin/OrvelSkinSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/ComponentPresetIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

using namespace Tarq;
using GuiTest::mouseAt;
using SequenceCodec::SeqNote;

namespace
{
// A host transport at a fixed tempo, playing from the start.
struct HostClock : juce::AudioPlayHead
{
    double bpm = 150.0;
    juce::int64 samples = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm(bpm);
        p.setTimeInSamples(samples);
        p.setPpqPosition(double(samples) / 48000.0 * bpm / 60.0);
        p.setIsPlaying(true);
        return p;
    }
};

struct ArpPage : testing::Test
{
    void SetUp() override
    {
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->setPlayHead(&clock);
        processor->prepareToPlay(48000.0, 256);
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<GuiTest::Window>(nullptr, 1466, 1112);
        window->content.addAndMakeVisible(*editor);
        editor->getFront().showPage(PluginEditor_Front::arpeggiatorPage);
        page = dynamic_cast<GUI_ArpeggiatorWrapper*>(editor->getFront().getPage(PluginEditor_Front::arpeggiatorPage));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        window.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
    }
    OS& engine() { return processor->getEngine(); }

    GUI_ArpeggiatorInstance& showTarget(int button)
    {
        press(&page->getButtonBar().getButton(button));
        return page->getArpeggiator().getInstance(button);
    }
    // The target's arpeggiator switched on in the sequencer mode, 16 steps long.
    GUI_ArpeggiatorInstance& showSequencer(int button)
    {
        auto& inst = showTarget(button);
        press(inst.findControl("arpToggle"));
        control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
        control<juce::Slider>(inst, "length").setValue(16.0, juce::sendNotificationSync);
        return inst;
    }
    template <typename T>
    static T& control(GUI_ArpeggiatorInstance& inst, const char* name)
    {
        auto* c = dynamic_cast<T*>(inst.findControl(name));
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // A button pressed as a user presses it (the click arrives through the message loop).
    static void press(juce::Component* c)
    {
        auto* b = dynamic_cast<juce::Button*>(c);
        ASSERT_NE(b, nullptr);
        b->triggerClick();
        GuiTest::pump(10);
    }
    static void click(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(mouseAt(c, p, mods));
        c.mouseUp(mouseAt(c, p, {}));
    }
    static void drag(juce::Component& c, juce::Point<float> from, juce::Point<float> to)
    {
        c.mouseDown(mouseAt(c, from));
        c.mouseDrag(mouseAt(c, to, juce::ModifierKeys::leftButtonModifier, 1, true));
        c.mouseUp(mouseAt(c, to, {}, 1, true));
    }
    // A key typed into the window while the component has the focus, as the editor's key map sees it. Other
    // windows on a shared display can take the focus between keys: it is taken back, or false where it is lost.
    bool key(juce::Component& focused, int code, int mods = 0)
    {
        if (!focused.hasKeyboardFocus(false)) focused.grabKeyboardFocus();
        auto* peer = window->content.getPeer();
        if (peer == nullptr || !focused.hasKeyboardFocus(false)) return false;
        peer->handleKeyPress(juce::KeyPress(code, juce::ModifierKeys(mods), 0));
        GuiTest::pump(10);
        return true;
    }
    // The "Drag" key going down or up; the editor routes it to the focused grid's commands, which say whether
    // they took it.
    bool holdDragKey(bool down)
    {
        juce::ApplicationCommandTarget::InvocationInfo info(juce::CommandID(3447128661u));
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
        info.isKeyDown = down;
        return static_cast<juce::ApplicationCommandManager&>(*editor).invoke(info, false);
    }
    // Holds the key (none when negative) for the given time and lists each note the layer started (a voice whose
    // gate opened), with the sample it started in. Voices sounding before the render (auditioned notes) do not count.
    std::vector<std::pair<int, int>> render(int key, double seconds, int layer, std::vector<int>* velocities = nullptr)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        const auto gated = [this, layer]
        {
            std::set<std::pair<const void*, int>> open;
            for (int i = 0; i < engine().activeVoiceCount(); ++i)
                if (auto& v = engine().activeVoice(i); v.gate != 0 && v.record != nullptr && v.record->layer == layer)
                    open.insert({v.event, v.note});
            return open;
        };
        auto before = gated();
        std::vector<std::pair<int, int>> started;
        for (int done = 0; done < int(seconds * 48000.0); done += 256)
        {
            juce::MidiBuffer midi;
            if (done == 0 && key >= 0) midi.addEvent(juce::MidiMessage::noteOn(1, key, juce::uint8(100)), 0);
            buffer.clear();
            clock.samples = done;
            processor->processBlock(buffer, midi);
            const auto now = gated();
            for (const auto& v : now)
                if (before.count(v) == 0)
                {
                    started.push_back({done, v.second});
                    if (velocities != nullptr) velocities->push_back(velocityOf(v.first));
                }
            before = now;
        }
        return started;
    }

    // The velocity byte of the active voice started by that event.
    int velocityOf(const void* event)
    {
        for (int i = 0; i < engine().activeVoiceCount(); ++i)
            if (auto& v = engine().activeVoice(i); v.event == event) return v.velocityByte;
        return -1;
    }

    HostClock clock;
    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<GuiTest::Window> window;
    GUI_ArpeggiatorWrapper* page = nullptr;
};
} // namespace

TEST_F(ArpPage, DrawnSelectedAndTransposedNotesPlayAtTheHostTempo)
{
    auto& inst = showTarget(1);
    auto& lay = engine().preset.layers[0];
    EXPECT_EQ(engine().instance.arpSeqUi.currentLayer, 1u);
    EXPECT_TRUE(inst.isShowing());

    // The title switches the arpeggiator like its power button; then sequencer mode, 1/16, four steps.
    static_cast<juce::Component&>(control<juce::Label>(inst, "arpeggiator")).mouseUp(mouseAt(inst, {}));
    GuiTest::pump(10);
    EXPECT_EQ(lay.arp.enable, 1);
    control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
    control<juce::ComboBox>(inst, "speed").setSelectedId(3, juce::sendNotificationSync);
    control<juce::Slider>(inst, "length").setValue(4.0, juce::sendNotificationSync);
    ASSERT_EQ(lay.arp.mode, 6);
    ASSERT_EQ(lay.arp.speed, 2);
    ASSERT_EQ(lay.arp.length, 4);
    ASSERT_TRUE(inst.isSequencerShown());

    // Auditioning is switched off, so the render holds only what the sequencer plays.
    if (engine().instance.arpSeqUi.settings[2] != 0) press(inst.findControl("preview"));
    ASSERT_EQ(engine().instance.arpSeqUi.settings[2], 0);

    auto& grid = inst.getSeqGrid();
    const float w = grid.getStepWidth(), row = grid.getRowHeight();
    const auto cell = [&](float step, int key) { return juce::Point<float>(step * w, (79.5f - float(key)) * row); };
    press(inst.findControl("pencil"));
    for (auto [step, key] : {std::pair{0, 0}, {1, 4}, {2, 7}}) click(grid, cell(float(step) + 0.5f, key));
    EXPECT_EQ(inst.getSequenceModel().getNotes().size(), 3u);

    // The lasso around the second and third note, then two keys up.
    press(inst.findControl("select"));
    EXPECT_EQ(engine().instance.arpSeqUi.settings[0], 2);
    EXPECT_EQ(grid.getTool(), 2);
    drag(grid, cell(1.1f, 10), cell(2.9f, 3));
    EXPECT_EQ(inst.getSequenceModel().editTargets(-1), (juce::Array<int>{1, 2}));
    for (int i = 0; i < 2; ++i) grid.keyPressed(juce::KeyPress(juce::KeyPress::upKey));

    // The first note at about half velocity from the lane under the grid: 127 - trunc(40 * 127 / 79) at
    // the middle of the 80 px lane.
    auto& lane = inst.getSeqVelocityLane();
    ASSERT_TRUE(lane.isShowing());
    ASSERT_EQ(lane.getHeight(), 80);
    click(lane, {w * 0.5f, 40.0f});

    const std::vector<SeqNote> expected{{0, 32, 0, 63}, {32, 32, 6, 127}, {64, 32, 9, 127}};
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), expected);
    // The engine takes the edits over on the next message-loop turn.
    GuiTest::pump(50);

    // 150 BPM: a sixteenth is 0.1 s, 4,800 samples; the four-step pattern starts again after 0.4 s.
    const auto started = render(60, 0.5, 0);
    ASSERT_GE(started.size(), 4u);
    std::vector<int> notes;
    for (size_t i = 0; i < 4; ++i) notes.push_back(started[i].second);
    EXPECT_EQ(notes, (std::vector<int>{60, 66, 69, 60}));
    EXPECT_NEAR(started[1].first - started[0].first, 4800, 300);
    EXPECT_NEAR(started[2].first - started[0].first, 9600, 300);
    EXPECT_NEAR(started[3].first - started[0].first, 19200, 300);

    // The playhead follows the engine's play position.
    editor->getFront().tick();
    EXPECT_GE(grid.getPlayPosition(), 0.0f);
}

// The sequencer grid's notes and its lasso are drawn in the skin's colours: a skin with another "modulated"
// colour (which the selection colour follows) recolours the lasso, another "tint" in the look-and-feel's table (a
// base colour of the skin definitions) the notes.
TEST_F(ArpPage, TheSequencerGridDrawsItsNotesAndLassoInTheSkinsColours)
{
    auto& inst = showSequencer(1);
    auto& grid = inst.getSeqGrid();
    ASSERT_TRUE(grid.isShowing());
    // One note on middle C, whose hue the grid does not turn, at step 1.
    inst.getSequenceModel().addNote(32, 12);
    ASSERT_EQ(inst.getSequenceModel().getNotes().size(), 1u);
    const auto box = grid.noteRect(inst.getSequenceModel().getNotes()[0]);
    const juce::Point<int> onNote(box.getX() + 2, box.getCentreY());
    // A lasso being drawn over empty steps, well below the note.
    const float w = grid.getStepWidth(), row = grid.getRowHeight();
    const juce::Point<float> from(5.0f * w, float(box.getBottom()) + 6.0f * row), to(9.0f * w, from.y + 8.0f * row);
    const juce::Point<int> inLasso(int(7.0f * w), int(from.y + 4.0f * row));
    press(inst.findControl("select"));
    grid.mouseDown(mouseAt(grid, from));
    grid.mouseDrag(mouseAt(grid, to, juce::ModifierKeys::leftButtonModifier, 1, true));
    const auto before = GuiTest::paintToImage(grid);

    const auto folder = Paths::contentRootFolder().getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    ASSERT_TRUE(folder.createDirectory());
    folder.getChildFile("Signal.json")
        .replaceWithText(R"({"colors": {"modulated": "#30e030"}})");
    editor->getSkinHost().loadSkin("Signal.json");
    GuiTest::pump(20);
    grid.getLookAndFeel().setColour(findSkinColourId("tint"), juce::Colour(0xffe03030));
    const auto after = GuiTest::paintToImage(grid);
    grid.mouseUp(mouseAt(grid, to, {}, 1, true));

    const auto note = after.getPixelAt(onNote.x, onNote.y);
    EXPECT_NE(note, before.getPixelAt(onNote.x, onNote.y));
    EXPECT_NEAR(note.getRed(), 0xe0, 3);
    EXPECT_NEAR(note.getGreen(), 0x30, 3);
    EXPECT_NEAR(note.getBlue(), 0x30, 3);
    const auto lasso = after.getPixelAt(inLasso.x, inLasso.y), was = before.getPixelAt(inLasso.x, inLasso.y);
    EXPECT_NE(lasso, was);
    EXPECT_GT(int(lasso.getGreen()), int(lasso.getRed()) + 20) << "the lasso in the new selection colour";
}

TEST_F(ArpPage, SequencerStripsShareOneFrameAndKeepTheirView)
{
    auto& inst = showSequencer(1);
    auto& group = inst.getSeqGroup();
    ASSERT_TRUE(group.isShowing());

    // The keyboard sits left of the grid at its height and scrolls with it; the row zoom follows the time bar.
    auto* grid = group.findViewport(group.getGridItem());
    auto* keys = group.findViewport(group.getKeyboard());
    auto* bar = group.findViewport(group.getTimeBar());
    ASSERT_TRUE(grid != nullptr && keys != nullptr && bar != nullptr);
    EXPECT_EQ(keys->getBounds().withX(0).withWidth(1), grid->getBounds().withX(0).withWidth(1));
    EXPECT_EQ(keys->getRight(), 66);
    EXPECT_EQ(grid->getX(), 67);
    EXPECT_EQ(group.getZoomHandle().getBounds(), bar->getBounds().withX(bar->getRight() + 2).withWidth(8));
    EXPECT_EQ(group.getKeyboard().getHeight(), group.getGridItem().getHeight());

    // Fitting shows the notes (keys 0 and 7) with a row of room either side, centred on key 3.
    auto& model = inst.getSequenceModel();
    model.addNote(0, 0);
    model.addNote(32, 7);
    press(inst.findControl("zoomAll"));
    const int viewHeight = grid->getHeight();
    const float rows = juce::jlimit(4.1f, 25.0f, float(viewHeight / 10));
    EXPECT_FLOAT_EQ(group.getZoomY(), rows);
    const float centred = rows * 76.0f - float(viewHeight / 2);
    EXPECT_FLOAT_EQ(group.getScrollY(), juce::jlimit(0.0f, 128.0f * rows - float(viewHeight), centred));
    EXPECT_EQ(keys->getViewPositionY(), grid->getViewPositionY());
    EXPECT_FLOAT_EQ(group.getZoom(), float(grid->getWidth() / 16));

    // The row zoom: 30 px up from rows of 10 px gives 13 px, the row at the centre stays there.
    group.setZoomY(10.0f);
    group.setScrollY(500.0f);
    const float centre = (group.getScrollY() + float(viewHeight) * 0.5f) / 10.0f;
    GuiTest::dragAlong(group.getZoomHandle(), {4.0f, 12.0f}, {4.0f, -18.0f});
    EXPECT_FLOAT_EQ(group.getZoomY(), 13.0f);
    EXPECT_NEAR((group.getScrollY() + float(viewHeight) * 0.5f) / 13.0f, centre, 0.05f);

    // The wheel over the grid: plainly it scrolls the rows, with Shift and Command it zooms them around the row
    // under the pointer, which stays under it.
    auto& seqGrid = inst.getSeqGrid();
    const auto wheel = [&](juce::Point<float> at, juce::ModifierKeys mods, float dy)
    {
        juce::MouseWheelDetails d{};
        d.deltaY = dy;
        seqGrid.mouseWheelMove(mouseAt(seqGrid, at, mods), d);
    };
    const float before = group.getScrollY();
    const juce::Point<float> at{40.0f, before + 100.0f};
    wheel(at, {}, 0.1f);
    EXPECT_FLOAT_EQ(group.getScrollY(), before - 5.0f);
    const float rowUnder = at.y / group.getZoomY(), inView = at.y - group.getScrollY();
    wheel(at, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier, 0.2f);
    EXPECT_FLOAT_EQ(group.getZoomY(), 13.0f * 1.14f);
    EXPECT_NEAR((group.getScrollY() + inView) / group.getZoomY(), rowUnder, 0.05f);

    // Each layer's view is kept in the instance record.
    const auto& ui = engine().instance.arpSeqUi;
    EXPECT_FLOAT_EQ(ui.seqRowHeights[1], group.getZoomY());
    EXPECT_EQ(ui.seqScrollY[1], juce::roundToInt(group.getScrollY()));
    EXPECT_FLOAT_EQ(ui.seqValues[1], group.getZoom());
}

TEST_F(ArpPage, SequencerKeyboardPlaysTheInstrument)
{
    auto& inst = showTarget(1);
    auto& lay = engine().preset.layers[0];
    press(inst.findControl("arpToggle"));
    control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
    control<juce::ComboBox>(inst, "speed").setSelectedId(3, juce::sendNotificationSync);
    control<juce::Slider>(inst, "length").setValue(4.0, juce::sendNotificationSync);
    if (engine().instance.arpSeqUi.settings[2] != 0) press(inst.findControl("preview"));
    inst.getSequenceModel().addNote(0, 0);
    ASSERT_EQ(SequenceCodec::readNotes(lay.sequence).size(), 1u);
    GuiTest::pump(50);

    // The keys run from note 127 at the top to note 0 at the bottom; the C keys carry their names.
    ASSERT_NE(inst.getSeqGroup().getKeyboard().getKeyboard(), nullptr);
    auto& keys = *inst.getSeqGroup().getKeyboard().getKeyboard();
    ASSERT_TRUE(keys.isShowing());
    EXPECT_NEAR(keys.getRectangleForKey(127).getY(), 0.0f, 1.0f);
    EXPECT_NEAR(keys.getRectangleForKey(0).getBottom(), float(keys.getHeight()), 1.0f);
    EXPECT_EQ(keys.getWhiteNoteText(60), engine().getNoteName(60));
    EXPECT_EQ(keys.getWhiteNoteText(62), "");

    // Pressing a key plays it into the instrument: the sequencer starts its note from the pressed one.
    const auto key = keys.getRectangleForKey(64).getCentre();
    inst.getSeqGroup().setScrollY(key.y - 100.0f); // only keys in view take a click
    keys.mouseDown(mouseAt(keys, key));
    EXPECT_TRUE(processor->keyboardState.isNoteOn(1, 64));
    const auto started = render(-1, 0.2, 0);
    keys.mouseUp(mouseAt(keys, key, {}));
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0].second, 64);
    EXPECT_FALSE(processor->keyboardState.isNoteOn(1, 64));
}

TEST_F(ArpPage, EnablementFollowsSwitchModeAndSpeed)
{
    auto& preset = engine().preset;
    auto& main = showTarget(0);
    auto& layer = page->getArpeggiator().getInstance(3);
    auto& mode = control<juce::ComboBox>(main, "mode");
    auto& speed = control<juce::ComboBox>(main, "speed");
    press(main.findControl("arpToggle"));
    ASSERT_EQ(preset.arp.enable, 1);
    EXPECT_FALSE(layer.isEnabled()) << "layers wait while the preset-level arpeggiator plays";
    EXPECT_FALSE(page->getArpeggiator().isLayerActive(2));

    struct Case
    {
        int mode, speed;
        bool octaves, strum, shuffle;
    };
    for (const auto& c : {Case{0, 3, true, false, false}, Case{0, 2, true, false, true}, Case{5, 1, true, true, true},
                          Case{6, 3, false, false, true}})
    {
        mode.setSelectedId(c.mode + 1, juce::sendNotificationSync);
        speed.setSelectedId(c.speed + 1, juce::sendNotificationSync);
        EXPECT_EQ(control<juce::Slider>(main, "octaves").isEnabled(), c.octaves) << c.mode << "/" << c.speed;
        EXPECT_EQ(control<juce::Slider>(main, "strum").isEnabled(), c.strum) << c.mode << "/" << c.speed;
        EXPECT_EQ(control<juce::Slider>(main, "shuffle").isEnabled(), c.shuffle) << c.mode << "/" << c.speed;
        EXPECT_EQ(main.isSequencerShown(), c.mode == 6);
    }
    auto& octaves = control<juce::Slider>(main, "octaves");
    octaves.setValue(0.0);
    EXPECT_EQ(octaves.getTextFromValue(3.0), "4");
    EXPECT_EQ(octaves.getValueFromText("3"), 2.0);

    // The tool lives in the instance record: every target shows the same one.
    press(main.findControl("delete"));
    EXPECT_TRUE(control<juce::Button>(layer, "delete").getToggleState());
    EXPECT_FALSE(control<juce::Button>(layer, "pencil").getToggleState());

    press(main.findControl("arpToggle"));
    EXPECT_TRUE(layer.isEnabled());
    EXPECT_FALSE(control<juce::Component>(main, "disabler").isEnabled()) << "off: only the switch stays usable";
}

TEST_F(ArpPage, PresetFileRoundTripsItsBytes)
{
    auto& main = showTarget(0);
    auto& preset = engine().preset;
    preset.arp.enable = 1;
    preset.arp.length = 8;
    editor->directMemory.fieldChanged(&preset.arp.length);
    main.refreshAll();
    auto& grid = main.getArpGrid();
    press(main.findControl("pencil"));
    for (int step : {0, 3, 5})
        click(grid, {(float(step) + 0.5f) * grid.getStepWidth(), float(grid.noteTop(12) + 5)});
    ASSERT_NE(preset.arpPattern.steps[3].length, 0);

    // "Preset" opens the list; the typed name is saved and the list shows the new file.
    press(main.findControl("Preset"));
    auto* list = main.getPresetList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isShowing());
    // As tall as the arpeggiator's list is, inside the window.
    const auto& host = *list->getTopLevelComponent();
    EXPECT_NE(&host, list);
    EXPECT_GE(list->getHeight(), 500);
    EXPECT_TRUE(host.getLocalBounds().contains(host.getLocalArea(list, list->getLocalBounds())));
    list->getNameField().setText("Round Trip");
    list->getSaveButton().triggerClick();
    GuiTest::pump(50);
    ASSERT_EQ(list->list.getNumRows(), 1);
    const auto file = list->list.getFile(0);
    EXPECT_EQ(file.getFileName(), "Round Trip.ova");
    juce::MemoryBlock written;
    ASSERT_TRUE(file.loadFileAsData(written));

    const auto arp = preset.arp;
    const auto pattern = preset.arpPattern;
    const auto sequence = preset.sequence;
    preset.arp.length = 3;
    preset.arpPattern.steps[3] = {};
    preset.sequence.eventCount = 0;
    // A pick in the list loads it into the target.
    list->listboxActivated(list->list, 0);
    EXPECT_EQ(std::memcmp(&preset.arp, &arp, sizeof(arp)), 0);
    EXPECT_EQ(std::memcmp(&preset.arpPattern, &pattern, sizeof(pattern)), 0);
    EXPECT_EQ(std::memcmp(&preset.sequence, &sequence, sizeof(sequence)), 0);
    EXPECT_EQ(ArpPresets::encode(preset, -1), written) << "saved again, the same bytes";
    EXPECT_EQ(main.getArpGrid().getModel().getLength(), 8);
    // A second click on "Preset" hides the list.
    press(main.findControl("Preset"));
    EXPECT_FALSE(list->isVisible());
    file.deleteFile();
}

TEST_F(ArpPage, LockedPatternStaysThroughAPresetLoad)
{
    auto& preset = engine().preset;
    // Two files of the default sound, so the second load reads its own file; the edit erases its first note.
    ASSERT_NE(preset.arpPattern.steps[0].length, 0);
    const auto folder = ComponentPresetIO::userPresetsFolder();
    copyStringZeroed(preset.properties.name, "Plain", sizeof(preset.properties.name));
    for (const char* name : {"Plain.fxp", "Plain again.fxp"}) ASSERT_TRUE(engine().saveFXP(folder.getChildFile(name)));
    EXPECT_FALSE(showTarget(1).findControl("lock")->isVisible()) << "layers have no lock";

    auto& main = showTarget(0);
    auto* lock = main.findControl("lock");
    ASSERT_TRUE(lock->isVisible());
    press(main.findControl("arpToggle"));
    press(main.findControl("delete"));
    auto& grid = main.getArpGrid();
    click(grid, grid.hitRect(0).getCentre().toFloat());
    ASSERT_EQ(preset.arpPattern.steps[0].length, 0);
    const auto arp = preset.arp;
    const auto pattern = preset.arpPattern;

    const auto load = [&](const char* name)
    {
        copyStringZeroed(preset.properties.name, "Edited", sizeof(preset.properties.name));
        editor->getFront().loadPresetFile(folder.getChildFile(name));
        // The loaded sound takes its file's name.
        return GuiTest::runUntil(
            [&]
            {
                return !processor->getPresetIO().isBusy() &&
                       EditorText::readField(preset.properties.name, 64) != "Edited";
            });
    };
    press(lock);
    ASSERT_NE(engine().instance.sound.settings7[3], 0);
    ASSERT_TRUE(load("Plain.fxp"));
    EXPECT_EQ(std::memcmp(&preset.arp, &arp, sizeof(arp)), 0);
    EXPECT_EQ(std::memcmp(&preset.arpPattern, &pattern, sizeof(pattern)), 0);

    // Unlocked, the loaded sound brings its own pattern.
    press(lock);
    ASSERT_EQ(engine().instance.sound.settings7[3], 0);
    ASSERT_TRUE(load("Plain again.fxp"));
    EXPECT_NE(preset.arpPattern.steps[0].length, 0);
    EXPECT_EQ(preset.arp.enable, 0);
    for (const char* name : {"Plain.fxp", "Plain again.fxp"}) folder.getChildFile(name).deleteFile();
}

TEST_F(ArpPage, TimeBarMovesTheLoopAndOverviewMovesTheView)
{
    auto& main = showTarget(0);
    auto& preset = engine().preset;
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(64.0, juce::sendNotificationSync);
    auto& group = main.getArpGroup();
    auto& grid = main.getArpGrid();
    ASSERT_TRUE(group.isShowing());
    ASSERT_FLOAT_EQ(group.getZoom(), grid.getStepWidth()) << "every strip draws at the group's zoom";

    // The loop handle stores the step under the pointer, never at or past the pattern's end.
    auto& bar = group.getTimeBar();
    auto& handle = const_cast<GUI_TimeBar::LoopPoint&>(bar.getLoopPoint());
    const auto dragHandleTo = [&](float x)
    {
        bar.mouseDrag(mouseAt(handle, {x - float(handle.getX()), 5.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    };
    const float w = group.getZoom();
    dragHandleTo(w * 20.5f);
    EXPECT_EQ(preset.arp.loopStart, 20);
    EXPECT_EQ(handle.getX(), int(w * 20.0f));
    dragHandleTo(w * 500.0f);
    EXPECT_EQ(preset.arp.loopStart, 63);
    dragHandleTo(-50.0f);
    EXPECT_EQ(preset.arp.loopStart, 0);

    // An empty pattern shows an octave around the middle; one pitch is shown six semitones either side.
    auto& overview = dynamic_cast<GUI_ArpPatternOverview&>(group.getOverview());
    for (auto& step : preset.arpPattern.steps) step.length = 0;
    editor->directMemory.fieldChanged(&preset.arpPattern);
    EXPECT_EQ(overview.pitchRange(), (std::pair<int, int>{-2, 10}));
    press(main.findControl("pencil"));
    click(grid, {3.5f * grid.getStepWidth(), float(grid.noteTop(12) + 5)});
    ASSERT_NE(preset.arpPattern.steps[3].length, 0);
    const int pitch = preset.arpPattern.steps[3].octave * 12 + preset.arpPattern.steps[3].semitone;
    EXPECT_EQ(overview.pitchRange(), (std::pair<int, int>{pitch - 6, pitch + 6}));

    // Zoomed in, a press on the overview's far right brings the end of the pattern into view.
    press(main.findControl("zoomIn"));
    press(main.findControl("zoomIn"));
    ASSERT_EQ(grid.getStepWidth(), group.getZoom());
    const auto frame = overview.getViewRectangle();
    ASSERT_LT(frame.getWidth(), float(overview.getContentArea().getWidth()) * 0.5f);
    auto* view = grid.findParentComponentOfClass<juce::Viewport>();
    ASSERT_EQ(view->getViewPositionX(), 0);
    const juce::Point<float> far{float(overview.getWidth() - 3), 10.0f};
    overview.mouseDown(mouseAt(overview, far));
    overview.mouseUp(mouseAt(overview, far));
    EXPECT_GT(view->getViewPositionX(), 0);
    EXPECT_EQ(view->getViewPositionX() + view->getViewWidth(), grid.getWidth()) << "scrolled to the end";
    EXPECT_NEAR(overview.getViewRectangle().getRight(), float(overview.getContentArea().getRight()), 1.0f);
    EXPECT_EQ(juce::roundToInt(group.getScrollX()), view->getViewPositionX());
}

TEST_F(ArpPage, WheelZoomsAroundThePointerAndScrollsSideways)
{
    auto& main = showTarget(0);
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(64.0, juce::sendNotificationSync);
    auto& grid = main.getArpGrid();
    auto* view = grid.findParentComponentOfClass<juce::Viewport>();
    const auto wheel = [&](juce::Point<float> at, juce::ModifierKeys mods, float dx, float dy)
    {
        juce::MouseWheelDetails d{};
        d.deltaX = dx;
        d.deltaY = dy;
        grid.mouseWheelMove(mouseAt(grid, at, mods), d);
    };
    const float old = grid.getStepWidth();
    const float x = 10.5f * old;

    wheel({x, 50.0f}, {}, 0.0f, 0.5f);
    EXPECT_EQ(grid.getStepWidth(), old) << "a plain wheel neither zooms nor scrolls";
    EXPECT_EQ(view->getViewPositionX(), 0);

    wheel({x, 50.0f}, juce::ModifierKeys::commandModifier, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(grid.getStepWidth(), old * 1.35f);
    EXPECT_NEAR((float(view->getViewPositionX()) + x) / grid.getStepWidth(), 10.5f, 0.1f) << "step 10 stays under the pointer";
    EXPECT_FLOAT_EQ(main.getArpGroup().getZoom(), grid.getStepWidth());

    // Sideways while the pattern plays: the view moves and stops following the playhead.
    auto& ui = engine().instance.arpSeqUi;
    if (ui.settings[1] == 0) press(main.findControl("follow"));
    main.setPlayPosition(0.5f);
    const int before = view->getViewPositionX();
    wheel({x, 50.0f}, {}, -0.2f, 0.0f);
    EXPECT_EQ(view->getViewPositionX(), before + 10);
    EXPECT_EQ(ui.settings[1], 0);
}

TEST_F(ArpPage, FollowedPlayheadStaysInTheMiddleOfTheView)
{
    auto& main = showTarget(0);
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(64.0, juce::sendNotificationSync);
    auto& group = main.getArpGroup();
    for (int i = 0; i < 2; ++i) press(main.findControl("zoomIn"));
    auto& ui = engine().instance.arpSeqUi;
    if (ui.settings[1] == 0) press(main.findControl("follow"));
    const float w = group.getZoom();
    const int half = group.getVisibleWidth() / 2;
    ASSERT_GT(64.0f * w, 2.0f * float(half)) << "the pattern is wider than the view";
    main.setPlayPosition(30.25f);
    EXPECT_FLOAT_EQ(group.getScrollX(), 30.25f * w - float(half));
    main.setPlayPosition(0.0f);
    EXPECT_FLOAT_EQ(group.getScrollX(), 0.0f) << "held at the start";
    press(main.findControl("follow"));
    main.setPlayPosition(30.25f);
    EXPECT_FLOAT_EQ(group.getScrollX(), 0.0f) << "not following, the view stays";
}

TEST_F(ArpPage, ReopenedEditorShowsEachTargetAtItsZoomAndScroll)
{
    const auto viewOf = [](GUI_ArpeggiatorInstance& inst)
    {
        auto* port = inst.getArpGrid().findParentComponentOfClass<juce::Viewport>();
        return std::pair<float, int>{inst.getArpGrid().getStepWidth(), port->getViewPositionX()};
    };
    auto& main = showTarget(0);
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(64.0, juce::sendNotificationSync);
    press(main.findControl("zoomIn"));
    main.getArpGroup().setScrollX(300.0f);
    const auto before = viewOf(main);
    ASSERT_EQ(before.second, 300);
    auto& layer = showTarget(1);
    const auto layerBefore = viewOf(layer);
    ASSERT_NE(layerBefore.first, before.first);

    window->content.removeChildComponent(editor.get());
    processor->editorBeingDeleted(editor.get());
    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window->content.addAndMakeVisible(*editor);
    editor->getFront().showPage(PluginEditor_Front::arpeggiatorPage);
    page = dynamic_cast<GUI_ArpeggiatorWrapper*>(editor->getFront().getPage(PluginEditor_Front::arpeggiatorPage));
    ASSERT_NE(page, nullptr);
    GuiTest::pump(30);
    EXPECT_EQ(viewOf(showTarget(0)), before);
    EXPECT_EQ(viewOf(showTarget(1)), layerBefore);
}

TEST_F(ArpPage, EditorKeysReachTheFocusedGrid)
{
    auto& main = showTarget(0);
    auto& preset = engine().preset;
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(16.0, juce::sendNotificationSync);
    for (auto& step : preset.arpPattern.steps) step.length = 0;
    editor->directMemory.fieldChanged(&preset.arpPattern);
    auto& grid = main.getArpGrid();
    press(main.findControl("pencil"));
    for (int step : {3, 5}) click(grid, {(float(step) + 0.5f) * grid.getStepWidth(), float(grid.noteTop(12) + 5)});
    const int pitch = ArpStepModel::pitchOf(preset.arpPattern.steps[3]);
    grid.getModel().selectAll();
    ASSERT_EQ(grid.getModel().editTargets(-1), (juce::Array<int>{3, 5}));

    ASSERT_TRUE(window->takeKeyboardFocus());
    grid.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return grid.hasKeyboardFocus(false); }));
#define ORVEL_KEY(...) \
    if (!key(grid, __VA_ARGS__)) GTEST_SKIP() << "the display took the keyboard focus away"
    const int cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;

    ORVEL_KEY('2');
    EXPECT_EQ(engine().instance.arpSeqUi.settings[0], 1) << "the paint tool";
    EXPECT_TRUE(control<juce::Button>(main, "brush").getToggleState());
    ORVEL_KEY(juce::KeyPress::upKey, shift);
    ORVEL_KEY(juce::KeyPress::downKey);
    EXPECT_EQ(ArpStepModel::pitchOf(preset.arpPattern.steps[3]), pitch + 11);
    EXPECT_EQ(ArpStepModel::pitchOf(preset.arpPattern.steps[5]), pitch + 11);
    ORVEL_KEY(juce::KeyPress::rightKey);
    EXPECT_EQ(preset.arpPattern.steps[3].length, 0);
    EXPECT_NE(preset.arpPattern.steps[4].length, 0);
    EXPECT_NE(preset.arpPattern.steps[6].length, 0);
    ORVEL_KEY('D', cmd);
    EXPECT_NE(preset.arpPattern.steps[7].length, 0) << "duplicated after the selection";
    const float zoom = main.getArpGroup().getZoom();
    ORVEL_KEY('H');
    EXPECT_FLOAT_EQ(main.getArpGroup().getZoom(), zoom * 2.0f);
    ORVEL_KEY('A', cmd | shift);
    EXPECT_TRUE(grid.getModel().editTargets(-1).isEmpty());
    ORVEL_KEY('A', cmd);
    ORVEL_KEY(juce::KeyPress::deleteKey);
    for (const auto& step : preset.arpPattern.steps) EXPECT_EQ(step.length, 0);

    // Another target's grid is not in the focused frame: its pattern stays.
    EXPECT_EQ(editor->findNextCommandTarget(&main.getArpGroup().getCommands()), nullptr);
#undef ORVEL_KEY
}

TEST_F(ArpPage, ModulatedGateShowsOnItsDial)
{
    // The mod wheel drives the arpeggiator gate through the main matrix.
    auto& main = showTarget(0);
    press(main.findControl("arpToggle"));
    auto& slot = engine().preset.modMatrix[0];
    slot = {};
    slot.src = i8(ModulationQueries::getModSourceId("mod wheel"));
    slot.depth = 100;
    copyStringZeroed(slot.destination, "arpGate", i32(sizeof(slot.destination)));
    slot.enable = 1;
    engine().updateFromPreset();
    juce::AudioBuffer<float> buffer(2, 256);
    for (int block = 0; block < 20; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
        {
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 0);
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        }
        buffer.clear();
        processor->processBlock(buffer, midi);
    }
    editor->getFront().tick();
    EXPECT_GT(std::abs(control<GUI_Dial>(main, "gate").getModulationValue()), 0.01f);
    EXPECT_EQ(main.getModulationValue(), control<GUI_Dial>(main, "gate").getModulationValue())
        << "the instance follows the gate's modulation as its dial does";
    EXPECT_EQ(control<GUI_Dial>(main, "shuffle").getModulationValue(), 0.0f);
}

TEST_F(ArpPage, DrawnNotesAreAuditionedOnlyWhileThePatternRests)
{
    auto& inst = showTarget(1);
    press(inst.findControl("arpToggle"));
    control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
    if (engine().instance.arpSeqUi.settings[2] == 0) press(inst.findControl("preview"));
    auto& grid = inst.getSeqGrid();
    press(inst.findControl("pencil"));
    const auto sounding = [&]
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return engine().activeVoiceCount();
    };
    const auto cell = [&](float step, int key)
    { return juce::Point<float>(step * grid.getStepWidth(), (79.5f - float(key)) * grid.getRowHeight()); };

    inst.setPlayPosition(1.5f);
    click(grid, cell(0.5f, 0));
    EXPECT_EQ(sounding(), 0) << "the playing pattern is heard, not the drawn note";
    inst.setPlayPosition(-1.0f);
    click(grid, cell(2.5f, 4));
    EXPECT_GT(sounding(), 0) << "at rest the drawn note is auditioned";
    EXPECT_EQ(inst.getSequenceModel().getNotes().size(), 2u);
}

TEST_F(ArpPage, SwitchedOffTranceGateStepIsSilentInTheRender)
{
    // The first layer's effect group holds the trance gate alone: four sixteenths (0.1 s at 150 BPM), hard edges.
    auto& chain = engine().preset.fxGroup(engine().preset.layers[0].properties.fxGroup).chain;
    std::memset(chain.prop.entries, 0, sizeof(chain.prop.entries));
    std::strcpy(chain.prop.entries[0], "tg");
    chain.prop.count = 1;
    auto& tg = chain.tranceGate;
    tg.enable = 1;
    tg.stereo = 0;
    tg.length = 4;
    tg.speed = 2;
    tg.mix = 127;
    tg.contour = 127;
    tg.width = tg.shuffle = tg.delay = tg.fadeIn = tg.loopStart = 0;
    for (int s = 0; s < 4; ++s) tg.steps[s] = 127;
    tg.settings[1] = 0x0F;
    engine().updateFromPreset();

    GUI_TranceGatePatternEditorGroup group(editor->directMemory, tg);
    group.setSize(320, 308);
    auto& gate = group.getGrid();
    ASSERT_FLOAT_EQ(gate.getZoomX(), 40.0f) << "four steps fill half the width";
    click(gate, {85.0f, 290.0f}); // step 2 off
    ASSERT_FALSE(gate.isOn(0, 2));
    ASSERT_TRUE(gate.isOn(0, 1) && gate.isOn(0, 3));

    juce::AudioBuffer<float> buffer(2, 256);
    std::vector<float> out;
    for (int done = 0; done < 48000; done += 256)
    {
        juce::MidiBuffer midi;
        if (done == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(110)), 0);
        buffer.clear();
        clock.samples = done;
        processor->processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 256);
    }
    // The level in the middle of each sixteenth of the second bar, away from the gate's edges.
    const auto level = [&](int step)
    {
        const int from = 4 * 4800 + step * 4800 + 1200, to = from + 2400;
        double sum = 0.0;
        for (int i = from; i < to; ++i) sum += double(out[size_t(i)]) * out[size_t(i)];
        return std::sqrt(sum / double(to - from));
    };
    EXPECT_GT(level(1), 1.0e-3);
    EXPECT_GT(level(3), 1.0e-3);
    EXPECT_LT(level(2), level(1) * 0.05) << "the switched-off step is silent";
    EXPECT_LT(level(2), level(3) * 0.05);
}

TEST_F(ArpPage, StepEditsKeepTheLassoSelection)
{
    auto& main = showTarget(0);
    auto& preset = engine().preset;
    press(main.findControl("arpToggle"));
    auto& grid = main.getArpGrid();
    press(main.findControl("pencil"));
    const float y = float(grid.noteTop(12) + 5);
    for (int step : {3, 5}) click(grid, {(float(step) + 0.5f) * grid.getStepWidth(), y});
    ASSERT_EQ(preset.arpPattern.steps[5].length, 32);

    press(main.findControl("select"));
    const auto first = grid.hitRect(3), last = grid.hitRect(5);
    drag(grid, {float(first.getX() + 2), float(first.getY() - 10)}, {float(last.getRight() - 2), float(last.getBottom() + 4)});
    ASSERT_EQ(grid.getModel().editTargets(-1), (juce::Array<int>{3, 5}));

    // Shortening the first note in two moves shortens both: the announced edits leave the selection alone.
    press(main.findControl("pencil"));
    const juce::Point<float> end{float(first.getRight() - 2), float(first.getCentreY())};
    grid.mouseDown(mouseAt(grid, end));
    for (float dx : {-4.0f, -grid.getStepWidth() * 0.5f})
        grid.mouseDrag(mouseAt(grid, end.translated(dx, 0.0f), juce::ModifierKeys::leftButtonModifier, 1, true));
    grid.mouseUp(mouseAt(grid, end.translated(-grid.getStepWidth() * 0.5f, 0.0f), {}, 1, true));
    EXPECT_LT(preset.arpPattern.steps[3].length, 32);
    EXPECT_EQ(preset.arpPattern.steps[5].length, preset.arpPattern.steps[3].length);
    EXPECT_EQ(grid.getModel().editTargets(-1), (juce::Array<int>{3, 5}));

    // The velocity lane edits the step under the pointer, selected or not: 127 - trunc(60 * 127 / 79).
    auto& lane = main.getArpVelocityLane();
    ASSERT_EQ(lane.getHeight(), 80);
    ASSERT_EQ(preset.arpPattern.steps[5].velocity, 127);
    click(lane, {float(first.getX() + 2), 60.0f});
    EXPECT_EQ(preset.arpPattern.steps[3].velocity, 31);
    EXPECT_EQ(preset.arpPattern.steps[5].velocity, 127);
    EXPECT_EQ(grid.getModel().editTargets(-1), (juce::Array<int>{3, 5}));
}

TEST_F(ArpPage, VelocityLaneDragSetsTheStepsUnderThePointerAndTheEnginePlaysThem)
{
    auto& inst = showTarget(1);
    auto& lay = engine().preset.layers[0];
    press(inst.findControl("arpToggle"));
    control<juce::ComboBox>(inst, "speed").setSelectedId(3, juce::sendNotificationSync);
    control<juce::Slider>(inst, "length").setValue(4.0, juce::sendNotificationSync);
    // An empty pattern, then three steps drawn with the pencil.
    for (auto& step : lay.arpPattern.steps)
        step.length = 0;
    auto& grid = inst.getArpGrid();
    grid.repaint();
    press(inst.findControl("pencil"));
    const float w = grid.getStepWidth(), y = float(grid.noteTop(12) + 5);
    for (int step : {0, 1, 2}) click(grid, {(float(step) + 0.5f) * w, y});
    ASSERT_EQ(lay.arpPattern.steps[2].length, 32);
    ASSERT_EQ(lay.arpPattern.steps[3].length, 0);
    const auto emptyVelocity = lay.arpPattern.steps[3].velocity;

    // One gesture over the three steps and the empty fourth: the top edge, the bottom edge, the middle and
    // below the lane.
    auto& lane = inst.getArpVelocityLane();
    ASSERT_EQ(lane.getHeight(), 80);
    const auto at = [&](float step, float py) { return juce::Point<float>((step + 0.5f) * w, py); };
    lane.mouseDown(mouseAt(lane, at(0, 0.0f)));
    EXPECT_EQ(lane.getHoveredItem(), 0);
    for (auto p : {at(1, 79.0f), at(2, 40.0f), at(3, 200.0f)})
        lane.mouseDrag(mouseAt(lane, p, juce::ModifierKeys::leftButtonModifier, 1, true));
    lane.mouseUp(mouseAt(lane, at(3, 200.0f), {}, 1, true));
    EXPECT_EQ(lay.arpPattern.steps[0].velocity, 127);
    EXPECT_EQ(lay.arpPattern.steps[1].velocity, 0);
    EXPECT_EQ(lay.arpPattern.steps[2].velocity, 63);
    EXPECT_EQ(lay.arpPattern.steps[3].velocity, emptyVelocity) << "an empty step takes nothing";
    EXPECT_EQ(lane.getHoveredItem(), -1);
    lane.mouseExit(mouseAt(lane, at(3, 200.0f), {}));

    // The engine takes the edits over on the next message-loop turn; a played step's velocity scales the key's
    // (100): (127 + 1) * 100 / 128, (0 + 1) * 100 / 128 and (63 + 1) * 100 / 128, a sixteenth (4,800 samples)
    // apart at 150 BPM.
    GuiTest::pump(50);
    std::vector<int> velocities;
    const auto started = render(60, 0.25, 0, &velocities);
    const auto velocityNear = [&](int sample)
    {
        std::set<int> found;
        for (size_t i = 0; i < started.size(); ++i)
            if (std::abs(started[i].first - sample) <= 300) found.insert(velocities[i]);
        return found;
    };
    EXPECT_EQ(velocityNear(0).count(100), 1u);
    EXPECT_EQ(velocityNear(4800), std::set<int>{0});
    EXPECT_EQ(velocityNear(9600), std::set<int>{50});
}

TEST_F(ArpPage, SequencerVelocityLaneReachesEveryNoteUnderThePointerOrOnlyTheSelectedOnes)
{
    auto& inst = showTarget(1);
    auto& lay = engine().preset.layers[0];
    press(inst.findControl("arpToggle"));
    control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
    ASSERT_TRUE(inst.isSequencerShown());
    auto& grid = inst.getSeqGrid();
    const float w = grid.getStepWidth(), row = grid.getRowHeight();
    const auto cell = [&](float step, int key) { return juce::Point<float>(step * w, (79.5f - float(key)) * row); };
    press(inst.findControl("pencil"));
    // A chord of two notes on the first step and a single note on the second.
    for (auto [step, key] : {std::pair{0, 0}, {0, 4}, {1, 7}}) click(grid, cell(float(step) + 0.5f, key));
    ASSERT_EQ(inst.getSequenceModel().getNotes().size(), 3u);
    grid.mouseUp(mouseAt(grid, cell(6.5f, 20), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));

    auto& lane = inst.getSeqVelocityLane();
    ASSERT_EQ(lane.getHeight(), 80);
    const auto velocities = [&]
    {
        std::vector<int> out;
        for (const auto& n : SequenceCodec::readNotes(lay.sequence)) out.push_back(n.velocity);
        return out;
    };
    // Without a selection both notes of the chord take the value; 127 - trunc(20 * 127 / 79).
    click(lane, {w * 0.5f, 20.0f});
    EXPECT_EQ(velocities(), (std::vector<int>{95, 95, 127}));

    // A press on a selected note edits only selected notes for the whole gesture, also where it goes on.
    press(inst.findControl("select"));
    drag(grid, cell(0.1f, 2), cell(1.9f, -1));
    ASSERT_EQ(inst.getSequenceModel().editTargets(-1), (juce::Array<int>{0}));
    lane.mouseDown(mouseAt(lane, {w * 0.5f, 79.0f}));
    lane.mouseDrag(mouseAt(lane, {w * 1.5f, 79.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    lane.mouseUp(mouseAt(lane, {w * 1.5f, 79.0f}, {}, 1, true));
    EXPECT_EQ(velocities(), (std::vector<int>{0, 95, 127}));
}

TEST_F(ArpPage, MovedStepsStayInTheGridsView)
{
    auto& main = showTarget(0);
    press(main.findControl("arpToggle"));
    control<juce::Slider>(main, "length").setValue(64.0, juce::sendNotificationSync);
    auto& group = main.getArpGroup();
    group.setZoom(60.0f);
    const float w = group.getZoom();
    auto* port = main.getArpGrid().findParentComponentOfClass<juce::Viewport>();
    ASSERT_NE(port, nullptr);
    ASSERT_LT(float(port->getViewWidth()), 40.0f * w) << "the view shows only part of the pattern";
    for (auto& step : engine().preset.arpPattern.steps)
        step.length = 0;
    engine().preset.arpPattern.steps[3].length = 32;
    engine().preset.arpPattern.steps[40].length = 64;

    // A selection left of the view scrolls to a step before it; one right of it to a step after its end.
    group.setScrollX(20.0f * w);
    group.getSelection().setSelection({3});
    group.ensureSelectionVisible();
    EXPECT_EQ(port->getViewPositionX(), int(2.0f * w));
    group.setScrollX(0.0f);
    group.getSelection().setSelection({40});
    group.ensureSelectionVisible();
    EXPECT_EQ(port->getViewPositionX() + port->getViewWidth(), int(43.0f * w));
}

TEST_F(ArpPage, SequencerNudgesQuantizesDuplicatesAndPansFromItsKeys)
{
    auto& inst = showTarget(1);
    auto& lay = engine().preset.layers[0];
    press(inst.findControl("arpToggle"));
    control<juce::ComboBox>(inst, "mode").setSelectedId(7, juce::sendNotificationSync);
    control<juce::ComboBox>(inst, "speed").setSelectedId(3, juce::sendNotificationSync);
    control<juce::Slider>(inst, "length").setValue(8.0, juce::sendNotificationSync);
    if (engine().instance.arpSeqUi.settings[2] != 0) press(inst.findControl("preview"));
    ASSERT_TRUE(inst.isSequencerShown());

    auto& grid = inst.getSeqGrid();
    const float w = grid.getStepWidth(), row = grid.getRowHeight();
    const auto cell = [&](float step, int key) { return juce::Point<float>(step * w, (79.5f - float(key)) * row); };
    press(inst.findControl("pencil"));
    for (auto [step, key] : {std::pair{0, 0}, {1, 4}}) click(grid, cell(float(step) + 0.5f, key));
    grid.mouseUp(mouseAt(grid, cell(6.5f, 20), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ(inst.getSequenceModel().editTargets(-1).size(), 0);

    // Without a selection the wheel acts on the note nearest to the pointer: Shift nudges it by an eighth of a
    // step, Option lowers its velocity by the smallest turn.
    juce::MouseWheelDetails wheel{0.0f, 0.1f, false, false, false};
    grid.mouseWheelMove(mouseAt(grid, cell(1.9f, 5), juce::ModifierKeys::shiftModifier), wheel);
    wheel.deltaY = -0.01f;
    grid.mouseWheelMove(mouseAt(grid, cell(0.2f, 1), juce::ModifierKeys::altModifier), wheel);
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), (std::vector<SeqNote>{{0, 32, 0, 126}, {36, 32, 4, 127}}));

    ASSERT_TRUE(window->takeKeyboardFocus());
    grid.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return grid.hasKeyboardFocus(false); }));
#define ORVEL_KEY(...) \
    if (!key(grid, __VA_ARGS__)) GTEST_SKIP() << "the display took the keyboard focus away"
    const int cmd = juce::ModifierKeys::commandModifier;
    ORVEL_KEY('A', cmd);
    ORVEL_KEY('Q');
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), (std::vector<SeqNote>{{0, 32, 0, 126}, {32, 32, 4, 127}}));
    // Each copy goes after the steps the selection spans and becomes the selection; the third would pass the
    // pattern end, so it is refused.
    ORVEL_KEY('D', cmd);
    EXPECT_EQ(inst.getSequenceModel().editTargets(-1), (juce::Array<int>{2, 3}));
    ORVEL_KEY('D', cmd);
    ORVEL_KEY('D', cmd);
    const std::vector<SeqNote> played{{0, 32, 0, 126},   {32, 32, 4, 127},  {64, 32, 0, 126},  {96, 32, 4, 127},
                                      {128, 32, 0, 126}, {160, 32, 4, 127}, {192, 32, 0, 126}, {224, 32, 4, 127}};
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), played);
    // The sequencer target, for a look.
    EXPECT_TRUE(GuiTest::writeSnapshot(GuiTest::paintToImage(inst), "arp-sequencer"));
    GuiTest::pump(50);
    // 150 BPM: the sixteenths 0.1 s (4,800 samples) apart, alternating the two keys.
    const auto started = render(60, 0.85, 0);
    ASSERT_GE(started.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(started[i].second, i % 2 == 0 ? 60 : 64) << i;
        EXPECT_NEAR(started[i].first - started[0].first, int(i) * 4800, 300) << i;
    }

    // Held, the "Drag" key turns the pointer into a hand and a drag moves the view instead of drawing.
    auto& group = inst.getSeqGroup();
    control<juce::Slider>(inst, "length").setValue(32.0, juce::sendNotificationSync);
    for (int i = 0; i < 3; ++i) press(inst.findControl("zoomIn"));
    group.setScrollX(0.0f);
    group.setScrollY(200.0f);
    auto cursors = GUI_Cursors::get();
    EXPECT_TRUE(grid.getMouseCursor() == cursors->getPencilCursor());
    ASSERT_TRUE(window->takeKeyboardFocus());
    if (!grid.hasKeyboardFocus(false)) grid.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return grid.hasKeyboardFocus(false); }));
    ASSERT_TRUE(holdDragKey(true));
    EXPECT_TRUE(grid.getMouseCursor() == cursors->getOpenHandCursor());
    GuiTest::dragAlong(grid, {400.0f, 500.0f}, {300.0f, 450.0f});
    EXPECT_FLOAT_EQ(group.getScrollX(), 100.0f);
    EXPECT_FLOAT_EQ(group.getScrollY(), 250.0f);
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), played) << "panning draws nothing";
    ASSERT_TRUE(holdDragKey(false));
    EXPECT_TRUE(grid.getMouseCursor() == cursors->getPencilCursor());
    // The middle button pans without the key.
    grid.mouseDown(mouseAt(grid, {300.0f, 450.0f}, juce::ModifierKeys::middleButtonModifier));
    grid.mouseUp(mouseAt(grid, {300.0f, 450.0f}, {}));
    EXPECT_EQ(SequenceCodec::readNotes(lay.sequence), played);

    // Switched off, the grid takes no commands, so the editor can offer them to another target.
    press(inst.findControl("arpToggle"));
    juce::ApplicationCommandTarget::InvocationInfo quantize(juce::CommandID(3959883169u));
    EXPECT_FALSE(group.getCommands().perform(quantize));
#undef ORVEL_KEY
}

TEST_F(ArpPage, GridCursorsShowTheChosenTool)
{
    auto& inst = showTarget(0);
    auto& preset = engine().preset;
    press(inst.findControl("arpToggle"));
    for (auto& step : preset.arpPattern.steps) step.length = 0;
    editor->directMemory.fieldChanged(&preset.arpPattern);
    auto cursors = GUI_Cursors::get();
    const std::pair<const char*, juce::MouseCursor> tools[] = {{"pencil", cursors->getPencilCursor()},
                                                               {"brush", cursors->getPaintCursor()},
                                                               {"select", cursors->getLassoCursor()},
                                                               {"delete", cursors->getEraserCursor()}};
    for (const auto& [button, cursor] : tools)
    {
        press(inst.findControl(button));
        EXPECT_TRUE(inst.getArpGrid().getMouseCursor() == cursor) << button;
        EXPECT_TRUE(inst.getSeqGrid().getMouseCursor() == cursor) << button;
    }
    EXPECT_FALSE(cursors->getPencilCursor() == cursors->getEraserCursor());
    // The overview's frame is held with the closed hand while it is dragged.
    auto& overview = inst.getArpGroup().getOverview();
    const auto centre = overview.getViewRectangle().getCentre();
    overview.mouseDown(mouseAt(overview, centre));
    EXPECT_TRUE(overview.getMouseCursor() == cursors->getGrabCursor());
    overview.mouseUp(mouseAt(overview, centre, {}));
}

TEST_F(ArpPage, OnlyTheShownSequencerHoldsKeys)
{
    const auto withKeys = [this]
    {
        int n = 0;
        for (int target = 0; target <= kNumLayers; ++target)
            n += page->getArpeggiator().getInstance(target).getSeqGroup().getKeyboard().getKeyboard() != nullptr ? 1 : 0;
        return n;
    };
    // Every target in sequencer mode, the one on screen alone has its keys.
    auto& preset = engine().preset;
    for (int layer = -1; layer < kNumLayers; ++layer)
    {
        auto& mode = layer < 0 ? preset.arp.mode : preset.layers[layer].arp.mode;
        mode = 6;
        editor->directMemory.fieldChanged(&mode);
    }
    auto& inst = showTarget(1);
    press(inst.findControl("arpToggle"));
    ASSERT_TRUE(inst.isSequencerShown());
    EXPECT_EQ(withKeys(), 1);
    auto* keys = inst.getSeqGroup().getKeyboard().getKeyboard();
    ASSERT_NE(keys, nullptr);

    // A key held with the mouse while the page turns to another target is let go.
    const auto key = keys->getRectangleForKey(64).getCentre();
    inst.getSeqGroup().setScrollY(key.y - 100.0f);
    keys->mouseDown(mouseAt(*keys, key));
    ASSERT_TRUE(processor->keyboardState.isNoteOn(1, 64));
    showTarget(0);
    EXPECT_FALSE(processor->keyboardState.isNoteOn(1, 64));
    EXPECT_EQ(inst.getSeqGroup().getKeyboard().getKeyboard(), nullptr);
    EXPECT_EQ(withKeys(), 1) << "Main's sequencer";
    editor->getFront().showPage(PluginEditor_Front::routingPage);
    EXPECT_EQ(withKeys(), 0);
}

TEST_F(ArpPage, LayerTargetsTakeTheirLayerColourAndScrollBarsTheSkins)
{
    auto& lay = engine().preset.layers[0];
    lay.keyZone = 13; // colour 5
    page->refresh();
    auto& inst = page->getArpeggiator().getInstance(1);
    const int tint = findSkinColourId("tint");
    EXPECT_EQ(inst.findColour(tint), layerColourForIndexByte(13));
    EXPECT_EQ(inst.getArpGroup().getOverview().findColour(tint, true), layerColourForIndexByte(13));
    EXPECT_FALSE(page->getArpeggiator().getInstance(0).isColourSpecified(tint)) << "Main keeps the skin's tint";

    auto& bar = control<juce::ScrollBar>(inst, "vscroll");
    const auto& arp = page->getArpeggiator();
    EXPECT_EQ(bar.findColour(juce::ScrollBar::thumbColourId, true),
              arp.findColour(findSkinColourId("eventGridScrollbarThumb"), true));
    EXPECT_EQ(bar.findColour(juce::ScrollBar::backgroundColourId, true),
              arp.findColour(findSkinColourId("eventGridScrollbarBackground"), true));
}

// The page's MIDI dialogs keep themselves until they are answered: answered after the editor has closed, they
// reach no page and write or change nothing. A cancelled import leaves the pattern and the view as they were.
TEST_F(ArpPage, MidiDialogsAnsweredAfterTheEditorClosedChangeNothing)
{
    const auto openDialog = [](juce::Component* button) { return GuiTest::openFileDialog([button] { press(button); }); };
    const auto answer = [](FileDialog& dialog, const juce::File& file, int result)
    { GuiTest::answerFileDialog(dialog, file, result != 0); };
    const auto closeEditor = [this]
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
    };
    const auto folder = Paths::cacheFolder().getChildFile("arp-dialogs");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());

    // A file to import: the pattern as it stands, exported by the page itself. The page's buttons take clicks
    // while the arpeggiator is on.
    auto& inst = showTarget(0);
    press(inst.findControl("arpToggle"));
    const auto phrase = folder.getChildFile("Phrase.mid");
    ASSERT_TRUE(inst.exportMidiFile(phrase));
    const auto before = engine().preset.arp;
    const auto sequenceBefore = engine().preset.sequence;

    // Cancelled: the view keeps its zoom (a refresh would fit it to the pattern) and the records their bytes.
    auto& group = inst.getSeqGroup();
    press(inst.findControl("zoomIn"));
    const float zoomBefore = group.getZoom();
    auto cancelled = openDialog(inst.findControl("Import"));
    ASSERT_NE(cancelled, nullptr);
    answer(*cancelled, phrase, 0);
    EXPECT_EQ(group.getZoom(), zoomBefore);
    EXPECT_EQ(std::memcmp(&engine().preset.arp, &before, sizeof(before)), 0);

    // Answered while the page is up, the export writes.
    auto early = openDialog(inst.findControl("Export"));
    ASSERT_NE(early, nullptr);
    const auto written = folder.getChildFile("Now.mid");
    answer(*early, written, 1);
    EXPECT_TRUE(written.existsAsFile());

    auto exporting = openDialog(inst.findControl("Export"));
    ASSERT_NE(exporting, nullptr);
    closeEditor();
    const auto exported = folder.getChildFile("Late.mid");
    answer(*exporting, exported, 1);
    EXPECT_FALSE(exported.exists()) << "no page to export from";

    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window->content.addAndMakeVisible(*editor);
    editor->getFront().showPage(PluginEditor_Front::arpeggiatorPage);
    page = dynamic_cast<GUI_ArpeggiatorWrapper*>(editor->getFront().getPage(PluginEditor_Front::arpeggiatorPage));
    ASSERT_NE(page, nullptr);
    auto importing = openDialog(showTarget(0).findControl("Import"));
    ASSERT_NE(importing, nullptr);
    closeEditor();
    answer(*importing, phrase, 1);
    EXPECT_EQ(std::memcmp(&engine().preset.arp, &before, sizeof(before)), 0) << "the mode stays";
    EXPECT_EQ(std::memcmp(&engine().preset.sequence, &sequenceBefore, sizeof(sequenceBefore)), 0);
    EXPECT_TRUE(FileDialog::openDialogs().empty()) << "each dialog answered once and gone";
    folder.deleteRecursively();
}
