// Oscillator slots filled from user samples: zones cut from the model's sources, and refusals of records
// that do not fit them.
#include "LogCapture.h"
#include "UserSampleTestSupport.h"

#include "engine/samples/SampleUpdateTask.h"
#include "engine/samples/UserSampleSlots.h"
#include "engine/OrvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <utility>

#include <atomic>
#include <limits>
#include <thread>

using namespace Tarq;

TEST(UserSampleSlots, SourceValuesBecomeSixteenBitSamples)
{
    const std::pair<float, i16> cases[] = {{1.0f, 32767},
                                           {-1.0f, -32768},
                                           {1.5f, 32767},
                                           {-1.5f, -32768},
                                           {0.5f, 16384},
                                           {0.0f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UserSampleSlots::toSample16(value), expected) << value;
}

TEST(UserSampleSlots, VariationsFillTheSlotAndAVariationWithoutZonesIsSkipped)
{
    test::UserSampleFixture f("SlotFill");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    // Variation 0 stays empty; variation 1 has a looping zone and a disabled one.
    auto& zone = f.addZone(1, 60, 100, 20100);
    zone.loopOn = 1;
    zone.loopStart = 10100;
    f.addZone(1, 72).enabled = 0;

    ORVEL_OSCILLATOR slot;
    ASSERT_TRUE(UserSampleSlots::loadUserSampleIntoSlot(e, *f.engine, {}, slot));
    EXPECT_EQ(slot.loadStatus.load(), 0);
    EXPECT_STREQ(slot.sampleName, "User Samples/SlotFill");
    ASSERT_EQ(slot.variationCount, 2);
    EXPECT_EQ(slot.zoneCounts[0], 0);
    ASSERT_EQ(slot.zoneCounts[1], 1) << "disabled zones are not loaded";
    const auto& loaded = slot.zones[ORVEL_OSCILLATOR::kZonesPerVariation];
    EXPECT_EQ(loaded.length, 20000);
    EXPECT_EQ(loaded.loopStart, 10000) << "counted from the zone's start";
    EXPECT_TRUE(loaded.loops());
    EXPECT_EQ(slot.zoneForKey(1, 100), &loaded);
    const auto* source = f.engine->getSourceBuffer(f.wav.getFileName());
    for (int i : {0, 5000, 19999})
        EXPECT_EQ(loaded.data[0][i], UserSampleSlots::toSample16(source->getSample(0, 100 + i))) << i;
    EXPECT_EQ(loaded.data[0][20000], loaded.data[0][10000]) << "the guard after the end repeats the loop start";

    // The live rebuild stops at the empty variation.
    ORVEL_OSCILLATOR copy = slot;
    EXPECT_EQ(UserSampleSlots::rebuildSlotFromUserSample(e, *f.engine, f.engine->getRecords(), copy), 3);
}

TEST(UserSampleSlots, ZonesTheSourcesCannotFillAreRefusedAsCorrupt)
{
    test::UserSampleFixture f("SlotRefuse");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    auto& zone = f.addZone(0, 60);
    const std::pair<std::function<void(SAMPLE_PRESET&)>, int> damages[] = {
        {[](SAMPLE_PRESET& z) { z.end += 1; }, OS::kLoadCorrupt},      // one frame past the source
        {[](SAMPLE_PRESET& z) { z.start = -10; }, OS::kLoadCorrupt},   // before it
        {[](SAMPLE_PRESET& z) { z.end = z.start; }, OS::kLoadCorrupt}, // no frames
        // A source moved away is missing: nothing is damaged.
        {[](SAMPLE_PRESET& z) { z.setSourceName("gone.wav"); }, OS::kLoadMissing},
    };
    const auto kept = zone;
    for (size_t d = 0; d < std::size(damages); ++d)
    {
        SCOPED_TRACE(d);
        const auto& [damage, status] = damages[d];
        zone = kept;
        damage(zone);
        ORVEL_OSCILLATOR slot;
        EXPECT_FALSE(UserSampleSlots::loadUserSampleIntoSlot(e, *f.engine, {}, slot));
        EXPECT_EQ(slot.loadStatus.load(), status);
        ORVEL_OSCILLATOR copy;
        EXPECT_EQ(UserSampleSlots::rebuildSlotFromUserSample(e, *f.engine, f.engine->getRecords(), copy), 2);
        EXPECT_EQ(copy.loadStatus.load(), status);
    }
    f.engine->getProps().variationCount = 0;
    ORVEL_OSCILLATOR slot;
    EXPECT_FALSE(UserSampleSlots::loadUserSampleIntoSlot(e, *f.engine, {}, slot));
    EXPECT_EQ(slot.loadStatus.load(), OS::kLoadCorrupt) << "a sample without variations";
}

// A slot holds 128 zones a variation: a user sample with one more is refused with its reason, never played
// silent as if loaded; 128 still load and sound.
TEST(UserSampleSlots, MoreZonesThanASlotHoldsFailTheSlotAndSayWhy)
{
    for (const int zones : {128, 129})
    {
        SCOPED_TRACE(zones);
        test::UserSampleFixture f("Zones" + juce::String(zones), 1, 128 * 200);
        for (int z = 0; z < zones; ++z)
        {
            auto& zone = f.addZone(0, z % 128, (z % 128) * 200, (z % 128) * 200 + 200);
            zone.lowKey = zone.highKey = u8(z % 128);
        }
        ASSERT_TRUE(f.engine->save());
        auto processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(44100.0, 256);
        OS& e = processor->getEngine();
        e.preset.layers[0].properties.enable = 1;
        e.preset.layers[0].sourceOsc.oscillators[0] = 1;
        e.preset.osc[0].type = kOscSample;
        test::LogCapture log;
        e.loadOscillatorSample(0, ("User Samples/Zones" + juce::String(zones)).toRawUTF8());
        if (zones == 128)
        {
            EXPECT_EQ(e.oscillators[0].loadStatus.load(), 0);
            EXPECT_EQ(e.oscillators[0].zoneCounts[0], 128);
        }
        else
        {
            EXPECT_EQ(e.oscillators[0].loadStatus.load(), OS::kLoadCorrupt);
            EXPECT_EQ(log.count("more than 128 zones"), 1);
        }
    }
}

// The watchdog may run a slot's rebuild while the editor edits the model: the rebuild reads the copy the task took
// when it was made on the message thread, never the records the editor moves meanwhile.
TEST(UserSampleSlotsThreaded, ARebuildOnAnotherThreadReadsTheModelAsTheTaskFoundIt)
{
    test::UserSampleFixture f("Moving");
    for (const int root : {48, 60, 72})
        f.addZone(0, root);
    ASSERT_TRUE(f.engine->save());
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    e.watchdog.stop(); // the thread below stands in for it
    auto& model = e.getSampleEditor();
    model.setFile(f.engine->getFile());
    ASSERT_EQ(model.load(true), UserSampleFile::Status::ok);
    // Slot 4 plays the sample the editor edits.
    e.preset.osc[4].type = kOscSample;
    model.getSampleName().copyToUTF8(e.preset.oscNames[4].name, sizeof(e.preset.oscNames[4].name));
    e.createOscillatorGenerators(4);
    model.getSampleName().copyToUTF8(e.oscillators[4].sampleName, ORVEL_OSCILLATOR::kNameSize);

    SampleUpdateTask task(e, 4);
    std::atomic<bool> built{false};
    std::thread watchdog(
        [&]
        {
            task.step(0);
            built = true;
        });
    // The editor goes on editing: the first zone goes and a new one comes, which moves the others.
    int edits = 0;
    while (!built.load() || edits == 0)
    {
        model.removeZone(0, 0);
        model.addZone(f.wav.getFileName(), 0, 2000);
        ++edits;
    }
    watchdog.join();
    ASSERT_EQ(task.result, 1);
    ASSERT_EQ(task.newSlot.zoneCounts[0], 3);
    for (int z = 0; z < 3; ++z)
    {
        EXPECT_EQ(task.newSlot.zones[size_t(z)].rootKey, 48 + 12 * z);
        EXPECT_EQ(task.newSlot.zones[size_t(z)].length, u32(f.engine->getSourceBuffer(f.wav.getFileName())->getNumSamples()));
    }
    EXPECT_EQ(model.getVariation(0).prop.zoneCount, 3);
    EXPECT_NE(model.getZone(0, 0).rootKey, 48) << "the model did change meanwhile";
}
