/*
 * Checks the steps for records older than 4000, from the oscillator names through the targets
 * 2000, 2200 and 3000 to the compressor cuts of 3310 and 3450. The tests fill the shared record p
 * with values in the old layout, stamp a version and run the steps in ascending order, since a
 * step that acts raises the stored version and so decides what later ones see. Two things lie
 * outside that pattern: converting the oscillator names does not change the version, and the last
 * compressor step is told the original version by its caller.
 */
#include "tests/state/ConversionTestSupport.h"

#include <vector>

using namespace Tarq;

namespace
{
class LegacyConversion : public ConversionTest
{
};

// Stands in for the engine's impulse rebuilder and only records the number of calls and the last
// sample rate, so a test can tell a rebuild from a skipped one without computing a response.
struct RecordingImpulse : OS::ImpulseRebuilder
{
    int calls = 0;
    double rate = 0.0;
    void buildImpulseResponse(const IMPULSE_PRESET&, double sampleRate) override
    {
        ++calls;
        rate = sampleRate;
    }
};

// Old records kept the name inside the oscillator record itself, from byte 3 on, where the current
// layout has other fields. No terminator is copied, so the bytes behind the name must already be
// 0. Set current fields afterwards if they overlap the name, otherwise it overwrites them.
void setOldName(OSC_PRESET& osc, const char* name)
{
    std::memcpy(reinterpret_cast<char*>(&osc) + 3, name, std::strlen(name));
}
} // namespace

TEST_F(LegacyConversion, OscillatorNamesComeFromTheOldRecordAndSetTheType)
{
    stamp(3500);
    setOldName(p.osc[0], "osc/Saw");
    setOldName(p.osc[1], "Samples/Piano C3");
    // This slot has no name at all, and an empty name must still give a defined type: it falls to
    // the sample type.
    p.osc[3].type = 0;
    // A name that runs to the end of the old record without a terminator is bounded by the record.
    std::memset(reinterpret_cast<char*>(&p.osc[4]) + 3, 'x', sizeof(OSC_PRESET) - 3);
    engine.convertOscillatorNames();
    EXPECT_STREQ(p.oscNames[0].name, "osc/Saw");
    EXPECT_EQ(p.osc[0].type, kOscVirtualAnalog);
    EXPECT_STREQ(p.oscNames[1].name, "Samples/Piano C3");
    EXPECT_EQ(p.osc[1].type, kOscSample);
    EXPECT_STREQ(p.oscNames[3].name, "");
    EXPECT_EQ(p.osc[3].type, kOscSample);
    EXPECT_EQ(std::strlen(p.oscNames[4].name), sizeof(OSC_PRESET) - 3);
    // The version stays at 3500 because this conversion does not stamp the record, which leaves
    // the numbered steps free to act on it.
    EXPECT_EQ(p.version, 3500u);
}

TEST_F(LegacyConversion, TranceGateLengthsOfVersionZeroCountInEighthsAndStayWithinTheGate)
{
    // The new length is (stored + 1) * 8, limited to 32: 0 gives 8, 2 gives 24 and 31 would give
    // 256 but stops at 32. The 255 is held as -1 in an i8, so the byte has to be read as unsigned;
    // as a signed value it would come out as 0.
    const std::vector<std::pair<int, int>> cases = {{0, 8}, {1, 16}, {2, 24}, {3, 32}, {31, 32}, {255, 32}};
    for (size_t g = 0; g < cases.size(); ++g)
        p.fxGroups[g].chain.tranceGate.length = i8(cases[g].first);
    engine.convertToVersion2000();
    for (size_t g = 0; g < cases.size(); ++g)
        EXPECT_EQ(u8(p.fxGroups[g].chain.tranceGate.length), cases[g].second) << "stored " << cases[g].first;
    EXPECT_EQ(p.version, 2000u);

    zeroRecord(p);
    // From version 1500 on this test expects the length to be in steps already, so 5 stays 5 and
    // only the version moves. Otherwise it would be scaled to 32.
    stamp(1500);
    p.fxGroups[0].chain.tranceGate.length = 5;
    engine.convertToVersion2000();
    EXPECT_EQ(p.fxGroups[0].chain.tranceGate.length, 5);
    EXPECT_EQ(p.version, 2000u);
    engine.convertToVersion2200();
    engine.convertToVersion3000();
    EXPECT_EQ(p.version, 3000u);
}

