// The convolution reverb panel: its dials read in their units, the previous and next buttons step through the
// factory impulses and wrap, the envelope switch shows the envelope and rebuilds the response, and an audio
// file dropped on the waveform becomes the group's impulse, which the musician keeps or discards.
#include "tests/gui/FxPanelFixture.h"

#include "content/samples/UserSampleNames.h"
#include "dsp/effects/FxChain.h"
#include "foundation/ContentNameCaches.h"
#include "gui/pages/fx/GUI_FX_ImpulseReverb.h"
#include "gui/pages/fx/GUI_ImpulseWaveformDisplay.h"
#include "gui/pages/oscillator/GUI_ImpulseBrowser.h"
#include "gui/pages/fx/ImpulseImportDialogs.h"
#include "gui/pages/usersamples/GUI_ImportImpulse.h"
#include "content/samples/UserSampleLibrary.h"
#include "tests/gui/GuiTestSupport.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tests/support/HeldLoad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Tarq;

class ImpulseReverbPanel : public test::FxPanelFixture
{
  protected:
    GUI_FX_ImpulseReverb* open(const char* name = "")
    {
        loadChain({"impulse"}, [&](OS_PRESET& p) { std::strncpy(p.mainFxGroup().chain.impulse.name, name, 127); });
        return dynamic_cast<GUI_FX_ImpulseReverb*>(openPanel(0));
    }

    juce::String name() { return juce::String::fromUTF8(mainChain().impulse.name); }

    template <typename T> static T* findPanel(juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* c = dynamic_cast<T*>(child)) return c;
            if (auto* inner = findPanel<T>(*child)) return inner;
        }
        return nullptr;
    }

    // The file dragged onto the panel's display and dropped; the import's host once it asks, null when it never does.
    static std::shared_ptr<ImpulseImportDialogs> dropAndAsk(GUI_FX_ImpulseReverb& panel, const juce::File& file)
    {
        auto& display = panel.getDisplay();
        display.fileDragEnter({file.getFullPathName()}, 5, 5);
        display.filesDropped({file.getFullPathName()}, 5, 5);
        auto host = panel.getImport();
        if (host == nullptr || !GuiTest::runUntil([&] { return host->getQuestion() != nullptr; }, 10000)) return nullptr;
        return host;
    }

    juce::File scratch(const juce::String& file)
    {
        auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("orvel-impulse-panel");
        folder.createDirectory();
        return folder.getChildFile(file);
    }
};
} // namespace

TEST_F(ImpulseReverbPanel, DialsReadInTheirUnitsAndStepsWrapThroughTheFactoryImpulses)
{
    // Factory impulses are listed by file name; their contents do not matter to the steps.
    engine().impulsesFolder.createDirectory();
    for (const char* n : {"Hall 10", "Hall 9", "Arena"})
        engine().impulsesFolder.getChildFile(juce::String(n) + ".imp").replaceWithText("x");
    // The test editor leaves the name caches unconfigured; the product points this one at the same folder.
    engine().impulseNames->addFolder(engine().impulsesFolder);
    engine().impulseNames->scan();
    auto* panel = open("Hall 9");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "impulse");

    struct Text
    {
        GUI_FX_ImpulseReverb::Dial dial;
        double value;
        const char* text;
    };
    for (const auto& t : {Text{GUI_FX_ImpulseReverb::midBoost, -35, "-3.5 db"},
                          Text{GUI_FX_ImpulseReverb::gain, 0, "0.0 db"},
                          Text{GUI_FX_ImpulseReverb::highBoost, 240, "+24.0 db"}})
        EXPECT_EQ(panel->getDial(t.dial).getTextFromValue(t.value), t.text);
    EXPECT_EQ(panel->getDial(GUI_FX_ImpulseReverb::gain).getValueFromText("-6"), -60.0);
    EXPECT_EQ(panel->getDial(GUI_FX_ImpulseReverb::outWidth).getMaximum(), 200.0);
    EXPECT_EQ(panel->getDial(GUI_FX_ImpulseReverb::pitch).getMinimum(), -100.0);
    panel->getDial(GUI_FX_ImpulseReverb::preDelay).setValue(250.0, juce::sendNotificationSync);
    panel->getDial(GUI_FX_ImpulseReverb::midBoost).setValue(-35.0, juce::sendNotificationSync);
    EXPECT_EQ(mainChain().impulse.preDelay, 250);
    EXPECT_EQ(mainChain().impulse.midBoost, -35);

    // Natural order: Arena, Hall 9, Hall 10; past either end the steps wrap.
    struct Step
    {
        juce::Button* button;
        const char* expected;
    };
    for (const auto& s : {Step{&panel->getNext(), "Hall 10"}, Step{&panel->getNext(), "Arena"},
                          Step{&panel->getPrevious(), "Hall 10"}, Step{&panel->getPrevious(), "Hall 9"}})
    {
        s.button->triggerClick();
        GuiTest::pump(10);
        EXPECT_EQ(name(), s.expected);
        EXPECT_EQ(panel->getSelector().getText(), s.expected) << "the name selector follows";
    }
    // An impulse not among them steps to the first.
    std::strcpy(mainChain().impulse.name, "Gone");
    panel->getNext().triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(name(), "Arena");
    // None of these decodes: the waveform is empty and its markers rest at zero.
    EXPECT_FALSE(panel->getDisplay().hasData());
    EXPECT_EQ(panel->getDisplay().getMarkerA(), 0.0f);
    EXPECT_EQ(panel->getDisplay().getMarkerB(), 0.0f);
}

