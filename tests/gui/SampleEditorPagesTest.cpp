// The sample editor's dialogs and page driven as a user drives them. Instruments: the question, the
// destination and instrument choice, Import, the progress dialog, then the new sound played through the
// processor and measured. The page: edits of the current zone heard on the next note, undo, saving; the
// variation bar, the zone strip and the keyboard with its drops.
#include "EditorLibraryFixture.h"
#include "MenuTestSupport.h"
#include "content/UserSampleTestSupport.h"
#include "engine/OS.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/pages/usersamples/GUI_Import.h"
#include "gui/pages/usersamples/GUI_ImportSimple.h"
#include "gui/pages/usersamples/GUI_MIDI.h"
#include "gui/pages/usersamples/GUI_SampleHeader.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/pages/usersamples/GUI_ImportSFZ.h"
#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "gui/pages/usersamples/InstrumentImportDialogs.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/controls/GUI_LCD.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "state/records/OscillatorSlotQueries.h"
#include "support/AudioMeasure.h"
#include "support/Sf2Writer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <thread>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// The open dialog with the title ("Import Audio" unless given) anywhere over the editor.
ModalDialog* findImportDialog(juce::Component& parent, const juce::String& title = "Import Audio")
{
    for (auto* child : parent.getChildren())
    {
        if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == title) return d;
        if (auto* inner = findImportDialog(*child, title)) return inner;
    }
    return nullptr;
}

template <typename T> T* findChild(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<T*>(child)) return c;
        if (auto* inner = findChild<T>(*child)) return inner;
    }
    return nullptr;
}

// One oscillator of the imported sound, with the zones of its user sample.
struct PlacedZone
{
    int keyLow, keyHigh, velLow, velHigh;
    juce::String sampleName;
    std::vector<SAMPLE_PRESET> zones;
};

class SampleEditorPages : public EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
    }

    juce::File sources() { return library.getParentDirectory().getChildFile("instrument-sources"); }

    // Sines of a whole number of periods, so a loop over whole periods is seamless.
    juce::File writeSine(const juce::String& name, double period)
    {
        const auto file = sources().getChildFile(name);
        file.getParentDirectory().createDirectory();
        juce::WavAudioFormat format;
        writeAudioFile(file, format, 1, 44100, 44100.0, {}, [period](int, int i)
                       { return float(0.75 * std::sin(2.0 * juce::MathConstants<double>::pi * i / period)); });
        return file;
    }

    // Opens the import of the file and answers its question; returns the dialog's panel as it was shown.
    struct Question
    {
        juce::StringArray instruments;
        bool instrumentEnabled = false, destinationEnabled = false;
    };
    Question importThroughDialog(const juce::File& file, int instrument, const juce::String& destination = {},
                                 bool accept = true)
    {
        Question seen;
        dialogs = InstrumentImportDialogs::importFile(*editor, file);
        auto* dialog = findImportDialog(*editor->getSkinSupport(), "Import Instrument");
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) return seen;
        auto* panel = findChild<GUI_ImportSFZ>(*dialog);
        EXPECT_NE(panel, nullptr);
        if (panel == nullptr) return seen;
        for (int i = 0; i < panel->instrument.getNumItems(); ++i)
            seen.instruments.add(panel->instrument.getItemText(i));
        seen.instrumentEnabled = panel->instrument.isEnabled();
        seen.destinationEnabled = panel->destination.isEnabled();
        if (instrument >= 0) panel->instrument.setSelectedItemIndex(instrument, juce::sendNotificationSync);
        if (destination.isNotEmpty())
            for (int i = 0; i < panel->destination.getNumItems(); ++i)
                if (panel->destination.getItemText(i) == destination)
                    panel->destination.setSelectedItemIndex(i, juce::sendNotificationSync);
        dialog->getButton(accept ? 1 : 0).triggerClick();
        GuiTest::pump(50);
        EXPECT_TRUE(GuiTest::runUntil([&] { return !dialogs->isRunning(); }, 20000));
        GuiTest::pump(50);
        return seen;
    }

    std::vector<PlacedZone> placedZones()
    {
        std::vector<PlacedZone> placed;
        auto& preset = *engine().currentPreset;
        for (int slot = 0; slot < kNumOscillators; ++slot)
        {
            const auto& osc = preset.osc[slot];
            if (osc.type != kOscSample || preset.layer(0).sourceOsc.oscillators[slot] == 0) continue;
            PlacedZone p{osc.keyLow, osc.keyHigh, osc.velocityLow, osc.velocityHigh,
                         juce::String(preset.oscNames[slot].name), {}};
            const auto model = makeEngine();
            model->setFile(Samples::getUserSampleFile(p.sampleName));
            EXPECT_EQ(UserSampleFile::Status::ok, model->load(false)) << p.sampleName;
            for (int z = 0; z < model->getVariation(0).prop.zoneCount; ++z)
                p.zones.push_back(model->getZone(0, z));
            placed.push_back(std::move(p));
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b)
                  { return std::tie(a.keyLow, a.velLow) < std::tie(b.keyLow, b.velLow); });
        return placed;
    }

    // Imports the instrument into the sound and opens the sample editor for the oscillator of its first zone.
    std::vector<PlacedZone> importAndOpen(const juce::File& instrument)
    {
        OSInstrumentTarget target(engine());
        EXPECT_TRUE(InstrumentImport::importInstrument(target, instrument, "User Samples", 0));
        auto placed = placedZones();
        if (placed.empty()) return placed;
        int slot = 0;
        while (juce::String(engine().currentPreset->oscNames[slot].name) != placed[0].sampleName) ++slot;
        front().showSampleEditor(0, slot);
        return placed;
    }

    // Holds the note for `seconds`; the first channel of the held part after the first 0.1 s.
    std::vector<float> play(int note, float velocity = 1.0f, double seconds = 0.5)
    {
        const int held = int(seconds * kRate / kBlock), skip = int(0.1 * kRate / kBlock);
        std::vector<float> out(size_t((held - skip) * kBlock));
        juce::AudioBuffer<float> block(2, kBlock);
        for (int b = 0; b < held + 200; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), 0);
            if (b == held) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            block.clear();
            processor->processBlock(block, midi);
            if (b >= skip && b < held)
                std::copy_n(block.getReadPointer(0), kBlock, out.begin() + (b - skip) * kBlock);
        }
        return out;
    }

    double pitchOf(int note, float velocity = 1.0f)
    {
        const auto out = play(note, velocity);
        return TestAudio::zeroCrossingFrequency(out.data(), int(out.size()), kRate);
    }

    // A button's click is delivered through the message loop.
    static void click(juce::Button& button)
    {
        button.triggerClick();
        GuiTest::pump(30);
    }

    static double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

    // "User Samples/<name>" with one zone per entry over one 441 Hz sine, opened on the page for the first
    // oscillator of layer 0.
    struct ZoneOf
    {
        int variation, root, low, high;
        bool enabled = true;
        int start = 0, end = -1; // -1: the whole file
        const char* source = "a.wav"; // "a.wav" holds the sine, any other name a second of silence
    };
    GUI_UserSamples& openUserSample(const std::vector<ZoneOf>& zones, const juce::String& name = "Keys",
                                    const std::function<float(int)>& audio = {})
    {
        const auto folder = Samples::getSampleFolder("User Samples").getChildFile(name);
        folder.createDirectory();
        writeSine("a.wav", 100.0).copyFileTo(folder.getChildFile("a.wav"));
        if (audio)
        {
            juce::WavAudioFormat format;
            writeAudioFile(folder.getChildFile("a.wav"), format, 1, 44100, 44100.0, {}, [&audio](int, int i) { return audio(i); });
        }
        for (const auto& z : zones)
            if (const auto silent = folder.getChildFile(z.source); z.source != juce::String("a.wav") && !silent.existsAsFile())
            {
                juce::WavAudioFormat format;
                writeAudioFile(silent, format, 1, 44100, 44100.0, {}, [](int, int) { return 0.0f; });
            }
        auto model = makeEngine();
        model->setFile(folder.getChildFile(name + ".sample"));
        for (const auto& z : zones)
        {
            auto& v = model->getVariation(z.variation);
            auto& zone = v.zones[v.prop.zoneCount++];
            zone.setSourceName(z.source);
            zone.start = z.start;
            zone.end = z.end >= 0 ? z.end : model->getSourceBuffer(z.source)->getNumSamples();
            zone.loopStart = zone.start;
            zone.rootKey = z.root;
            zone.sampleRate = 44100;
            zone.lowKey = u8(z.low);
            zone.highKey = u8(z.high);
            zone.enabled = z.enabled ? 1 : 0;
            auto& props = model->getProps();
            props.variationCount = u8(std::max<int>(props.variationCount, z.variation + 1));
        }
        EXPECT_TRUE(model->save());
        while (engine().currentPreset->layer(0).sourceOsc.oscillators[userSlot] == 0) ++userSlot;
        engine().currentPreset->osc[userSlot].type = kOscSample;
        engine().loadOscillatorSample(userSlot, ("User Samples/" + name).toRawUTF8());
        engine().updateFromPreset();
        front().showSampleEditor(0, userSlot);
        auto* page = front().getSampleEditor();
        EXPECT_NE(page, nullptr);
        GuiTest::pump(30);
        return *page;
    }

    SampleEditorEngine& model() { return engine().getSampleEditor(); }

    // One zone with its loop on from loopStart, shown on the page.
    SAMPLE_PRESET& openLoopedZone(const ZoneOf& z, int loopStart)
    {
        auto& page = openUserSample({z});
        auto& zone = model().getZone(0, 0);
        zone.loopOn = 1;
        zone.loopStart = loopStart;
        page.display.refresh();
        GuiTest::pump(30);
        return zone;
    }

    // The page of layer 0's first oscillator, which plays no user sample yet; slot gets the oscillator.
    GUI_UserSamples* openWithoutUserSample(int& slot)
    {
        slot = 0;
        while (engine().currentPreset->layer(0).sourceOsc.oscillators[slot] == 0) ++slot;
        front().showSampleEditor(0, slot);
        EXPECT_FALSE(model().hasFile());
        return front().getSampleEditor();
    }

    int userSlot = 0;
    std::shared_ptr<InstrumentImportDialogs> dialogs;
};
} // namespace

// Key splits, two velocity layers and loops: each zone on its own oscillator over its keys and velocities,
// with the file's root keys and loop points, and every key at the pitch the file gives it.
TEST_F(SampleEditorPages, SfzWithKeyRangesVelocityLayersAndLoopsPlaysAsTheFileSays)
{
    writeSine("soft.wav", 100.0); // 441 Hz
    writeSine("loud.wav", 50.0);  // 882 Hz
    writeSine("high.wav", 100.0);
    const auto file = sources().getChildFile("Layers.sfz");
    file.replaceWithText(
        "<group> loop_mode=loop_continuous\n"
        "<region> sample=soft.wav lokey=0 hikey=59 lovel=1 hivel=63 pitch_keycenter=60 loop_start=1000 loop_end=1099\n"
        "<region> sample=loud.wav lokey=0 hikey=59 lovel=64 hivel=127 pitch_keycenter=60 loop_start=1000 loop_end=1049\n"
        "<region> sample=high.wav lokey=60 hikey=127 pitch_keycenter=72 loop_start=2000 loop_end=2299\n");

    const auto seen = importThroughDialog(file, -1, "Pads");
    EXPECT_EQ(seen.instruments, juce::StringArray{"Default"});
    EXPECT_FALSE(seen.instrumentEnabled) << "one instrument: nothing to choose";
    EXPECT_TRUE(seen.destinationEnabled) << "a new sample may go to any library";
    EXPECT_EQ(dialogs->getProgressDialog(), nullptr) << "the progress dialog closes at the end";

    const auto placed = placedZones();
    ASSERT_EQ(placed.size(), 3u);
    struct Expected
    {
        int keyLow, keyHigh, velLow, velHigh, rootKey, loopStart, end;
    };
    const Expected expected[] = {{0, 59, 1, 63, 60, 1000, 1100}, {0, 59, 64, 127, 60, 1000, 1050},
                                 {60, 127, 0, 127, 72, 2000, 2300}};
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const auto& p = placed[i];
        const auto& e = expected[i];
        SCOPED_TRACE(p.sampleName);
        EXPECT_TRUE(p.sampleName.startsWith("Pads/")) << "the destination chosen in the dialog";
        EXPECT_EQ(std::tie(p.keyLow, p.keyHigh, p.velHigh), std::tie(e.keyLow, e.keyHigh, e.velHigh));
        EXPECT_LE(std::abs(p.velLow - e.velLow), 1);
        ASSERT_EQ(p.zones.size(), 1u);
        EXPECT_EQ(p.zones[0].rootKey, e.rootKey);
        EXPECT_EQ(p.zones[0].loopOn, 1);
        EXPECT_EQ(p.zones[0].loopStart, e.loopStart);
        EXPECT_EQ(p.zones[0].end, e.end);
    }

    // Soft and loud layers of one key, and a key of the upper split an octave above its root.
    EXPECT_NEAR(0.0, cents(pitchOf(48, 0.3f), 220.5), 3.0);
    EXPECT_NEAR(0.0, cents(pitchOf(48, 1.0f), 441.0), 3.0);
    EXPECT_NEAR(0.0, cents(pitchOf(84), 882.0), 3.0);
    // One undo step for the whole import.
    EXPECT_TRUE(engine().undoManager.canUndo());
}

// A bank of two presets: the dialog lists both, the user picks the second, and only its zones are imported.
TEST_F(SampleEditorPages, Sf2PresetChosenInTheDialogIsTheOneImported)
{
    const auto sine = [](double period, u8 root)
    {
        Sf2Writer::Sample s;
        s.frames = 44100;
        s.frame = Sf2Writer::sine(period);
        s.loopStart = 400;
        s.loopEnd = 400 + u32(period) * 4;
        s.originalPitch = root;
        return s;
    };
    Sf2Writer font;
    font.samples = {sine(100.0, 60), sine(50.0, 57), sine(80.0, 69)};
    font.instruments.push_back({"Organ", {}, {{{Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 0}}}});
    font.instruments.push_back(
        {"Split",
         {},
         {{{Sf2Writer::kKeyRange, Sf2Writer::range(0, 63)}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 1}},
          {{Sf2Writer::kKeyRange, Sf2Writer::range(64, 127)}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 2}}}});
    font.presets.push_back({"Organ", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    font.presets.push_back({"Split Lead", 1, 0, {}, {{{Sf2Writer::kInstrument, 1}}}});
    sources().createDirectory();
    // Capital letters in the extension still make it a SoundFont.
    const auto file = sources().getChildFile("Bank.SF2");
    ASSERT_TRUE(font.writeTo(file));

    const auto seen = importThroughDialog(file, 1);
    EXPECT_EQ(seen.instruments, (juce::StringArray{"Organ", "Split Lead"}));
    EXPECT_TRUE(seen.instrumentEnabled);

    const auto placed = placedZones();
    ASSERT_EQ(placed.size(), 1u) << "two touching key splits make one zone of one oscillator";
    EXPECT_TRUE(placed[0].sampleName.startsWith("User Samples/"));
    ASSERT_EQ(placed[0].zones.size(), 2u);
    std::vector<std::pair<int, int>> roots;
    for (const auto& z : placed[0].zones)
    {
        roots.push_back({z.lowKey, z.rootKey});
        EXPECT_EQ(z.loopOn, 1);
        EXPECT_EQ(z.loopStart, 400);
    }
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::pair<int, int>>{{0, 57}, {64, 69}}));
    EXPECT_EQ(placed[0].zones[0].end - placed[0].zones[0].loopStart, placed[0].zones[0].lowKey == 0 ? 200 : 320);

    // 882 Hz at key 57, so key 45 plays 441 Hz; 551.25 Hz at key 69, so key 81 plays 1102.5 Hz.
    EXPECT_NEAR(0.0, cents(pitchOf(45), 441.0), 3.0);
    EXPECT_NEAR(0.0, cents(pitchOf(81), 1102.5), 3.0);
}

