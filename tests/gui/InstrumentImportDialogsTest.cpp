// SFZ and SF2 instruments imported through the editor's dialogs as a user does it: the question, the
// destination and instrument choice, Import, the progress dialog, then the new sound played through the
// processor and measured.
#include "EditorLibraryFixture.h"
#include "content/UserSampleTestSupport.h"
#include "engine/OS.h"
#include "gui/pages/usersamples/GUI_ImportSFZ.h"
#include "gui/pages/usersamples/InstrumentImportDialogs.h"
#include "gui/skin/SkinSupport.h"
#include "state/records/OscillatorSlotQueries.h"
#include "support/AudioMeasure.h"
#include "support/Sf2Writer.h"

#include <cmath>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// The open dialog titled "Import Audio" anywhere over the editor, and the instrument panel inside it.
ModalDialog* findImportDialog(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == "Import Audio")
            return d;
        if (auto* inner = findImportDialog(*child)) return inner;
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

class InstrumentImportDialogsTest : public EditorLibraryFixture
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
        auto* dialog = findImportDialog(*editor->getSkinSupport());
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

    // Holds the note for half a second and measures the pitch of its held part after the first 0.1 s.
    double pitchOf(int note, float velocity = 1.0f)
    {
        const int held = int(0.5 * kRate / kBlock), skip = int(0.1 * kRate / kBlock);
        juce::AudioBuffer<float> out(2, (held - skip) * kBlock), block(2, kBlock);
        for (int b = 0; b < held + 200; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), 0);
            if (b == held) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            block.clear();
            processor->processBlock(block, midi);
            if (b >= skip && b < held) out.copyFrom(0, (b - skip) * kBlock, block, 0, 0, kBlock);
        }
        return TestAudio::zeroCrossingFrequency(out.getReadPointer(0), out.getNumSamples(), kRate);
    }

    static double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

    std::shared_ptr<InstrumentImportDialogs> dialogs;
};
} // namespace

// Key splits, two velocity layers and loops: each zone on its own oscillator over its keys and velocities,
// with the file's root keys and loop points, and every key at the pitch the file gives it.
TEST_F(InstrumentImportDialogsTest, SfzWithKeyRangesVelocityLayersAndLoopsPlaysAsTheFileSays)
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
TEST_F(InstrumentImportDialogsTest, Sf2PresetChosenInTheDialogIsTheOneImported)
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

// A file without anything to play says so and leaves the sound; Cancel in the question changes nothing.
TEST_F(InstrumentImportDialogsTest, UnreadableFileOrCancelLeavesTheSoundAsItWas)
{
    const auto before = juce::String(engine().currentPreset->properties.name);
    const auto empty = sources().getChildFile("Nothing.sfz");
    sources().createDirectory();
    empty.replaceWithText("<region> sample=missing.wav\n");
    importThroughDialog(empty, -1);
    auto& message = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }, 2000));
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
