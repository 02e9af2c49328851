/*
 * Checks the conversions to 4.5.0, 4.5.4 and 4.5.5 on preset records filled by hand. run stamps a
 * stored version and passes the same number to convertToVersion4_5_0, whose parts work in sequence
 * on one record, so a result can depend on several of them: disabled layers are reset, empty
 * effect groups lose their layers, and matrix slots move or get new names. Tests therefore enable
 * the layers whose values must survive. Where a test runs a second scenario on a fresh record, it
 * zeroes p first.
 */
#include "tests/state/ConversionTestSupport.h"

#include <cmath>

using namespace Tarq;

namespace
{
class Conversion4_5 : public ConversionTest
{
protected:
    // Versions pack one part into each byte, so 0x040503 is 4.5.3 and they compare as integers;
    // 0x040200 is 262656, far above a build such as 4080.
    static constexpr int kOld = 0x040200; // 4.2.0: above every plain build number

    void run(int stored = kOld)
    {
        stamp(stored);
        engine.convertToVersion4_5_0(stored);
    }
    // A layer left disabled takes the defaults during run, so values set in it beforehand would be
    // lost.
    void enableLayer(int l, const char* name = "")
    {
        p.layers[l].properties.enable = 1;
        Tarq::setText(p.layers[l].properties.name, name);
    }
};
} // namespace

TEST_F(Conversion4_5, EnvelopeSyncSpeedsAndLoopsReachRevisionTwo)
{
    auto& env = p.layers[1].envelopes;
    env[0].sync = 1;
    // Synced speeds land on steps of 1/29: 0 becomes 2/29, 0.5 becomes 15/29 and 1 stays 1. env[2]
    // isn't synced and keeps 0.5.
    env[0].speed = 0.5f;
    env[1].sync = 1;
    env[1].speed = 1.0f;
    env[2].sync = 0;
    env[2].speed = 0.5f;
    env[3].sync = 1;
    env[3].speed = std::nanf(""); // damaged: read as 0
    auto& more = p.layers[2].envelopes;
    // Revision 1 still needs its loop converted: a start of -1 means no loop and becomes the full
    // range, 0 to 6 - 1 = 5, with looped off. A start of 2 switches looped on, and an envelope at
    // revision 2 is left as it is.
    more[0].revision = 1;
    more[0].loopStart = -1;
    more[0].pointCount = 6;
    more[1].revision = 1;
    more[1].loopStart = 2;
    more[2].revision = 2;
    more[2].loopStart = -1;
    run(0x040500); // stored by 4.5.0 itself: the envelopes convert, nothing else does
    EXPECT_FLOAT_EQ(env[0].speed, 15.0f / 29.0f);
    EXPECT_FLOAT_EQ(env[1].speed, 1.0f);
    EXPECT_FLOAT_EQ(env[2].speed, 0.5f);
    EXPECT_FLOAT_EQ(env[3].speed, 2.0f / 29.0f);
    EXPECT_EQ(env[0].revision, 2);
    EXPECT_EQ(more[0].loopStart, 0);
    EXPECT_EQ(more[0].loopEnd, 5);
    EXPECT_EQ(more[0].looped, 0);
    EXPECT_EQ(more[1].looped, 1);
    EXPECT_EQ(more[2].loopStart, -1);
    EXPECT_EQ(p.version, u32(0x040500));
    EXPECT_EQ(p.layers[5].envelopes[0].trigger, 0) << "parts after the envelopes did not run";
}