// After the import the dialog names, once per kind, what the file uses that the new sound does not play; a file
// that uses nothing of that kind gets no summary.
TEST_F(SampleEditorPages, ImportSummaryNamesWhatTheSoundDoesNotPlay)
{
    Sf2Writer font;
    Sf2Writer::Sample s;
    s.frames = 44100;
    s.frame = Sf2Writer::sine(100.0);
    font.samples = {s, s};
    font.instruments.push_back({"Vibes",
                                {},
                                {{{Sf2Writer::kKeyRange, Sf2Writer::range(0, 63)},
                                  {Sf2Writer::kVibLfoToPitch, 30},
                                  {Sf2Writer::kInitialFilterFc, 7000},
                                  {Sf2Writer::kSampleId, 0}},
                                 {{Sf2Writer::kKeyRange, Sf2Writer::range(64, 127)},
                                  {Sf2Writer::kVibLfoToPitch, 40},
                                  {Sf2Writer::kSampleId, 1}}}});
    font.instruments.push_back({"Plain", {}, {{{Sf2Writer::kSampleId, 0}}}});
    font.presets.push_back({"Vibes", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    font.presets.push_back({"Plain", 1, 0, {}, {{{Sf2Writer::kInstrument, 1}}}});
    sources().createDirectory();
    const auto file = sources().getChildFile("Vibes.sf2");
    ASSERT_TRUE(font.writeTo(file));

    importThroughDialog(file, 1);
    EXPECT_TRUE(dialogs->getSummary().isEmpty()) << dialogs->getSummary();
    EXPECT_FALSE(editor->getMessageDialog().isOpen());

    importThroughDialog(file, 0);
    auto& message = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }));
    const auto text = message.getDescription();
    EXPECT_TRUE(text.contains("Vibes.sf2")) << text;
    const auto lines = juce::StringArray::fromLines(text);
    EXPECT_TRUE(lines.contains("- Vibrato (an LFO on pitch) is not played.")) << text;
    EXPECT_TRUE(text.contains("Filters are not played")) << text;
    EXPECT_EQ(3, lines.size()) << "the heading and one line per kind: " << text;
    message.getButton(0).triggerClick();
    EXPECT_EQ(placedZones().size(), 1u);
}

// A file without anything to play says so and leaves the sound; Cancel in the question changes nothing.
TEST_F(SampleEditorPages, UnreadableFileOrCancelLeavesTheSoundAsItWas)
{
    const auto before = juce::String(engine().currentPreset->properties.name);
    const auto empty = sources().getChildFile("Nothing.sfz");
    sources().createDirectory();
    empty.replaceWithText("<region> sample=missing.wav\n");
    importThroughDialog(empty, -1);
    auto& message = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }));
    EXPECT_TRUE(message.getDescription().contains("Nothing.sfz")) << message.getDescription();
    message.getButton(0).triggerClick();
    EXPECT_EQ(juce::String(engine().currentPreset->properties.name), before);
    EXPECT_TRUE(placedZones().empty());

    writeSine("one.wav", 100.0);
    const auto file = sources().getChildFile("One.sfz");
    file.replaceWithText("<region> sample=one.wav\n");
    importThroughDialog(file, -1, {}, false);
    GuiTest::pump(100);
    EXPECT_TRUE(placedZones().empty());
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("One").exists());
}

// The page over one oscillator: the root key, the loop switch and a dragged loop marker are heard on the
// next note, Undo takes them back one at a time, and closing saves the sample and returns to the page.
TEST_F(SampleEditorPages, EditsOnThePageAreHeardOnTheNextNoteAndUndoable)
{
    // A third of a second of 441 Hz looped from frame 4000 to the end.
    const auto wav = sources().getChildFile("tone.wav");
    sources().createDirectory();
    juce::WavAudioFormat format;
    writeAudioFile(wav, format, 1, 14700, 44100.0, {}, [](int, int i)
                   { return float(0.75 * std::sin(2.0 * juce::MathConstants<double>::pi * i / 100.0)); });
    const auto sfz = sources().getChildFile("Tone.sfz");
    sfz.replaceWithText("<region> sample=tone.wav pitch_keycenter=60 loop_mode=loop_continuous loop_start=4000 "
                        "loop_end=14699\n");
    const auto placed = importAndOpen(sfz);
    ASSERT_EQ(placed.size(), 1u);
    auto* page = front().getSampleEditor();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isShowing());
    EXPECT_FALSE(front().getPageContainer().isVisible());
    EXPECT_EQ(page->title.getText(), placed[0].sampleName);
    EXPECT_EQ(page->zone.getNumItems(), 1);
    EXPECT_TRUE(page->loop.getToggleState());
    ASSERT_NE(page->display.renderer.getBuffer(), nullptr) << "the zone's source is drawn";
    auto& model = engine().getSampleEditor();
    auto& zone = model.getZone(0, 0);

    // Edits reach the oscillator once the page has paused for them and the engine has taken the new slot.
    const auto settle = [&]
    {
        GuiTest::pump(160);
        juce::AudioBuffer<float> block(2, kBlock);
        for (int i = 0; i < 10; ++i)
        {
            juce::MidiBuffer none;
            processor->processBlock(block, none);
            front().tick();
            GuiTest::pump(5);
        }
    };
    const auto tail = [&]
    {
        // Level of the held note's last 0.1 s: 0.5 s after the sample's own end.
        const auto out = play(60, 1.0f, 0.8);
        const int n = int(0.1 * kRate);
        return TestAudio::rms(out.data() + out.size() - size_t(n), n);
    };
    EXPECT_NEAR(0.0, cents(pitchOf(60), 441.0), 3.0);

    page->root.setSelectedId(48 + 1, juce::sendNotificationSync); // C an octave below: key 60 plays 882 Hz
    EXPECT_EQ(zone.rootKey, 48);
    settle();
    EXPECT_NEAR(0.0, cents(pitchOf(60), 882.0), 3.0);

    click(page->loop);
    EXPECT_EQ(zone.loopOn, 0);
    settle();
    EXPECT_LT(tail(), 1e-3) << "without its loop the note ends with the sample";

    // The loop-start marker, dragged as a user drags it, to the middle of the display.
    const auto marker = page->display.getMarkerArea(GUI_SampleDisplay::Marker::loopStart);
    EXPECT_TRUE(marker.isEmpty()) << "no loop marker while the loop is off";
    click(page->undo);
    EXPECT_EQ(zone.loopOn, 1);
    settle();
    EXPECT_GT(tail(), 0.1) << "the loop holds the note again";
    EXPECT_NEAR(0.0, cents(pitchOf(60), 882.0), 3.0) << "one undo step takes back one edit";

    auto& display = page->display;
    const auto grab = display.getMarkerArea(GUI_SampleDisplay::Marker::loopStart).getCentre().toFloat();
    const juce::Point<float> to(display.renderer.frameToX(8000.0), grab.y);
    display.mouseDown(GuiTest::mouseAt(display, grab));
    display.mouseDrag(GuiTest::mouseAt(display, to, juce::ModifierKeys::leftButtonModifier, 1, true));
    display.mouseUp(GuiTest::mouseAt(display, to));
    const double framesPerPixel = 14700.0 / display.renderer.getWidth();
    EXPECT_NEAR(zone.loopStart, 8000, framesPerPixel + 1);
    const auto dragged = zone.loopStart;
    EXPECT_TRUE(page->zoneInfo.getText().contains("loop " + juce::String(dragged))) << page->zoneInfo.getText();
    EXPECT_TRUE(page->undo.isEnabled());

    click(page->undo);
    EXPECT_EQ(zone.loopStart, 4000);
    click(page->undo);
    EXPECT_EQ(zone.rootKey, 60);
    EXPECT_FALSE(page->undo.isEnabled());
    settle();
    EXPECT_NEAR(0.0, cents(pitchOf(60), 441.0), 3.0);

    // Written to a PNG for a look at the page with its sample.
    page->root.setSelectedId(48 + 1, juce::sendNotificationSync);
    display.mouseDown(GuiTest::mouseAt(display, display.getMarkerArea(GUI_SampleDisplay::Marker::loopStart).getCentre().toFloat()));
    display.mouseDrag(GuiTest::mouseAt(display, to, juce::ModifierKeys::leftButtonModifier, 1, true));
    display.mouseUp(GuiTest::mouseAt(display, to));
    // Beside the bundle's page snapshots, which that test clears before it writes them.
    const auto shots = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                           .getParentDirectory().getParentDirectory().getChildFile("snapshots-pages");
    shots.createDirectory();
    juce::FileOutputStream png(shots.getChildFile("usersamples.png"));
    if (png.openedOk())
    {
        png.setPosition(0);
        png.truncate();
        juce::PNGImageFormat().writeImageToStream(page->createComponentSnapshot(page->getLocalBounds()), png);
    }

    // Closing saves the sample as it stands and shows the page area again.
    click(page->close);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(front().getPageContainer().isVisible());
    const auto saved = makeEngine();
    saved->setFile(Samples::getUserSampleFile(placed[0].sampleName));
    ASSERT_EQ(UserSampleFile::Status::ok, saved->load(false));
    EXPECT_EQ(saved->getZone(0, 0).rootKey, 48);
    EXPECT_EQ(saved->getZone(0, 0).loopStart, dragged);
}

// Audio dropped on the page of an oscillator without a user sample: the options question, then the new sample
// plays at once at the root key found in it; an unknown file type is refused while dragged, a file that cannot be
// read says why before any question and leaves the sound as it was, and a damaged one that is imported all the
// same is named in a summary with where it is damaged.
TEST_F(SampleEditorPages, DroppedAudioBecomesTheOscillatorsSampleAtItsDetectedRoot)
{
    int slot = 0;
    while (engine().currentPreset->layer(0).sourceOsc.oscillators[slot] == 0) ++slot;
    const auto factory = juce::String(engine().currentPreset->oscNames[slot].name); // not a user sample
    front().showSampleEditor(0, slot);
    auto* page = front().getSampleEditor();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title.getText(), "No user sample");

    sources().createDirectory();
    const auto text = sources().getChildFile("notes.txt");
    text.replaceWithText("not audio");
    page->fileDragEnter({text.getFullPathName()}, 10, 10);
    EXPECT_EQ(page->getDragState(), 2);
    page->filesDropped({text.getFullPathName()}, 10, 10);
    EXPECT_EQ(page->getDragState(), 0);
    EXPECT_EQ(findImportDialog(*editor->getSkinSupport()), nullptr) << "a refused drop asks nothing";

    const auto wav = writeSine("Flute.wav", 100.0); // 441 Hz: A above middle C, 4 cents sharp
    const auto drop = [&](const juce::File& file)
    {
        page->fileDragEnter({file.getFullPathName()}, 10, 10);
        EXPECT_EQ(page->getDragState(), 1);
        page->filesDropped({file.getFullPathName()}, 10, 10);
        auto* dialog = findImportDialog(*editor->getSkinSupport());
        ASSERT_NE(dialog, nullptr);
        auto* options = findChild<GUI_Import>(*dialog);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->detectRoot.getToggleState());
        dialog->getButton(1).triggerClick();
        GuiTest::pump(50);
    };
    drop(wav);
    const auto name = [&] { return juce::String(engine().currentPreset->oscNames[slot].name); };
    ASSERT_TRUE(GuiTest::runUntil([&] { return name() != factory; }, 10000));
    EXPECT_EQ(name(), "User Samples/Flute");
    EXPECT_EQ(engine().currentPreset->osc[slot].type, kOscSample);
    EXPECT_EQ(page->title.getText(), "User Samples/Flute");
    EXPECT_TRUE(page->isLiveUpdating());
    GuiTest::pump(200);
    EXPECT_NEAR(0.0, cents(pitchOf(69), 441.0), 3.0);
    EXPECT_NEAR(0.0, cents(pitchOf(57), 220.5), 3.0);

    // Files the import cannot read are refused with their reason before any question is asked.
    const auto junk = sources().getChildFile("Broken.wav");
    junk.replaceWithText("RIFF but nothing a decoder can read");
    const auto doubles = sources().getChildFile("Doubles.wav");
    ASSERT_TRUE(writeWavOfDoubles(doubles, 4096, [](int i) { return 0.5 * std::sin(i * 0.05); }));
    auto& message = editor->getMessageDialog();
    for (const auto& [file, reason] :
         {std::pair{junk, "Unable to import file. "},
          std::pair{doubles, "Unable to import file. Doubles.wav is of a kind this program does not read: its samples "
                             "are 64-bit floating point"}})
    {
        page->fileDragEnter({file.getFullPathName()}, 10, 10);
        page->filesDropped({file.getFullPathName()}, 10, 10);
        ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); })) << file.getFileName();
        EXPECT_EQ(findImportDialog(*editor->getSkinSupport()), nullptr) << file.getFileName() << ": no options asked";
        EXPECT_EQ(message.getName(), "Import Failed");
        EXPECT_TRUE(message.getDescription().startsWith(reason)) << message.getDescription();
        message.getButton(0).triggerClick();
        GuiTest::pump(50);
    }
    EXPECT_EQ(name(), "User Samples/Flute");
    EXPECT_NEAR(0.0, cents(pitchOf(69), 441.0), 3.0);

    // A FLAC with a damaged frame (libFLAC's encoder, one bit flipped halfway) is imported all the same, and the
    // import's summary says where it is damaged.
    const auto damaged = sources().getChildFile("Damaged.flac");
    {
        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(damaged.createOutputStream().release(), 44100, 1, 16, {}, 5));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> sine(1, 44100);
        for (int i = 0; i < sine.getNumSamples(); ++i) sine.setSample(0, i, 0.5f * float(std::sin(i * 0.0627)));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sine, 0, sine.getNumSamples()));
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE(damaged.loadFileAsData(bytes));
    static_cast<char*>(bytes.getData())[bytes.getSize() / 2] ^= 0x10;
    ASSERT_TRUE(damaged.replaceWithData(bytes.getData(), bytes.getSize()));
    drop(damaged);
    ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }, 10000));
    EXPECT_EQ(message.getName(), "Import summary");
    EXPECT_TRUE(message.getDescription().contains("Damaged.flac is damaged: its audio could not be read from 0:00."))
        << message.getDescription();
    message.getButton(0).triggerClick();
    GuiTest::pump(50);
}

