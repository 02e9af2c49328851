#include "engine/EffectMixInfo.h"
#include "engine/UiTexts.h"
#include "engine/records/PresetDefaults.h"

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

    auto& slot = g->chain.inserts[2];
    slot.prop.type = 0;
    slot.types[0].values[0] = 127;
    slot.types[0].values[1] = 0;
    auto info = EffectMixInfo::of(*g, 11);
    EXPECT_TRUE(info.inaudible);
    EXPECT_EQ(info.dry, "ch3Dry");
    EXPECT_EQ(info.wet, "ch3Wet");
    EXPECT_TRUE(info.mix.isEmpty());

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
    for (const int id : {2, 3, 4, 5, 6, 7, 16, 17, 23})
    {
        info = EffectMixInfo::of(*g, id);
        EXPECT_FALSE(info.inaudible) << id;
        EXPECT_TRUE(info.dry.isEmpty() && info.wet.isEmpty() && info.mix.isEmpty()) << id;
    }
}

TEST(EditingHelpersTest, CaptionsAndMemoryTexts)
{
    for (const auto& [name, caption] : {std::pair{"Resonance", "Res"}, std::pair{"resonance", "resonance"},
                                        std::pair{"Sync", "Sync"}, std::pair{"Gainout", "oGnt"},
                                        std::pair{"Out-Gain", "oGn"}, std::pair{"Grainlength", "G len"}})
        EXPECT_EQ(UiTexts::getShortLabel(name), caption) << name;

    struct Case
    {
        std::uint64_t bytes;
        const char* separator;
        const char* text;
    };
    for (const auto& c : {Case{0, "", "---"}, Case{1024, "", "1KB"}, Case{1048576, "", "1MB"},
                          Case{1048576, " ", "1 MB"}, Case{1572864, "", "1.5MB"}, Case{10485760, "", "10MB"},
                          Case{1073741824, "", "1GB"}, Case{1610612736, "", "1.5GB"}})
        EXPECT_EQ(UiTexts::formatMemoryText(c.bytes, c.separator), c.text) << c.bytes;
}

TEST(EditingHelpersTest, MeterPositionsAndFall)
{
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
    UiTexts::decayStereo(pair, 0.5f);
    EXPECT_EQ(pair.first, 0.5f);
    EXPECT_EQ(pair.second, 0.25f);
}
} // namespace
} // namespace Tarq