TEST_F(LegacyConversion, SmoothIsClearedForLfoShapeSix)
{
    stamp(2100);
    p.layers[2].lfos[1].shape = 6;
    p.layers[2].lfos[1].smoothing = 90;
    // The neighbouring shape keeps its smoothing, so the step has to test for exactly 6.
    p.layers[2].lfos[0].shape = 5;
    p.layers[2].lfos[0].smoothing = 90;
    engine.convertToVersion2200();
    EXPECT_EQ(p.layers[2].lfos[1].smoothing, 0);
    EXPECT_EQ(p.layers[2].lfos[0].smoothing, 90);
    EXPECT_EQ(p.version, 2200u);
}

TEST_F(LegacyConversion, KeyZonesAreBuiltFromTheLayersKeyRanges)
{
    stamp(2500);
    // Presetting -1 proves that the step assigns a zone to every layer, including layer 9, which
    // is not playable and falls back to zone 0.
    for (auto& layer : p.layers)
        layer.keyZone = -1;
    // Equal ranges share a zone, so three layers need only two. Zone 0 is the full range although
    // layer 0 comes first with 36 to 60, so zones are not simply numbered in the order the layers
    // are read.
    const int ranges[3][2] = {{36, 60}, {0, 127}, {36, 60}};
    for (int l = 0; l < 3; ++l)
    {
        p.layers[l].properties.playable = 1;
        p.layers[l].keyRange = {i8(ranges[l][0]), i8(ranges[l][1])};
    }
    engine.convertToVersion3000();
    EXPECT_EQ(p.keyZones.count, 2);
    EXPECT_EQ(p.keyZones.zones[0].enable, 1);
    EXPECT_EQ(p.keyZones.zones[0].low, 0);
    EXPECT_EQ(p.keyZones.zones[0].high, 127);
    EXPECT_EQ(p.keyZones.zones[1].low, 36);
    EXPECT_EQ(p.keyZones.zones[1].high, 60);
    EXPECT_EQ(p.layers[0].keyZone, 1);
    EXPECT_EQ(p.layers[1].keyZone, 0);
    EXPECT_EQ(p.layers[2].keyZone, 1);
    EXPECT_EQ(p.layers[9].keyZone, 0);

    zeroRecord(p);
    stamp(2500);
    p.layers[4].properties.playable = 1;
    // A single range makes no split: the result is one zone over the whole keyboard, not a zone
    // from 48 to 72.
    p.layers[4].keyRange = {48, 72};
    engine.convertToVersion3000();
    EXPECT_EQ(p.keyZones.count, 1);
    EXPECT_EQ(p.keyZones.zones[0].low, 0);
    EXPECT_EQ(p.keyZones.zones[0].high, 127);
    EXPECT_EQ(p.layers[4].keyZone, 0);
}

TEST_F(LegacyConversion, Version3000RewritesItsFieldsAndRebuildsTheMainImpulseOnce)
{
    RecordingImpulse impulse;
    engine.mainImpulseRebuilder = &impulse;
    stamp(2999);
    p.pitchBend.down = 12;
    p.arp.shuffle = 33;
    auto& main = p.mainFxGroup().chain;
    main.impulse.enable = 1;
    // These type and mode fields now hold text but used to hold a small number in their first
    // byte. Left in place, the number would read as a one-character name, so the step empties the
    // field.
    Tarq::setText(main.filter.type, "\x02");
    p.fxGroups[3].chain.delay.mode[0] = 2;
    p.fxGroups[3].chain.reverb.type[0] = 1;
    p.fxGroups[5].chain.inserts[2].types[3].values[5] = 99;
    engine.convertToVersion3000();
    EXPECT_EQ(p.pitchBend.down, -12);
    EXPECT_EQ(p.modMatrix[23].enable, 1);
    EXPECT_EQ(p.fxGroups[3].chain.delay.mode[0], 0);
    EXPECT_EQ(p.fxGroups[3].chain.reverb.type[0], 0);
    EXPECT_EQ(main.filter.type[0], 0);
    EXPECT_EQ(main.reverb.damping, 125);
    EXPECT_EQ(main.impulse.envelopeOn, 1);
    EXPECT_EQ(p.fxGroups[5].chain.inserts[2].types[3].values[5], 0);
    EXPECT_EQ(p.layers[15].arp.shuffle, 33);
    // The rebuild is tied to the main group's enabled impulse getting its envelope switched on.
    // The count guards against running it once per group, and the rate must be the engine's
    // current one.
    EXPECT_EQ(impulse.calls, 1);
    EXPECT_EQ(impulse.rate, engine.getTimeBlock().sampleRate);

    // An envelope that was already on is left alone and nothing is rebuilt.
    stamp(2000);
    // The envelope is on from the first run, so the restamped record reaches the step again but
    // triggers no second rebuild.
    engine.convertToVersion3000();
    EXPECT_EQ(impulse.calls, 1);
    // The rebuilder is a local of this test while the engine lives longer, so the pointer must be
    // cleared before the function returns.
    engine.mainImpulseRebuilder = nullptr;
}