// Two key splits of one sample: the zone selector picks the zone the controls edit, a root key that another
// zone holds is flagged until it is undone, and Play auditions the current zone through the engine's output.
TEST_F(SampleEditorPages, ZonesAreChosenCheckedAndAuditioned)
{
    writeSine("low.wav", 100.0);  // 441 Hz
    writeSine("high.wav", 50.0);  // 882 Hz
    const auto sfz = sources().getChildFile("Split.sfz");
    sfz.replaceWithText("<region> sample=low.wav lokey=0 hikey=59 pitch_keycenter=48\n"
                        "<region> sample=high.wav lokey=60 hikey=127 pitch_keycenter=72\n");
    const auto placed = importAndOpen(sfz);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].zones.size(), 2u);
    auto* page = front().getSampleEditor();
    ASSERT_NE(page, nullptr);
    auto& model = engine().getSampleEditor();

    ASSERT_EQ(page->zone.getNumItems(), 2);
    const int highZone = model.getZone(0, 0).rootKey == 72 ? 0 : 1;
    page->zone.setSelectedId(highZone + 1, juce::sendNotificationSync);
    EXPECT_EQ(model.getProps().currentZone, highZone);
    EXPECT_EQ(page->root.getSelectedId(), 72 + 1);
    EXPECT_TRUE(page->warning.getText().isEmpty());
    page->root.setSelectedId(48 + 1, juce::sendNotificationSync);
    EXPECT_EQ(model.getZone(0, highZone).rootKey, 48);
    EXPECT_EQ(page->warning.getText(), "1 DUPLICATE ROOT NOTES!");
    click(page->undo);
    EXPECT_EQ(model.getZone(0, highZone).rootKey, 72);
    EXPECT_TRUE(page->warning.getText().isEmpty());

    // The audition plays the zone's own audio: 882 Hz, with no note held.
    const auto render = [&](double seconds)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> block(2, kBlock);
        for (int b = 0; b < int(seconds * kRate / kBlock); ++b)
        {
            juce::MidiBuffer none;
            block.clear();
            processor->processBlock(block, none);
            out.insert(out.end(), block.getReadPointer(0), block.getReadPointer(0) + kBlock);
        }
        return out;
    };
    click(page->audition);
    const auto heard = render(0.3);
    EXPECT_NEAR(0.0, cents(TestAudio::zeroCrossingFrequency(heard.data(), int(heard.size()), kRate), 882.0), 5.0);
    click(page->audition);
    // What is left after a while is the main effects' tail, 40 dB and more below the zone.
    const auto after = render(0.6);
    const int n = int(0.1 * kRate);
    EXPECT_LT(TestAudio::rms(after.data() + after.size() - size_t(n), n),
              0.01 * TestAudio::rms(heard.data(), int(heard.size())))
        << "a second click stops it";
}

// While an import replaces the sound, a thread that takes the engine lock as the audio thread does (it only
// tries it) finds either the old sound or the whole new one, never a sound with some of the zones placed.
// Its tests run another thread beside the editor.
class SampleEditorPagesThreaded : public SampleEditorPages
{
};

TEST_F(SampleEditorPagesThreaded, AudioThreadNeverSeesAHalfImportedSound)
{
    writeSine("a.wav", 100.0);
    const auto one = sources().getChildFile("One.sfz");
    one.replaceWithText("<region> sample=a.wav\n");
    importThroughDialog(one, -1);
    ASSERT_EQ(placedZones().size(), 1u);

    // Velocity layers: each region a zone of its own on an oscillator of its own.
    juce::String text;
    for (int v = 0; v < 4; ++v)
        text << "<region> sample=a.wav lovel=" << (v * 32 + 1) << " hivel=" << (v * 32 + 32) << "\n";
    const auto four = sources().getChildFile("Four.sfz");
    four.replaceWithText(text);

    auto& preset = *engine().currentPreset;
    const auto placedNow = [&preset]
    {
        int n = 0;
        for (int slot = 0; slot < kNumOscillators; ++slot)
            n += preset.osc[slot].type == kOscSample && preset.layer(0).sourceOsc.oscillators[slot] != 0
                     && preset.layer(0).properties.enable != 0 && preset.oscNames[slot].name[0] != 0;
        return n;
    };
    std::atomic<bool> stop{false};
    std::set<int> seen;
    std::thread probe([&]
    {
        while (!stop.load())
        {
            if (engine().getEngineLock().tryEnter())
            {
                seen.insert(placedNow());
                engine().getEngineLock().exit();
            }
            std::this_thread::yield();
        }
    });
    importThroughDialog(four, -1);
    stop = true;
    probe.join();
    EXPECT_EQ(placedZones().size(), 4u);
    for (const int n : seen)
        EXPECT_TRUE(n == 1 || n == 4) << "the audio thread could play a sound with " << n << " zones placed";
}

// A second import while one runs is refused with a message and changes nothing: from the preset menu's
// import or a drop on the sample editor. Once the first has ended, the next one starts.
TEST_F(SampleEditorPages, SecondImportWhileOneRunsIsRefused)
{
    writeSine("a.wav", 100.0);
    const auto sfz = sources().getChildFile("One.sfz");
    sfz.replaceWithText("<region> sample=a.wav\n");
    const auto placed = importAndOpen(sfz);
    ASSERT_EQ(placed.size(), 1u);
    auto* page = front().getSampleEditor();
    ASSERT_NE(page, nullptr);
    const auto zonesBefore = engine().getSampleEditor().getVariation(0).prop.zoneCount;

    auto first = InstrumentImportDialogs::importFile(*editor, sfz);
    ASSERT_NE(first, nullptr);
    auto* question = findImportDialog(*editor->getSkinSupport(), "Import Instrument");
    ASSERT_NE(question, nullptr);

    auto& message = editor->getMessageDialog();
    const auto expectRefused = [&](const char* what)
    {
        ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); })) << what;
        EXPECT_EQ(message.getName(), "Import Busy") << what;
        message.getButton(0).triggerClick();
        GuiTest::pump(30);
    };
    EXPECT_EQ(InstrumentImportDialogs::importFile(*editor, sfz), nullptr);
    expectRefused("instrument import");

    const auto wav = writeSine("b.wav", 50.0);
    page->fileDragEnter({wav.getFullPathName()}, 10, 10);
    page->filesDropped({wav.getFullPathName()}, 10, 10);
    expectRefused("drop on the sample editor");
    EXPECT_EQ(findImportDialog(*editor->getSkinSupport()), nullptr) << "no second question";
    EXPECT_EQ(findImportDialog(*editor->getSkinSupport(), "Import Instrument"), question);
    EXPECT_EQ(engine().getSampleEditor().getVariation(0).prop.zoneCount, zonesBefore);

    // Cancel ends the first; the drop's own question comes up next.
    question->getButton(0).triggerClick();
    GuiTest::pump(50);
    page->fileDragEnter({wav.getFullPathName()}, 10, 10);
    page->filesDropped({wav.getFullPathName()}, 10, 10);
    auto* options = findImportDialog(*editor->getSkinSupport());
    ASSERT_NE(options, nullptr);
    EXPECT_NE(findChild<GUI_Import>(*options), nullptr);
    EXPECT_FALSE(message.isOpen());
    options->getButton(0).triggerClick();
    GuiTest::pump(50);
    EXPECT_NE(InstrumentImportDialogs::importFile(*editor, sfz), nullptr) << "a cancelled drop ends its claim";
    if (auto* again = findImportDialog(*editor->getSkinSupport(), "Import Instrument"))
        again->getButton(0).triggerClick();
    GuiTest::pump(50);
}

// Audio dropped on an oscillator's tile of the routing page: refused while an unknown type is dragged; else
// the import's question, then the oscillator plays the new sample at once at the root found in it.
TEST_F(SampleEditorPages, AudioDroppedOnAnOscillatorTileBecomesItsSample)
{
    int slot = 0;
    while (engine().currentPreset->layer(0).sourceOsc.oscillators[slot] == 0) ++slot;
    front().showPage(PluginEditor_Front::routingPage);
    ASSERT_TRUE(GuiTest::runUntil([&] { auto* r = RoutingActions::findPage(*editor); return r != nullptr && r->isShowing(); }));
    auto* routing = RoutingActions::findPage(*editor);
    routing->refresh();
    GuiTest::pump(50);
    auto* tile = routing->getMatrix().findOSC(slot);
    ASSERT_NE(tile, nullptr);

    sources().createDirectory();
    const auto text = sources().getChildFile("notes.txt");
    text.replaceWithText("not audio");
    tile->fileDragEnter({text.getFullPathName()}, 5, 5);
    EXPECT_EQ(tile->getDropState(), 2);
    tile->filesDropped({text.getFullPathName()}, 5, 5);
    EXPECT_EQ(tile->getDropState(), 0);
    EXPECT_EQ(findImportDialog(*editor->getSkinSupport()), nullptr);

    const auto wav = writeSine("Reed.wav", 100.0); // 441 Hz
    tile->fileDragEnter({wav.getFullPathName()}, 5, 5);
    EXPECT_EQ(tile->getDropState(), 1);
    tile->filesDropped({wav.getFullPathName()}, 5, 5);
    auto* dialog = findImportDialog(*editor->getSkinSupport());
    ASSERT_NE(dialog, nullptr);
    dialog->getButton(1).triggerClick();
    const auto name = [&] { return juce::String(engine().currentPreset->oscNames[slot].name); };
    ASSERT_TRUE(GuiTest::runUntil([&] { return name() == "User Samples/Reed"; }, 10000)) << name();
    EXPECT_EQ(engine().currentPreset->osc[slot].type, kOscSample);
    GuiTest::pump(100);
    EXPECT_NEAR(0.0, cents(pitchOf(69), 441.0), 3.0);
    // The import has ended: the next one may start.
    EXPECT_FALSE(ImportGate::isBusy(engine()));
}

