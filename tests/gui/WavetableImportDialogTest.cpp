// The "Import Wavetable" dialog opened by the oscillator page's import, driven through its own controls and
// heard through the processor.
#include "EditorLibraryFixture.h"
#include "NoteRender.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/usersamples/GUI_ImportWavetable.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "tests/content/AudioFileTestSupport.h"

#include <cmath>

using namespace Tarq;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

class WavetableImportDialogTest : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override {}

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        front().showPage(PluginEditor_Front::layersPage);
        page = dynamic_cast<GUI_Layer*>(front().getPage(PluginEditor_Front::layersPage));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getOscFrame().getShownItem(), nullptr);
        auto& menu = item().getMainSection().getKindMenu();
        menu.setSelectedId(kOscWavetable + 1, juce::sendNotificationSync);
        GuiTest::pump(30);
    }

    GUI_OscItem& item() { return *page->getOscFrame().getShownItem(); }
    int slot() { return item().getOscillator(); }
    juce::String slotName() { return EditorText::readField(engine().preset.oscNames[slot()].name, 128); }

    static ModalDialog* findDialog(juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == "Import Wavetable")
                return d;
            if (auto* inner = findDialog(*child)) return inner;
        }
        return nullptr;
    }

    // Imports the file with the page's own import and waits for the dialog.
    GUI_ImportWavetable* importFile(const juce::File& file)
    {
        auto& section = item().getSampleSection();
        section.importWavetableFile(file);
        if (!GuiTest::runUntil([&] { return !section.isImporting() && findDialog(*editor) != nullptr; }))
            return nullptr;
        dialog = findDialog(*editor);
        for (auto* c : dialog->getChildren())
            if (auto* panel = dynamic_cast<GUI_ImportWavetable*>(c)) return panel;
        return nullptr;
    }

    double pitchOfNote(int note)
    {
        const auto audio = test::renderHeldNote(*processor, note, 1.0, kRate, 256);
        const int n = 8192;
        return TestAudio::peakFrequency(audio.data() + audio.size() - n, n, kRate);
    }

    juce::File scratch(const juce::String& name)
    {
        return juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {})).getChildFile(name);
    }

    GUI_Layer* page = nullptr;
    ModalDialog* dialog = nullptr;
};
} // namespace

// A file without markers is cut into 1024-sample frames; here each holds two periods, so a note plays an octave
// up. A cycle length of 512 (one period a frame) is saved and reloaded at once, and the note plays its own
// pitch; the frame count follows the cycle length and "Speed" needs more than one frame. Import keeps the cut.
TEST_F(WavetableImportDialogTest, CuttingSettingsAreSavedAndHeardWhileTheDialogIsOpen)
{
    const auto wav = scratch("Octaves.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 1, 8192, 44100.0, {},
                                     [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 512) / 512.0)); }));
    auto* panel = importFile(wav);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(slotName(), "User Samples/&Octaves") << "the slot plays the new table while the dialog is open";
    EXPECT_EQ(int(panel->cycleLength.getValue()), 1024);
    EXPECT_EQ(int(panel->outputCycles.getValue()), 8);
    EXPECT_FALSE(panel->stereoToMono.isEnabled()) << "a mono file has no channel to choose";
    EXPECT_TRUE(panel->speed.isEnabled());
    EXPECT_FALSE(panel->preview.isInterestedInFileDrag({wav.getFullPathName()}));
    EXPECT_NEAR(pitchOfNote(69), 880.0, 12.0);

    panel->cycleLength.setValue(512.0, juce::sendNotificationSync);
    EXPECT_EQ(int(panel->outputCycles.getValue()), 16) << "the frame count follows the cycle length";
    panel->flushPreview();
    EXPECT_NEAR(pitchOfNote(69), 440.0, 6.0);

    panel->outputCycles.setValue(1.0, juce::sendNotificationSync);
    panel->flushPreview();
    EXPECT_FALSE(panel->speed.isEnabled());
    panel->outputCycles.setValue(16.0, juce::sendNotificationSync);
    panel->flushPreview();
    EXPECT_TRUE(panel->speed.isEnabled());

    dialog->getButton(1).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(findDialog(*editor), nullptr);
    EXPECT_EQ(slotName(), "User Samples/&Octaves");
    SampleEditorEngine stored([](int) { return juce::String(); });
    stored.setFileQuietly(OSHelpers::Samples::getUserSampleFile("User Samples/&Octaves"));
    ASSERT_EQ(stored.load(false), UserSampleFile::Status::ok);
    EXPECT_EQ(stored.getWavetable().cycleLength, 512);
    EXPECT_EQ(stored.getWavetable().inputCycles, 16);
    EXPECT_EQ(stored.getWavetable().outputCycles, 16);
    EXPECT_NEAR(pitchOfNote(69), 440.0, 6.0);
}

// A stereo file offers its channels; cancelling brings the previous sound back and deletes the new table.
TEST_F(WavetableImportDialogTest, CancelRestoresThePreviousSound)
{
    const auto before = slotName();
    const auto wav = scratch("Wide.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 2, 4096, 44100.0, {},
                                     [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)); }));
    auto* panel = importFile(wav);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->stereoToMono.isEnabled());
    EXPECT_EQ(slotName(), "User Samples/&Wide");
    dialog->getButton(0).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(slotName(), before);
    EXPECT_FALSE(OSHelpers::Samples::getUserSampleFile("User Samples/&Wide").exists());
}
