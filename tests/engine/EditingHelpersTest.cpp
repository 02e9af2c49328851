/*
 * Checks the engine's stateless helper functions against preset records and plain values made up
 * on the spot. The record tests fill a record with a known byte, set a few fields directly, then
 * ask a helper what it derives from them: parameter names, layer orders, masks, modulation use.
 * Within a test the edits build up, so later expectations rest on earlier lines and the order of
 * statements matters. The tests share no state and need neither a processor nor an audio thread.
 */
#include "engine/EffectMixInfo.h"
#include "engine/LayerHelpers.h"
#include "engine/ModulationQueries.h"
#include "engine/OscillatorHelpers.h"
#include "engine/UiTexts.h"
#include "state/records/PresetDefaults.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Tarq
{
namespace
{
TEST(EditingHelpersTest, EffectMixInfoNamesTheMixParameters)
{
    auto g = std::make_unique<FX_GROUP_PRESET>();
    std::memset(g.get(), 0, sizeof(FX_GROUP_PRESET));
    setFxGroupDefaults(*g);

    // Effect id 11 resolves to inserts[2], and the parameter names count inserts from one, hence
    // "ch3Dry".
    auto& slot = g->chain.inserts[2];
    slot.prop.type = 0;
    slot.types[0].values[0] = 127;
    slot.types[0].values[1] = 0;
    auto info = EffectMixInfo::of(*g, 11);
    EXPECT_TRUE(info.inaudible);
    EXPECT_EQ(info.dry, "ch3Dry");
    EXPECT_EQ(info.wet, "ch3Wet");
    EXPECT_TRUE(info.mix.isEmpty());

    // The insert's type picks the naming scheme: type 0 has a dry and wet pair, type 27 a single
    // mix, type 12 none of them.
    slot.prop.type = 27;
    info = EffectMixInfo::of(*g, 11);
    EXPECT_EQ(info.mix, "acp3Mix");
    slot.prop.type = 12;
    info = EffectMixInfo::of(*g, 11);
    EXPECT_FALSE(info.inaudible);
    EXPECT_TRUE(info.dry.isEmpty() && info.wet.isEmpty() && info.mix.isEmpty());

    g->chain.delay.mix = 24;
    info = EffectMixInfo::of(*g, 8);
    EXPECT_FALSE(info.inaudible);
    EXPECT_EQ(info.mix, "dlyMix");
    g->chain.delay.mix = 0;
    EXPECT_TRUE(EffectMixInfo::of(*g, 8).inaudible);
    // These ids have no mix parameter to name, so they must not be reported as inaudible either.
    for (const int id : {2, 3, 4, 5, 6, 7, 16, 17, 23})
    {
        info = EffectMixInfo::of(*g, id);
        EXPECT_FALSE(info.inaudible) << id;
        EXPECT_TRUE(info.dry.isEmpty() && info.wet.isEmpty() && info.mix.isEmpty()) << id;
    }
}

TEST(EditingHelpersTest, CaptionsAndMemoryTexts)
{
    // The lookup is case-sensitive, and a name without a caption comes back unchanged: "Resonance"
    // is shortened, "resonance" is not.
    for (const auto& [name, caption] :
         {std::pair{"Resonance", "Res"}, std::pair{"resonance", "resonance"}, std::pair{"Sync", "Sync"},
          std::pair{"Gainout", "oGnt"}, std::pair{"Out-Gain", "oGn"}, std::pair{"Grainlength", "G len"}})
        EXPECT_EQ(UiTexts::getShortLabel(name), caption) << name;

    struct Case
    {
        std::uint64_t bytes;
        const char* separator;
        const char* text;
    };
    // Units step by 1024 and a decimal appears only when needed: 1572864 / 1048576 gives 1.5MB,
    // 10485760 gives 10MB. Zero shows dashes instead of a size.
    for (const auto& c : {Case{0, "", "---"}, Case{1024, "", "1KB"}, Case{1048576, "", "1MB"},
                          Case{1048576, " ", "1 MB"}, Case{1572864, "", "1.5MB"}, Case{10485760, "", "10MB"},
                          Case{1073741824, "", "1GB"}, Case{1610612736, "", "1.5GB"}})
        EXPECT_EQ(UiTexts::formatMemoryText(c.bytes, c.separator), c.text) << c.bytes;
}

TEST(EditingHelpersTest, MeterPositionsAndFall)
{
    // Silence still maps to about 0.032, not 0; the meter is full from 0.8, or from 0.5 in the 2x
    // variant.
    EXPECT_NEAR(UiTexts::levelToMeter(0.0f), std::sqrt(0.001f), 1e-6f);
    EXPECT_EQ(UiTexts::levelToMeter(0.8f), 1.0f);
    EXPECT_LT(UiTexts::levelToMeter(0.7f), 1.0f);
    EXPECT_EQ(UiTexts::levelToMeter2x(0.5f), 1.0f);
    EXPECT_EQ(UiTexts::stereoLevelToMeter({0.1f, 0.8f}), 1.0f);
    float level = 0.5f;
    UiTexts::decay(level, 0.0f);
    EXPECT_EQ(level, 0.5f);
    UiTexts::decay(level, 1.0f);
    EXPECT_EQ(level, 0.0f);
    std::pair<float, float> pair{1.0f, 0.5f};
    // The fall is proportional, not a fixed step: an amount of 0.5 halves both sides, where
    // subtracting it would have taken the second to 0.
    UiTexts::decayStereo(pair, 0.5f);
    EXPECT_EQ(pair.first, 0.5f);
    EXPECT_EQ(pair.second, 0.25f);
}
// Needs only size() and indexing from the list, so the helpers' own list types can be compared
// with std::vector.
std::vector<int> toVector(const auto& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.size(); ++i)
        v.push_back(list[i]);
    return v;
}

TEST(EditingHelpersTest, LayerTitlesOrdersMuteAndSolo)
{
    auto preset = std::make_unique<OS_PRESET>();
    std::memset(static_cast<void*>(preset.get()), 0, sizeof(OS_PRESET));
    auto& p = *preset;
    const auto sep = juce::String::fromUTF8("\u200A\u2022\u200A");
    // A name that merely repeats the layer's own number counts as unnamed and shows as "Layer".
    // The same text on index 4, whose number is 5, is kept as a real name.
    std::strcpy(p.layers[2].properties.name, "layer3");
    std::strcpy(p.layers[4].properties.name, "layer3");
    EXPECT_EQ(LayerHelpers::getLayerTitle(p, 2), "3" + sep + "Layer");
    EXPECT_EQ(LayerHelpers::getLayerTitle(p, 4), "5" + sep + "layer3");

    EXPECT_EQ(toVector(LayerHelpers::getLayersInOrderWithGlobal(p)), std::vector<int>{0});
    for (const int l : {1, 5, 7, 9})
        p.layers[l].properties.enable = 1;
    // Layers sort by key zone, here 2, 2, 9 and 10 for layers 7, 9, 5 and 1. The tie at 2 falls to
    // the layer index in getLayersInOrder.
    p.layers[1].keyZone = 10;
    p.layers[5].keyZone = -1; // counts as 9
    p.layers[7].keyZone = 2;
    p.layers[9].keyZone = 2;
    // In getLayersByKeyOrder the lowest oscillator slot breaks the tie instead: layer 9 uses slot
    // 3 and layer 7 slot 40, so 9 comes first.
    p.layers[7].sourceOsc.oscillators[40] = 1;
    p.layers[9].sourceOsc.oscillators[3] = 1;
    EXPECT_EQ(toVector(LayerHelpers::getLayersInOrder(p)), (std::vector<int>{7, 9, 5, 1}));
    EXPECT_EQ(toVector(LayerHelpers::getLayersByKeyOrder(p)), (std::vector<int>{9, 7, 5, 1}));
    // With the global entry, 0 stands for global and each layer moves up by one: 7, 9, 5, 1 become
    // 8, 10, 6, 2.
    EXPECT_EQ(toVector(LayerHelpers::getLayersInOrderWithGlobal(p)), (std::vector<int>{0, 8, 10, 6, 2}));
    EXPECT_EQ(LayerHelpers::getUnusedLayers(p).size(), 12);

    // Bits 16 and 17 lie above the sixteen layers and must survive every solo edit. Soloing 2 and
    // 4 gives 0x30014, the exclusive off clears all layer bits, and soloing 6 adds 0x40.
    p.layerSoloMask = 0x30000u;
    LayerHelpers::setSoloed(p, 2, true);
    LayerHelpers::setSoloed(p, 4, true);
    LayerHelpers::setSoloedExclusive(p, 4, false);
    EXPECT_EQ(p.layerSoloMask, 0x30000u);
    LayerHelpers::setSoloedExclusive(p, 6, true);
    EXPECT_TRUE(LayerHelpers::isSoloed(p, 6));
    EXPECT_EQ(p.layerSoloMask, 0x30040u);
    for (int l = 0; l < 16; ++l)
        LayerHelpers::setMuted(p, l, 1);
    LayerHelpers::setMutedExclusive(p, 3, 1);
    for (int l = 0; l < 16; ++l)
        EXPECT_EQ(LayerHelpers::isMuted(p, l), l == 3) << l;
}
TEST(EditingHelpersTest, ReleasedSlotsAndFmLayouts)
{
    auto preset = std::make_unique<OS_PRESET>();
    // The nonzero fill shows that the zeros expected below are really written by the call and not
    // left over.
    std::memset(static_cast<void*>(preset.get()), 0xEE, sizeof(OS_PRESET));
    OscillatorHelpers::setReleasedSlotRecord(*preset, 5);
    const auto* osc = reinterpret_cast<const u8*>(&preset->osc[5]);
    EXPECT_EQ(osc[84], 0);
    EXPECT_EQ(osc[82], 0x80);
    EXPECT_EQ(osc[43], 0x0c);
    EXPECT_EQ(osc[0], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&preset->oscNames[5]), "OSC/");

    EXPECT_TRUE(OscillatorHelpers::getFMAlgorithmLayout(11).empty());
    const auto layout = OscillatorHelpers::getFMAlgorithmLayout(8);
    // Must be an ASSERT, since the lines after it index up to layout[3].
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_STREQ(layout[0].feeds, "CBA");
    EXPECT_EQ(layout[3].x, 0.5f);
    EXPECT_STREQ(layout[3].feeds, "");
}