// Buttons of variations with zones are drawn full, empty ones faint; a click on any makes it current with its
// first zone, and the page's zone menu then lists that variation's zones.
TEST_F(SampleEditorPages, VariationButtonsSelectAVariationAndItsFirstZone)
{
    auto& page = openUserSample({{0, 60, 0, 127}, {2, 48, 0, 59}, {2, 72, 60, 127}});
    auto& bar = page.variations;
    EXPECT_EQ(bar.buttons[0].getName(), "V1");
    EXPECT_EQ(bar.buttons[15].getName(), "V16");
    EXPECT_FLOAT_EQ(bar.buttons[0].getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bar.buttons[1].getAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(bar.buttons[2].getAlpha(), 1.0f);
    EXPECT_TRUE(bar.buttons[0].getToggleState());
    EXPECT_GT(bar.buttons[15].getRight(), bar.getWidth() - 2) << "the 16 buttons share the bar's width";

    page.zone.setSelectedId(1, juce::sendNotificationSync);
    bar.buttons[2].triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(model().getProps().currentVariation, 2);
    EXPECT_EQ(model().getProps().currentZone, 0);
    EXPECT_TRUE(bar.buttons[2].getToggleState());
    EXPECT_FALSE(bar.buttons[0].getToggleState());
    EXPECT_EQ(page.zone.getNumItems(), 2);
    EXPECT_EQ(page.root.getSelectedId(), 48 + 1);

    bar.buttons[1].triggerClick(); // empty: still selectable
    GuiTest::pump(30);
    EXPECT_EQ(model().getProps().currentVariation, 1);
    EXPECT_EQ(model().getProps().currentZone, 0);
    EXPECT_EQ(page.zone.getNumItems(), 0);
    EXPECT_EQ(page.display.getZone(), nullptr);
}

// The zone bar's root box shows the current zone's root whichever control moved it: the toolbar's octave
// buttons or the root chosen from the information panel's menu.
TEST_F(SampleEditorPages, TheZoneBarsRootBoxFollowsEveryChangeOfTheRoot)
{
    auto& page = openUserSample({{0, 60, 0, 127}});
    ASSERT_EQ(page.root.getSelectedId(), 60 + 1);
    click(page.toolbar.octDown);
    ASSERT_EQ(model().getZone(0, 0).rootKey, 48);
    EXPECT_EQ(page.root.getSelectedId(), 48 + 1) << "Oct-down";
    click(page.toolbar.octUp);
    EXPECT_EQ(page.root.getSelectedId(), 60 + 1) << "Oct-up";
    page.info.chooseRoot(50); // what the root menu's choice runs
    GuiTest::pump(30);
    ASSERT_EQ(model().getZone(0, 0).rootKey, 50);
    EXPECT_EQ(page.root.getSelectedId(), 50 + 1) << "the information panel's root";
}

// A new root re-sorts the zones by root, so the zone being edited may move: it stays the current zone, and the
// zone bar's zone box, the root box and the information panel show it at its new place, whichever root control
// the user chose it with.
TEST_F(SampleEditorPages, TheCurrentZoneFollowsItsZoneWhenANewRootReSortsThem)
{
    const std::vector<std::pair<const char*, std::function<void(GUI_UserSamples&)>>> choices{
        {"the information panel's root menu", [](GUI_UserSamples& page) { page.info.chooseRoot(72); }},
        {"the zone bar's root box", [](GUI_UserSamples& page) { page.root.setSelectedId(72 + 1, juce::sendNotificationSync); }},
    };
    int n = 0;
    for (const auto& [how, choose] : choices)
    {
        SCOPED_TRACE(how);
        // The zone on 48 starts at frame 0, the one on 60 at frame 1000.
        auto& page = openUserSample({{0, 48, 0, 53}, {0, 60, 54, 127, true, 1000}}, "Keys" + juce::String(++n));
        ASSERT_EQ(model().getProps().currentZone, 0);
        ASSERT_EQ(page.zone.getSelectedId(), 1);
        choose(page);
        GuiTest::pump(30);
        const auto& props = model().getProps();
        ASSERT_EQ(props.currentZone, 1) << "the zone on 48 now sorts after the one on 60";
        EXPECT_EQ(model().getZone(0, 1).start, 0);
        EXPECT_EQ(model().getZone(0, 1).rootKey, 72);
        EXPECT_EQ(model().getZone(0, 0).rootKey, 60) << "the other zone keeps its root";
        EXPECT_EQ(page.zone.getSelectedId(), 2);
        EXPECT_EQ(page.root.getSelectedId(), 72 + 1);
        EXPECT_EQ(page.display.getZone(), &model().getZone(0, 1));
    }
}

// Undo after a root that re-sorted the zones puts back the zone that was changed, wherever the sort moved it,
// and leaves the other zone as it was.
TEST_F(SampleEditorPages, UndoOfARootThatReSortedTheZonesPutsBackTheZoneItChanged)
{
    auto& page = openUserSample({{0, 48, 0, 53}, {0, 60, 54, 127, true, 1000}});
    page.root.setSelectedId(72 + 1, juce::sendNotificationSync);
    GuiTest::pump(30);
    ASSERT_EQ(model().getZone(0, 1).rootKey, 72);
    click(page.undo);
    GuiTest::pump(30);
    ASSERT_EQ(model().getVariation(0).prop.zoneCount, 2);
    const std::pair<int, int> rootAndStart[] = {{48, 0}, {60, 1000}};
    for (int z = 0; z < 2; ++z)
    {
        EXPECT_EQ(model().getZone(0, z).rootKey, rootAndStart[z].first) << z;
        EXPECT_EQ(model().getZone(0, z).start, rootAndStart[z].second) << z;
    }
    EXPECT_EQ(model().getProps().currentZone, 0) << "the zone put back is current";
    EXPECT_EQ(page.zone.getSelectedId(), 1);
    EXPECT_EQ(page.root.getSelectedId(), 48 + 1);
}

// Every change of the zones' places the user can make keeps the undo steps on their zones: after a delete of a
// zone that is not last, a re-slice, a zone made on the waveform, an import into the sample, a move to another
// variation or the tree's delete of an audio file, each undo puts back the zone it names and leaves every other
// zone as it was. A delete is a step of its own: its undo brings the zone back, and the zone's steps before it
// are undone on it. The current zone stays on its zone (a new or moved one is current).
TEST_F(SampleEditorPages, UndoAfterAChangeThatMovedTheZonesPutsBackTheZoneItNames)
{
    using RootAndStart = std::pair<int, int>;
    using Zones = std::vector<RootAndStart>;
    // A zone made on the waveform starts where the pointer was: its start stands as -1 below.
    int made = -1;
    const auto zonesOf = [&](int v)
    {
        Zones zones;
        for (int z = 0; z < model().getVariation(v).prop.zoneCount; ++z)
        {
            const auto& zone = model().getZone(v, z);
            zones.emplace_back(zone.rootKey, zone.start == made ? -1 : zone.start);
        }
        return zones;
    };
    const auto barOf = [](GUI_UserSamples& page, int zone) -> GUI_SampleHeader::Header*
    {
        for (const auto& bar : page.display.header.getHeaders())
            if (bar->getZone() == zone) return bar.get();
        return nullptr;
    };
    const auto writeFlute = [&] { return writeSine("Flute.wav", 100.0); }; // 441 Hz: detected as key 69
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> edits; // zone and its new root, chosen in the zone and root boxes
        std::function<void(GUI_UserSamples&, const juce::File& folder)> change;
        RootAndStart current;         // the current zone after the change
        std::vector<Zones> afterUndo; // variation 0 after each undo
    };
    const std::vector<Case> cases{
        {"the zone bar's delete of the first zone, an edited one",
         {{0, 50}, {3, 86}},
         [&](GUI_UserSamples& page, const juce::File&)
         {
             auto* bar = barOf(page, 0);
             ASSERT_NE(bar, nullptr);
             click(bar->close);
             ASSERT_EQ(zonesOf(0), (Zones{{60, 1000}, {72, 10000}, {86, 20000}})) << "the last zone filled the gap";
         },
         {86, 20000},
         {{{50, 0}, {60, 1000}, {72, 10000}, {86, 20000}},
          {{50, 0}, {60, 1000}, {72, 10000}, {84, 20000}},
          {{48, 0}, {60, 1000}, {72, 10000}, {84, 20000}}}},
        {"a re-slice of another file's zone",
         {{3, 86}},
         [&](GUI_UserSamples& page, const juce::File&)
         {
             page.zone.setSelectedId(2, juce::sendNotificationSync);
             page.toolbar.beats.setValue(40.0, juce::sendNotificationSync);
             GuiTest::pump(30);
             // The silent file is one slice, rooted on the first free key from 21.
             ASSERT_EQ(zonesOf(0), (Zones{{21, 0}, {48, 0}, {72, 10000}, {86, 20000}}));
         },
         {-1, -1},
         {{{21, 0}, {48, 0}, {72, 10000}, {84, 20000}}}},
        {"a zone made by a double click on the waveform",
         {{3, 127}},
         [&](GUI_UserSamples& page, const juce::File&)
         {
             auto& display = page.display;
             display.renderer.setView(0.0, 44100.0);
             GuiTest::pump(150);
             const juce::Point<float> p(float(display.renderer.getX()) + display.renderer.frameToX(36000.0),
                                        float(display.renderer.getY() + 10));
             display.mouseDown(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
             display.mouseDoubleClick(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
             display.mouseUp(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
             GuiTest::pump(30);
             ASSERT_EQ(model().getVariation(0).prop.zoneCount, 5);
             for (int z = 0; z < 5; ++z)
                 if (std::abs(model().getZone(0, z).start - 36000) < 200) made = model().getZone(0, z).start;
             // No note is found in so short a stretch: the zone takes the highest free root.
             ASSERT_EQ(zonesOf(0), (Zones{{48, 0}, {60, 1000}, {72, 10000}, {126, -1}, {127, 20000}}));
         },
         {126, -1},
         {{{48, 0}, {60, 1000}, {72, 10000}, {84, 20000}, {126, -1}}}},
        {"an import of an audio file into the sample",
         {{3, 86}},
         [&](GUI_UserSamples& page, const juce::File&)
         {
             const auto wav = writeFlute();
             page.fileDragEnter({wav.getFullPathName()}, 10, 10);
             page.filesDropped({wav.getFullPathName()}, 10, 10);
             auto* dialog = findImportDialog(*editor->getSkinSupport());
             ASSERT_NE(dialog, nullptr);
             dialog->getButton(1).triggerClick();
             ASSERT_TRUE(GuiTest::runUntil([&] { return !ImportGate::isBusy(engine()); }, 10000));
             GuiTest::pump(50);
             ASSERT_EQ(model().getVariation(0).prop.zoneCount, 5);
         },
         {86, 20000},
         {{{48, 0}, {60, 1000}, {69, 0}, {72, 10000}, {84, 20000}}}},
        {"a move of the first zone to another variation",
         {{3, 86}},
         [&](GUI_UserSamples& page, const juce::File&)
         {
             auto* bar = barOf(page, 0);
             ASSERT_NE(bar, nullptr);
             bar->moveToVariation(1); // what the bar's menu runs
             GuiTest::pump(30);
             ASSERT_EQ(zonesOf(1), (Zones{{30, 30000}, {35, 31000}, {40, 32000}, {48, 0}}));
         },
         {48, 0},
         {{{60, 1000}, {72, 10000}, {84, 20000}}}},
        {"the tree's delete of the second zone's audio file",
         {{3, 86}},
         [&](GUI_UserSamples& page, const juce::File& folder)
         {
             engine().preferences->confirmFileOps = false;
             auto* row = dynamic_cast<GUI_UserSamplesTree::AudioFileTreeViewItem*>(
                 page.tree.findItem(folder.getChildFile("b.wav").getFullPathName()));
             ASSERT_NE(row, nullptr);
             actionOf(row->createMenu(), "Delete...")();
             GuiTest::pump(50);
             ASSERT_EQ(model().getVariation(0).prop.zoneCount, 3);
         },
         {86, 20000},
         {{{48, 0}, {72, 10000}, {84, 20000}}}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto name = "Moves" + juce::String(++n);
        auto& page = openUserSample({{0, 48, 0, 53, true, 0, 5000},
                                     {0, 60, 54, 65, true, 1000, -1, "b.wav"},
                                     {0, 72, 66, 77, true, 10000, 15000},
                                     {0, 84, 78, 127, true, 20000, 25000},
                                     {1, 30, 0, 32, true, 30000},
                                     {1, 35, 33, 37, true, 31000},
                                     {1, 40, 38, 127, true, 32000}},
                                    name);
        for (const auto& [zone, root] : c.edits)
        {
            page.zone.setSelectedId(zone + 1, juce::sendNotificationSync);
            page.root.setSelectedId(root + 1, juce::sendNotificationSync);
            GuiTest::pump(30);
            ASSERT_EQ(model().getZone(0, zone).rootKey, root) << "an edit that keeps its zone's place";
        }
        c.change(page, Samples::getSampleFolder("User Samples").getChildFile(name));
        if (testing::Test::HasFatalFailure()) return;
        const auto& props = model().getProps();
        if (c.current.first >= 0)
        {
            const auto& current = model().getZone(props.currentVariation, props.currentZone);
            EXPECT_EQ(RootAndStart(current.rootKey, current.start == made ? -1 : current.start), c.current)
                << "the current zone";
        }
        // A zone is told apart by its file and start.
        const auto endsOf = [&]
        {
            std::map<std::pair<juce::String, int>, int> ends;
            for (int z = 0; z < model().getVariation(0).prop.zoneCount; ++z)
            {
                const auto& zone = model().getZone(0, z);
                ends[{zone.getSourceName(), zone.start}] = zone.end;
            }
            return ends;
        };
        for (std::size_t u = 0; u < c.afterUndo.size(); ++u)
        {
            const auto before = endsOf();
            click(page.undo);
            EXPECT_EQ(zonesOf(0), c.afterUndo[u]) << "undo " << u + 1;
            for (const auto& [zone, end] : endsOf())
            {
                const auto was = before.find(zone);
                if (was == before.end()) continue;
                EXPECT_EQ(end, was->second) << "undo " << u + 1 << ": the end of " << zone.first << " from " << zone.second;
            }
        }
        made = -1;
    }
}

// Bars cover their zones' keys without overlapping neighbours; a bar is full strength when the zone that owns
// its root is current, so two zones on one root share an owner; a disabled zone draws nothing. "Full Keyboard"
// widens the keys from 24..108 to 0..127, still filling the width, and the bars follow.
TEST_F(SampleEditorPages, ZoneStripFollowsKeysOwnersAndTheFullKeyboard)
{
    auto& page = openUserSample({{0, 48, 10, 59}, {0, 72, 60, 120}, {0, 72, 70, 80}, {0, 30, 30, 30, false}});
    auto& strip = page.zones;
    auto& keys = page.keyboard;
    EXPECT_EQ(keys.getRangeStart(), 24);
    EXPECT_EQ(keys.getRangeEnd(), 108);
    EXPECT_NEAR(keys.getTotalKeyboardWidth(), float(keys.getWidth()), 0.5f);
    EXPECT_EQ(strip.getX(), keys.getX());
    EXPECT_EQ(strip.getWidth(), keys.getWidth());
    EXPECT_EQ(strip.getBottom(), keys.getY() - 1);

    const auto paint = [&]
    {
        juce::Image image(juce::Image::ARGB, juce::jmax(1, strip.getWidth()), juce::jmax(1, strip.getHeight()), true);
        juce::Graphics g(image);
        strip.paintEntireComponent(g, false);
    };
    paint();
    for (int k = 25; k <= 108; ++k)
    {
        EXPECT_LE(strip.getKeySlot(k - 1).getRight(), strip.getKeySlot(k).getX() + 0.01f) << k;
        EXPECT_GT(strip.getKeySlot(k).getWidth(), 0.0f) << k;
    }
    const auto low = strip.getBar(0), high = strip.getBar(1), inner = strip.getBar(2);
    EXPECT_FLOAT_EQ(low.area.getX(), -1.0f) << "key 10 lies left of the visible keys";
    EXPECT_NEAR(low.area.getRight(), strip.getKeySlot(59).getRight(), 0.01f);
    EXPECT_NEAR(high.area.getRight(), float(strip.getWidth() + 1), 0.01f) << "key 120 lies right of them";
    EXPECT_FLOAT_EQ(low.alpha, 1.0f);
    EXPECT_FLOAT_EQ(high.alpha, 0.3f);
    EXPECT_FLOAT_EQ(inner.alpha, 0.3f) << "its root belongs to zone 1";
    EXPECT_TRUE(strip.getBar(3).area.isEmpty()) << "disabled";

    page.zone.setSelectedId(2, juce::sendNotificationSync);
    paint();
    EXPECT_FLOAT_EQ(strip.getBar(1).alpha, 1.0f);
    EXPECT_FLOAT_EQ(strip.getBar(2).alpha, 1.0f) << "same owner as zone 1";
    EXPECT_FLOAT_EQ(strip.getBar(0).alpha, 0.3f);

    const float before = strip.getKeySlot(60).getX();
    page.toolbar.fullKeyboard.triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(model().getProps().editorState6[1], 1);
    EXPECT_EQ(keys.getRangeStart(), 0);
    EXPECT_EQ(keys.getRangeEnd(), 127);
    EXPECT_NEAR(keys.getTotalKeyboardWidth(), float(keys.getWidth()), 0.5f);
    paint();
    EXPECT_NE(strip.getKeySlot(60).getX(), before);
    EXPECT_GT(strip.getBar(0).area.getX(), 0.0f) << "key 10 is on the keyboard now";
    EXPECT_NEAR(strip.getBar(0).area.getX(), strip.getKeySlot(10).getX(), 0.01f);

    keys.setSize(0, keys.getHeight());
    keys.setSize(400, keys.getHeight());
    EXPECT_NEAR(keys.getTotalKeyboardWidth(), 400.0f, 0.5f) << "the fit comes back after a width of 0";
}

// Audio files dropped on a key join the edited sample with that key as their root and play at once: the
// dropped 441 Hz sine sounds at 441 Hz on its key. A file that is not audio is refused for the whole drag.
TEST_F(SampleEditorPages, FilesDroppedOnAKeyPlayFromThatKey)
{
    auto& page = openUserSample({{0, 72, 0, 127}});
    auto& keys = page.keyboard;
    const auto wav = writeSine("Tone.wav", 100.0);
    const auto folder = wav.getParentDirectory();
    const auto text = folder.getChildFile("readme.txt");
    text.replaceWithText("words");
    EXPECT_FALSE(keys.isInterestedInFileDrag({wav.getFullPathName(), text.getFullPathName()}))
        << "one file that is not audio refuses the drag";
    EXPECT_TRUE(keys.isInterestedInFileDrag({folder.getFullPathName()})) << "a folder gives only its audio";

    const auto centre = keys.getRectangleForKey(57).getCentre().toInt().withY(keys.getHeight() - 4);
    keys.fileDragEnter({wav.getFullPathName()}, centre.x, centre.y);
    EXPECT_EQ(keys.highlightedNote, 57);
    keys.fileDragMove({wav.getFullPathName()}, -5, centre.y);
    EXPECT_EQ(keys.highlightedNote, -1) << "outside every key";
    keys.fileDragMove({wav.getFullPathName()}, centre.x, centre.y);
    keys.filesDropped({wav.getFullPathName()}, centre.x, centre.y);
    EXPECT_EQ(keys.highlightedNote, -1);
    ASSERT_TRUE(GuiTest::runUntil([&] { return model().getVariation(0).prop.zoneCount == 2; }, 10000));
    GuiTest::pump(200);
    const auto& added = model().getZone(0, 0).getSourceName() == "Tone.wav" ? model().getZone(0, 0) : model().getZone(0, 1);
    EXPECT_EQ(added.getSourceName(), "Tone.wav");
    EXPECT_EQ(added.rootKey, 57);
    EXPECT_EQ(juce::String(engine().currentPreset->oscNames[userSlot].name), "User Samples/Keys");
    EXPECT_NEAR(0.0, cents(pitchOf(57), 441.0), 3.0);
    EXPECT_NEAR(0.0, cents(pitchOf(72), 441.0), 3.0) << "the zone that was there keeps its key";
}

// The sample editor's model is written by one thread at a time: an import of audio files works on a copy while
// the page paints the model, which takes the import's result over on the message thread once it has ended.
TEST_F(SampleEditorPagesThreaded, AnImportRunsWhileThePagePaintsAndTheModelTakesItsResultOver)
{
    auto& page = openUserSample({{0, 72, 0, 127}});
    const auto& zones = model().getVariation(0).prop.zoneCount;
    ASSERT_EQ(zones, 1);
    // Ten seconds each, so that the worker takes a while over them.
    juce::StringArray files;
    for (int i = 0; i < 4; ++i)
    {
        const auto file = sources().getChildFile("Part " + juce::String(i) + ".wav");
        const double period = 50.0 * (i + 1);
        juce::WavAudioFormat format;
        ASSERT_TRUE(writeAudioFile(file, format, 1, 441000, 44100.0, {}, [period](int, int n)
                                   { return float(0.75 * std::sin(2.0 * juce::MathConstants<double>::pi * n / period)); }));
        files.add(file.getFullPathName());
    }
    page.fileDragEnter(files, 10, 10);
    page.filesDropped(files, 10, 10);
    auto* dialog = findImportDialog(*editor->getSkinSupport());
    ASSERT_NE(dialog, nullptr);
    dialog->getButton(1).triggerClick();

    int paints = 0;
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (ImportGate::isBusy(engine()) && juce::Time::getMillisecondCounter() < end)
    {
        EXPECT_EQ(zones, 1) << "the model is as it was until the import hands its result over";
        // Every view of the page reads the model's zones and sources as it paints.
        page.createComponentSnapshot(page.getLocalBounds());
        ++paints;
        GuiTest::pump(1);
    }
    ASSERT_FALSE(ImportGate::isBusy(engine()));
    EXPECT_GE(paints, 1) << "each paint started while the worker was importing";
    int total = 0;
    for (int v = 0; v < model().getProps().variationCount; ++v)
        total += model().getVariation(v).prop.zoneCount;
    EXPECT_EQ(total, 5) << "the zone that was there and one for each file";
    const auto stored = makeEngine();
    stored->setFile(model().getFile());
    ASSERT_EQ(stored->load(false), UserSampleFile::Status::ok);
    ASSERT_EQ(stored->getProps().variationCount, model().getProps().variationCount);
    for (int v = 0; v < model().getProps().variationCount; ++v)
    {
        ASSERT_EQ(stored->getVariation(v).prop.zoneCount, model().getVariation(v).prop.zoneCount);
        for (int z = 0; z < model().getVariation(v).prop.zoneCount; ++z)
        {
            const auto &a = stored->getZone(v, z), &b = model().getZone(v, z);
            EXPECT_EQ(a.getSourceName(), b.getSourceName()) << "the model holds what the import saved";
            EXPECT_EQ(std::tie(a.rootKey, a.lowKey, a.highKey, a.start, a.end),
                      std::tie(b.rootKey, b.lowKey, b.highKey, b.start, b.end));
        }
    }
    GuiTest::pump(200);
    EXPECT_NEAR(0.0, cents(pitchOf(72), 441.0), 3.0) << "the zone that was there still plays";
}

// Clearing the model (the tree's "<< New Sample >>", a sample deleted under the page) empties every view: no
// view keeps the old sample's audio, which the model has freed.
TEST_F(SampleEditorPages, ClearingTheModelEmptiesTheViews)
{
    auto& page = openUserSample({{0, 60, 0, 127}});
    ASSERT_NE(page.display.renderer.getBuffer(), nullptr);
    model().clear();
    EXPECT_EQ(page.display.renderer.getBuffer(), nullptr) << "dropped at once";
    GuiTest::pump(30);
    EXPECT_EQ(page.title.getText(), "No user sample");
    EXPECT_EQ(page.zone.getNumItems(), 0);
    EXPECT_EQ(page.display.getZone(), nullptr);
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g(image);
    page.paintEntireComponent(g, false);
}

// The root-key menu (one octave a column) lies inside the window and is drawn by it, at the sizes the editor takes
// on a large and a small screen, so that every one of the 128 roots can be picked.
TEST_F(SampleEditorPages, RootKeyMenuOpensInsideTheWindow)
{
    auto& page = openUserSample({{0, 60, 0, 127}});
    ASSERT_TRUE(window->takeKeyboardFocus());
    for (const float scale : {1.0f, 0.75f})
    {
        editor->resizeToScale(scale);
        GuiTest::pump(50);
        page.info.rootV->triggerClick();
        GuiTest::pump(50);
        EXPECT_EQ(GuiTest::whyMenuIsNotInside(*editor), "") << "at " << scale;
        juce::PopupMenu::dismissAllActiveMenus();
        GuiTest::pump(50);
    }
    // The highest root, at the far right, taken with the pointer.
    page.info.rootV->triggerClick();
    GuiTest::pump(50);
    auto* menu = GuiTest::shownMenu();
    ASSERT_TRUE(menu != nullptr && menu->getNumChildComponents() == 128);
    auto& last = *menu->getChildComponent(127);
    const auto centre = last.getLocalBounds().getCentre().toFloat();
    // Moved onto the item first: the menu lights the item under the pointer before a release takes it.
    for (const auto buttons : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)})
    {
        GuiTest::sendPointer(last, centre, buttons);
        GuiTest::pump(300);
    }
    GuiTest::sendPointer(last, centre, {});
    EXPECT_TRUE(GuiTest::runUntil([&] { return model().getZone(0, 0).rootKey == 127; }));
}

// The information panel shows the current zone and takes typed times, clamped to what a zone can be; the
// warning names shared roots (a disabled zone does not count) and a click walks to the zones at fault, back
// with shift; a variation beyond 128 zones says so and a click goes to zone 128.
TEST_F(SampleEditorPages, InformationPanelShowsAndEditsTheCurrentZone)
{
    auto& page = openUserSample({{0, 60, 0, 61}, {0, 64, 62, 127}, {0, 60, 0, 127}, {0, 60, 0, 127, false}});
    auto& info = page.info;
    auto& props = model().getProps();
    EXPECT_EQ(info.variationV->getText(), "1 / 1");
    EXPECT_EQ(info.sampleV->getText(), "1 / 4");
    EXPECT_EQ(info.startV->getText(), "0.00 s");
    EXPECT_EQ(info.lengthV->getText(), "1.00 s");
    EXPECT_EQ(info.loopStartV->getText(), "---");
    EXPECT_FALSE(info.loopStartV->isEnabled());
    EXPECT_EQ(info.keyText(60), juce::String(engine().getNoteName(60)).paddedRight(' ', 4) + " (60)");
    EXPECT_EQ(info.errorV->getText(), "1 DUPLICATE ROOT NOTES!");
    EXPECT_TRUE(info.warningButton().isVisible());

    // Zones are kept in root order: two enabled zones on 60, then 64, the disabled one last.
    const auto rootAt = [&](int z) { return model().getZone(0, z).rootKey; };
    props.currentZone = 2;
    info.warningButton().triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(rootAt(props.currentZone), 60);
    EXPECT_NE(props.currentZone, 2);
    const int forward = props.currentZone;
    info.warningButton().clicked(juce::ModifierKeys::shiftModifier);
    EXPECT_NE(props.currentZone, forward) << "shift walks the other way";
    EXPECT_EQ(rootAt(props.currentZone), 60);

    const auto type = [&](TextEditorEx* field, const juce::String& text)
    {
        field->setText(text, false);
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        GuiTest::pump(10);
    };
    auto& zone = model().getZone(0, props.currentZone);
    const int end = zone.end;
    struct Case
    {
        TextEditorEx* field;
        const char* text;
        int SAMPLE_PRESET::*member;
        int expected;
    };
    zone.loopOn = 1;
    zone.crossfadeOn = 1;
    info.refresh();
    EXPECT_TRUE(info.loopStartV->isEnabled());
    for (const auto& c : std::initializer_list<Case>{{info.startV, "-1", &SAMPLE_PRESET::start, 0},
                                                     {info.startV, "5", &SAMPLE_PRESET::start, end - 1024},
                                                     {info.startV, "0.1", &SAMPLE_PRESET::start, 4410},
                                                     {info.lengthV, "0", &SAMPLE_PRESET::end, 4410 + 2048},
                                                     {info.lengthV, "9", &SAMPLE_PRESET::end, 44100},
                                                     {info.loopStartV, "0.5", &SAMPLE_PRESET::loopStart, 4410 + 22050},
                                                     {info.loopLengthV, "0.25", &SAMPLE_PRESET::loopStart, 44100 - 11025},
                                                     {info.crossfadeV, "0", &SAMPLE_PRESET::crossfadeLength, 10},
                                                     {info.crossfadeV, "100", &SAMPLE_PRESET::crossfadeLength, 4410}})
    {
        type(c.field, c.text);
        EXPECT_EQ(zone.*(c.member), c.expected) << c.field->getName() << " " << c.text;
    }
    EXPECT_EQ(info.crossfadeV->getText(), "100 ms");
    info.startV->setText("0.3", false);
    info.startV->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    GuiTest::pump(10);
    EXPECT_EQ(info.startV->getText(), "0.10 s") << "escape puts the shown value back";
    EXPECT_EQ(zone.start, 4410);

    for (auto [slider, typed, stored] : {std::tuple{info.tuneV, -150, -100}, std::tuple{info.volumeV, 200, 127},
                                         std::tuple{info.panV, -20, -20}})
        slider->setValue(typed, juce::sendNotificationSync);
    EXPECT_EQ(zone.tune, -100);
    EXPECT_EQ(zone.volume, 127);
    EXPECT_EQ(zone.pan, -20);

    page.variations.buttons[1].triggerClick(); // no zones there
    GuiTest::pump(30);
    EXPECT_EQ(info.sampleV->getText(), "");
    EXPECT_EQ(info.startV->getText(), "");
    EXPECT_EQ(info.tuneV->getValue(), 0.0);
    EXPECT_FALSE(info.warningButton().isVisible());
}

// A variation beyond 128 zones says so; a click on the warning goes to the first zone past the limit.
TEST_F(SampleEditorPages, InformationPanelWarnsOfTooManyZones)
{
    std::vector<ZoneOf> many;
    for (int z = 0; z < 129; ++z)
        many.push_back({0, z % 128, 0, 127, z < 2});
    auto& page = openUserSample(many);
    auto& info = page.info;
    EXPECT_EQ(info.errorV->getText(), "TOO MANY SAMPLES!");
    info.warningButton().triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(model().getProps().currentZone, 128);
    EXPECT_EQ(info.sampleV->getText(), "129 / 129");
}

// A tune typed into the panel is heard on the next note: the zone on 72 sounds its 441 Hz sine there, then
// 100 cents higher.
TEST_F(SampleEditorPages, TuneFromTheInformationPanelIsHeard)
{
    auto& info = openUserSample({{0, 72, 0, 127}}).info;
    GuiTest::pump(200);
    EXPECT_NEAR(0.0, cents(pitchOf(72), 441.0), 3.0);
    info.tuneV->setValue(100, juce::sendNotificationSync);
    // The page follows an edit after a short delay, on a slow machine later than any fixed wait.
    double heard = 0.0;
    GuiTest::runUntil([&] { return std::abs((heard = cents(pitchOf(72), 441.0)) - 100.0) <= 3.0; }, 20000);
    EXPECT_NEAR(100.0, heard, 3.0);
}

// The wheel zooms the waveform around the pointer (a step of 2 to a fifth, of -2 to 1.9 times), the overview's
// frame follows and moves or stretches the view, never below 10 frames; the view goes into the record and a
// view mostly over one zone makes it current.
TEST_F(SampleEditorPages, OverviewFrameAndWheelMoveTheViewAndPickTheZone)
{
    auto& page = openUserSample({{0, 48, 0, 59, true, 0, 22050}, {0, 72, 60, 127, true, 22050, 44100}});
    auto& display = page.display;
    auto& props = model().getProps();
    ASSERT_EQ(display.renderer.getRange(), juce::Range<juce::int64>(0, 44100));
    ASSERT_GT(display.frame.getWidth(), 100);
    const auto wheel = [&](juce::Component& c, juce::Point<float> at, float delta)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = delta;
        c.mouseWheelMove(GuiTest::mouseAt(c, at, {}), details);
    };
    // Around the frame at 3/4 of the width: it stays under the pointer.
    const float x = float(display.renderer.getWidth()) * 0.75f;
    const double under = display.renderer.xToFrame(x);
    wheel(display, {x, 10.0f}, 2.0f);
    EXPECT_NEAR(double(display.renderer.getRange().getLength()), 44100 * 0.2, 2.0);
    EXPECT_NEAR(display.renderer.xToFrame(x), under, 20.0) << "within a pixel or two";
    const auto frameRect = display.frame.getFrameRectangle();
    EXPECT_NEAR(frameRect.getWidth(), (float(display.frame.getWidth()) - 4.0f) * 0.2f, 1.0f);
    ASSERT_TRUE(GuiTest::runUntil([&] { return props.viewEnd > 0.0; })) << "written back";
    EXPECT_NEAR(props.viewEnd - props.viewStart, 44100 * 0.2, 2.0);
    EXPECT_EQ(props.currentZone, 1) << "the view lies over the second zone";

    const double width = double(display.renderer.getRange().getLength());
    wheel(display, {x, 10.0f}, -2.0f);
    EXPECT_NEAR(double(display.renderer.getRange().getLength()), width * 1.9, 2.0);

    // The frame's body moves the view; its left edge dragged past the right stops at 10 frames.
    auto r = display.frame.getFrameRectangle();
    const auto before = display.renderer.getRange();
    GuiTest::dragAlong(display.frame, r.getCentre(), r.getCentre() - juce::Point<float>(40.0f, 0.0f));
    EXPECT_LT(display.renderer.getRange().getStart(), before.getStart());
    EXPECT_EQ(display.renderer.getRange().getLength(), before.getLength());
    r = display.frame.getFrameRectangle();
    const auto end = display.renderer.getRange().getEnd();
    GuiTest::dragAlong(display.frame, {r.getX() + 2.0f, r.getCentreY()}, {r.getRight() + 60.0f, r.getCentreY()}, 40);
    EXPECT_GE(display.renderer.getRange().getLength(), juce::int64(10));
    EXPECT_LT(display.renderer.getRange().getLength(), before.getLength() / 10);
    EXPECT_EQ(display.renderer.getRange().getEnd(), end) << "the left edge moves alone";

    // Without audio the frame draws nothing. The model frees its audio as it clears: no view may still point
    // at it before the page's next refresh, or a paint in between reads freed memory.
    model().clear();
    EXPECT_EQ(display.renderer.getBuffer(), nullptr);
    EXPECT_EQ(display.overview.getBuffer(), nullptr);
    GuiTest::paintToImage(display);
    GuiTest::pump(30);
    EXPECT_TRUE(display.frame.getFrameRectangle().isEmpty());
    GuiTest::paintToImage(display.frame);
}

// The waveform's own mouse edits: the crossfade marker sets the loop's crossfade length (never below 10 frames,
// never past what the loop holds), its shapes bend up and down, both spread over every zone while crossfades
// are locked; off the markers a press drags the view and picks the zone under it, and a double click on an
// empty stretch makes a zone there.
TEST_F(SampleEditorPages, WaveformEditsCrossfadesMovesTheViewAndMakesZones)
{
    auto& page = openUserSample({{0, 48, 0, 59, true, 0, 22050}, {0, 72, 60, 127, true, 22050, 33000}});
    auto& display = page.display;
    auto& first = model().getZone(0, 0);
    auto& second = model().getZone(0, 1);
    for (auto* z : {&first, &second})
    {
        z->loopOn = 1;
        z->crossfadeOn = 1;
        z->crossfadeLength = 2000;
        z->crossfadeCurve = 0;
    }
    first.loopStart = 11025;  // holds 11025 frames of crossfade
    second.loopStart = 27000; // holds 4950
    display.refresh();
    GuiTest::pump(30);
    using M = GUI_SampleDisplay::Marker;
    const auto centreOf = [&](M m) { return display.getMarkerArea(m).getCentre().toFloat(); };
    ASSERT_FALSE(display.getMarkerArea(M::crossfade).isEmpty());
    const double framesPerPixel = double(display.renderer.getRange().getLength()) / display.renderer.getWidth();

    // Right shortens it, by the frames passed; far right stops at 10.
    auto at = centreOf(M::crossfade);
    GuiTest::dragAlong(display, at, at + juce::Point<float>(10.0f, 0.0f));
    EXPECT_NEAR(first.crossfadeLength, 2000 - 10 * framesPerPixel, 2 * framesPerPixel);
    at = centreOf(M::crossfade);
    GuiTest::dragAlong(display, at, at + juce::Point<float>(300.0f, 0.0f));
    EXPECT_EQ(first.crossfadeLength, 10);
    EXPECT_EQ(second.crossfadeLength, 2000) << "not locked";

    // Locked: far left gives each zone what its own loop holds. (At 10 frames the marker lies on the loop
    // start's, which is picked first.)
    first.crossfadeLength = 2000;
    lockCrossfadeFlag(model().getProps()) = 1;
    at = centreOf(M::crossfade);
    GuiTest::dragAlong(display, at, {float(display.renderer.getX()), at.y});
    EXPECT_GT(first.crossfadeLength, 2000);
    EXPECT_LE(first.crossfadeLength, 11025);
    EXPECT_EQ(second.crossfadeLength, std::min(first.crossfadeLength, 4950));

    // The fade-in's diagonal, halfway up: dragging it down bends both shapes one way, up the other.
    const auto onCurve = [&]
    {
        const auto r = display.renderer.getBounds().toFloat();
        const float x0 = r.getX() + display.renderer.frameToX(first.loopStart - first.crossfadeLength);
        const float x1 = r.getX() + display.renderer.frameToX(first.loopStart);
        const float x = (x0 + x1) * 0.5f;
        const double t = (x - x0) / (x1 - x0);
        return juce::Point<float>(x, r.getBottom() - r.getHeight() * float(t));
    };
    GuiTest::dragAlong(display, onCurve(), onCurve() + juce::Point<float>(0.0f, 200.0f));
    EXPECT_GT(first.crossfadeCurve, 0);
    EXPECT_EQ(second.crossfadeCurve, first.crossfadeCurve) << "locked";
    const auto bent = first.crossfadeCurve;
    lockCrossfadeFlag(model().getProps()) = 0;
    first.crossfadeCurve = 0;
    GuiTest::dragAlong(display, onCurve(), onCurve() - juce::Point<float>(0.0f, 200.0f));
    EXPECT_LT(first.crossfadeCurve, 0);
    EXPECT_EQ(second.crossfadeCurve, bent) << "not locked";

    // Zoomed in, a press off the markers drags the view; the zone under it becomes current.
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    display.mouseWheelMove(GuiTest::mouseAt(display, {float(display.renderer.getX()) + 20.0f, 40.0f}, {}), wheel);
    const auto zoomed = display.renderer.getRange();
    ASSERT_LT(zoomed.getLength(), 33000);
    ASSERT_EQ(model().getProps().currentZone, 0);
    const juce::Point<float> from(float(display.renderer.getX() + display.renderer.getWidth() / 2), float(display.renderer.getY() + 10));
    ASSERT_EQ(display.getMarkerArea(M::start).contains(from.toInt()), false);
    GuiTest::dragAlong(display, from, from - juce::Point<float>(50.0f, 0.0f));
    EXPECT_GT(display.renderer.getRange().getStart(), zoomed.getStart());
    EXPECT_EQ(display.renderer.getRange().getLength(), zoomed.getLength());

    // Back to the whole file: a double click past the last zone makes a zone from there to 70 % of the way to
    // the view's end; one inside a zone makes none.
    display.renderer.setView(0.0, 44100.0);
    GuiTest::pump(150);
    const auto doubleClick = [&](double frame)
    {
        const juce::Point<float> p(float(display.renderer.getX()) + display.renderer.frameToX(frame), float(display.renderer.getY() + 10));
        display.mouseDown(GuiTest::mouseAt(display, p));
        display.mouseUp(GuiTest::mouseAt(display, p));
        display.mouseDown(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
        display.mouseDoubleClick(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
        display.mouseUp(GuiTest::mouseAt(display, p, juce::ModifierKeys::leftButtonModifier, 2));
        GuiTest::pump(30);
    };
    doubleClick(10000.0);
    EXPECT_EQ(model().getVariation(0).prop.zoneCount, 2) << "inside the first zone";
    doubleClick(36000.0);
    ASSERT_EQ(model().getVariation(0).prop.zoneCount, 3);
    const auto& made = model().getZone(0, 2);
    EXPECT_NEAR(made.start, 36000, 2 * framesPerPixel);
    EXPECT_NEAR(made.end, made.start + 0.7 * (44100 - made.start), 2 * framesPerPixel + 1);
    EXPECT_EQ(made.getSourceName(), "a.wav");
    EXPECT_EQ(model().getProps().currentZone, 2);
}

// A marker dragged over the waveform lands on the nearest zero crossing (no click where the zone starts or
// loops); with Shift held it lands on the frame under the pointer.
TEST_F(SampleEditorPages, MarkerDragsLandOnZeroCrossingsUnlessShiftIsHeld)
{
    auto& zone = openLoopedZone({0, 60, 0, 127}, 4000); // a sine of period 100: crossings every 50 frames
    auto& display = front().getSampleEditor()->display;
    const double framesPerPixel = double(display.renderer.getRange().getLength()) / display.renderer.getWidth();
    for (const bool shift : {false, true})
    {
        const auto grab = display.getMarkerArea(GUI_SampleDisplay::Marker::loopStart).getCentre().toFloat();
        const double target = 12025.0; // halfway between two crossings
        const juce::Point<float> to(float(display.renderer.getX()) + display.renderer.frameToX(target), grab.y);
        const auto mods = juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        display.mouseDown(GuiTest::mouseAt(display, grab, mods));
        display.mouseDrag(GuiTest::mouseAt(display, to, mods, 1, true));
        display.mouseUp(GuiTest::mouseAt(display, to, mods));
        const double under = display.renderer.xToFrame(to.x - float(display.renderer.getX()));
        if (shift)
        {
            EXPECT_NEAR(zone.loopStart, under, framesPerPixel + 1.0) << "the pointer's pixel";
            EXPECT_NE(zone.loopStart % 50, 0) << "not moved to a crossing";
        }
        else
        {
            EXPECT_EQ(zone.loopStart % 50, 0) << zone.loopStart;
            EXPECT_LE(std::abs(zone.loopStart - under), 50.0 + framesPerPixel);
        }
    }
}

// Markers dragged past each other stop short: a zone keeps 1024 frames, 2048 with its loop on, and the loop
// start stays inside it; what the start pushed comes back when it is dragged back.
TEST_F(SampleEditorPages, MarkerDragsKeepAZoneAndItsLoopLongEnough)
{
    auto& zone = openLoopedZone({0, 60, 0, 127, true, 4000, 20000}, 10000);
    auto& display = front().getSampleEditor()->display;
    using M = GUI_SampleDisplay::Marker;
    const auto xOf = [&](double frame) { return float(display.renderer.getX()) + display.renderer.frameToX(frame); };
    const auto drag = [&](M marker, std::initializer_list<double> frames)
    {
        const auto grab = display.getMarkerArea(marker).getCentre().toFloat();
        display.mouseDown(GuiTest::mouseAt(display, grab));
        for (const double f : frames)
            display.mouseDrag(GuiTest::mouseAt(display, {xOf(f), grab.y}, juce::ModifierKeys::leftButtonModifier, 1, true));
        display.mouseUp(GuiTest::mouseAt(display, {xOf(*std::rbegin(frames)), grab.y}));
    };
    const struct
    {
        const char* what;
        M marker;
        std::initializer_list<double> frames;
        int start, loopStart, end;
    } cases[] = {
        {"start past the end pushes the loop start", M::start, {30000.0}, 20000 - 1024, 20000 - 1024, 20000},
        {"and gives it back", M::start, {30000.0, 4000.0}, 4000, 10000, 20000},
        {"loop start past the end", M::loopStart, {30000.0}, 4000, 20000 - 1024, 20000},
        {"loop start before the start", M::loopStart, {0.0}, 4000, 4000, 20000},
        {"end before the start, looped", M::end, {0.0}, 4000, 4000 + 1024, 4000 + 2048},
    };
    for (const auto& c : cases)
    {
        zone.start = 4000;
        zone.loopStart = 10000;
        zone.end = 20000;
        display.repaint();
        drag(c.marker, c.frames);
        // Snapped to a crossing of the 100-frame sine: within 50 frames of each limit.
        EXPECT_NEAR(zone.start, c.start, 50) << c.what;
        EXPECT_NEAR(zone.loopStart, c.loopStart, 50) << c.what;
        EXPECT_NEAR(zone.end, c.end, 50) << c.what;
        EXPECT_LE(zone.start, zone.loopStart) << c.what;
        EXPECT_GE(zone.end - zone.start, 1024) << c.what;
    }
}

// "Create Midi" opens "Export MIDI" over the editor with the sample's settings; a box and its slider move
// together; the file plays the keys from low up to high by step, each len quarter notes with gap after it.
TEST_F(SampleEditorPages, MidiExportDialogWritesTheKeysItShows)
{
    auto& page = openUserSample({{0, 60, 0, 127}});
    page.toolbar.createMidi.triggerClick();
    ModalDialog* dialog = nullptr;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == "Export MIDI") dialog = d;
            find(*child);
        }
    };
    // The dialog opens from the message loop: on a loaded machine that can take more than one short pump.
    GuiTest::runUntil(
        [&]
        {
            find(*editor->getSkinSupport());
            return dialog != nullptr;
        });
    ASSERT_NE(dialog, nullptr);
    auto* panel = findChild<GUI_MIDI>(*dialog);
    ASSERT_NE(panel, nullptr);
    auto& m = model().getMidiExport();
    EXPECT_EQ(panel->low.getSelectedId(), m.firstKey + 1);
    EXPECT_EQ(panel->vel.getValue(), m.velocity);

    panel->velSlider.setValue(100, juce::sendNotificationSync);
    EXPECT_EQ(m.velocity, 100);
    EXPECT_EQ(panel->vel.getValue(), 100.0) << "the box follows its slider";
    panel->low.setSelectedId(48 + 1, juce::sendNotificationSync);
    panel->high.setSelectedId(60 + 1, juce::sendNotificationSync);
    panel->step.setValue(5, juce::sendNotificationSync);
    panel->len.setValue(2, juce::sendNotificationSync);
    panel->gap.setValue(1, juce::sendNotificationSync);
    EXPECT_EQ(m.firstKey, 48);
    EXPECT_EQ(m.lastKey, 60);
    EXPECT_EQ(panel->stepSlider.getValue(), 5.0);

    const auto file = sources().getChildFile("notes.midi");
    panel->exportTo(file);
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    ASSERT_TRUE(midi.readFrom(in));
    EXPECT_EQ(midi.getTimeFormat(), 96);
    ASSERT_EQ(midi.getNumTracks(), 1);
    std::vector<std::tuple<int, int, int>> ons; // key, velocity, tick
    for (const auto* e : *midi.getTrack(0))
        if (e->message.isNoteOn()) ons.emplace_back(e->message.getNoteNumber(), e->message.getVelocity(), int(e->message.getTimeStamp()));
    EXPECT_EQ(ons, (std::vector<std::tuple<int, int, int>>{{48, 100, 0}, {53, 100, 288}, {58, 100, 576}}));

    // The answered dialog is let go on a later turn of the message loop: watched through a safe pointer, as the
    // same turn that closes it may already have freed it.
    juce::Component::SafePointer<ModalDialog> answered(dialog);
    dialog->getButton(0).triggerClick(); // Cancel
    EXPECT_TRUE(GuiTest::runUntil([&] { return answered == nullptr; }, 20000)) << "the dialog goes once answered";
}

