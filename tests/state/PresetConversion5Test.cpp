/*
 * Checks the steps that bring version 4 and early version 5 preset records up to 5.1.19. A test
 * writes old-format values straight into the shared record p, stamps it with a version below the
 * step's target, runs the step on the engine and reads the result back from the same p. The stamp
 * decides whether a step acts, so a test that reuses p for another case has to stamp it again, and
 * clears it first where leftovers would matter. Expected values are mostly literals, which pins
 * rounding, clipping and case rules along with the mapping itself.
 */
#include "tests/state/ConversionTestSupport.h"

using namespace Tarq;

namespace
{
// Adds setup helpers to the shared conversion fixture. They write into p directly, so call them
// after zeroRecord, which would wipe their work, and before the step under test.
class Conversion5 : public ConversionTest
{
protected:
    // Some steps count a use of an envelope or oscillator only when its layer is switched on, so a
    // test about such a use needs this call as well as the slot or oscillator itself.
    void enableLayer(int l) { p.layers[l].properties.enable = 1; }
    // Fills entries from index 0 and sets the count to the number of names, so three names give
    // entries 0 to 2 and a count of 3. Entries past the count keep their old text, and the caller
    // must not pass more names than the array holds.
    void chain(FX_CHAIN_PROP& prop, std::initializer_list<const char*> names)
    {
        int i = 0;
        for (const char* n : names)
            Tarq::setText(prop.entries[i++], n);
        prop.count = i8(i);
    }
};
} // namespace

TEST_F(Conversion5, Version5RecordsAreLeftByteForByte)
{
    // The record is loaded with values the steps would rewrite at a lower version: main source 45
    // would become 22, "lay3Cut" would become "l3Cut", and "biLFO1" would lose its prefix. A step
    // that ignored the version would therefore show up in the byte comparison.
    initPresetRecord(p, true);
    mainSlot(0, 45, 10, "lay3Cut");
    setSlot(p.layers[0].modMatrix[0], "biLFO1", "ampVol", 10);
    Tarq::setText(p.macros[0].name, "warm pad eq");
    stamp(v(5, 1, 19));
    // Taken after the stamp, so the comparison also covers the version field: a step that skips
    // its work must not restamp the record either.
    const auto before = copy();
    engine.convertToVersion5_0_0();
    engine.convertToVersion5_0_2();
    engine.convertToVersion5_0_4();
    engine.convertToVersion5_0_6();
    engine.convertToVersion5_0_12();
    engine.convertToVersion5_0_25();
    engine.convertToVersion5_1_12();
    engine.convertToVersion5_1_13(false);
    engine.convertToVersion5_1_19();
    EXPECT_TRUE(sameBytes(*before, p));
}