TEST_F(Conversion4_5, FoldedSwitchesBecomeSeparateBytes)
{
    p.vibrato.source = 3;
    // Old mode 2 is mode 1 switched on, while 3 gives mode 0 switched off.
    p.osc[0].unisonMode = 2;
    p.osc[1].unisonMode = 3;
    p.osc[2].unisonMode = 0;
    enableLayer(4);
    p.layers[4].portamento.mode = 2;
    enableLayer(5);
    p.layers[5].portamento.mode = 1;
    // This flag wins over mode 1 in layer 5: portamento ends up off, and the flag is cleared.
    p.featureMatrix[5].legacyPortaOff = 1;
    p.portamento.mode = 0;
    run();
    EXPECT_EQ(p.vibrato.source, 2);
    EXPECT_EQ(p.vibrato.enable, 1);
    EXPECT_EQ(p.osc[0].unisonMode, 1);
    EXPECT_EQ(p.osc[0].unisonOn, 1);
    EXPECT_EQ(p.osc[1].unisonMode, 0);
    EXPECT_EQ(p.osc[1].unisonOn, 0);
    EXPECT_EQ(p.osc[2].unisonOn, 0);
    EXPECT_EQ(p.layers[4].portamento.mode, 1);
    EXPECT_EQ(p.layers[4].portamento.enable, 1);
    EXPECT_EQ(p.layers[5].portamento.enable, 0);
    EXPECT_EQ(p.featureMatrix[5].legacyPortaOff, 0);
    EXPECT_EQ(p.portamento.enable, 0);
    EXPECT_EQ(p.version, u32(0x040500));
}

TEST_F(Conversion4_5, DisabledLayersTakeTheDefaultsButKeepTheirPadding)
{
    p.layers[7].amp.volume = 3;
    p.layers[7].unused15065[1] = 0x5A;
    run();
    auto defaults = std::make_unique<LAY_PRESET>();
    setLayerDefaults(*defaults);
    // Later parts go on to convert the reset layer, so compare what they leave alone.
    EXPECT_EQ(p.layers[7].amp.volume, defaults->amp.volume);
    EXPECT_EQ(std::memcmp(&p.layers[7].arp, &defaults->arp, sizeof(ARP_PRESET)), 0);
    EXPECT_EQ(std::memcmp(p.layers[7].stepLfos, defaults->stepLfos, sizeof defaults->stepLfos), 0);
    EXPECT_EQ(p.layers[7].unused15065[1], 0x5A);
}