TEST_F(ImpulseReverbPanel, TheEnvelopeSwitchShowsTheEnvelopeAndRebuildsTheResponse)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getEnvelope().isVisible());
    const int before = engine().fxChains[kMainFxGroup].impulseResponseRevision;
    panel->getEnvelopeButton().triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(mainChain().impulse.envelopeOn, 1);
    EXPECT_TRUE(panel->getEnvelope().isVisible());
    EXPECT_EQ(engine().fxChains[kMainFxGroup].impulseResponseRevision, before + 1);
    panel->getEnvelopeButton().triggerClick();
    GuiTest::pump(10);
    EXPECT_FALSE(panel->getEnvelope().isVisible());
    EXPECT_EQ(engine().fxChains[kMainFxGroup].impulseResponseRevision, before + 2);

    // The envelope's four points come from and go back to the record; the end points stay at 0 and 1.
    auto points = panel->getPoints();
    ASSERT_EQ(points.size(), 4u);
    points[1] = {0.3f, 0.8f, 2.0f};
    points[3].y = 0.25f;
    panel->setPoints(points);
    const auto again = panel->getPoints();
    EXPECT_EQ(again[1], (GUI_Envelope::Point{0.3f, 0.8f, 2.0f}));
    EXPECT_EQ(again[3].y, 0.25f);
    EXPECT_EQ(again[0].x, 0.0f);
    EXPECT_EQ(again[3].x, 1.0f);
}