TEST_F(Conversion5, LimiterOtterAndEnvelopeFlags)
{
    stamp(v(4, 5, 5));
    auto& otter = p.fxGroups[3].chain.otter;
    otter.midThreshold = 70;
    otter.midRatio = 80;
    otter.lowSplit = 64;
    otter.highSplit = 127;
    // A negative split counts by its magnitude: -16 gives 54, the same as 16 does. The 3 beside it
    // lies below the start of the new scale and ends at 0.
    p.fxGroups[0].chain.otter.lowSplit = -16;
    p.fxGroups[0].chain.otter.highSplit = 3;
    p.fxGroups[1].chain.otter.lowSplit = 8;
    p.fxGroups[1].chain.otter.highSplit = 0;
    auto& env = p.layers[9].envelopes[2];
    env.trigger = 0;
    env.looped = 1;
    // The trigger flag is inverted as a truth value, not bit by bit: 0 becomes 1, and any set
    // value such as this 5 becomes 0. The step LFO below follows the same rule.
    p.layers[9].envelopes[1].trigger = 5;
    p.layers[9].stepLfos[0].trigger = 1;
    engine.convertToVersion5_0_0();
    // Nothing above touches this slot, so the step has to write the limiter values without the
    // slot being in use.
    EXPECT_EQ(p.fxGroups[16].chain.inserts[4].types[12].values[6], 0);
    EXPECT_EQ(p.fxGroups[16].chain.inserts[4].types[12].values[7], 45);
    EXPECT_EQ(otter.lowThreshold, 70);
    EXPECT_EQ(otter.highThreshold, 70);
    EXPECT_EQ(otter.lowRatio, 80);
    EXPECT_EQ(otter.highRatio, 80);
    EXPECT_EQ(otter.lowSplit, 105);
    EXPECT_EQ(otter.highSplit, 127);
    EXPECT_EQ(p.fxGroups[0].chain.otter.lowSplit, 54);
    EXPECT_EQ(p.fxGroups[0].chain.otter.highSplit, 0);
    EXPECT_EQ(p.fxGroups[1].chain.otter.lowSplit, 28);
    EXPECT_EQ(p.fxGroups[1].chain.otter.highSplit, 0);
    EXPECT_EQ(env.trigger, 1);
    EXPECT_EQ(p.layers[9].envelopes[1].trigger, 0);
    EXPECT_EQ(p.layers[9].stepLfos[0].trigger, 0);
    EXPECT_EQ(env.yGrid, 4);
    EXPECT_EQ(env.loopRelease, 1);
    EXPECT_EQ(p.version, u32(v(5, 0, 0)));
}

TEST_F(Conversion5, BipolarEnvelopeUseSetsTheLegacyOutputWhenItsDepthMatters)
{
    // One row sets the envelope's stored depth and the destination of a main matrix slot. The
    // legacy flag is expected when the depth is below 127 or when a main slot modulates it,
    // because only then can the depth change the output.
    struct Case
    {
        const char* what;
        int depthByte;
        const char* mainDestination;
        bool legacy;
    };
    const Case cases[] = {{"full depth, not aimed at", 127, "---", false},
                          {"reduced depth", 100, "---", true},
                          {"main slot aims at its depth", 127, "l3env2d", true},
                          {"main slot of another layer", 127, "l4env2d", false}};
    for (const auto& c : cases)
    {
        // Without the reset, the legacy flag and the already converted slot of the previous row
        // would carry over into this one.
        zeroRecord(p);
        stamp(v(4, 5, 5));
        enableLayer(2);
        setSlot(p.layers[2].modMatrix[0], "biEnv2", "Cut", 30);
        p.layers[2].envelopes[1].depth = i8(c.depthByte);
        // Names count from 1 while the arrays count from 0, so "l3env2d" is the depth of
        // layers[2].envelopes[1], the envelope set up above. "l4env2d" points at the next layer
        // and must not count.
        mainSlot(0, 1, 10, c.mainDestination);
        engine.convertToVersion5_0_0();
        EXPECT_EQ(p.layers[2].envelopes[1].legacy, c.legacy ? 1 : 0) << c.what;
        EXPECT_STREQ(p.layers[2].modMatrix[0].source, "env2");
        EXPECT_EQ(p.layers[2].modMatrix[0].bipolar, 1);
    }

    // A slot without destination is no use; a switched-off layer adds nothing but its sources still convert.
    zeroRecord(p);
    stamp(v(4, 5, 5));
    enableLayer(0);
    setSlot(p.layers[0].modMatrix[0], "biEnv1", "---", 30);
    p.layers[0].envelopes[0].depth = 50;
    setSlot(p.layers[1].modMatrix[0], "biEnv1", "Cut", 30);
    p.layers[1].envelopes[0].depth = 50;
    // The prefix is matched without regard to case, and the result takes a fixed spelling instead
    // of just losing two letters: "BILFO2" ends as "LFO2", but "biEnv1" ends as "env1" and "biKey"
    // as "key".
    setSlot(p.fxGroups[5].modSlots[0], "BILFO2", "dlyMix", 30);
    Tarq::setText(p.layers[1].funcMatrix[0].inputB, "biKey");
    engine.convertToVersion5_0_0();
    EXPECT_EQ(p.layers[0].envelopes[0].legacy, 0);
    EXPECT_EQ(p.layers[1].envelopes[0].legacy, 0);
    EXPECT_STREQ(p.layers[1].modMatrix[0].source, "env1");
    EXPECT_STREQ(p.fxGroups[5].modSlots[0].source, "LFO2");
    EXPECT_EQ(p.fxGroups[5].modSlots[0].bipolar, 1);
    EXPECT_STREQ(p.layers[1].funcMatrix[0].inputB, "key");
    EXPECT_EQ(p.layers[1].funcMatrix[0].bipolarB, 1);
    EXPECT_EQ(p.layers[1].funcMatrix[0].bipolarA, 0);
}

