/*
 * Pins the default preset down to single bytes, since the record's layout is as much under test as
 * its values. The fixture fills a zeroed preset once, and the tests compare spans at literal
 * offsets against bytes or text. Repeated elements such as oscillators, layers and effect groups
 * are first shown to be identical, after which one of them is examined in detail. A change of a
 * field's size or place moves everything behind it, so many rows can fail from one edit.
 */
#include "state/records/PresetDefaults.h"
#include "tests/state/RecordTestSupport.h"

using namespace Tarq;

namespace
{
// Holds a freshly filled preset for each test, so a test may alter it without affecting the
// others.
class PresetDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The memory has to be zero before the defaults are set, because the gaps between members
        // are compared as well and the tests expect 0 there.
        preset = makeZeroPreset();
        setPresetDefaults(*preset);
    }
    std::unique_ptr<OS_PRESET> preset;
};
} // namespace

TEST_F(PresetDefaults, TopLevelAndPresetLevelRecords)
{
    const auto L = [](size_t member, size_t at) { return member + at; };
    // A row holds a label, a byte offset and the expected bytes; where the byte list is empty, a
    // text follows instead. Numbers are little-endian, so the version bytes 12 02 05 00 stand for
    // 0x00050212, and a negative value appears as its unsigned byte, such as 0xFE for -2. The long
    // offsets follow from element sizes: 24 matrix slots of 24 bytes from 337786 end at 338362,
    // where the user LFOs begin.
    expectBytes(preset.get(), sizeof(OS_PRESET),
                {
                    {"endian", 0, {0, 0, 0, 0}},
                    {"version", 4, {0x12, 0x02, 0x05, 0x00}},
                    {"props version copy", L(8, 28), {0x12, 0x02, 0x05, 0x00}},
                    {"props boost, output, velvol", L(8, 32), {64, 64, 0}},
                    {"props voices", L(8, 52), {32, 0}},
                    {"props name", L(8, 54), {}, "LD Saw Init"},
                    {"props collection empty", L(8, 118), {0, 0, 0, 0}},
                    {"ver3 limiter", 294084, {1, 45, 90, 1, 25, 0, 0, 0}},
                    {"filter modifier", 337756, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
                    {"amp modifier", 337765, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
                    {"vibrato", 337774, {0, 64, 32, 0}},
                    {"pitch bend", 337778, {2, 0xFE, 0, 1}},
                    {"portamento and gap", 337782, {0, 2, 0, 0}},
                    {"main matrix head", 337786, {0, 0, 0, 0}},
                    {"main matrix dest", 337786 + 4, {}, "---"},
                    {"main matrix switch", 337786 + 20, {1, 0, 0, 0}},
                    {"main matrix slot 23", 337786 + 23 * 24 + 20, {1, 0, 0, 0}},
                    {"user lfo", 338362, {0, 0, 0, 0, 0, 127, 1, 127, 0, 0, 0, 0}},
                    {"user lfo 4", 338362 + 36, {0, 0, 0, 0, 0, 127, 1, 127, 0, 0, 0, 0}},
                    {"arp name", 338410, {}, "Init"},
                    {"arp settings", 338410 + 32, {0, 0, 0, 3, 0, 127, 0, 0, 2, 0, 16, 0, 0, 0}},
                    {"arp pattern step", 338456, {0, 0, 0, 0, 127, 0, 0, 0, 0, 0, 127, 0}},
                    {"arp pattern last step", 338456 + 255 * 6, {0, 0, 0, 0, 127, 0}},
                    {"sequence head and first unit", 339992, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127}},
                    {"sequence last unit", 339992 + 8 + 1023 * 6, {0, 0, 0, 0, 0, 127}},
                    {"feature and osc matrix", 346144, std::vector<int>(128 + 64, 0)},
                    {"macro 1 value", 346336, {0, 0, 0, 0}},
                    {"macro 1 name", 346340, {}, "Macro 1"},
                    {"macro 4 name", 346336 + 3 * 36 + 4, {}, "Macro 4"},
                    {"key zones", 346480, {1, 1, 0, 127, 1, 0, 127}},
                    {"last key zone and gap", 346480 + 1 + 15 * 3, {1, 0, 127, 0, 0, 0}},
                    {"pitch wheel", 346532, floatBytes(0.5f)},
                    {"mod wheel and the rest", 346536, {0, 0, 0, 0, 0, 0, 0, 0}},
                });
    // Repeats a few of the values through the named members. The byte rows alone would not notice
    // two neighbouring fields of equal size trading places.
    EXPECT_EQ(preset->pitchBend.down, -2);
    EXPECT_EQ(preset->properties.voices, 32);
    EXPECT_EQ(preset->properties.output, 64);
}

TEST_F(PresetDefaults, OscillatorSlotsAreAlikeAndHoldTheirDefaults)
{
    // Comparing each slot with slot 0 lets the rows below look at a single arbitrary index and
    // still speak for all slots of these three arrays.
    for (int s = 1; s < kNumOscillators; ++s)
    {
        EXPECT_TRUE(sameBytes(preset->osc[0], preset->osc[s])) << s;
        EXPECT_TRUE(sameBytes(preset->oscNames[0], preset->oscNames[s])) << s;
        EXPECT_TRUE(sameBytes(preset->fm[0], preset->fm[s])) << s;
    }
    expectBytes(&preset->osc[5], sizeof(OSC_PRESET),
                {{"vol", 35, {100}},
                 {"ktrk, unison mode, voices, detune, width", 40, {100, 1, 0, 12, 100}},
                 {"key range", 45, {0, 0, 127, 0}},
                 {"velocity range", 49, {0, 1, 127, 0}},
                 {"octave-up volume", 57, {100}},
                 {"bpm", 66, {100, 0}},
                 {"order", 82, {128, 0}},
                 {"type", 84, {0}},
                 {"sync switch", 92, {1}}});
    EXPECT_STREQ(preset->oscNames[63].name, "OSC/");
    // The four operators are 144 bytes apart, starting at byte 4: 148, 292 and 436. The last row
    // covers bytes 576 to 579, the end of operator 3. The pair 0xFF, 0x7F is the 16-bit value
    // 32767.
    expectBytes(&preset->fm[7], sizeof(FMPreset),
                {{"head", 0, {0, 1, 0, 0}},
                 {"op0", 4, {1, 0, 127, 0, 100, 0, 0, 0, 1, 16, 32, 0, 127, 127, 0, 0, 0xFF, 0x7F}},
                 {"op0 wave 48", 4 + 48, {0xFF, 0x7F}},
                 {"op0 wave 80", 4 + 80, floatBytes(1.0f)},
                 {"op1 level and ratio", 148, {1, 0, 59, 0, 200, 0}},
                 {"op2 level", 292 + 2, {0}},
                 {"op3 enabled", 436, {1}},
                 {"end", 576, {0, 0, 0, 0}}});
    // The cloud, retro and grain arrays are not part of the comparison loop, so these rows vouch
    // for slot 9 alone.
    expectBytes(&preset->cloud[9], 12, {{"cloud", 0, {100, 0, 20, 20, 64, 3, 32, 100, 32, 3, 32, 0}}});
    expectBytes(&preset->retro[9], 4, {{"retro", 0, {8, 6, 0, 0}}});
    expectBytes(&preset->grain[9], 4, {{"grain", 0, {100, 0, 0, 0}}});
}

TEST_F(PresetDefaults, LayerDefault)
{
    for (int l = 1; l < kNumLayers; ++l)
        EXPECT_TRUE(sameBytes(preset->layer(0), preset->layer(l))) << l;
    // Both filters share one expectation of 17 bytes, which is also their distance: 139 + 17 is
    // 156, and the amp follows at 173.
    const std::vector<int> filter = {0, 2, 118, 0, 46, 34, 82, 0, 0, 0, 0, 38, 0, 127, 0, 0, 0};
    // Offsets are relative to the layer. Envelopes are 1556 bytes each, so the fourth starts at
    // 8004 + 3 * 1556 = 12672 and the step LFOs follow at 14228. The arp repeats the preset-level
    // one, but its settings are read from byte 35 instead of 32, which skips three zeros. The tail
    // row of slot 13 runs 3 bytes past the slot to cover the padding that brings the layer to
    // 15068 bytes.
    expectBytes(&preset->layer(3), sizeof(LAY_PRESET),
                {
                    {"enable, probability", 0, {0, 0, 0, 0, 100, 0}},
                    {"gain, fx group, mute", 69, {0, 16, 0, 0}},
                    {"no sources", 73, std::vector<int>(64, 0)},
                    {"routing", 137, {0, 64}},
                    {"filter 1", 139, filter},
                    {"filter 2", 156, filter},
                    {"amp", 173, {0, 122, 0, 89, 0, 0, 127, 0, 0, 0, 127, 22, 0, 0}},
                    {"portamento, key range", 187, {0, 2, 0, 0, 0}},
                    {"arp", 192, {}, "Init"},
                    {"arp settings", 192 + 35, {3, 0, 127, 0, 0, 2, 0, 16, 0, 0, 0}},
                    {"pattern", 238, {0, 0, 0, 0, 127, 0}},
                    {"sequence unit", 1774 + 8, {0, 0, 0, 0, 0, 127}},
                    {"lfo 1", 7926, {0, 23, 1, 0, 0, 0, 127, 127, 0}},
                    {"lfo 2", 7964, {0, 23, 1, 0, 0, 0, 127, 127, 0}},
                    {"gap before envelopes", 8002, {0, 0}},
                    {"envelope head", 8004, {3, 0, 2, 1}},
                    {"envelope speed", 8008, floatBytes(0.175f)},
                    {"envelope grid", 8012, {8, 1, 2, 0}},
                    {"envelope point 1 x", 8016 + 12, floatBytes(0.5f)},
                    {"envelope point 1 y", 8016 + 16, floatBytes(1.0f)},
                    {"envelope point 2 x", 8016 + 24, floatBytes(1.0f)},
                    {"envelope tail", 8004 + 1548, {127, 8, 0, 0, 0, 0, 0, 0}},
                    {"envelope 4 head", 12672, {3, 0, 2, 1}},
                    {"step lfo", 14228, {8, 0, 1, 127}},
                    {"step lfo speed", 14232, floatBytes(0.175f)},
                    {"step lfo steps", 14236, {127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 127, 0, 127, 0}},
                    {"step lfo depth", 14228 + 72, {127, 0, 0, 0}},
                    {"key zone", 14380, {0}},
                    {"func slot", 14381, {}, "---"},
                    {"func slot input b", 14381 + 16, {}, "---"},
                    {"func slot tail", 14381 + 32, {0, 1, 0, 0}},
                    {"mod slot 13", 14561 + 13 * 36, {}, "---"},
                    {"mod slot 13 tail", 14561 + 13 * 36 + 32, {0, 1, 0, 0, 0, 0, 0}},
                });
}

TEST_F(PresetDefaults, EffectChainDefault)
{
    for (int g = 0; g < kNumFxGroups; ++g)
        EXPECT_TRUE(sameBytes(preset->fxGroup(0), preset->fxGroup(g))) << g;
    // The chain kept from the older layout must receive the same defaults as the main group's
    // chain, so a new default has to reach both.
    EXPECT_TRUE(sameBytes(preset->oldFxChain, preset->mainFxGroup().chain));
    const auto& group = preset->fxGroup(16);
    for (int s = 1; s < kNumInsertSlots; ++s)
        EXPECT_TRUE(sameBytes(group.chain.inserts[0], group.chain.inserts[s]));

    // Start of the first insert slot within the group. The data of type t begins 2 + t * 34 bytes
    // further on, after the enable and type bytes. With 31 types this ends at 2 + 31 * 34 = 1056,
    // where the slot's name starts.
    const size_t insert = 38216;
    // Offsets are relative to the group, whose chain begins at byte 68. Glitch steps are six
    // floats, or 24 bytes, and a pattern has 128 of them plus a 4-byte tail; twelve patterns after
    // the 8-byte head give the 36920 used for the end row. In the hex EQ the sixth band sits at 4
    // + 5 * 8 = 44, and its bytes 0x10, 0x27 read as 10000.
    expectBytes(&group, sizeof(FX_GROUP_PRESET),
                {
                    {"properties and gap", 0, std::vector<int>(68, 0)},
                    {"chain count", 68 + 64, {0}},
                    {"chain split units", 68 + 577, {0, 0, 20, 100, 0, 0, 20, 100}},
                    {"chain last unit", 68 + 702, {0, 20, 100, 0}},
                    {"delay", 774, {0, 255, 24, 15, 68, 109, 49, 5}},
                    {"delay mode", 782, {}, "pingpong"},
                    {"delay sync", 798, {1, 0, 0, 0}},
                    {"reverb", 802, {0, 255, 17, 78, 255, 13, 110, 41, 38, 0}},
                    {"reverb type", 812, {}, "solar"},
                    {"reverb tail", 828, {79, 75, 0, 100, 12, 0}},
                    {"gap before impulse", 834, {0, 0}},
                    {"impulse", 836 + 32, {0, 127, 25, 0, 0, 0, 127}},
                    {"impulse envelope 0", 836 + 44, floatBytes(0.01f)},
                    {"impulse envelope 1", 836 + 48, floatBytes(0.99f)},
                    {"impulse envelope 3", 836 + 56, floatBytes(1.0f)},
                    {"impulse envelope 6", 836 + 68, floatBytes(-5.0f)},
                    {"impulse envelope 7", 836 + 72, floatBytes(-12.0f)},
                    {"impulse widths", 836 + 80, {100, 0, 0, 0, 0, 0, 50, 0}},
                    {"impulse name", 836 + 88, {}, "Synth Verb 1"},
                    {"glitch", 1052, {0, 0, 127, 0, 3, 127, 0, 0}},
                    {"glitch step", 1060, []{ std::vector<int> v; for (float f : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f}) for (int b : floatBytes(f)) v.push_back(b); return v; }()},
                    {"glitch pattern tail", 1060 + 128 * 24, {1, 0, 0, 0}},
                    {"glitch end", 1052 + 36920, {1, 64, 16, 0}},
                    {"otter", 37976, {0, 90, 40, 64, 100, 54, 108, 0, 236, 0, 64, 64, 64, 16, 16, 1, 1, 1, 0, 0}},
                    {"filter", 37996, {0, 255, 127, 0}},
                    {"filter type", 38000, {}, "lp24"},
                    {"tg name", 38016, {}, "Init"},
                    {"tg settings", 38016 + 32, {0, 1, 127, 1, 127, 8, 127, 0, 0, 117, 117, 117, 117, 117, 117, 117, 117, 0, 0, 0, 127}},
                    {"tg last step", 38016 + 115, {127}},
                    {"eq band 1", 38132, {0, 5, 4, 12, 0, 0, 63, 0}},
                    {"eq band 4", 38156, {0, 5, 4, 12, 0, 0, 63, 0}},
                    {"hex eq", 38164, {0, 0, 255, 0, 1, 6, 80, 0, 0, 0, 180, 0, 1, 5, 250, 0, 0, 0, 180, 0}},
                    {"hex eq band 6", 38164 + 44, {1, 7, 0x10, 0x27, 0, 0, 180, 0}},
                    {"insert prop and type 0", insert, {0, 0, 100, 75, 63, 63, 20, 75, 0}},
                    {"insert type 6", insert + 2 + 6 * 34, {63, 63, 127, 4, 0, 127, 25, 64, 63, 0}},
                    {"insert type 12", insert + 2 + 12 * 34, {0, 127, 45, 50, 1, 10, 0, 35, 0}},
                    {"insert type 22", insert + 2 + 22 * 34, {0, 0, 38, 62, 99, 86, 104, 52, 74, 127, 127, 127, 127, 127, 63, 0, 29, 0, 0, 127, 64, 127, 0}},
                    {"insert type 29", insert + 2 + 29 * 34, {0, 0, 32, 0}},
                    {"insert type 30", insert + 2 + 30 * 34, std::vector<int>(34, 0)},
                    {"insert name", insert + 1056, {}, "FX"},
                    {"band boost", 43656, {0, 72, 64, 14, 64}},
                    {"envelope follower", 43661, {0, 40, 0, 24, 0}},
                    {"ducker", 43666, {0, 110, 46, 30, 0}},
                    {"vinylizer", 43671, {0, 127, 127, 0, 16, 0, 32, 16, 0, 32, 16, 0, 16, 16, 16, 16, 16, 0, 16, 64, 16, 0, 16, 0}},
                    {"bbd", 43695, {0, 64, 64, 64, 0, 0, 127, 1, 0, 127}},
                    {"vowel", 43705, {0, 42, 63, 84, 105, 127, 0, 64, 127, 0}},
                    {"particle", 43715, {0, 50, 24, 25, 101, 127, 255, 1, 12, 120, 0, 12, 31, 12, 0}},
                    {"gap before lfos", 43730, {0, 0}},
                    {"group lfos", 43732, {0, 0, 0, 0, 0, 0, 127, 127, 0, 0, 0, 0, 0, 0, 127, 127}},
                    {"group slot", 43748, {}, "---"},
                    {"group slot 8 tail", 43748 + 7 * 36 + 32, {0, 1, 0, 0}},
                });
}