TEST_F(Conversion4_5, OscillatorRangesBecomeWidths)
{
    // r points at the first of four adjacent bytes, fade-in, low, high and fade-out, so the record
    // has to keep these fields in this order.
    auto set = [](i8* r, int a, int b, int c, int d) { r[0] = i8(a), r[1] = i8(b), r[2] = i8(c), r[3] = i8(d); };
    set(&p.osc[0].keyFadeIn, 10, 60, 40, 80);
    set(&p.osc[0].velocityFadeIn, 0, 1, 127, 127);
    set(&p.osc[1].keyFadeIn, 0, 0, 127, 127);
    set(&p.osc[1].velocityFadeIn, 0, 0, 0, 0);
    set(&p.osc[2].keyFadeIn, 0, 0, 127, 127);
    set(&p.osc[2].velocityFadeIn, 1, 1, 127, 127);
    run();
    const auto& o = p.osc;
    // The limits 60 and 40 are crossed and get swapped. The fades then turn from positions into
    // distances: 40 - 10 = 30 and 80 - 60 = 20.
    EXPECT_EQ((std::vector<int>{o[0].keyFadeIn, o[0].keyLow, o[0].keyHigh, o[0].keyFadeOut}),
              (std::vector<int>{30, 40, 60, 20}));
    EXPECT_EQ((std::vector<int>{o[1].keyFadeIn, o[1].keyLow, o[1].keyHigh, o[1].keyFadeOut}),
              (std::vector<int>{0, 0, 127, 0}));
    // Velocity 0 is raised to 1, so four zeros give the limits 1 and 1 with no fades.
    EXPECT_EQ((std::vector<int>{o[1].velocityFadeIn, o[1].velocityLow, o[1].velocityHigh, o[1].velocityFadeOut}),
              (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(o[1].rangesOn, 1);
    // Oscillator 2 covers the full key and velocity span, so its ranges stay off.
    EXPECT_EQ(o[2].rangesOn, 0);
}

TEST_F(Conversion4_5, SustainAtTheTopDropsHoldAndDecayUnlessTheModifierCanMoveIt)
{
    for (bool modulated : {false, true})
    {
        zeroRecord(p);
        enableLayer(0);
        auto& amp = p.layers[0].amp;
        amp.sustain = 127;
        amp.hold = amp.decay = 40;
        p.layers[0].filters[1].envSustain = 127;
        p.layers[0].filters[1].envHold = 20;
        // The modifier is on but sits at 0, so by itself it leaves sustain at 127. With a matrix
        // slot aimed at ampSus, sustain can drop below the top, and hold and decay must stay.
        p.ampMod.enable = 1;
        p.ampMod.sustain = 0;
        if (modulated)
            mainSlot(0, 1, 10, "ampSus");
        run();
        EXPECT_EQ(amp.hold, modulated ? 40 : 0);
        EXPECT_EQ(amp.decay, modulated ? 40 : 0);
        EXPECT_EQ(p.layers[0].filters[1].envHold, 0) << "the filter modifier is off";
    }
}

TEST_F(Conversion4_5, ReverbFeedbackCurve)
{
    // The pairs agree with a factor of 105/127: 64 gives 52.9 and rounds to 53, 10 gives 8.3 and
    // rounds to 8. Negative input ends at 0.
    const int cases[][2] = {{127, 105}, {64, 53}, {10, 8}, {0, 0}, {-20, 0}};
    for (int i = 0; i < 5; ++i)
        p.fxGroups[i].chain.reverb.feedback = i8(cases[i][0]);
    run();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.fxGroups[i].chain.reverb.feedback, cases[i][1]) << cases[i][0];
}

TEST_F(Conversion4_5, EnabledLayersPlayIntoTheirOwnNamedGroup)
{
    enableLayer(2, "layer pad");
    enableLayer(3, "Layer pad");
    // An enabled effect in the chain keeps each group in use; without it the layer would be sent
    // to the main group.
    for (int g : {2, 3})
    {
        auto& chain = p.fxGroups[g].chain;
        chain.delay.enable = 1;
        Tarq::setText(chain.prop.entries[0], "delay");
        chain.prop.count = 1;
    }
    run();
    EXPECT_EQ(p.layers[2].properties.fxGroup, 2);
    EXPECT_EQ(p.fxGroups[2].properties.active, 1);
    // The lower-case word layer turns into fx, but the capitalised one stays, so this replacement
    // depends on case.
    EXPECT_STREQ(p.fxGroups[2].properties.name, "fx pad");
    EXPECT_STREQ(p.fxGroups[3].properties.name, "Layer pad");
    EXPECT_STREQ(p.fxGroups[4].properties.name, "") << "disabled layers name no group";
    EXPECT_EQ(p.fxGroups[4].properties.active, 0);
}

TEST_F(Conversion4_5, InsertModulationMovesIntoTheGroupWithItsLfo)
{
    enableLayer(0);
    auto& group = p.fxGroups[0];
    group.chain.inserts[0].prop.enable = 1;
    group.chain.inserts[0].prop.type = 4; // degrader
    group.chain.inserts[1].prop.enable = 1;
    auto& m = p.layers[0].modMatrix;
    // Ten slots compete for eight places in the group: the first eight move in order, the last two
    // are dropped, and all ten end up empty in the layer.
    for (int i = 0; i < 10; ++i)
        setSlot(m[i], "LFO1", "i1Par1", 10 + i);
    setSlot(m[10], "LFO2", "i2Par3", -30);
    auto& lfo = p.layers[0].lfos[0];
    lfo.shape = 2;
    lfo.speed = 100;
    // Amounts are added to their base values and limited to 127: 100 + 50 gives 127 for speed, 20
    // + 5 gives 25 for depth.
    lfo.speedAmount = 50;
    lfo.depth = 20;
    lfo.depthAmount = 5;
    lfo.depthAttack = 1;
    p.layers[0].lfos[1].shape = 3;
    run();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(group.modSlots[i].destination, "deg1Rt") << i;
        EXPECT_EQ(group.modSlots[i].depth, 10 + i);
    }
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(isEmptySlot(m[i])) << i;
    EXPECT_EQ(group.lfos[0].shape, 2);
    EXPECT_EQ(group.lfos[0].speed, 127);
    EXPECT_EQ(group.lfos[0].depth, 25);
    EXPECT_EQ(group.lfos[1].shape, 0) << "LFO 2 was not copied for a negative depth";
    int warnings = 0;
    for (const auto& e : log.entries)
        warnings += e.text == "layer 0 lfo 0 uses depthAttack which is not supported in fx group lfos!";
    EXPECT_EQ(warnings, 10) << "once per moving slot that names the LFO";
}