TEST_F(Conversion5, MainSourcesLfosOscillatorsScalesAndEqBands)
{
    stamp(v(4, 5, 5));
    // Columns are the stored source, the source expected afterwards and the expected bipolar flag.
    // The lookup must use the stored number once: 49 turns into 47 and is bipolar, while a slot
    // that already held 47 stays 47 and is not. Looking at the new number would mix the two up.
    const int sources[][3] = {{5, 5, 1}, {45, 22, 1}, {46, 23, 1}, {49, 47, 1}, {50, 48, 1}, {47, 47, 0}, {1, 1, 0}};
    for (int i = 0; i < 7; ++i)
    {
        mainSlot(i, sources[i][0], 10, "pitch");
        // Starting from 1 makes the last two rows meaningful, since the step has to clear the flag
        // there and not merely leave it alone.
        p.modMatrix[i].bipolar = 1;
    }
    // Slot 8 lies outside the loop above, so it is not overwritten. It aims at the gain of the
    // main group's first EQ band, which is what keeps that band alive although its stored gain is
    // 0.
    mainSlot(8, 1, 10, "xMEQ1GN");
    p.userLfos[0].sync = 2;
    // The old value returns mirrored as smooth: 27 ^ 127 is 100, the same as 127 - 27 for a value
    // from 0 to 127.
    p.userLfos[0].granular = 27;
    p.userLfos[0].offset = 9;
    p.userLfos[1].sync = 1;
    p.userLfos[1].trigger = 1;
    // Oscillator 0 is blank, 1 has a volume.
    for (int o : {0, 1})
    {
        // A velocity range of 1 to 1 still counts as blank, so oscillator 0 gets its key and
        // velocity ranges opened to 127. The volume given to oscillator 1 below is enough to make
        // it count as used, and its key range stays at 0.
        p.osc[o].velocityLow = 1;
        p.osc[o].velocityHigh = 1;
    }
    p.osc[1].volume = 10;
    // The name must start with "dr" and a blank for the enabled layers to become exempt from the
    // scale. Layer 1 is off and stays subject to it, while layer 3 qualifies through its
    // oscillator.
    Tarq::setText(p.properties.name, "dr Kit");
    enableLayer(0);
    p.layers[3].sourceOsc.oscillators[7] = 1; // switched off, but uses a pitched oscillator
    p.osc[7].pitchOn = 1;
    auto& main = p.mainFxGroup().chain;
    // Bands that end up switched off also leave the chain, and the remaining names close ranks in
    // their old order: eq1, reverb, eq4. The entry behind the new count must be emptied, not left
    // with a stale name.
    chain(main.prop, {"eq1", "eq2", "eq3", "reverb", "eq4"});
    main.eqBands[0] = {1, 6, 100, 0, 0};  // shelf at 0 dB, its gain modulated: stays on
    main.eqBands[1] = {1, 8, 100, 0, 0};  // retired type
    main.eqBands[2] = {1, 5, 100, 0, 0};  // flat and unmodulated
    main.eqBands[3] = {1, 2, 100, 0, 0};  // other type: untouched
    engine.convertToVersion5_0_0();
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(p.modMatrix[i].src, sources[i][1]) << sources[i][0];
        EXPECT_EQ(p.modMatrix[i].bipolar, sources[i][2]) << sources[i][0];
    }
    EXPECT_EQ(p.userLfos[0].sync, 1);
    EXPECT_EQ(p.userLfos[0].trigger, 1);
    EXPECT_EQ(p.userLfos[0].smooth, 27 ^ 127);
    EXPECT_EQ(p.userLfos[0].offset, 0);
    EXPECT_EQ(p.userLfos[1].trigger, 0);
    EXPECT_EQ(p.osc[0].keyHigh, 127);
    EXPECT_EQ(p.osc[0].velocityHigh, 127);
    EXPECT_EQ(p.osc[1].keyHigh, 0);
    EXPECT_EQ(p.layers[0].properties.scaleExempt, 1);
    EXPECT_EQ(p.layers[1].properties.scaleExempt, 0);
    EXPECT_EQ(p.layers[3].properties.scaleExempt, 1);
    EXPECT_EQ(main.eqBands[0].enable, 1);
    EXPECT_EQ(main.eqBands[1].type, 5);
    EXPECT_EQ(main.eqBands[1].enable, 0);
    EXPECT_EQ(main.eqBands[2].enable, 0);
    EXPECT_EQ(main.eqBands[3].enable, 1);
    EXPECT_EQ(main.prop.count, 3);
    EXPECT_STREQ(main.prop.entries[0], "eq1");
    EXPECT_STREQ(main.prop.entries[1], "reverb");
    EXPECT_STREQ(main.prop.entries[2], "eq4");
    EXPECT_EQ(main.prop.entries[3][0], 0);

    zeroRecord(p);
    stamp(v(4, 5, 5));
    Tarq::setText(p.properties.name, "DRKit");
    enableLayer(0);
    engine.convertToVersion5_0_0();
    EXPECT_EQ(p.layers[0].properties.scaleExempt, 0) << "no blank after the two letters";
}