TEST(EditingHelpersTest, ModulationQueriesAndEnvelopeTimes)
{
    auto preset = std::make_unique<OS_PRESET>();
    std::memset(static_cast<void*>(preset.get()), 0, sizeof(OS_PRESET));
    auto& p = *preset;
    EXPECT_FALSE(ModulationQueries::isModDestinationUsed(p, "amp"));
    EXPECT_TRUE(ModulationQueries::isModDestinationUsed(p, ""));
    // A function matrix input is not a destination, so this match must not count; the modMatrix
    // slot below does.
    std::strcpy(p.layers[3].funcMatrix[0].inputB, "ampSus");
    EXPECT_FALSE(ModulationQueries::isModDestinationUsed(p, "amp"));
    std::strcpy(p.layers[3].modMatrix[13].destination, "ampSus");
    // Part of a name is enough and case is ignored: "AMP" finds "ampSus". The main query does not
    // look into the layers.
    EXPECT_TRUE(ModulationQueries::isModDestinationUsed(p, "AMP"));
    EXPECT_FALSE(ModulationQueries::isMainModDestinationUsed(p, "amp"));
    std::strcpy(p.fxGroups[16].modSlots[7].destination, "dlyMix");
    EXPECT_TRUE(ModulationQueries::isFXGroupModDestinationUsed(p, 16, "dlymix"));
    EXPECT_FALSE(ModulationQueries::isFXGroupModDestinationUsed(p, 15, "dlymix"));
    p.modMatrix[4].src = 22;
    EXPECT_TRUE(ModulationQueries::isMainModSourceUsed(p, 22));
    EXPECT_FALSE(ModulationQueries::isMainModSourceUsed(p, 23));

    // Text after the first colon is only a label. Numbers map by offset, f7 to 34 and f10 to 37,
    // and an m number out of range must give 0: carried on from M2 = 25, m5 would be 28, which is
    // f1.
    for (const auto& [name, id] : {std::pair{"M2", 25}, std::pair{"f7", 34}, std::pair{"Macro2", 0},
                                   std::pair{"LFO3", 47}, std::pair{"fm:main", 44}, std::pair{"nothing", 0},
                                   std::pair{"m2:Cutoff", 25}, std::pair{"f10:Drums: wet", 37}, std::pair{"m5:x", 0},
                                   std::pair{"f:x", 0}})
        EXPECT_EQ(ModulationQueries::getModSourceId(name), id) << name;

    // The times fit 15 s * (value / 127)^3: 51 gives 0.971 s and 52 gives 1.03 s, where the text
    // changes from ms to seconds.
    for (const auto& [value, text] : {std::pair{127.0, "15.0 s"}, std::pair{50.0, "915 ms"}, std::pair{51.0, "971 ms"},
                                      std::pair{52.0, "1.0 s"}, std::pair{0.0, "0 ms"}})
        EXPECT_EQ(ModulationQueries::envelopeTimeToText(value), text) << value;
    // A bare number means seconds, and results are clamped to 0..127 and rounded to whole steps.
    // One second solves to about 51.5 and gives 51, which reads back as 971 ms, so text does not
    // always survive a round trip.
    for (const auto& [text, value] :
         {std::pair{"15", 127.0}, std::pair{"100", 127.0}, std::pair{"1", 51.0}, std::pair{"-1", 0.0},
          std::pair{"1000 ms", 51.0}, std::pair{"250 ms", 32.0}, std::pair{"1.5 s", 59.0}})
        EXPECT_EQ(ModulationQueries::envelopeTimeFromText(text), value) << text;
    EXPECT_EQ(ModulationQueries::envelopeTimeToValue(1.0f), 51);
}
} // namespace
} // namespace Tarq