TEST_F(PresetDefaults, FillingTwiceGivesTheSameBytesAndLeavesGapsZero)
{
    auto again = makeZeroPreset();
    setPresetDefaults(*again);
    // The second call runs on a preset that is already filled, so a default that adds to the old
    // value or appends to a list would differ from the fixture's single fill. The comparison spans
    // the whole record, padding included.
    setPresetDefaults(*again);
    EXPECT_EQ(std::memcmp(preset.get(), again.get(), sizeof(OS_PRESET)), 0);
    // The gaps follow from the layout. The limiter's 5 bytes from 294084 leave 3 unused before the
    // old chain at 294092, and the reverb gap is byte 834 of a group less the 68 in front of its
    // chain, hence 766.
    expectBytes(preset.get(), sizeof(OS_PRESET),
                {{"after limiter", 294089, {0, 0, 0}},
                 {"after old chain", 337754, {0, 0}},
                 {"old chain reverb gap", 294092 + 766, {0, 0}},
                 {"last layer tail", 52996 + 15 * 15068 + 15065, {0, 0, 0}}});
}

TEST(InsertSlotDefault, ResetsAnEditedSlot)
{
    INSERT_FX_SLOT slot;
    // A pattern other than 0 exposes fields the reset forgets; in zeroed memory they would pass
    // for cleared. That is why parameters expected to be 0 are checked next to those with a
    // default of their own.
    std::memset(&slot, 0x5A, sizeof slot);
    initInsertFxSlot(slot);
    EXPECT_EQ(slot.prop.enable, 0);
    EXPECT_EQ(slot.prop.type, 0);
    EXPECT_STREQ(slot.name, "FX");
    EXPECT_EQ(slot.types[5].values[4], 127);
    EXPECT_EQ(slot.types[5].values[5], 0);
    EXPECT_EQ(slot.types[20].values[16], 100);
}
