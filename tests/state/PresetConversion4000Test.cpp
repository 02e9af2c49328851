/*
 * Runs the conversions to versions 4000 and 4080 on a preset record filled by hand. A test stamps
 * the stored version, sets old fields, calls a convert method on the engine and then reads p
 * again, which is changed in place. Checked are fixed LFO amounts turning into layer matrix slots,
 * the old limiter turning into an insert, and slots that are emptied or moved.
 */
#include "tests/state/ConversionTestSupport.h"

using namespace Tarq;

namespace
{
class Conversion4000 : public ConversionTest
{
};
} // namespace

TEST_F(Conversion4000, FixedLfoAmountsBecomeLayerSlotsInTableOrder)
{
    stamp(3500);
    auto& lfo1 = p.layers[0].lfos[0];
    lfo1.legacyAmounts[0] = 40;  // cutoff
    lfo1.legacyAmounts[2] = -20; // pitch
    lfo1.legacyAmounts2[1] = 10; // insert 1
    // The group with the layer's index is the one looked at: its insert type decides whether an
    // amount aimed at that insert moves.
    p.fxGroups[0].chain.inserts[0].prop.type = 5; // distortion
    // Layer 1 has a chorus in insert 1: its insert amount stays where it is.
    p.layers[1].lfos[0].legacyAmounts2[1] = 10;
    // Layer 2 has a talkbox in insert 2 and the second LFO aims at it.
    p.layers[2].lfos[1].legacyAmounts2[2] = 7;
    p.fxGroups[2].chain.inserts[1].prop.type = 11;
    engine.convertToVersion4000(true);

    // Slots fill from 0 in the order cutoff, pitch, insert, and the pitch amount gets the bipolar
    // source name.
    const auto& m = p.layers[0].modMatrix;
    EXPECT_STREQ(m[0].source, "LFO1");
    EXPECT_STREQ(m[0].destination, "fltCut");
    EXPECT_EQ(m[0].depth, 40);
    EXPECT_EQ(m[0].enable, 1);
    EXPECT_STREQ(m[1].source, "biLFO1");
    EXPECT_STREQ(m[1].destination, "oscPitch");
    EXPECT_EQ(m[1].depth, -20);
    EXPECT_STREQ(m[2].source, "LFO1");
    EXPECT_STREQ(m[2].destination, "i1Par1");
    EXPECT_EQ(m[2].depth, 10);
    EXPECT_STREQ(m[3].source, "");
    // Moved amounts are zeroed, otherwise the record would hold the same modulation twice.
    EXPECT_EQ(lfo1.legacyAmounts[0], 0);
    EXPECT_EQ(lfo1.legacyAmounts[2], 0);
    EXPECT_EQ(lfo1.legacyAmounts2[1], 0);

    EXPECT_EQ(p.layers[1].lfos[0].legacyAmounts2[1], 10);
    EXPECT_STREQ(p.layers[1].modMatrix[0].source, "");

    EXPECT_STREQ(p.layers[2].modMatrix[0].source, "LFO2");
    EXPECT_STREQ(p.layers[2].modMatrix[0].destination, "i2Par3");
    EXPECT_EQ(p.version, 4000u);
}

TEST_F(Conversion4000, OldLimiterMovesIntoTheFifthMainInsert)
{
    stamp(3999);
    // The switch comes first, then four values, of which the first lands in values[2] of type 12
    // and the last in values[5]. The insert type 3 set below is overwritten.
    p.ver3Limiter = {1, 11, 22, 33, 44};
    p.mainFxGroup().chain.inserts[4].prop.type = 3;
    engine.convertToVersion4000(true);
    const auto& slot = p.mainFxGroup().chain.inserts[4];
    EXPECT_EQ(slot.prop.enable, 1);
    EXPECT_EQ(slot.prop.type, 12);
    EXPECT_EQ(slot.types[12].values[2], 11);
    EXPECT_EQ(slot.types[12].values[5], 44);
    const auto& chain = p.mainFxGroup().chain.prop;
    bool listed = false;
    for (int i = 0; i < chain.count; ++i)
        listed |= std::string(chain.entries[i]) == "insert5";
    EXPECT_TRUE(listed);

    zeroRecord(p);
    // With the limiter off, the fifth insert is emptied even though its own switch was set.
    stamp(3999);
    p.mainFxGroup().chain.inserts[4].prop.enable = 1;
    engine.convertToVersion4000(true);
    EXPECT_EQ(p.mainFxGroup().chain.inserts[4].prop.enable, 0);
    EXPECT_EQ(p.mainFxGroup().chain.inserts[4].prop.type, 0);
}

TEST_F(Conversion4000, OscillatorPositionDestinationsAreEmptiedAndBanksClearTheInstanceByte)
{
    for (bool single : {true, false})
    {
        zeroRecord(p);
        stamp(3500);
        // The instance isn't part of the preset record, so zeroing p doesn't reset this byte and
        // it has to be set for both rounds.
        engine.instance.sound.arpMode = 2;
        mainSlot(0, 1, 50, "OSC1pos");
        mainSlot(1, 1, 50, "osc1Vol");
        engine.convertToVersion4000(single);
        EXPECT_TRUE(isEmptyMainSlot(p.modMatrix[0]));
        EXPECT_STREQ(p.modMatrix[1].destination, "osc1Vol");
        EXPECT_EQ(engine.instance.sound.arpMode, single ? 2 : 0);
    }
}

TEST_F(Conversion4000, EarlyFourZeroBuildsMoveBipolarPanToTheLfoAndDropForeignInsertSlots)
{
    stamp(4050);
    auto& m = p.layers[3].modMatrix;
    setSlot(m[0], "BILFO2", "ampPan", 33);
    setSlot(m[1], "LFO1", "ampPan", 33);
    setSlot(m[2], "LFO1", "i2Par1", 20);
    setSlot(m[3], "LFO1", "i1Par1", 20);
    // The compressor in insert 2 costs m[2] its i2Par1 slot, while the degrader in insert 1 lets
    // m[3] keep i1Par1.
    p.fxGroups[3].chain.inserts[1].prop.type = 10; // compressor
    p.fxGroups[3].chain.inserts[0].prop.type = 4;  // degrader
    engine.convertToVersion4080(4050);
    EXPECT_EQ(p.layers[3].lfos[1].pan, 33);
    EXPECT_TRUE(isEmptySlot(m[0]));
    EXPECT_STREQ(m[1].source, "LFO1");
    EXPECT_TRUE(isEmptySlot(m[2]));
    EXPECT_STREQ(m[3].destination, "i1Par1");
    EXPECT_EQ(p.version, 4080u);

    // Stored by 4080: only the version moves (it already is 4080 or more here).
    stamp(4070);
    setSlot(m[2], "LFO1", "i2Par1", 20);
    // The argument decides here, not the stamped 4070: with 4080 the same slot survives, and the
    // version still becomes 4080.
    engine.convertToVersion4080(4080);
    EXPECT_STREQ(m[2].destination, "i2Par1");
    EXPECT_EQ(p.version, 4080u);
}