TEST_F(LegacyConversion, RecordsOfVersion4000AndLaterPassTheEarlyStepsUnchanged)
{
    // Each value here would change if an early step ran: the old name would be extracted, a length
    // of 3 could be scaled and 12 would turn into -12.
    setOldName(p.osc[0], "osc/Saw");
    p.fxGroups[0].chain.tranceGate.length = 3;
    p.pitchBend.down = 12;
    for (int version : {4000, 0x050212})
    {
        stamp(version);
        const auto before = copy();
        engine.convertOscillatorNames();
        engine.convertToVersion2000();
        engine.convertToVersion2200();
        engine.convertToVersion3000();
        EXPECT_TRUE(sameBytes(*before, p)) << version;
    }
    // Between 3000 and 3999 only the oscillator names change.
    stamp(3200);
    engine.convertToVersion2000();
    engine.convertToVersion2200();
    engine.convertToVersion3000();
    EXPECT_EQ(p.pitchBend.down, 12);
    engine.convertOscillatorNames();
    EXPECT_STREQ(p.oscNames[0].name, "osc/Saw");
}

TEST_F(LegacyConversion, CompressorCutsFollowTheSquareRootCurveInEverySlot)
{
    // Roughly 127 * sqrt(stored / 127): four times the input gives twice the output, as 16 gives
    // 45 and 64 gives 90. Both ends stay fixed at 0 and 127, and a negative value is treated as 0
    // because it has no root.
    const std::vector<std::pair<int, int>> curve = {{0, 0},   {1, 11},   {2, 16},   {16, 45},  {32, 64},
                                                    {64, 90}, {100, 113}, {126, 127}, {127, 127}, {-5, 0}};
    stamp(3000);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // The remainder spreads the ten values over all five insert slots, so a step that handled
        // only one slot per group would fail.
        auto& slot = p.fxGroups[i].chain.inserts[i % 5];
        slot.prop.type = 0; // not a compressor: the curve applies anyway
        slot.types[10].values[7] = i8(curve[i].first);
        slot.types[10].values[8] = i8(curve[i].first);
    }
    engine.convertToVersion3310();
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const auto& block = p.fxGroups[i].chain.inserts[i % 5].types[10].values;
        EXPECT_EQ(block[7], curve[i].second) << curve[i].first;
        EXPECT_EQ(block[8], curve[i].second) << curve[i].first;
    }
    EXPECT_EQ(p.version, 3310u);
}

TEST_F(LegacyConversion, CompressorCutsOfVersions3260To3440AreKeptOffTheEnds)
{
    struct Case
    {
        int stored, type, low, high, lowAfter, highAfter;
    };
    // Row by row, 3300 passes both steps: the curve leaves 0 and 127 alone, then the clamp to 1 to
    // 126 moves them inwards. 3000 gets the curve, 16 to 45 and 64 to 90, but lies below the
    // clamped versions. 3441 is just past both.
    const Case cases[] = {
        {3300, 10, 0, 127, 1, 126},   // curve, then clamp
        {3400, 10, -3, 127, 1, 126},  // clamp only
        {3400, 0, -3, 127, -3, 127},  // clamp only in compressor slots
        {3000, 0, 16, 64, 45, 90},    // curve everywhere, no clamp
        {3441, 10, 0, 127, 0, 127},   // nothing
    };
    for (const auto& c : cases)
    {
        zeroRecord(p);
        stamp(c.stored);
        auto& slot = p.fxGroups[7].chain.inserts[3];
        slot.prop.type = u8(c.type);
        slot.types[10].values[7] = i8(c.low);
        slot.types[10].values[8] = i8(c.high);
        engine.convertToVersion3310();
        // The original version is passed in because the step before may already have replaced it
        // with 3310, which lies inside the clamped span. Going by p.version would wrongly clamp a
        // record that began at 3000.
        engine.convertToVersion3450(c.stored);
        EXPECT_EQ(slot.types[10].values[7], c.lowAfter) << c.stored;
        EXPECT_EQ(slot.types[10].values[8], c.highAfter) << c.stored;
        EXPECT_EQ(p.version, 3450u) << c.stored;
    }
}