// Each question dialog of the page owns its panel: answered through its own buttons, the dialog and the panel
// are gone by the next turns of the message loop, however often it opens. An import still running after its
// question went never reaches back into the panel, and an editor closed over an open question takes the panel
// with it while the editor's field bindings still exist.
TEST_F(SampleEditorPages, QuestionDialogsFreeTheirPanelsWhenTheyClose)
{
    int slot = 0;
    auto* page = openWithoutUserSample(slot);
    ASSERT_NE(page, nullptr);
    const auto wav = writeSine("Flute.wav", 100.0);
    const auto sfz = sources().getChildFile("One.sfz");
    sfz.replaceWithText("<region> sample=Flute.wav\n");

    std::function<ModalDialog*(juce::Component&, const juce::String&)> openDialog =
        [&](juce::Component& parent, const juce::String& title) -> ModalDialog*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == title) return d;
            if (auto* inner = openDialog(*child, title)) return inner;
        }
        return nullptr;
    };
    const auto dropOnPage = [&]
    {
        page->fileDragEnter({wav.getFullPathName()}, 10, 10);
        page->filesDropped({wav.getFullPathName()}, 10, 10);
    };
    struct Dialog
    {
        const char* what;
        const char* title;
        std::function<void()> open;
        std::function<juce::Component*(ModalDialog&)> panelOf;
    };
    const Dialog questions[] = {
        {"audio options", "Import Audio", dropOnPage, [](ModalDialog& d) { return findChild<GUI_Import>(d); }},
        {"destination only", "Import Audio",
         [&]
         {
             auto& keys = page->keyboard;
             const auto at = keys.getRectangleForKey(62).getCentre().toInt().withY(keys.getHeight() - 4);
             keys.filesDropped({wav.getFullPathName()}, at.x, at.y);
         },
         [](ModalDialog& d) { return findChild<GUI_ImportSimple>(d); }},
        {"instrument", "Import Instrument", [&] { dialogs = InstrumentImportDialogs::importFile(*editor, sfz); },
         [](ModalDialog& d) { return findChild<GUI_ImportSFZ>(d); }},
        {"MIDI export", "Export MIDI", [&] { page->toolbar.createMidi.triggerClick(); },
         [](ModalDialog& d) { return findChild<GUI_MIDI>(d); }},
    };
    for (const auto& q : questions)
        for (int round = 0; round < 3; ++round)
        {
            q.open();
            ModalDialog* dialog = nullptr;
            ASSERT_TRUE(GuiTest::runUntil([&] { return (dialog = openDialog(*editor->getSkinSupport(), q.title)) != nullptr; }))
                << q.what << " " << round;
            juce::Component::SafePointer<juce::Component> panel(q.panelOf(*dialog));
            juce::Component::SafePointer<ModalDialog> shown(dialog);
            ASSERT_NE(panel, nullptr) << q.what;
            dialog->getButton(0).triggerClick(); // Cancel
            EXPECT_TRUE(GuiTest::runUntil([&] { return panel == nullptr && shown == nullptr; }))
                << q.what << " " << round << ": the dialog or its panel outlived the answer";
        }
    EXPECT_FALSE(model().hasFile()) << "every question was cancelled";

    // Import: the panel goes with its dialog while the files are decoded; the import ends without it.
    dropOnPage();
    auto* dialog = openDialog(*editor->getSkinSupport(), "Import Audio");
    ASSERT_NE(dialog, nullptr);
    juce::Component::SafePointer<juce::Component> panel(findChild<GUI_Import>(*dialog));
    ASSERT_NE(panel, nullptr);
    dialog->getButton(1).triggerClick();
    const auto name = [&] { return juce::String(engine().currentPreset->oscNames[slot].name); };
    ASSERT_TRUE(GuiTest::runUntil([&] { return name() == "User Samples/Flute"; }, 10000));
    EXPECT_EQ(panel, nullptr);
    GuiTest::pump(100);
    EXPECT_NEAR(0.0, cents(pitchOf(69), 441.0), 3.0);

    // The editor closed over an open question: the panel goes with the editor, and the import's claim with
    // the dialog soon after, so that a new editor may import again.
    dropOnPage();
    dialog = openDialog(*editor->getSkinSupport(), "Import Audio");
    ASSERT_NE(dialog, nullptr);
    panel = findChild<GUI_Import>(*dialog);
    ASSERT_NE(panel, nullptr);
    window->content.removeChildComponent(editor.get());
    processor->editorBeingDeleted(editor.get());
    editor.reset();
    EXPECT_EQ(panel, nullptr);
    EXPECT_TRUE(GuiTest::runUntil([&] { return !ImportGate::isBusy(engine()); }));
    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window->content.addAndMakeVisible(*editor);
    GuiTest::pump(50);
}