TEST_F(Conversion4_5, MainDestinationsAreRenamed)
{
    // The insert's type supplies the new name: fx3Dry becomes xMch3Dry for the chorus in insert 3,
    // and fx2Wet becomes xMcmp2Wet for type 10 in insert 2.
    p.mainFxGroup().chain.inserts[2].prop.type = 0; // chorus
    p.mainFxGroup().chain.inserts[1].prop.type = 10;
    mainSlot(0, 1, 10, "MSTCUT");
    mainSlot(1, 1, 10, "l12eq3Fr");
    mainSlot(2, 1, 10, "cmp2Rt");
    mainSlot(3, 1, 10, "fx3Dry");
    mainSlot(4, 1, 10, "fx2Wet");
    mainSlot(5, 1, 10, "pitch");
    // The xM prefix brings the 16 characters to 18, of which 15 remain.
    mainSlot(6, 1, 10, "otterMix12345678");
    run();
    EXPECT_STREQ(p.modMatrix[0].destination, "xMfltCut");
    EXPECT_STREQ(p.modMatrix[1].destination, "fx12eq3Frq");
    EXPECT_STREQ(p.modMatrix[2].destination, "xMcmp2Rt");
    EXPECT_STREQ(p.modMatrix[3].destination, "xMch3Dry");
    EXPECT_STREQ(p.modMatrix[4].destination, "xMcmp2Wet");
    EXPECT_STREQ(p.modMatrix[5].destination, "pitch");
    EXPECT_STREQ(p.modMatrix[6].destination, "xMotterMix12345") << "cut to the field";
}

TEST_F(Conversion4_5, LayerSlotNamesAreRenamedAndEmptyNamesBecomeNone)
{
    auto& m = p.layers[6].modMatrix;
    enableLayer(6);
    setSlot(m[0], "env1", "FLTCUT", 5);
    setSlot(m[1], "", "", 0);
    setSlot(m[2], "LFO1", "ampvol", 5);
    run();
    EXPECT_STREQ(m[0].destination, "cutVer3");
    EXPECT_STREQ(m[1].source, "---");
    EXPECT_STREQ(m[1].destination, "---");
    EXPECT_STREQ(m[2].destination, "Vol");
}