TEST_F(ImpulseReverbPanel, ADroppedAudioFileBecomesTheImpulseUntilDiscarded)
{
    auto* panel = open("Old Room");
    ASSERT_NE(panel, nullptr);
    auto& display = panel->getDisplay();
    const auto wav = scratch("Hall.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 2, 12000, 48000.0, {},
                                     [](int, int i) { return 0.8f * std::exp(-i / 2000.0f); }));
    const auto text = scratch("notes.txt");
    text.replaceWithText("not audio");

    // Only one file of an audio format is taken.
    struct Drag
    {
        juce::StringArray files;
        int state;
    };
    for (const auto& d : {Drag{{wav.getFullPathName(), wav.getFullPathName()}, GUI_ImpulseWaveformDisplay::rejectDrop},
                          Drag{{text.getFullPathName()}, GUI_ImpulseWaveformDisplay::rejectDrop},
                          Drag{{wav.getFullPathName()}, GUI_ImpulseWaveformDisplay::acceptDrop}})
    {
        display.fileDragEnter(d.files, 5, 5);
        EXPECT_EQ(display.getDropState(), d.state) << d.files.joinIntoString(" ");
        if (d.state == GUI_ImpulseWaveformDisplay::rejectDrop)
        {
            display.filesDropped(d.files, 5, 5);
            EXPECT_EQ(panel->getImport(), nullptr) << "a refused drop starts nothing";
        }
        else
            display.fileDragExit(d.files);
        EXPECT_EQ(display.getDropState(), GUI_ImpulseWaveformDisplay::noDrop);
    }

    // The import runs on its own thread; the group then plays the new impulse and the question is asked.
    for (bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        display.fileDragEnter({wav.getFullPathName()}, 5, 5);
        display.filesDropped({wav.getFullPathName()}, 5, 5);
        auto host = panel->getImport();
        ASSERT_NE(host, nullptr);
        GuiTest::runUntil([&] { return host->getQuestion() != nullptr; }, 10000);
        ASSERT_NE(host->getQuestion(), nullptr);
        const auto imported = name();
        EXPECT_TRUE(imported.startsWith("User Samples/#Hall")) << imported;
        const auto folder = Tarq::OSHelpers::Samples::getSampleFolder("User Samples")
                                .getChildFile(imported.fromFirstOccurrenceOf("/", false, false));
        EXPECT_TRUE(folder.isDirectory());
        EXPECT_TRUE(display.hasData()) << "the new impulse is loaded and drawn";
        host->getQuestion()->getButton(keep ? 1 : 0).triggerClick();
        GuiTest::pump(20);
        EXPECT_EQ(name(), keep ? imported : juce::String("Old Room"));
        EXPECT_EQ(folder.isDirectory(), keep);
    }
}

namespace
{
using namespace Tarq;
} // namespace

// The panel beside a load on another thread.
class ImpulseReverbPanelThreaded : public ImpulseReverbPanel
{
};

// A dropped impulse discarded after a load came in (one that ended before the click, or one that holds the records
// while the click is made) takes back only what the import put in: the loaded sound keeps the impulse it names.
TEST_F(ImpulseReverbPanelThreaded, ADiscardedImpulseLeavesALoadedSoundsImpulse)
{
    juce::MemoryBlock loaded;
    ASSERT_NE(open("Loaded Hall"), nullptr);
    processor->getCurrentProgramStateInformation(loaded);
    const auto load = [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); };
    const auto wav = scratch("Hall.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 2, 12000, 48000.0, {},
                                     [](int, int i) { return 0.8f * std::exp(-i / 2000.0f); }));
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "the load holds the records during the click" : "the load ended before the click");
        auto* panel = open("Old Room");
        ASSERT_NE(panel, nullptr);
        auto host = dropAndAsk(*panel, wav);
        ASSERT_NE(host, nullptr);
        const auto imported = name();
        ASSERT_TRUE(imported.startsWith("User Samples/#Hall")) << imported;
        const auto discard = [&] { GuiTest::clickWithPointer(host->getQuestion()->getButton(0)); };
        if (held)
            test::editDuringHeldLoad(engine(), load, discard);
        else
        {
            load();
            GuiTest::pump(20);
            discard();
        }
        GuiTest::pump(20);
        EXPECT_EQ(name(), "Loaded Hall") << "the loaded sound's own impulse";
        EXPECT_FALSE(Tarq::OSHelpers::Samples::getSampleFolder("User Samples")
                         .getChildFile(imported.fromFirstOccurrenceOf("/", false, false))
                         .exists());
    }
}