TEST_F(Conversion5, OtterSplitPointsMoveToALogarithmicScale)
{
    // Each doubling adds about 25 to 26 steps: 8 gives 28, 16 gives 54, 32 gives 79 and 64 gives
    // 105. Values up to 3 fall to 0, 117 and above reach 127, and -128 has to be handled although
    // its magnitude does not fit into an i8.
    const int cases[][2] = {{0, 0},    {3, 0},    {4, 3},     {5, 11},    {8, 28},  {16, 54},   {32, 79},
                            {64, 105}, {96, 120}, {117, 127}, {127, 127}, {-4, 3},  {-96, 120}, {-128, 127}};
    for (const auto& c : cases)
    {
        zeroRecord(p);
        stamp(v(4, 5, 5));
        p.fxGroups[8].chain.otter.lowSplit = i8(c[0]);
        p.fxGroups[8].chain.otter.highSplit = i8(c[0]);
        engine.convertToVersion5_0_0();
        EXPECT_EQ(p.fxGroups[8].chain.otter.lowSplit, c[1]) << c[0];
        EXPECT_EQ(p.fxGroups[8].chain.otter.highSplit, c[1]) << c[0];
    }
}

TEST_F(Conversion5, GroupNamesAndDestinationPrefixes)
{
    stamp(v(5, 0, 1));
    Tarq::setText(p.fxGroups[2].properties.name, "FX3");
    // Only a name whose number fits its own position is a default name. This one sits in group 4
    // and has a trailing letter, so it counts as the user's text and stays.
    Tarq::setText(p.fxGroups[2 + 1].properties.name, "fx3b");
    Tarq::setText(p.fxGroups[16].properties.name, "fx17");
    mainSlot(0, 1, 10, "LAY3Cut");
    setSlot(p.layers[5].modMatrix[0], "LFO1", "lay2Res", 10);
    engine.convertToVersion5_0_2();
    EXPECT_STREQ(p.fxGroups[2].properties.name, "fxgrp3");
    EXPECT_STREQ(p.fxGroups[3].properties.name, "fx3b");
    EXPECT_STREQ(p.fxGroups[16].properties.name, "fxgrp17");
    EXPECT_STREQ(p.modMatrix[0].destination, "l3Cut");
    EXPECT_STREQ(p.layers[5].modMatrix[0].destination, "l2Res");
    EXPECT_EQ(p.version, u32(v(5, 0, 2)));

    stamp(v(5, 0, 3));
    mainSlot(0, 1, 10, "fxgrp2Mix");
    mainSlot(1, 1, 10, "FX2Mix");
    // The shortening to "x2" applies to the main matrix only; the same text in a layer slot has to
    // survive.
    setSlot(p.layers[5].modMatrix[0], "LFO1", "fx2Mix", 10);
    engine.convertToVersion5_0_4();
    EXPECT_STREQ(p.modMatrix[0].destination, "x2Mix");
    EXPECT_STREQ(p.modMatrix[1].destination, "x2Mix");
    EXPECT_STREQ(p.layers[5].modMatrix[0].destination, "fx2Mix");
}