TEST_F(Conversion4_5, ChainsLoseSwitchedOffEffectsAndEmptyGroupsHandTheirLayersToMain)
{
    enableLayer(1);
    auto& chain = p.fxGroups[1].chain;
    // Both effects are listed but not switched on, so the chain empties, the group turns inactive
    // and layer 1 goes to group 16, the main one.
    Tarq::setText(chain.prop.entries[0], "delay");
    Tarq::setText(chain.prop.entries[1], "insert1");
    chain.prop.count = 2;
    enableLayer(8);
    auto& kept = p.fxGroups[8].chain;
    // The delay is off and drops out; reverb and tg move up one place, and the freed entry is
    // cleared.
    Tarq::setText(kept.prop.entries[0], "delay");
    Tarq::setText(kept.prop.entries[1], "reverb");
    Tarq::setText(kept.prop.entries[2], "tg");
    kept.prop.count = 3;
    kept.reverb.enable = 1;
    kept.tranceGate.enable = 1;
    run();
    EXPECT_EQ(chain.prop.count, 0);
    EXPECT_EQ(chain.prop.entries[0][0], 0);
    EXPECT_EQ(p.fxGroups[1].properties.active, 0);
    EXPECT_EQ(p.layers[1].properties.fxGroup, 16);
    EXPECT_EQ(kept.prop.count, 2);
    EXPECT_STREQ(kept.prop.entries[0], "reverb");
    EXPECT_STREQ(kept.prop.entries[1], "tg");
    EXPECT_EQ(kept.prop.entries[2][0], 0);
    EXPECT_EQ(p.layers[8].properties.fxGroup, 8);
}

TEST_F(Conversion4_5, MainMatrixIsCompactedAndLayerLfoTargetsFollowTheGroupLfo)
{
    enableLayer(2);
    setSlot(p.layers[2].modMatrix[0], "LFO1", "Vol", 20);
    setSlot(p.fxGroups[2].modSlots[0], "LFO1", "dlyMix", 20);
    mainSlot(0, 1, 10, "pitch");
    // l3 counts from 1 and means layer index 2. Layer and group both use LFO1, so the target is
    // kept and a copy named fx3 follows it, which makes five filled slots out of four.
    mainSlot(5, 3, 20, "l3lfo1d");
    mainSlot(9, 22, 30, "pan");
    mainSlot(12, 1, 10, "l17lfo1s"); // no such layer
    run();
    EXPECT_STREQ(p.modMatrix[0].destination, "pitch");
    EXPECT_STREQ(p.modMatrix[1].destination, "l3lfo1d");
    EXPECT_STREQ(p.modMatrix[2].destination, "fx3lfo1d");
    EXPECT_EQ(p.modMatrix[2].src, 3);
    EXPECT_STREQ(p.modMatrix[3].destination, "pan");
    EXPECT_STREQ(p.modMatrix[4].destination, "l17lfo1s");
    for (int i = 5; i < 24; ++i)
        EXPECT_TRUE(isEmptyMainSlot(p.modMatrix[i])) << i;

    // Without the layer using the LFO the new name replaces the old one.
    zeroRecord(p);
    setSlot(p.fxGroups[2].modSlots[0], "lfo1", "dlyMix", 20);
    // Matching ignores case, yet the part behind the layer number is carried over as written,
    // LFO1S.
    mainSlot(3, 3, 20, "L3LFO1S");
    run();
    EXPECT_STREQ(p.modMatrix[0].destination, "fx3LFO1S");
    EXPECT_TRUE(isEmptyMainSlot(p.modMatrix[1]));
}

TEST_F(Conversion4_5, OneShotGroupLfosAreFoldedIntoTheParameter)
{
    auto& group = p.fxGroups[4];
    setSlot(group.modSlots[0], "LFO1", "deg1Rt", 64);
    setSlot(group.modSlots[1], "LFO1", "DIS2FRQ", -10);
    // At LFO depth 127 the slot amount counts in full: 10 + 64 = 74, while 5 - 10 = -5 falls below
    // the range. The destination name picks the insert and its type block; the test sets no insert
    // type.
    group.chain.inserts[0].types[4].values[2] = 10;
    group.chain.inserts[1].types[5].values[2] = 5;
    group.lfos[0].shape = 5;
    group.lfos[0].depth = 127;
    run();
    EXPECT_EQ(group.chain.inserts[0].types[4].values[2], 74);
    EXPECT_EQ(group.chain.inserts[1].types[5].values[2], 0) << "clamped at 0";
    EXPECT_TRUE(isEmptySlot(group.modSlots[0]));
    EXPECT_TRUE(isEmptySlot(group.modSlots[1]));
    EXPECT_EQ(group.lfos[0].shape, 0);
    EXPECT_EQ(group.lfos[0].smooth, 127);
    EXPECT_EQ(group.lfos[0].depth, 127);
}

