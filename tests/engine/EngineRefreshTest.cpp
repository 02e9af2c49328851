#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"

using namespace Tarq;

namespace
{
struct Refreshed
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    OS_PRESET& p = e.preset;

    // Layers 0 and 1 play virtual-analog slots 0-3; slot 3 sits in the oscillator matrix.
    Refreshed()
    {
        initPresetRecord(p, false);
        for (int l : {0, 1})
            p.layers[l].properties.enable = 1;
        for (int i = 0; i < 4; ++i)
        {
            p.osc[i].type = kOscVirtualAnalog;
            std::strcpy(p.oscNames[i].name, "OSC/BASIC_SAW");
            p.layers[i < 2 ? 0 : 1].sourceOsc.oscillators[i] = 1;
            e.rebuildOscillatorGenerators(i);
        }
        p.oscMatrix[3].mute = 1;
        e.updateFromPreset();
    }
};
} // namespace

TEST(EngineRefresh, ActiveLayersAndSoundingLists)
{
    Refreshed r;
    EXPECT_EQ(r.p.layers[0].properties.playable, 1);
    EXPECT_EQ(r.e.layerSounding[0].count, 2);
    EXPECT_EQ(r.e.layerSounding[1].count, 1) << "the matrix slot sounds through the matrix only";
    EXPECT_EQ(r.e.layerSounding[1].slots[0], 2);
    EXPECT_TRUE(r.e.oscillatorInUse[3]);

    // An enabled layer whose slots hold no content is inactive.
    r.p.layers[5].properties.enable = 1;
    r.p.layers[5].sourceOsc.oscillators[20] = 1;
    std::strcpy(r.p.oscNames[20].name, "OSC/");
    r.e.rebuildOscillatorGenerators(20);
    EXPECT_EQ(r.p.layers[5].properties.playable, 0);
    EXPECT_EQ(r.e.layerSounding[5].count, 0);
}

TEST(EngineRefresh, MuteAndSolo)
{
    Refreshed r;
    const u64 all = ~u64(0);
    struct Case
    {
        std::vector<int> muted, soloed;
        u64 mask;
    };
    for (const auto& c : {Case{{1}, {}, all & ~u64(2)}, Case{{1}, {40}, all & ~u64(2)},
                          Case{{0, 1}, {0, 2}, u64(1) | u64(4)}})
    {
        for (auto& o : r.p.osc)
            o.mute = o.solo = 0;
        for (int i : c.muted)
            r.p.osc[i].mute = 1;
        for (int i : c.soloed)
            r.p.osc[i].solo = 1;
        r.e.updateOscillatorMuteSolo();
        EXPECT_EQ(r.e.activeOscillatorMask, c.mask);
    }
}

TEST(EngineRefresh, ZoneRangesTuningAndTempoMode)
{
    Refreshed r;
    r.p.keyZones.zones[2] = {1, 36, 60};
    r.p.keyZones.zones[3] = {0, 10, 20};
    r.p.layers[0].keyZone = 2;
    r.p.layers[1].keyZone = 3;
    r.p.layers[2].keyZone = 40;
    r.e.instance.sound.fineTune = -5;
    for (const auto& [mode, tempo] : std::vector<std::pair<u8, double>>{{0, -0.5}, {1, 0.0}, {2, -2.0}, {9, 0.0}})
    {
        r.e.instance.sound.tempoMode = mode;
        r.e.updateFromPreset();
        EXPECT_DOUBLE_EQ(r.e.tempoOverride, tempo) << int(mode);
    }
    EXPECT_EQ(r.e.layerZoneRange[0][0], 36);
    EXPECT_EQ(r.e.layerZoneRange[0][1], 60);
    EXPECT_EQ(r.e.layerZoneRange[1][0], 255) << "a zone with flag 0";
    EXPECT_EQ(r.e.layerZoneRange[2][1], 255) << "outside 0..15";
    EXPECT_FLOAT_EQ(r.e.fineTune, -0.5f);
}

TEST(EngineRefresh, ChangeCountersAdvanceForTheRefreshedParts)
{
    Refreshed r;
    u16 before[OS::kNumChangeCounters];
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        before[i] = r.e.getChangeCounter(i);
    r.e.updateFromPreset();
    auto advanced = [&](int i) { return u16(r.e.getChangeCounter(i) - before[i]); };
    EXPECT_EQ(advanced(OS::kPresetCounter), 3);
    EXPECT_EQ(advanced(OS::kMainLfoCounter), 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(advanced(OS::kFirstOscCounter + i), 1) << i;
    // Two for the group's modulators, and the chain's own notices while it takes the group's preset.
    for (int g = 0; g < 17; ++g)
        EXPECT_GE(advanced(OS::kFirstFxGroupCounter + g), 2) << g;
    for (int l = 0; l < 16; ++l)
        EXPECT_EQ(advanced(OS::kFirstLayerCounter + l), 1) << l;

    // One slot's setup touches only that slot's counter.
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        before[i] = r.e.getChangeCounter(i);
    r.e.updateOscillatorSetup(9);
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        EXPECT_EQ(advanced(i), i == OS::kFirstOscCounter + 9 ? 1 : 0) << i;
}

TEST(EngineRefresh, KeyAndVelocityMapsFollowTheRanges)
{
    Refreshed r;
    auto& o = r.p.osc[1];
    o.rangesOn = 1;
    o.keyFadeIn = 2, o.keyLow = 60, o.keyHigh = 64, o.keyFadeOut = 0;
    o.velocityFadeIn = 0, o.velocityLow = 0, o.velocityHigh = 100, o.velocityFadeOut = 0;
    r.e.updateOscillatorSetup(1);
    const auto& slot = r.e.oscillators[1];
    EXPECT_FLOAT_EQ(slot.keyGain[57], 0.0f);
    EXPECT_GT(slot.keyGain[59], 0.0f);
    EXPECT_LT(slot.keyGain[59], 1.0f);
    EXPECT_FLOAT_EQ(slot.keyGain[62], 1.0f);
    EXPECT_FLOAT_EQ(slot.keyGain[65], 0.0f);
    EXPECT_FLOAT_EQ(slot.velocityGain[101], 0.0f);
    o.rangesOn = 0;
    r.e.updateOscillatorSetup(1);
    EXPECT_FLOAT_EQ(slot.keyGain[0], 1.0f);
    EXPECT_FLOAT_EQ(slot.velocityGain[127], 1.0f);
}

TEST(EngineRefresh, ResetComputesThePitchWheelOffset)
{
    Refreshed r;
    r.p.pitchBend = {2, -12, 0, 1};
    for (const auto& [wheel, offset] : std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {1.0f, 2.0f}, {0.0f, -12.0f}})
    {
        r.p.pitchBendWheel = wheel;
        r.e.resetEngine(true);
        EXPECT_FLOAT_EQ(r.e.globalPitchOffset, offset) << wheel;
    }
    r.p.pitchBend.enable = 0;
    r.e.resetEngine(false);
    EXPECT_FLOAT_EQ(r.e.globalPitchOffset, 0.0f);
}
