/*
 * Compares the byte image that setInstanceDefaults gives an INSTANCE_PRESET with a table of
 * offsets and expected bytes or text, then checks the default controller table for MIDI learn.
 * Offsets are mostly written as the start of a part plus a position in it, so a shift in the
 * layout shows up here as well as a changed default.
 */
#include "state/records/InstanceDefaults.h"
#include "tests/state/RecordTestSupport.h"

#include <algorithm>

using namespace Tarq;

TEST(InstanceDefaults, RecordBytes)
{
    auto instance = std::make_unique<INSTANCE_PRESET>();
    // With 0x33 everywhere beforehand, an expected zero, gaps included, proves that the defaults
    // wrote that byte.
    std::memset(static_cast<void*>(instance.get()), 0x33, sizeof(INSTANCE_PRESET));
    setInstanceDefaults(*instance);

    // Each vector ends up with 17 x 4 = 68 byte values.
    std::vector<int> arpValues, seqValues;
    for (int i = 0; i < 17; ++i)
    {
        for (int b : floatBytes(87.875f))
            arpValues.push_back(b);
        for (int b : floatBytes(83.0f))
            seqValues.push_back(b);
    }
    // Numbers are stored low byte first: 0xB8, 0x01 in the sound part is 440, and 0, 0, 0x48, 0x42
    // in the import tail is the float 50.
    expectBytes(instance.get(), sizeof(INSTANCE_PRESET),
                {
                    {"main skin", 0, {}, "---"},
                    {"retro skin", 64, {}, "---"},
                    {"ui value", 128, floatBytes(-1.0f)},
                    {"ui start page and flags", 136, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}},
                    {"arp-seq flags", 152, {0, 1, 1, 0}},
                    {"arp-seq values", 152 + 8, arpValues},
                    {"arp-seq second values", 152 + 280, seqValues},
                    {"routing", 704, {1, 1, 0, 0}},
                    {"routing zoom", 704 + 12, floatBytes(1.0f)},
                    {"librarian text size", 920, {28}},
                    {"librarian groups", 920 + 8540, {255, 0}},
                    {"retro librarian text size", 9464, {28}},
                    {"sound", 18008, {0xB8, 0x01, 32, 0, 0, 0, 1}},
                    {"sound tempo, preview", 18008 + 20, {1, 64, 1}},
                    {"sound arp and latency modes", 18008 + 28, {1, 0, 0, 1}},
                    {"overview", 18040, {1, 1, 16, 1, 0, 0}},
                    {"no microtuning", 18048, std::vector<int>(644, 0)},
                    {"scale", 18736, {0, 0, 1, 0, 0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11}},
                    {"import", 18752, {1, 0, 0, 1, 1, 21, 0, 0, 5, 0, 0, 0}},
                    {"import values", 18752 + 12, floatBytes(30.0f)},
                    {"import value 20", 18752 + 20, floatBytes(100.0f)},
                    {"import folder", 18752 + 24, {}, "User Samples"},
                    {"import tail", 18752 + 88, {0, 0, 0x48, 0x42, 0, 0, 0, 8}},
                    {"gaps", 916, {0, 0, 0, 0}},
                    {"gap before tuning", 18046, {0, 0}},
                });

    const auto& learn = instance->midiLearn.controllers;
    // 130 lies above 127, the highest MIDI controller number, so these nine entries can't match a
    // real controller.
    EXPECT_EQ(std::count(std::begin(learn), std::end(learn), 130), 9);
    for (int b : {5, 6, 7, 43})
        EXPECT_EQ(learn[b], 0) << b;
    EXPECT_EQ(learn[MIDILEARN_PRESET::kRandomPreset], 95);
    EXPECT_EQ(learn[9], 74);  // "main cutoff"
    EXPECT_EQ(learn[21], 9);  // "output"
    EXPECT_EQ(learn[MIDILEARN_PRESET::kModWheel], 1);
}
