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
#include "gui/toolkit/controls/GUI_Dial.h"
#include "tests/content/AudioFileTestSupport.h"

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
        const auto folder = OSHelpers::Samples::getSampleFolder("User Samples")
                                .getChildFile(imported.fromFirstOccurrenceOf("/", false, false));
        EXPECT_TRUE(folder.isDirectory());
        EXPECT_TRUE(display.hasData()) << "the new impulse is loaded and drawn";
        host->getQuestion()->getButton(keep ? 0 : 1).triggerClick();
        GuiTest::pump(20);
        EXPECT_EQ(name(), keep ? imported : juce::String("Old Room"));
        EXPECT_EQ(folder.isDirectory(), keep);
    }
}
