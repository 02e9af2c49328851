/*
 * Checks what preset initialisation writes, how the default effect-chain lists are built, where
 * the index accessors land inside the preset record, and which oscillator slots the queries report
 * as used. Each test starts from its own record made by makeZeroPreset, runs an initialiser or
 * sets switches by hand, then reads the fields back. The two helpers turn counted lists into
 * vectors, so that order and length are compared together.
 */
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "tests/state/RecordTestSupport.h"

using namespace Tarq;

namespace
{
// Stops at prop.count, so what the entries past the count hold does not affect a comparison.
std::vector<std::string> chainOrder(const FX_CHAIN_PROP& prop)
{
    std::vector<std::string> names;
    for (int i = 0; i < prop.count; ++i)
        names.emplace_back(prop.entries[i]);
    return names;
}

std::vector<int> toVector(const SlotList& list)
{
    return {list.begin(), list.end()};
}
} // namespace

TEST(InitPatch, WithInitSound)
{
    auto preset = makeZeroPreset();
    initPresetRecord(*preset, true);

    // Slot 0 counts as used because layer 0 is enabled and names it; the query skips disabled
    // layers.
    EXPECT_EQ(toVector(getUsedOscillators(*preset)), std::vector<int>{0});
    EXPECT_STREQ(preset->oscillatorName(0).name, "OSC/BASIC_SAW");
    EXPECT_STREQ(preset->oscillatorName(1).name, "OSC/");
    const auto& layer = preset->layer(0);
    EXPECT_EQ(layer.properties.enable, 1);
    EXPECT_EQ(layer.filters[0].enable, 1);
    EXPECT_EQ(layer.filters[1].enable, 0);
    EXPECT_EQ(preset->layer(1).properties.enable, 0);

    const auto& main = preset->mainFxGroup();
    EXPECT_EQ(main.properties.active, 1);
    EXPECT_EQ(preset->fxGroup(0).properties.active, 0);
    EXPECT_EQ(main.chain.delay.enable, 1);
    EXPECT_EQ(main.chain.reverb.enable, 1);
    // The array counts from 0 and the chain names from 1, so inserts[4] is listed below as
    // "insert5".
    EXPECT_EQ(main.chain.inserts[4].prop.enable, 1);
    EXPECT_EQ(main.chain.inserts[4].prop.type, 12);
    EXPECT_EQ(main.chain.inserts[3].prop.enable, 0);
    // The groups follow different rules: the main group lists the three effects found enabled
    // above, while group 7 gets ten names and no insert past the second.
    EXPECT_EQ(chainOrder(main.chain.prop), (std::vector<std::string>{"delay", "reverb", "insert5"}));
    EXPECT_EQ(chainOrder(preset->fxGroup(7).chain.prop),
              (std::vector<std::string>{"boost", "eq1", "eq2", "eq3", "eq4", "insert1", "insert2", "tg", "delay",
                                        "reverb"}));

    // The numbers after the labels are byte offsets from the start of each record, so a field that
    // moves fails here even though code using its name still compiles. The depth is a signed byte:
    // 192 stands for 192 - 256 = -64.
    expectBytes(&preset->properties, sizeof(PROPERTIES_PRESET), {{"collection", 118, {}, "Factory Presets"}});
    expectBytes(&preset->modMatrix[0], sizeof(MODMATRIX_SLOT),
                {{"source and depth", 0, {1, 192, 0, 0}}, {"destination", 4, {}, "fltCut"}, {"switch", 20, {1}}});

    // The first 16 pattern steps become one whole step long, of the preset's and of every layer's arpeggiator.
    for (const auto* pattern : {&preset->arpPattern, &preset->layer(9).arpPattern})
    {
        EXPECT_EQ(pattern->steps[0].length, 32);
        EXPECT_EQ(pattern->steps[15].length, 32);
        EXPECT_EQ(pattern->steps[16].length, 0);
    }
}

TEST(InitPatch, WithoutInitSound)
{
    auto preset = makeZeroPreset();
    initPresetRecord(*preset, false);
    EXPECT_TRUE(getUsedOscillators(*preset).empty());
    for (int l = 0; l < kNumLayers; ++l)
        EXPECT_EQ(preset->layer(l).properties.enable, 0);
    // The name is written even though no layer is enabled, so a filled-in name does not mean that
    // the slot is in use.
    EXPECT_STREQ(preset->oscillatorName(0).name, "OSC/BASIC_SAW");
    EXPECT_EQ(preset->mainFxGroup().properties.active, 1);
    EXPECT_EQ(preset->mainFxGroup().chain.prop.count, 0);
    EXPECT_EQ(preset->properties.collection[0], 0);
    // Without the init sound the preset's own pattern still gets its steps, but the layer's
    // pattern stays at zero.
    EXPECT_EQ(preset->arpPattern.steps[0].length, 32);
    EXPECT_EQ(preset->layer(0).arpPattern.steps[0].length, 0);
}