// The audio import's options enable only what their choices use: variations need several files or slicing,
// a count needs a variation order, beats take no loop or pitch detection and have their own sensitivity,
// slices offer no loop from the file, crossfades need a loop, fixed roots need detection off. One file
// without slicing is imported without variations whatever was chosen.
TEST_F(SampleEditorPages, AudioImportOptionsFollowTheirChoices)
{
    int slot = 0;
    auto* page = openWithoutUserSample(slot);
    ASSERT_NE(page, nullptr);
    const auto wav = writeSine("Flute.wav", 100.0);
    page->fileDragEnter({wav.getFullPathName()}, 10, 10);
    page->filesDropped({wav.getFullPathName()}, 10, 10);
    auto* dialog = findImportDialog(*editor->getSkinSupport());
    ASSERT_NE(dialog, nullptr);
    auto* p = findChild<GUI_Import>(*dialog);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getWidth(), 970);
    EXPECT_EQ(p->getHeight(), 576);
    // Every label shows its whole text, clear of the controls of its row.
    for (auto* c : p->getChildren())
        if (auto* l = dynamic_cast<GUI_LCD_Label*>(c); l != nullptr && l->isVisible())
        {
            auto* look = dynamic_cast<Tarq::LookAndFeel*>(&l->getLookAndFeel());
            ASSERT_NE(look, nullptr);
            EXPECT_LE(look->createFont(l->fontWeight, l->fontHeight).getStringWidthFloat(l->getText()), float(l->getWidth()))
                << l->getText();
            for (auto* other : p->getChildren())
                if (other != c && other->isVisible() && !other->getName().startsWith("bk")
                    && dynamic_cast<GUI_LCD_Label*>(other) == nullptr)
                {
                    EXPECT_FALSE(l->getBounds().intersects(other->getBounds())) << l->getText() << " over " << other->getName();
                }
        }
    auto& im = model().getImport();
    const auto set = [](juce::Slider& s, double v) { s.setValue(v, juce::sendNotificationSync); };
    const auto label = [&](const char* name)
    {
        juce::Component* found = nullptr;
        for (auto* c : p->getChildren())
            if (c->getName() == name) found = c;
        return found;
    };

    set(p->slice, 0);
    EXPECT_FALSE(p->variations.isEnabled()) << "one file, not sliced";
    EXPECT_FALSE(p->mode.isEnabled());
    EXPECT_FALSE(p->count.isEnabled());

    // Beats: no loop, no pitch detection, one key after the other; the sensitivity box edits the beats'.
    im.rootStep = 3;
    set(p->slice, 2);
    EXPECT_EQ(im.loopMode, 0);
    EXPECT_EQ(im.detectRoot, 0);
    EXPECT_EQ(im.rootStep, 0);
    EXPECT_FALSE(p->loop.isEnabled());
    EXPECT_FALSE(p->detectRoot.isEnabled());
    EXPECT_TRUE(p->startSensitivity.isEnabled());
    EXPECT_FALSE(p->endSensitivity.isEnabled());
    EXPECT_TRUE(p->variations.isEnabled()) << "slices can be spread over variations";
    EXPECT_EQ(p->startSensitivity.getValue(), 50.0);
    set(p->startSensitivity, 70);
    EXPECT_FLOAT_EQ(im.beatSensitivity, 70.0f);
    EXPECT_EQ(p->startSensitivity.getTextFromValue(70.0), "70%");

    // Notes: both sensitivities, the note's own; a loop from the file is not offered for slices.
    set(p->slice, 0);
    set(p->loop, 2);
    EXPECT_EQ(im.loopMode, 2);
    set(p->slice, 1);
    EXPECT_EQ(p->loop.items, juce::StringArray({"Off", "Detect"}));
    EXPECT_EQ(im.loopMode, 1) << "Metadata shows as Detect";
    EXPECT_TRUE(p->endSensitivity.isEnabled());
    EXPECT_EQ(p->startSensitivity.getValue(), double(im.startSensitivity));
    set(p->slice, 0);
    EXPECT_EQ(p->loop.items.size(), 3);

    // Variations: an order, then a count whose range follows the order.
    set(p->slice, 1);
    set(p->variations, 1);
    EXPECT_TRUE(p->mode.isEnabled());
    EXPECT_FALSE(p->count.isEnabled()) << "detected order";
    set(p->mode, 2);
    EXPECT_TRUE(p->count.isEnabled());
    EXPECT_EQ(p->count.getMaximum(), 16.0);
    ASSERT_NE(label("Variation CountL"), nullptr);
    ASSERT_NE(label("Note CountL"), nullptr);
    EXPECT_TRUE(label("Variation CountL")->isVisible());
    EXPECT_FALSE(label("Note CountL")->isVisible());
    set(p->mode, 1);
    EXPECT_EQ(p->count.getMaximum(), 127.0);
    EXPECT_TRUE(label("Note CountL")->isVisible());
    EXPECT_FALSE(label("Variation CountL")->isVisible());

    // Loops and crossfades; fixed roots.
    const struct { int loop; bool xfade; bool attack, xfadeOn, length; } loops[] = {
        {0, true, false, false, false}, {1, true, true, true, true}, {1, false, true, true, false}};
    for (const auto& c : loops)
    {
        set(p->loop, c.loop);
        if (p->xfade.getToggleState() != c.xfade) p->xfade.triggerClick();
        GuiTest::pump(10);
        EXPECT_EQ(p->loopAttack.isEnabled(), c.attack) << c.loop << c.xfade;
        EXPECT_EQ(p->xfade.isEnabled(), c.xfadeOn) << c.loop << c.xfade;
        EXPECT_EQ(p->xfadeLength.isEnabled(), c.length) << c.loop << c.xfade;
    }
    for (const bool detect : {true, false})
    {
        if (p->detectRoot.getToggleState() != detect) p->detectRoot.triggerClick();
        GuiTest::pump(10);
        EXPECT_EQ(im.detectRoot != 0, detect);
        EXPECT_EQ(p->firstRoot.isEnabled(), !detect);
        EXPECT_EQ(p->rootStep.isEnabled(), !detect);
    }
    p->detectRoot.triggerClick();
    GuiTest::pump(10);

    // A switch that is on looks on, as the other pages' switches do: its knob stands apart from its track, so
    // that along its middle the brightest colour covers the knob only, not the whole pill.
    for (auto* sw : {&p->normalize, &p->detectRoot})
    {
        if (!sw->getToggleState()) sw->triggerClick();
        ASSERT_TRUE(GuiTest::runUntil([&] { return sw->getToggleState() && !sw->isGliding(); }));
        const auto image = GuiTest::paintToImage(*p).getClippedImage(sw->getBounds());
        const int y = image.getHeight() / 2;
        float brightest = 0.0f;
        for (int x = 0; x < image.getWidth(); ++x)
            brightest = std::max(brightest, image.getPixelAt(x, y).getPerceivedBrightness());
        int lit = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt(x, y).getPerceivedBrightness() >= brightest - 0.05f ? 1 : 0;
        EXPECT_LT(lit, image.getWidth() / 2) << sw->getName() << ": " << lit << " of " << image.getWidth();
    }

    // One file, not sliced: imported without variations although Round Robin was chosen.
    set(p->slice, 0);
    EXPECT_EQ(im.variations, 1);
    dialog->getButton(1).triggerClick();
    const auto name = [&] { return juce::String(engine().currentPreset->oscNames[slot].name); };
    ASSERT_TRUE(GuiTest::runUntil([&] { return name() == "User Samples/Flute"; }, 10000));
    EXPECT_EQ(im.variations, 0);
    EXPECT_EQ(model().getProps().variationCount, 1);
    EXPECT_FLOAT_EQ(im.beatSensitivity, 70.0f) << "the options stay in the sample";
}

