/*
 * Checks two displays of the layer page by the numbers and texts they expose: the arpeggiator view
 * by the note counts left by a paint, the envelope display by its labels and time scale. The
 * arpeggiator tests give the view pointers to records and may then change those records in place,
 * so a check paints again before it reads a count.
 */
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/LayerPageTestHost.h"

#include "gui/pages/layer/GUI_ArpOverview.h"
#include "gui/pages/layer/GUI_EnvDisplay.h"

#include <gtest/gtest.h>

#include <memory>

using Tarq::GUI_ArpOverview;
using Tarq::GUI_EnvDisplay;

namespace
{
// The view works on these records by pointer, so it is declared last and destroyed first.
struct ArpFixture : ::testing::Test
{
    Tarq::TolvenDirectMemory registry;
    std::unique_ptr<ARP_PRESET> arp = std::make_unique<ARP_PRESET>();
    std::unique_ptr<ARP_PATTERN_PRESET> pattern = std::make_unique<ARP_PATTERN_PRESET>();
    std::unique_ptr<SEQUENCE_PRESET> sequence = std::make_unique<SEQUENCE_PRESET>();
    GUI_ArpOverview view{"arp", registry};
    void SetUp() override
    {
        arp->enable = 1;
        arp->length = 4;
        view.setBounds(0, 0, 80, 20);
    }
    int paint()
    {
        GuiTest::paintToImage(view);
        return view.paintedNotes;
    }
};
} // namespace

TEST_F(ArpFixture, DamagedCountsNeverReadPastTheRecords)
{
    for (auto& s : pattern->steps)
        s.length = 32;
    view.setPresetAndPattern(arp.get(), pattern.get(), nullptr, false);
    EXPECT_EQ(paint(), 4);
    // The view reads the length when it paints, so no new setPresetAndPattern() is needed; 30000
    // steps are cut to 256, and a negative length draws none.
    arp->length = 30000;
    EXPECT_EQ(paint(), 256);
    arp->length = -5;
    EXPECT_EQ(paint(), 0);

    arp->length = 8;
    sequence->eventCount = 60000;
    for (auto& e : sequence->events)
        e = {4, 8, 60, 100};
    view.setPresetAndPattern(arp.get(), nullptr, sequence.get(), false);
    EXPECT_EQ(paint(), 0); // a negative count read as signed: nothing
    sequence->eventCount = 5000;
    view.setPresetAndPattern(arp.get(), nullptr, sequence.get(), false);
    EXPECT_EQ(paint(), 1024);
    EXPECT_EQ(view.getNoteRange(), juce::Range<int>(54, 66));
}

TEST_F(ArpFixture, PlayingNotesAndNoteWindowsFollowThePosition)
{
    pattern->steps[1] = {16, 0, 3, 100, 0}; // half a step from 1
    view.setPresetAndPattern(arp.get(), pattern.get(), nullptr, false);
    struct Case
    {
        float position;
        int playing;
    };
    // The note covers 1 up to 1.5, with its start included and its end excluded, so 1.49 still
    // plays and 1.5 does not.
    for (auto c : {Case{1.0f, 1}, Case{1.49f, 1}, Case{1.5f, 0}, Case{0.99f, 0}, Case{-1.0f, 0}})
    {
        view.setPosition(c.position);
        paint();
        EXPECT_EQ(view.playingNotes, c.playing) << c.position;
    }
    arp->enable = 0;
    EXPECT_EQ(paint(), 0);

    arp->enable = 1;
    sequence->eventCount = 1;
    sequence->events[0] = {0, 32, 79, 100};
    view.setPresetAndPattern(arp.get(), nullptr, sequence.get(), false);
    // A single pitch gets a window around it: 60 gave 54 to 66, six each way, while 79 is widened
    // only downwards, to 73.
    EXPECT_EQ(view.getNoteRange(), juce::Range<int>(73, 79));
    for (auto size : GuiTest::oddSizes)
    {
        view.setBounds(size);
        GuiTest::paintToImage(view);
    }
}

TEST(EnvDisplay, GridLabelsTimeScaleAndOddSizes)
{
    GuiTest::LayerHost host;
    GUI_EnvDisplay display(&host, 1, 7.0f);
    struct Case
    {
        int width;
        float scale;
        const char* labels;
    };
    // Drawing width is the component width minus 2 * 8.
    const Case cases[] = {{1516, 1.0f - 1.0f / 60.0f, "0.5s 1.0s 1.5s"},
                          {316, 3.0f, "8s 17s 25s"},
                          {316, 0.0f, "41ms 83ms 125ms"}};
    for (const auto& c : cases)
    {
        display.setBounds(0, 0, c.width, 80);
        display.setTimeScale(c.scale);
        const auto labels = display.labelTexts();
        // Only the start of the joined text is compared, so labels further right may be anything.
        EXPECT_EQ(labels.joinIntoString(" ").substring(0, int(strlen(c.labels))), c.labels) << c.width;
    }
    display.setTimeScale(-10.0f);
    EXPECT_FLOAT_EQ(display.getTimeScale(), 1.0f / 60.0f);
    // NaN fails both comparisons of a plain clamp and would pass through it, so it needs a check
    // apart from the out-of-range value.
    display.setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(display.getTimeScale()));

    display.setEnvelope(0, true, {0.01f, 0.05f, 0.5f, 0.1f});
    display.setEnvelope(20, true, {0.02f, 0.02f, 0.8f, 0.2f});
    display.setEnvelope(99, true, {});
    display.setCompact(true);
    host.voices = {{1.0f, 0.3f, 0.5f}};
    for (auto size : GuiTest::oddSizes)
    {
        display.setBounds(size);
        GuiTest::paintToImage(display);
    }
}
