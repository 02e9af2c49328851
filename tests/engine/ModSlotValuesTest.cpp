// Live values of the destinations that modulation slots name, as the editor's indicators read them.
#include "engine/OrvelAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "tables/ModDestinationLookup.h"
#include "tests/tables/TableLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

using namespace Tarq;

namespace
{
void setName(char (&field)[16], const char* name)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, name, sizeof field - 1);
}

// Main slot 0: the mod wheel, at half, onto the first layer's cutoff.
void wheelOntoFirstCutoff(OS_PRESET& p)
{
    auto& slot = p.modMatrix[0];
    slot.src = 1;
    slot.depth = 127;
    slot.enable = 1;
    slot.curve = 0;
    slot.bipolar = 0;
    setName(slot.destination, "l1Cut");
    p.modWheel = 0.5f;
}

struct Played
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();
    juce::AudioBuffer<float> buffer{2, 512};

    Played()
    {
        processor->setRateAndBufferSizeDetails(44100.0, 512);
        processor->prepareToPlay(44100.0, 512);
        os.editorOpen = 1; // the newest voices are published only while an editor shows them
    }
    void block(const juce::MidiBuffer& midi = {})
    {
        auto m = midi;
        buffer.clear();
        processor->processBlock(buffer, m);
    }
};

TEST(ModSlotValues, SlotsReadWhatTheLastTickPublished)
{
    Played s;
    OS_PRESET& p = s.os.preset;
    // Main slot 0: the mod wheel at half onto the first layer's cutoff; layer slot 0: velocity onto its cutoff.
    wheelOntoFirstCutoff(p);
    auto& slot = p.layers[0].modMatrix[0];
    setName(slot.source, "vel");
    setName(slot.destination, "cut"); // layer names ignore case
    slot.depth = 127;
    slot.enable = 1;
    slot.curve = 0;
    slot.bipolar = 0;
    setName(p.layers[0].modMatrix[1].destination, "nosuch");
    s.os.updateFromPreset();

    s.block();
    EXPECT_NEAR(s.os.getModSlotTargetValue(0), 0.5f, 1e-4f) << "no voice: the layer-wide value alone";
    EXPECT_NEAR(s.os.getLayerModSlotTargetValue(0, 0), 0.5f, 1e-4f);

    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    s.block(on);
    s.block();
    const float withVoice = 0.5f + 100.0f / 127.0f;
    EXPECT_NEAR(s.os.getLayerModSlotTargetValue(0, 0), withVoice, 1e-3f) << "plus the newest voice's amount";
    {
        AllocationCounter counter;
        EXPECT_NEAR(s.os.getModSlotTargetValue(0), withVoice, 1e-3f);
        EXPECT_EQ(counter.count, 0) << "a known name reads without allocating";
    }

    TableLogCapture log;
    EXPECT_EQ(s.os.getLayerModSlotTargetValue(0, 1), 0.0f);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "layer (#0) mod dest not found: nosuch");
    EXPECT_EQ(s.os.getModSlotTargetValue(5), 0.0f) << "an empty main slot is no miss";
    EXPECT_EQ(log.entries.size(), 1u);
}

// Only an open editor reads the voices a tick publishes: once it closes, no voice shows as sounding or newest,
// and as it opens again the next tick publishes them as before.
TEST(ModSlotValues, VoicesArePublishedWhileAnEditorIsOpen)
{
    Played s;
    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    s.block(on);
    const auto published = [&s]
    {
        const int voice = s.os.newestLayerVoice[0].load();
        if (voice < 0) return -1;
        const Tarq::u64 bits = s.os.soundingVoices[size_t(voice / 64)].load();
        return (bits >> (voice % 64) & 1) != 0 ? voice : -2;
    };
    const int voice = published();
    ASSERT_GE(voice, 0);

    s.os.editorOpen = 0;
    s.block();
    EXPECT_EQ(published(), -1);
    for (const auto& bits : s.os.soundingVoices)
        EXPECT_EQ(bits.load(), 0u);
    EXPECT_EQ(s.os.getShownVoiceCount(), 1) << "the voice meters count without an editor";

    s.os.editorOpen = 1;
    s.block();
    EXPECT_EQ(published(), voice);
}

// The modulation page stores a slot's resolved destination while the audio thread ticks (a race a thread
// sanitizer run watches): the tick takes one whole value per slot, and the last one stored is what plays.
TEST(ModSlotValuesThreaded, DestinationsStoredDuringTicksAreTakenWhole)
{
    Played s;
    wheelOntoFirstCutoff(s.os.preset);
    s.os.updateFromPreset();
    const i32 cutoff = findModDestinationIndex("l1Cut");
    ASSERT_NE(cutoff, 0);
    std::atomic<bool> done{false};
    std::thread page([&] {
        for (int i = 0; !done.load(); ++i)
            storeShared(s.os.mainModDestination[0], i % 2 == 0 ? 0 : cutoff);
    });
    for (int b = 0; b < 200; ++b)
        s.block();
    done = true;
    page.join();
    storeShared(s.os.mainModDestination[0], cutoff);
    s.block();
    EXPECT_NEAR(s.os.getModSlotTargetValue(0), 0.5f, 1e-4f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < s.buffer.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(s.buffer.getSample(c, i)));
}
} // namespace