TEST_F(Conversion4_5, EffectsThatTheMainChainPlaysAreSwitchedOffInTheGroups)
{
    auto& main = p.mainFxGroup().chain;
    Tarq::setText(main.prop.entries[0], "delay");
    main.prop.count = 1;
    // The delay is both listed and enabled in the main chain, so the group's delay goes off. The
    // main chain lists no reverb, so the group keeps its own.
    main.delay.enable = 1;
    enableLayer(0);
    auto& group = p.fxGroups[0].chain;
    Tarq::setText(group.prop.entries[0], "delay");
    Tarq::setText(group.prop.entries[1], "reverb");
    group.prop.count = 2;
    group.delay.enable = 1;
    group.reverb.enable = 1;
    run();
    EXPECT_EQ(group.delay.enable, 0);
    EXPECT_EQ(group.reverb.enable, 1);
    EXPECT_EQ(main.delay.enable, 1);
}

TEST_F(Conversion4_5, RetiredMainSourcesMergeIntoTheirTwins)
{
    struct Case
    {
        int src, curve, srcAfter, curveAfter;
    };
    // Source 2 becomes 1 and 4 becomes 3, and the curve shifts by five: 3 to 8, 7 to 2. Curve 12
    // stays, as does the row whose source is already 1.
    const Case cases[] = {{2, 3, 1, 8}, {4, 7, 3, 2}, {2, 12, 1, 12}, {1, 3, 1, 3}};
    stamp(0x040503);
    for (int i = 0; i < 4; ++i)
    {
        p.modMatrix[i].src = i8(cases[i].src);
        p.modMatrix[i].curve = u8(cases[i].curve);
    }
    engine.convertToVersion4_5_4();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p.modMatrix[i].src, cases[i].srcAfter) << i;
        EXPECT_EQ(p.modMatrix[i].curve, cases[i].curveAfter) << i;
    }
    EXPECT_EQ(p.fxGroups[9].chain.glitch.gridX, 64);
    EXPECT_EQ(p.fxGroups[9].chain.glitch.gridY, 16);
    EXPECT_EQ(p.version, u32(0x040504));

    // The record is now at 4.5.4, so a second call has to leave even a retired source alone.
    p.modMatrix[0].src = 2;
    engine.convertToVersion4_5_4();
    EXPECT_EQ(p.modMatrix[0].src, 2) << "already 4.5.4";
}

TEST_F(Conversion4_5, DryAndWetOfInsertsWithoutThemAreDropped)
{
    stamp(0x040504);
    // The cmp and gt names are dropped with or without the xM prefix and whatever their case,
    // while the chorus keeps its dry level. cmp6 stays because there are five inserts.
    mainSlot(0, 1, 10, "cmp2Wet");
    mainSlot(1, 1, 10, "XMGT4DRY");
    mainSlot(2, 1, 10, "ch1Dry");
    mainSlot(3, 1, 10, "cmp6Dry");
    engine.convertToVersion4_5_5();
    EXPECT_TRUE(isEmptyMainSlot(p.modMatrix[0]));
    EXPECT_TRUE(isEmptyMainSlot(p.modMatrix[1]));
    EXPECT_STREQ(p.modMatrix[2].destination, "ch1Dry");
    EXPECT_STREQ(p.modMatrix[3].destination, "cmp6Dry");
    EXPECT_EQ(p.version, u32(0x040505));

    stamp(0x040505);
    mainSlot(0, 1, 10, "cmp2Wet");
    engine.convertToVersion4_5_5();
    EXPECT_STREQ(p.modMatrix[0].destination, "cmp2Wet");
}