TEST_F(Conversion5, OtterTimesDeclickAndGlitchDefaults)
{
    stamp(v(5, 0, 5));
    p.fxGroups[1].chain.otter.enable = 1;
    p.fxGroups[1].chain.otter.lowSplit = 3;
    // Declick is reversed as 127 minus the stored value, so 100 gives 27 and the untouched 0 of
    // layer 5 gives 127.
    p.layers[4].amp.declick = 100;
    engine.convertToVersion5_0_6();
    EXPECT_EQ(p.fxGroups[0].chain.otter.lowSplit, 54);
    EXPECT_EQ(p.fxGroups[0].chain.otter.highSplit, 108);
    EXPECT_EQ(p.fxGroups[1].chain.otter.lowSplit, 3);
    EXPECT_EQ(p.layers[4].amp.declick, 27);
    EXPECT_EQ(p.layers[5].amp.declick, 127);

    stamp(v(5, 0, 11));
    // One empty grid dimension is enough to replace both: 5 by 0 becomes 64 by 16, whereas 5 by 6
    // is kept.
    p.fxGroups[2].chain.glitch.gridX = 5;
    p.fxGroups[2].chain.glitch.gridY = 0;
    p.fxGroups[3].chain.glitch.gridX = 5;
    p.fxGroups[3].chain.glitch.gridY = 6;
    setSlot(p.layers[0].modMatrix[1], "LFO1", "AMPVOL", 10);
    engine.convertToVersion5_0_12();
    EXPECT_EQ(p.fxGroups[2].chain.glitch.gridX, 64);
    EXPECT_EQ(p.fxGroups[2].chain.glitch.gridY, 16);
    EXPECT_EQ(p.fxGroups[3].chain.glitch.gridX, 5);
    EXPECT_STREQ(p.layers[0].modMatrix[1].destination, "Vol");
    EXPECT_EQ(p.version, u32(v(5, 0, 12)));
}

TEST_F(Conversion5, MacroNamesAreCapitalised)
{
    // Lower-case "eq" is raised to "EQ", but upper-case "EQ" falls to "Eq", because capitals after
    // a word's first letter are lowered. A second pass can therefore change a name that was
    // already converted. Blanks and tabs separate words and are kept as they are.
    const char* cases[][2] = {{"warm pad eq", "Warm Pad EQ"}, {"EQ sweep", "Eq Sweep"},
                              {"  lp fx", "  LP FX"},          {"", ""},
                              {"1up  TG", "1UP  TG"},          {"dARK\ttone", "Dark\tTone"}};
    for (int i = 0; i < 4; ++i)
        Tarq::setText(p.macros[i].name, cases[i][0]);
    engine.capitaliseMacroNames();
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(p.macros[i].name, cases[i][1]);
    // The record has four macros, so the last two rows need a second round in slots that are
    // already checked.
    Tarq::setText(p.macros[0].name, cases[4][0]);
    Tarq::setText(p.macros[1].name, cases[5][0]);
    engine.capitaliseMacroNames();
    EXPECT_STREQ(p.macros[0].name, "1UP  Tg");
    EXPECT_STREQ(p.macros[1].name, cases[5][1]);
}