// The trim analysis: back from the first sample above -70 dB to a zero crossing, the end on the last audible
// sample, then forward to the next crossing; nothing audible, or too short a tail, leaves the markers alone.
TEST(ImpulseTrim, AnalysisPlacesTheMarkersOnTheAudiblePart)
{
    const auto buffer = [](int channels, int frames, const std::function<float(int)>& f)
    {
        juce::AudioBuffer<float> b(channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                b.setSample(c, i, f(i));
        return b;
    };
    const auto sine = [](int from, int to) {
        return [from, to](int i) { return i >= from && i < to ? 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * float(i - from) / 100.0f) : 0.0f; };
    };
    struct Case
    {
        const char* what;
        juce::AudioBuffer<float> audio;
        int start, end; // expected, from markers 7 and 9999
    };
    const Case cases[] = {
        {"silence, a tone, silence", buffer(2, 8000, sine(300, 5300)), 349, 5299}, // sin(pi) rounds below 0
        {"audible from the first sample", buffer(1, 8000, [](int i) { return i < 6000 ? 0.5f : 0.0f; }), 0, 5999},
        {"nothing audible", buffer(1, 8000, [](int) { return 0.0001f; }), 7, 9999},
        {"a tail shorter than 512 samples", buffer(1, 8000, sine(1000, 1300)), 1000, 9999},
        {"empty", juce::AudioBuffer<float>(1, 0), 7, 9999},
    };
    for (const auto& c : cases)
    {
        int start = 7, end = 9999;
        ImpulseWaveformComponent::analyseTrimPoints(c.audio, start, end);
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
}

// "Trim Silence" places the markers by analysis the first time, the saved sample plays from start to end and
// the reverb reloads it; dragging the end left stops 1024 samples after the start; off saves the whole impulse,
// on again keeps the dragged markers; "Normalize" keeps them too.
TEST_F(ImpulseReverbPanel, ImpulseDialogTrimsSilenceIntoTheSavedSample)
{
    auto* panel = open("Old Room");
    ASSERT_NE(panel, nullptr);
    const auto wav = scratch("Room.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 1, 24000, 48000.0, {}, [](int, int i)
                                     { return i < 2000 || i > 14000 ? 0.0f : 0.6f * std::sin(float(i) * 0.05f) * std::exp(-(i - 2000) / 3000.0f); }));
    auto host = dropAndAsk(*panel, wav);
    ASSERT_NE(host, nullptr);
    auto* dialog = findPanel<GUI_ImportImpulse>(*host->getQuestion());
    ASSERT_NE(dialog, nullptr);
    auto& wave = dialog->wave;
    EXPECT_EQ(wave.getAudio().getNumSamples(), 24000);
    EXPECT_FALSE(wave.markersShown);
    const auto saved = [&]
    {
        auto model = std::make_unique<SampleEditorEngine>([](int) { return juce::String(); });
        model->setFileQuietly(Tarq::OSHelpers::Samples::getUserSampleFile(name()));
        EXPECT_EQ(UserSampleFile::Status::ok, model->load(false));
        return std::pair{model->getZone(0, 0).start, model->getZone(0, 0).end};
    };

    dialog->trim.triggerClick();
    GuiTest::pump(20);
    EXPECT_TRUE(wave.markersShown);
    EXPECT_GE(wave.start, 1999);
    EXPECT_LT(wave.start, 2200);
    EXPECT_GT(wave.end, 9000);
    EXPECT_LE(wave.end, 14000);
    EXPECT_EQ(saved(), std::pair(wave.start, wave.end));

    // The end marker dragged far left stops 1024 samples after the start; the release saves.
    const float endX = wave.frameToX(wave.end);
    GuiTest::dragAlong(wave, {endX, 10.0f}, {0.0f, 10.0f});
    EXPECT_EQ(wave.end, wave.start + 1024);
    EXPECT_EQ(saved().second, wave.start + 1024);
    const auto dragged = std::pair(wave.start, wave.end);

    dialog->trim.triggerClick(); // off
    GuiTest::pump(20);
    EXPECT_EQ(saved(), std::pair(0, 24000));
    dialog->trim.triggerClick(); // on again: no new analysis
    GuiTest::pump(20);
    EXPECT_EQ(std::pair(wave.start, wave.end), dragged);
    dialog->normalize.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(std::pair(wave.start, wave.end), dragged);
    EXPECT_NEAR(wave.getAudio().getMagnitude(0, 0, 24000), 1.0f, 1e-4f);
    EXPECT_EQ(saved(), dragged);

    host->getQuestion()->getButton(1).triggerClick(); // Import
    GuiTest::pump(20);
    EXPECT_TRUE(name().startsWith("User Samples/#Room"));
}