// The toolbar's beat sensitivity cuts the current zone's file again at its hits, one zone each.
TEST_F(SampleEditorPages, ToolbarBeatSensitivityReslicesTheZonesFile)
{
    juce::Random noise(3);
    auto& page = openUserSample({{0, 60, 0, 127}}, "Loop", [&noise](int i)
                                {
                                    const int t = i % 11025;
                                    return t < 3000 ? 0.8f * std::exp(-float(t) / 400.0f) * (noise.nextFloat() * 2.0f - 1.0f) : 0.0f;
                                });
    auto& im = model().getImport();
    im.firstRoot = 48;
    im.rootStep = 0;
    page.toolbar.beats.setValue(40.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_FLOAT_EQ(im.beatSensitivity, 40.0f);
    ASSERT_EQ(model().getVariation(0).prop.zoneCount, 4);
    EXPECT_EQ(page.zone.getNumItems(), 4);
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ(model().getZone(0, z).rootKey, 48 + z) << z;
}

// Audio dropped on a key while the oscillator has no user sample asks only where the new sample goes; it then
// plays from that key.
TEST_F(SampleEditorPages, KeyDropWithoutASampleAsksOnlyForTheDestination)
{
    int slot = 0;
    auto* page = openWithoutUserSample(slot);
    ASSERT_NE(page, nullptr);
    const auto wav = writeSine("Whistle.wav", 100.0);
    auto& keys = page->keyboard;
    const auto at = keys.getRectangleForKey(62).getCentre().toInt().withY(keys.getHeight() - 4);
    keys.filesDropped({wav.getFullPathName()}, at.x, at.y);
    auto* dialog = findImportDialog(*editor->getSkinSupport());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findChild<GUI_ImportSimple>(*dialog), nullptr);
    EXPECT_EQ(findChild<GUI_Import>(*dialog), nullptr) << "no slicing, loop or root options";
    dialog->getButton(1).triggerClick();
    const auto name = [&] { return juce::String(engine().currentPreset->oscNames[slot].name); };
    ASSERT_TRUE(GuiTest::runUntil([&] { return name() == "User Samples/Whistle"; }, 10000));
    GuiTest::pump(200);
    EXPECT_EQ(model().getZone(0, 0).rootKey, 62);
    EXPECT_NEAR(0.0, cents(pitchOf(62), 441.0), 3.0);
}

// The bars above the waveform: one per zone of the shown file, each switching its own zone; loop on moves a
// loop start lying at the zone's start to the middle; a copy to one variation past the last makes it and
// selects the copy; close deletes the zone and the next note no longer finds it.
TEST_F(SampleEditorPages, ZoneBarsSwitchCopyAndDeleteTheirZones)
{
    auto& page = openUserSample({{0, 60, 0, 65, true, 0, 20000}, {0, 72, 66, 127, true, 20000, 44100}});
    auto& props = model().getProps();
    props.viewStart = props.viewEnd = -1.0;
    page.display.refresh();
    auto& strip = page.display.header;
    ASSERT_EQ(strip.getHeaders().size(), 2u);
    auto barOf = [&](int zone) -> GUI_SampleHeader::Header&
    {
        for (const auto& h : strip.getHeaders())
            if (h->getZone() == zone) return *h;
        ADD_FAILURE() << "no bar for zone " << zone;
        return *strip.getHeaders().front();
    };
    EXPECT_LT(barOf(0).getRight(), barOf(1).getX() + 2) << "each bar spans its own zone";
    EXPECT_TRUE(barOf(0).power.getToggleState());

    click(barOf(0).loop);
    EXPECT_EQ(model().getZone(0, 0).loopOn, 1);
    EXPECT_EQ(model().getZone(0, 0).loopStart, 10000);

    EXPECT_NEAR(cents(pitchOf(72), 441.0), 0.0, 10.0) << "key 72 plays zone 1 at its root";
    click(barOf(1).power);
    EXPECT_EQ(model().getZone(0, 1).enabled, 0);
    GuiTest::runUntil([] { return false; }, 300); // the live update follows 100 ms after the edit
    const double without = pitchOf(72);
    EXPECT_TRUE(without < 1.0 || std::abs(cents(without, 441.0)) > 600.0) << "a disabled zone is not played: " << without;
    click(barOf(1).power);

    ASSERT_TRUE(barOf(0).copyToVariation(1));
    EXPECT_EQ(props.variationCount, 2);
    EXPECT_EQ(props.currentVariation, 1);
    EXPECT_EQ(model().getVariation(1).prop.zoneCount, 1);
    EXPECT_EQ(model().getZone(1, props.currentZone).rootKey, 60);

    props.currentVariation = 0;
    props.currentZone = 1;
    editor->directMemory.fieldChanged(&props.currentZone);
    ASSERT_EQ(strip.getHeaders().size(), 2u);
    click(barOf(1).close);
    EXPECT_EQ(model().getVariation(0).prop.zoneCount, 1);
    GuiTest::pump(30);
    EXPECT_EQ(strip.getHeaders().size(), 1u);
}