TEST(DefaultChainLists, FollowTheMainGroupSwitches)
{
    auto preset = makeZeroPreset();
    setPresetDefaults(*preset);
    auto& main = preset->mainFxGroup().chain;
    main.inserts[4].prop.enable = 1;
    main.tranceGate.enable = 1;
    // The second call shows that the lists are rebuilt from the start: appending would leave four
    // names in the main group instead of two.
    buildDefaultChainLists(*preset);
    buildDefaultChainLists(*preset);
    // "tg" comes first although insert 5 was enabled before it, so the order does not depend on
    // when a switch was set.
    EXPECT_EQ(chainOrder(main.prop), (std::vector<std::string>{"tg", "insert5"}));
    EXPECT_EQ(preset->fxGroup(0).chain.prop.count, 10);
}

TEST(IndexAccessors, ReachTheRecordsInPlace)
{
    auto preset = makeZeroPreset();
    const auto* base = reinterpret_cast<const u8*>(preset.get());
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->layer(15)) - base, 52996 + 15 * 15068);
    // The 64 slots of 96 bytes start at 260 and end at 260 + 6144 = 6404, exactly where the names
    // begin in the next check.
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->oscillator(63)) - base, 260 + 63 * 96);
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->oscillatorName(63)) - base, 6404 + 63 * 128);
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->fxGroup(3)) - base, 346544 + 3 * 44036);
    EXPECT_EQ(&preset->mainFxGroup(), &preset->fxGroup(16));
    // The main group is number 16 and ends the record: 346544 + 17 * 44036 = 1095156 bytes. A
    // field added behind it would break this.
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->mainFxGroup()) + sizeof(FX_GROUP_PRESET) - base,
              ptrdiff_t(sizeof(OS_PRESET)));
}

TEST(SlotQueries, FollowEnabledLayersOnly)
{
    auto preset = makeZeroPreset();
    setPresetDefaults(*preset);
    EXPECT_TRUE(getUsedOscillators(*preset).empty());
    EXPECT_EQ(getUnusedOscillators(*preset).size(), 64);

    // Layer 2 is disabled but names slots 3 and 9; layers 4 and 11 are enabled and share slot 5.
    preset->layer(2).sourceOsc.oscillators[3] = 1;
    preset->layer(2).sourceOsc.oscillators[9] = 1;
    for (int l : {4, 11})
    {
        preset->layer(l).properties.enable = 1;
        preset->layer(l).sourceOsc.oscillators[5] = 1;
    }
    // Any nonzero value marks a slot as used, not just 1.
    preset->layer(11).sourceOsc.oscillators[40] = 7;

    // Asking for one layer's slots ignores its enable switch, unlike the query over the whole
    // preset, which leaves out 3 and 9.
    EXPECT_EQ(toVector(getLayerOscillators(*preset, 2)), (std::vector<int>{3, 9}));
    // Slot 5 appears once although two layers share it, and the slots come in ascending order.
    EXPECT_EQ(toVector(getUsedOscillators(*preset)), (std::vector<int>{5, 40}));
    const auto unused = getUnusedOscillators(*preset);
    // 64 slots less 5 and 40 leaves 62; slot 3 is among them because the layer naming it is
    // disabled.
    EXPECT_EQ(unused.size(), 62);
    EXPECT_TRUE(unused.contains(3));
    EXPECT_FALSE(unused.contains(5));
    const auto users = getLayersUsingOscillator(*preset, 5);
    EXPECT_EQ((std::vector<int>{users.begin(), users.end()}), (std::vector<int>{4, 11}));
    EXPECT_TRUE(getLayersUsingOscillator(*preset, 3).empty());
    // Valid slots run from 0 to 63, so 64 gives an empty list, as does layer -1 below.
    EXPECT_TRUE(getLayersUsingOscillator(*preset, 64).empty());
    EXPECT_TRUE(getLayerOscillators(*preset, -1).empty());
}