TEST_F(Conversion5, BipolarInsertParametersAndTheirMainDepths)
{
    stamp(v(5, 0, 24));
    auto& slot = p.fxGroups[1].chain.inserts[1];
    // The range 0 to 127 is stretched to -127 to 127 as 2 * value - 127: 0 gives -127, read as 129
    // when unsigned, 64 gives 1 and 127 stays 127.
    slot.types[20].values[2 + 3] = 0;
    slot.types[20].values[2 + 11] = 64;
    slot.types[27].values[2 + 8] = 127;
    slot.types[20].values[2 + 4] = 0; // not one of the nine
    // The parameter range doubles, so a main slot aimed at it needs twice the depth: -40 becomes
    // -80. Group numbers must match whole, which is why "x12wah2Dpt" is not taken for group 1 and
    // keeps its 100.
    mainSlot(0, 1, -40, "x1wah2Dpt");
    mainSlot(1, 1, 100, "X1WAH2DPT");
    mainSlot(2, 1, 100, "x12wah2Dpt");
    // The result is 17 and not 18, so plain integer doubling would not reproduce the expected
    // value.
    mainSlot(3, 1, 9, "x3acp1Out");
    mainSlot(4, 1, -128, "x3acp1In");
    mainSlot(5, 1, 64, "x3ach1Wet");
    engine.convertToVersion5_0_25();
    EXPECT_EQ(u8(slot.types[20].values[5]), 129);
    EXPECT_EQ(slot.types[20].values[13], 1);
    EXPECT_EQ(slot.types[27].values[10], 127);
    EXPECT_EQ(slot.types[20].values[6], 0);
    EXPECT_EQ(u8(p.fxGroups[9].chain.inserts[4].types[26].values[2 + 5]), 129);
    EXPECT_EQ(p.modMatrix[0].depth, -80);
    EXPECT_EQ(p.modMatrix[1].depth, 127);
    EXPECT_EQ(p.modMatrix[2].depth, 100);
    EXPECT_EQ(p.modMatrix[3].depth, 17);
    EXPECT_EQ(p.modMatrix[4].depth, -127);
    EXPECT_EQ(p.modMatrix[5].depth, 127);
    // Three depths leave the range when doubled: 100, -128 and 64. The first gives 200 / 127, the
    // 1.5748 in the message. Even 64 is just over, as 128 / 127 is more than 1.
    ASSERT_EQ(logCount(TableLog::kWarn), 3);
    EXPECT_EQ(log.entries[0].text,
              "Rescaling for mod matrix slot 'X1WAH2DPT' would need a depth of 1.5748! Will be clipped to [-1..1]!");
    EXPECT_EQ(p.version, u32(v(5, 0, 25)));
}

TEST_F(Conversion5, PanMovesToACentreOfZero)
{
    stamp(v(5, 1, 11));
    enableLayer(0);
    // The new value is the old one minus 64, except at the right end: 127 becomes 64 instead of
    // 63, so that both extremes are equally far from the centre. 126 still gives 62.
    const int cases[][2] = {{64, 0}, {0, -64}, {127, 64}, {96, 32}, {126, 62}, {63, -1}};
    for (int i = 0; i < 6; ++i)
    {
        p.layers[0].sourceOsc.oscillators[i] = 1;
        p.osc[i].pan = i8(cases[i][0]);
    }
    p.osc[20].pan = 0;  // unused: stays
    p.osc[21].pan = 10; // unused but set: converted
    // A stored 0 is ambiguous, hard left or never set. The enabled layer 0 is read as hard left
    // and gives -64, while the disabled layer 1 keeps 0. A value other than 0 is converted in any
    // case, as layer 2 shows.
    p.layers[0].amp.pan = 0;
    p.layers[1].amp.pan = 0;
    p.layers[2].amp.pan = 96;
    engine.convertToVersion5_1_12();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.osc[i].pan, cases[i][1]) << cases[i][0];
    EXPECT_EQ(p.osc[20].pan, 0);
    EXPECT_EQ(p.osc[21].pan, -54);
    EXPECT_EQ(p.layers[0].amp.pan, -64);
    EXPECT_EQ(p.layers[1].amp.pan, 0);
    EXPECT_EQ(p.layers[2].amp.pan, 32);
}

