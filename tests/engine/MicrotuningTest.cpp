/*
 * Checks how the lines of a scale file become a table of 128 pitches, how notes snap to a scale,
 * and how the processor installs a table for the engine to tune with. Table entries are fractional
 * note numbers, so 1.0 is 100 cents, and key 60 is the base from which the scale repeats up and
 * down.
 */
#include "engine/Microtuning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

TEST(Microtuning, EqualTemperamentOctavesAndRatios)
{
    float table[128];
    juce::StringArray equal{"! 12-tet.scl", "!", "Twelve equal", " 12"};
    for (int i = 1; i <= 12; ++i)
        equal.add(juce::String(i * 100) + ".0");
    ASSERT_TRUE(buildMicrotuningTable(equal, 60, table));
    for (int k = 0; k < 128; ++k)
        EXPECT_NEAR(table[k], float(k), 1e-4f) << k;

    // A scale whose single pitch is 2/1 moves a whole octave per key: 60 + 12 = 72 one key up, 60
    // - 12 = 48 one key down.
    ASSERT_TRUE(buildMicrotuningTable({"octaves", "1", "2/1"}, 60, table));
    EXPECT_FLOAT_EQ(table[61], 72.0f);
    EXPECT_FLOAT_EQ(table[59], 48.0f);

    // A pitch with a dot is in cents and one without is a ratio, so "2" means 2/1, which is 1200
    // cents. Text after the number is ignored.
    EXPECT_NEAR(scalePitchToCents("3/2"), 701.955, 1e-3);
    EXPECT_NEAR(scalePitchToCents("2"), 1200.0, 1e-9);
    EXPECT_NEAR(scalePitchToCents("386.3137 ! major third"), 386.3137, 1e-9);

    // Non-numeric and zero ratios never put infinities into the table.
    ASSERT_TRUE(buildMicrotuningTable({"bad", "3", "0/1", "3/0", "x.y"}, 60, table));
    for (float v : table)
        EXPECT_TRUE(std::isfinite(v));
    // A note count of zero and an empty file are both refused.
    EXPECT_FALSE(buildMicrotuningTable({"! only comments", "description", "0"}, 60, table));
    EXPECT_FALSE(buildMicrotuningTable({}, 60, table));
}

TEST(Microtuning, AnEmptyDescriptionLineIsTheDescription)
{
    // A 7-note just major scale as a file with an empty description line, as the format allows.
    const char* ratios[] = {"9/8", "5/4", "4/3", "3/2", "5/3", "15/8", "2/1"};
    // If the empty line were skipped, " 7" would pass for the description and the count would be
    // read from "9/8".
    juce::StringArray lines{"! just.scl", "!", "", " 7", "!"};
    for (auto* r : ratios)
        lines.add(r);
    float table[128];
    ASSERT_TRUE(buildMicrotuningTable(lines, 60, table));
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR((table[61 + k] - 60.0f) * 100.0f, scalePitchToCents(ratios[k]), 1e-2) << ratios[k];
    EXPECT_NEAR(table[67], 72.0f, 1e-4f);
    // The key below the base takes the last step before the octave, one octave down: 15/8 is about
    // 1088.27 cents, so 60 - 1.117 = 58.883.
    EXPECT_NEAR(table[59], 60.0f - float(1200.0 - scalePitchToCents("15/8")) / 100.0f, 1e-4f);
    EXPECT_NEAR(table[53], 48.0f, 1e-4f);
}

TEST(Microtuning, ScaleSnapping)
{
    const std::int8_t custom[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20};
    struct Case
    {
        // Notes are judged by their distance above the root and snap downwards: 63 with root 2
        // becomes 62. Note 0 lies below root 5, so its distance wraps to 7 and it stays.
        int note, root, mode, expected;
    } cases[] = {{61, 0, 1, 60}, {66, 0, 1, 65}, {71, 0, 1, 71}, {63, 2, 2, 62}, {127, 0, 1, 127}, {0, 5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(applyScaleToNote(c.note, c.root, c.mode, custom), c.expected) << c.note << " " << c.mode;
    // Mode 0 adds the custom offset for the note's place in the octave: 119 is 11 above a C, and
    // 119 + 20 = 139.
    EXPECT_EQ(applyScaleToNote(119, 0, 0, custom), 127); // moved above 127: limited
}

#include "engine/OrvelAudioProcessor.h"

TEST(Microtuning, ProcessorStoresAndInstallsTheTable)
{
    auto p = std::make_unique<OrvelAudioProcessor>();
    p->setMicrotuning("Octaves", 1, {"octaves", "1", "2/1"});
    auto& engine = p->getEngine();
    EXPECT_STREQ(engine.instance.microtuning.name, "Octaves");
    EXPECT_EQ(engine.instance.microtuning.source, 1);
    EXPECT_FLOAT_EQ(engine.instance.microtuning.notes[61], 72.0f);
    EXPECT_EQ(engine.getTunedNote(61, 0) & 0xFF, 72);
    // An empty name with no lines removes the tuning, so key 61 sounds as 61 again.
    p->setMicrotuning({}, 0, {});
    EXPECT_EQ(engine.instance.microtuning.name[0], 0);
    EXPECT_EQ(engine.getTunedNote(61, 0) & 0xFF, 61);
}