// The toolbar's view toggles: "Follow" lets the display jump to the zone a held note plays, with the voice's
// play position on it; "Lock Crossfade" makes a crossfade typed for one zone the crossfade of every zone.
TEST_F(SampleEditorPages, ViewTogglesFollowThePlayingZoneAndLockCrossfades)
{
    auto& page = openUserSample({{0, 60, 0, 65, true, 0, 20000}, {0, 72, 66, 127, true, 20000, 44100}});
    auto& props = model().getProps();
    EXPECT_TRUE(page.toolbar.follow.getToggleState()) << "on for a new sample";
    props.currentZone = 0;
    editor->directMemory.fieldChanged(&props.currentZone);

    // Holds a note through the processor without letting it go.
    juce::AudioBuffer<float> block(2, kBlock);
    const auto hold = [&](int note, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 && note >= 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 0);
            if (b == 0 && note < 0) midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
            block.clear();
            processor->processBlock(block, midi);
        }
    };
    page.toolbar.follow.triggerClick();
    GuiTest::pump(10);
    EXPECT_FALSE(page.toolbar.follow.getToggleState());
    hold(72, 20);
    page.followPlayback();
    EXPECT_EQ(props.currentZone, 0) << "without follow the shown zone stays";
    const auto live = model().getLivePlayPositions();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].zone, 1u);
    EXPECT_GT(live[0].position, 0u);
    EXPECT_LT(live[0].position, 24100u);

    page.toolbar.follow.triggerClick();
    GuiTest::pump(10);
    page.followPlayback();
    EXPECT_EQ(props.currentZone, 1) << "the display follows the sounding zone";
    const auto shown = model().getPlayPositions("a.wav");
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.back(), 20000u) << "in the file's frames, past the zone's start";
    hold(-1, 400);
    EXPECT_TRUE(model().getLivePlayPositions().empty());

    for (int z : {0, 1})
    {
        auto& zone = model().getZone(0, z);
        zone.loopOn = zone.crossfadeOn = 1;
        zone.loopStart = (zone.start + zone.end) / 2;
    }
    page.toolbar.lockCrossfade.triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(props.editorState6[0], 1);
    page.info.refresh();
    page.info.crossfadeV->setText("50", false);
    page.info.crossfadeV->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    GuiTest::pump(10);
    for (int z : {0, 1})
        EXPECT_EQ(model().getZone(0, z).crossfadeLength,
                  std::min(2205, model().getMaxLoopCrossfade(model().getZone(0, z)))) << z;
}

// The close-ups beside the waveform: the start view shows the zone's first samples and a drag to the right
// moves the start to earlier samples, never below 0; the wheel zooms within 10..1000 samples (gain with the
// command key, 1..50); the loop view shows the seam and its left half moves the end, never closer than 1024
// samples to the loop start; with the loop off it is empty.
TEST_F(SampleEditorPages, StartAndLoopViewsShowAndDragTheZonesPoints)
{
    auto& page = openUserSample({{0, 60, 0, 127, true, 2000, 30000}});
    auto& zone = model().getZone(0, 0);
    auto& props = model().getProps();
    auto& in = page.display.in;
    auto& loops = page.display.loops;
    ASSERT_GT(in.getWidth(), 20);
    in.update();
    ASSERT_NE(in.getPane(0).getBuffer(), nullptr);
    EXPECT_EQ(in.getPane(0).getBuffer()->getNumSamples(), 1000);
    const auto* source = model().getSourceBuffer("a.wav");
    EXPECT_FLOAT_EQ(in.getPane(0).getBuffer()->getSample(0, 5), source->getSample(0, 2005));
    EXPECT_EQ(in.getPane(1).getBuffer(), nullptr) << "a mono source has one waveform";

    const auto at = [](juce::Component& c, float x) { return GuiTest::mouseAt(c, {x, 5.0f}); };
    const auto dragged = [&](juce::Component& c, float from, float to)
    {
        c.mouseDown(at(c, from));
        c.mouseDrag(GuiTest::mouseAt(c, {to, 5.0f}, juce::ModifierKeys::leftButtonModifier, 1, true));
    };
    const float w = float(in.getWidth());
    dragged(in, 0.2f * w, 0.7f * w);
    EXPECT_EQ(zone.start, 2000 - 500) << "half the view's 1000 samples earlier";
    dragged(in, 0.0f, w);
    dragged(in, 0.0f, w);
    EXPECT_EQ(zone.start, 0);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    for (int i = 0; i < 4; ++i)
        in.mouseWheelMove(at(in, 5.0f), wheel);
    EXPECT_FLOAT_EQ(props.editorState100[0], 10.0f);
    const auto command = GuiTest::mouseAt(in, {5.0f, 5.0f}, juce::ModifierKeys::commandModifier);
    for (int i = 0; i < 8; ++i)
        in.mouseWheelMove(command, wheel);
    EXPECT_FLOAT_EQ(props.editorState100[1], 50.0f);
    EXPECT_FLOAT_EQ(props.editorState100[0], 10.0f) << "the command key changes only the gain";

    loops.update();
    EXPECT_EQ(loops.getPane(GUI_LoopRenderer::left1).getBuffer(), nullptr) << "the loop is off";
    zone.loopOn = 1;
    zone.loopStart = 10000;
    editor->directMemory.fieldChanged(&zone.loopOn);
    loops.update();
    ASSERT_NE(loops.getPane(GUI_LoopRenderer::left1).getBuffer(), nullptr);
    const auto* left = loops.getPane(GUI_LoopRenderer::left1).getBuffer();
    EXPECT_FLOAT_EQ(left->getSample(0, left->getNumSamples() - 1), source->getSample(0, zone.end - 1))
        << "the left half ends at the sample before the end";
    const float lw = float(loops.getWidth());
    dragged(loops, 0.1f * lw, 0.45f * lw);
    EXPECT_LT(zone.end, 30000) << "dragging right shows earlier samples: the end moves back";
    for (int i = 0; i < 200; ++i)
        dragged(loops, 0.0f, 0.49f * lw);
    EXPECT_EQ(zone.end, zone.loopStart + 1024);
}

// Closing the page ends the editing on the audio side: the edited slot's two sample players raise their
// end-of-edit flag between two blocks, or, with no audio coming, when the watchdog runs the queue.
TEST_F(SampleEditorPages, ClosingThePageRaisesTheEndOfEditFlagsOnTheAudioSide)
{
    for (const bool audio : {true, false})
    {
        SCOPED_TRACE(audio ? "rendering" : "no audio");
        auto& page = openUserSample({{0, 60, 0, 127}}, audio ? "Keys" : "Keys2");
        auto& slot = engine().oscillators[userSlot];
        ASSERT_NE(slot.sampleMain, nullptr);
        ASSERT_NE(slot.sampleOctave, nullptr);
        // Opening restarts the live update, which ends the edit before it: let that finish first.
        play(60, 1.0f, 0.1);
        ASSERT_TRUE(GuiTest::runUntil([&] { return engine().coopQueue.getState() == 0; }));
        slot.sampleMain->editEnded = slot.sampleOctave->editEnded = 0;

        click(page.close);
        ASSERT_FALSE(page.isVisible());
        if (audio)
        {
            juce::AudioBuffer<float> block(2, kBlock);
            juce::MidiBuffer none;
            processor->processBlock(block, none);
        }
        EXPECT_TRUE(GuiTest::runUntil([&] { return slot.sampleMain->editEnded != 0; }, audio ? 0 : 2000));
        EXPECT_EQ(slot.sampleOctave->editEnded, 1);
        EXPECT_EQ(engine().coopQueue.getState(), 0u) << "the task has finished";
    }
}

// Every zone of the shown file carries its labelled handles in its colour, greyed while disabled, and the
// handle picks up its point as the line does; a disabled zone's audio is greyed too.
TEST_F(SampleEditorPages, ZonesOfTheShownFileCarryHandlesThatDragTheirPoints)
{
    openUserSample({{0, 60, 0, 127, true, 0, 20000}, {0, 72, 0, 127, false, 24000, 44100}});
    auto& display = front().getSampleEditor()->display;
    auto& zone = model().getZone(0, 0);
    zone.loopOn = 1;
    zone.loopStart = 8000;
    zone.crossfadeOn = 1;
    zone.crossfadeLength = 2000;
    display.refresh();
    auto& r = display.renderer;
    ASSERT_GE(r.getHeight(), GUI_SampleDisplay::kHandlesMinHeight);
    ASSERT_EQ(r.getRange().getStart(), 0);

    const auto image = GuiTest::paintToImage(display);
    const auto bg = r.backgroundColour;
    const auto at = [&](double frame, float dx, float y)
    { return image.getPixelAt(r.getX() + juce::roundToInt(r.frameToX(frame) + dx), r.getY() + juce::roundToInt(y)); };
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3
               && std::abs(a.getBlue() - b.getBlue()) <= 3;
    };
    const float bottom = float(r.getHeight()) - 3.0f;
    const struct
    {
        const char* what;
        juce::Colour seen, expected;
    } handles[] = {
        {"S of the current zone", at(0, 3.0f, bottom), bg.overlaidWith(zoneColour(0, true).withAlpha(0.3f))},
        {"E of the current zone", at(20000, -3.0f, bottom), bg.overlaidWith(zoneColour(0, true).withAlpha(0.3f))},
        {"L of the current zone", at(8000, 12.0f, 5.0f), bg.overlaidWith(zoneColour(0, true).withAlpha(0.7f))},
        {"S of the disabled zone, greyed", at(24000, 3.0f, bottom), bg.overlaidWith(zoneColour(1, false).withAlpha(0.3f))},
    };
    for (const auto& h : handles)
        EXPECT_TRUE(near(h.seen, h.expected)) << h.what << ": " << h.seen.toDisplayString(false) << " for "
                                              << h.expected.toDisplayString(false);

    // The audio: the wave's colour over the enabled zone, grey over the disabled one.
    const auto wave = GuiTest::paintToImage(r);
    const auto waveAt = [&](double frame)
    {
        // The column's strongest colour: the wave drawn over it.
        juce::Colour best = r.backgroundColour;
        const int x = juce::roundToInt(r.frameToX(frame));
        for (int y = 0; y < wave.getHeight(); ++y)
            if (const auto c = wave.getPixelAt(x, y); c.getBrightness() > best.getBrightness()) best = c;
        return best;
    };
    EXPECT_GT(waveAt(10000).getSaturation(), 0.3f);
    EXPECT_LT(waveAt(30000).getSaturation(), 0.05f);

    // A press on the end's handle, beside its line, drags the end left by the pointer's travel.
    const auto handle = display.getHandleArea(GUI_SampleDisplay::Marker::end);
    ASSERT_FALSE(handle.isEmpty());
    const auto grab = handle.getCentre().toFloat();
    ASSERT_GT(std::abs(grab.x - float(display.getMarkerArea(GUI_SampleDisplay::Marker::end).getCentreX())), 5.0f);
    const juce::Point<float> to = grab.translated(-100.0f, 0.0f);
    display.mouseDown(GuiTest::mouseAt(display, grab));
    display.mouseDrag(GuiTest::mouseAt(display, to, juce::ModifierKeys::leftButtonModifier, 1, true));
    display.mouseUp(GuiTest::mouseAt(display, to));
    const double framesPerPixel = r.getSamplesPerPixel();
    EXPECT_NEAR(zone.end, 20000.0 - 100.0 * framesPerPixel, 50.0 + framesPerPixel);
    EXPECT_EQ(r.getRange().getStart(), 0) << "the view did not pan";
}

// Zoomed in by the wheel as far as it goes the waveform is a line through its samples, each with a dot, not
// bars from the centre; the overview keeps its peaks.
TEST_F(SampleEditorPages, ZoomedFarInTheWaveformIsALineThroughItsSamples)
{
    openUserSample({{0, 60, 0, 127}});
    auto& display = front().getSampleEditor()->display;
    auto& r = display.renderer;
    EXPECT_FALSE(r.drawsSampleLine()) << "a whole second over some hundred pixels";
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    const auto centre = r.getBounds().getCentre().toFloat();
    for (int i = 0; i < 12; ++i)
        display.mouseWheelMove(GuiTest::mouseAt(display, centre), wheel);
    ASSERT_LT(r.getSamplesPerPixel(), 0.05);
    EXPECT_TRUE(r.drawsSampleLine());

    // The sample nearest a crest of the sine (amplitude 0.75): halfway between the centre line and it lies
    // background in the line, the wave's colour in bars.
    const auto* audio = r.getBuffer();
    ASSERT_NE(audio, nullptr);
    auto crest = r.getRange().getStart();
    for (auto i = crest; i < r.getRange().getEnd(); ++i)
        if (std::abs(audio->getSample(0, int(i))) > std::abs(audio->getSample(0, int(crest)))) crest = i;
    const float value = audio->getSample(0, int(crest));
    ASSERT_GT(std::abs(value), 0.6f);
    const float mid = float(r.getHeight()) * 0.5f, half = float(r.getHeight()) * 0.48f;
    const int x = juce::roundToInt(r.frameToX(double(crest)));
    for (const bool peaks : {false, true})
    {
        r.peaksOnly = peaks;
        const auto image = GuiTest::paintToImage(r);
        const auto between = image.getPixelAt(x, juce::roundToInt(mid - 0.5f * value * half));
        const auto onTheSample = image.getPixelAt(x, juce::roundToInt(mid - value * half));
        if (!peaks)
        {
            EXPECT_EQ(onTheSample, r.waveColour) << "the sample's dot";
        }
        EXPECT_EQ(between == r.backgroundColour, !peaks) << (peaks ? "bars" : "line") << " " << between.toDisplayString(false);
    }
    r.peaksOnly = false;
    EXPECT_FALSE(display.overview.drawsSampleLine());
}