TEST_F(Conversion5, ImpulseNamesMoveAndSyncSwitchesFollowTheirUse)
{
    for (bool syncSlot : {false, true})
    {
        zeroRecord(p);
        stamp(v(5, 1, 12));
        engine.instance.sound.latencyMode = 2;
        Tarq::setText(p.fxGroups[6].chain.impulse.legacyName, "Plate Big");
        enableLayer(0);
        p.layers[0].sourceOsc.oscillators[0] = 1;
        p.layers[0].sourceOsc.oscillators[1] = 1;
        p.osc[1].syncAmount = 300;
        p.osc[2].syncAmount = 300; // not used by an enabled layer
        // A leftover mode without any sync amount must not switch sync on by itself, and the step
        // resets it to 0.
        p.osc[0].syncMode = 2;
        // Oscillator 0 has no sync amount of its own, so this slot alone decides its switch. The
        // name counts from 1 and is matched without regard to case.
        if (syncSlot)
            setSlot(p.fxGroups[3].modSlots[7], "LFO1", "o1SYNC", 10);
        engine.convertToVersion5_1_13(true);
        EXPECT_STREQ(p.fxGroups[6].chain.impulse.name, "Plate Big");
        EXPECT_EQ(p.fxGroups[6].chain.impulse.legacyName[0], 0);
        EXPECT_EQ(p.osc[0].syncOn, syncSlot ? 1 : 0);
        EXPECT_EQ(p.osc[1].syncOn, 1);
        EXPECT_EQ(p.osc[2].syncOn, 0);
        EXPECT_EQ(p.osc[0].syncMode, 0);
        EXPECT_EQ(engine.instance.sound.latencyMode, 2) << "a single preset keeps the instance's mode";
    }
    // The latency mode is still 2 from the loop, as it belongs to the engine's instance and not to
    // the record. Passing false lets the step reset it to 0.
    stamp(v(5, 1, 12));
    engine.convertToVersion5_1_13(false);
    EXPECT_EQ(engine.instance.sound.latencyMode, 0);
}

TEST_F(Conversion5, SixBandEqGetsItsFinalName)
{
    stamp(v(5, 1, 18));
    auto& prop = p.fxGroups[4].chain.prop;
    chain(prop, {"6band eq", "delay"});
    Tarq::setText(prop.entries[20], "six eq"); // beyond the count: converted as well
    mainSlot(0, 1, 10, "x1eq6Gn3");
    // "eq6" grows by two characters when renamed, while "sixeq" keeps its length. This name has 15
    // characters, which fills the 16-byte field with its terminator and so checks that the tail is
    // not cut.
    mainSlot(1, 1, 10, "x1sixeq2Frqabcd");
    setSlot(p.fxGroups[2].modSlots[3], "LFO1", "EQ6Gn", 10);
    engine.convertToVersion5_1_19();
    EXPECT_STREQ(prop.entries[0], "hex eq");
    EXPECT_STREQ(prop.entries[20], "hex eq");
    EXPECT_STREQ(p.modMatrix[0].destination, "x1hexeqGn3");
    EXPECT_STREQ(p.modMatrix[1].destination, "x1hexeq2Frqabcd");
    EXPECT_STREQ(p.fxGroups[2].modSlots[3].destination, "EQ6Gn") << "the rename respects case";
    EXPECT_EQ(p.version, u32(v(5, 1, 19)));
}
