// The delay panel: its controls write the delay record, the time reads as the sync switch says, and the taps
// its picture draws sit where the rendered echoes are.
#include "tests/gui/FxPanelFixture.h"

#include "foundation/ValueTexts.h"
#include "gui/pages/fx/GUI_FX_Delay.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_FXButtons.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tarq;

class DelayPanel : public test::FxPanelFixture
{
  protected:
    // A 20 ms burst of the saw and what follows it, left channel.
    std::vector<float> burst(double seconds)
    {
        processor->reset();
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        const int total = int(seconds * kRate), offAt = int(0.02 * kRate);
        for (int start = 0; start < total; start += kBlock)
        {
            juce::MidiBuffer midi;
            if (start == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
            if (offAt >= start && offAt < start + kBlock) midi.addEvent(juce::MidiMessage::noteOff(1, 48), offAt - start);
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return out;
    }

    // The chain's delay alone, wet, unfiltered and unmodulated, its time in milliseconds, half feedback, mono.
    void loadPlainDelay()
    {
        loadChain({"delay"},
                  [](OS_PRESET& p)
                  {
                      auto& d = p.mainFxGroup().chain.delay;
                      d.mix = 127;
                      d.feedback = 64;
                      d.sync = 0;
                      d.lowCut = 0;
                      d.highCut = 127;
                      d.modulation = 0;
                      setText(d.mode, "mono");
                  });
    }

    // Start of the first sound after the burst has died away, in seconds.
    static double firstEcho(const std::vector<float>& x)
    {
        const int quiet = int(0.06 * kRate);
        for (size_t i = size_t(quiet); i < x.size(); ++i)
            if (std::abs(x[i]) > 0.01f) return double(i) / kRate;
        return -1.0;
    }
};
} // namespace

TEST_F(DelayPanel, TheFirstTapIsWhereTheFirstEchoIsHeard)
{
    loadPlainDelay();
    auto* panel = dynamic_cast<GUI_FX_Delay*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto& record = mainChain().delay;
    auto& time = panel->getDial("Time");
    EXPECT_EQ(time.getTextFromValue(0.0), "1 ms");
    EXPECT_EQ(time.getTextFromValue(127.0), "5.0 s");

    // Ping pong from the menu, as the musician picks it: the record keeps the stored name.
    auto& mode = panel->getMode();
    for (int i = 0; i < mode.getNumItems(); ++i)
        if (mode.getItemText(i) == "Ping Pong") mode.setSelectedId(mode.getItemId(i), juce::sendNotificationSync);
    EXPECT_STREQ(record.mode, "pingpong");
    time.setValue(8.0, juce::sendNotificationSync);
    EXPECT_EQ(record.time, 8);
    tick(8);
    frame();
    const auto taps = panel->getVisualizer().computeTaps();
    ASSERT_GE(taps.size(), 3u);
    const double expected = 0.001 + 8.0 * 0.039362203;
    EXPECT_NEAR(taps[0].seconds, expected, 0.01);
    EXPECT_NEAR(taps[1].seconds, 2.0 * taps[0].seconds, 0.002);
    EXPECT_NE(taps[0].row, taps[1].row) << "ping pong echoes cross sides";
    EXPECT_LT(taps[1].height, taps[0].height);

    // The first echo on the left side sounds where the first tap is drawn (an onset within 15 ms).
    const auto rendered = burst(0.8);
    const double echo = firstEcho(rendered);
    EXPECT_NEAR(echo, taps[0].seconds, 0.015) << "heard at " << echo;

    // A preset's widener (not in the menu) makes its second line a hundredth of the first: its taps are drawn
    // from that line, not the first.
    setText(record.mode, "widener");
    engine().updateFromPreset();
    tick(8);
    frame();
    const auto wide = panel->getVisualizer().computeTaps();
    ASSERT_GE(wide.size(), 2u);
    EXPECT_NEAR(wide[0].seconds, expected, 0.01);
    EXPECT_NEAR(wide[1].seconds, 0.01 * expected, 0.002) << "the second line's length";
    setText(record.mode, "pingpong");
    engine().updateFromPreset();

    // The sync switch changes only the time's text, not the stored value.
    panel->getSync().setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(record.sync, 1);
    EXPECT_EQ(record.time, 8);
    EXPECT_EQ(time.getTextFromValue(8.0), formatSyncOrTime(true, 8.0));
}

// The picture reads the feedback the audio thread takes from the record at its ticks, while a host renders on
// its own thread and the dial moves (a data race between the two shows under ThreadSanitizer); settled, each
// tap stands the feedback's share of the one before.
// Its tests run another thread beside the editor.
class DelayPanelThreaded : public DelayPanel
{
};

TEST_F(DelayPanelThreaded, TheTapsFollowTheFeedbackDialWhileAnotherThreadRenders)
{
    loadPlainDelay();
    auto* panel = dynamic_cast<GUI_FX_Delay*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto& feedback = panel->getDial("Feedback");
    const auto notes = [](juce::MidiBuffer& midi, int round)
    {
        if (round % 4 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
        if (round % 4 == 2) midi.addEvent(juce::MidiMessage::noteOff(1, 48), 0);
    };
    int f = 0;
    bool falling = true;
    frameWhileAnotherThreadRenders(notes,
                                   [&]
                                   {
                                       if (++f % 10 == 0)
                                           feedback.setValue(f % 20 == 0 ? 32.0 : 96.0, juce::sendNotificationSync);
                                       const auto taps = panel->getVisualizer().computeTaps();
                                       for (size_t k = 1; k < taps.size(); ++k)
                                           falling = falling && taps[k].height <= taps[k - 1].height;
                                   });
    EXPECT_TRUE(falling);
    feedback.setValue(96.0, juce::sendNotificationSync);
    EXPECT_EQ(mainChain().delay.feedback, 96);
    tick(8);
    frame();
    const auto taps = panel->getVisualizer().computeTaps();
    ASSERT_GE(taps.size(), 2u);
    EXPECT_NEAR(taps[1].height / taps[0].height, 96.0f / 127.0f, 0.01f);
}
