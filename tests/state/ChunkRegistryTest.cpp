/*
 * Checks which named chunks the engine's lists register, write and accept. Saving tests change the
 * edit buffer, write the preset list and look only at the resulting names; loading tests build a
 * stream from name and record pairs and inspect the preset afterwards. Index digits in the names
 * are hexadecimal, so oscillator 11 is OSCB and the main effect group, number 16, is FXG10.
 */
#include "state/records/PresetDefaults.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/engine/StateTestSupport.h"

#include <algorithm>

using namespace Tarq;

namespace
{
class ChunkRegistry : public ::testing::Test
{
protected:
    // Must stay above `engine`, whose initialiser uses it; members are initialised in the order of
    // their declaration.
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();

    std::vector<std::string> savedNames() { return chunkNames(writeList(engine.presetChunks)); }
    static bool has(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static bool anyStartsWith(const std::vector<std::string>& names, const std::string& prefix)
    {
        // rfind() with position 0 can match only at the start, which makes it a prefix test that
        // does not search the rest of the name.
        return std::any_of(names.begin(), names.end(), [&](const auto& n) { return n.rfind(prefix, 0) == 0; });
    }
    // Reads a stream into the preset list, terminator added.
    void read(const std::vector<std::pair<std::string, Bytes>>& chunks)
    {
        const Bytes stream = makeStream(chunks);
        // A failed ASSERT leaves only this helper; the test goes on with the preset unread, so its
        // later expectations may fail as well.
        ASSERT_TRUE(TolvenChunkList::isValidStream(stream, true));
        engine.presetChunks.read(stream);
    }
};
} // namespace

TEST_F(ChunkRegistry, RegistrationCounts)
{
    // Exact totals, so a chunk added, dropped or registered twice by accident shows up here. A
    // deliberate change to the registration has to update them.
    EXPECT_EQ(engine.presetChunks.getNumChunks(), 7280);
    EXPECT_EQ(engine.bankChunks.getNumChunks(), 12);
    EXPECT_EQ(engine.arpChunks.getNumChunks(), 68);
    EXPECT_EQ(engine.tranceGateChunks.getNumChunks(), 17);
}

TEST_F(ChunkRegistry, DefaultSoundWritesOnlyWhatItUses)
{
    // The init sound gives its patterns step lengths; at their defaults they are not written.
    setArpPatternDefaults(engine.preset.layer(0).arpPattern);
    setArpPatternDefaults(engine.preset.arpPattern);
    const auto names = savedNames();
    EXPECT_EQ(names.front(), "PRESET_ENDIA");
    EXPECT_EQ(names[1], "PRESET_VERSI");
    EXPECT_TRUE(has(names, "LAY0_PROP"));
    EXPECT_TRUE(has(names, "OSC0"));
    EXPECT_TRUE(has(names, "OSC_NAME0"));
    EXPECT_FALSE(has(names, "OSC1"));
    for (const char* layer : {"LAY1_", "LAY2_", "LAY9_", "LAYF_", "FEATURE_M1"})
        EXPECT_FALSE(anyStartsWith(names, layer)) << layer;
    EXPECT_FALSE(has(names, "LAY0_ARPP4")) << "pattern still at its default";
    EXPECT_FALSE(has(names, "LAY0_SEQ"));
    EXPECT_FALSE(has(names, "PRST_ARP_PAT"));
    EXPECT_FALSE(has(names, "PRESET_SEQ"));
    EXPECT_FALSE(anyStartsWith(names, "FXG0_"));
    EXPECT_TRUE(has(names, "FXG10_PROP"));
    EXPECT_TRUE(has(names, "FXG10_TG")) << "the main chain's gate under its group name";
    // The last character is '0' plus the type number: 48 + 30 = 78 is 'N', and 48 + 10 = 58 is the
    // ':' of the next check.
    EXPECT_TRUE(has(names, "FXG10_IFX4_N")) << "type 30 of slot 4, twelve characters";
    EXPECT_TRUE(has(names, "FXG10_IFX2_:")) << "type 10 of slot 2";
    // Names that are registered for reading but must not be written; the records appear under
    // their group names instead.
    for (const char* alias : {"PRESET_TG", "MASTER_DLY", "LAY0_TG", "LAY0_ARP", "PRESET_ARP", "FXG10_EQ6", "PRESET_LIMIT"})
        EXPECT_FALSE(has(names, alias)) << alias;
    EXPECT_TRUE(has(names, "KEYZONES"));
    // The size announced in advance has to match the bytes really written.
    EXPECT_EQ(engine.presetChunks.getSize(), writeList(engine.presetChunks).size());
    EXPECT_FALSE(has(chunkNames(writeList(engine.bankChunks)), "BANK_TUNING")) << "no microtuning loaded";

    // One changed step, one enabled layer and one active group are each enough to bring their
    // chunks into the next save.
    engine.preset.layer(0).arpPattern.steps[0].velocity = 1;
    engine.preset.layer(2).properties.enable = 1;
    engine.preset.fxGroup(2).properties.active = 1;
    const auto more = savedNames();
    EXPECT_TRUE(has(more, "LAY0_ARPP4"));
    EXPECT_TRUE(has(more, "LAY2_MODENV3"));
    EXPECT_TRUE(has(more, "FEATURE_M2"));
    EXPECT_TRUE(has(more, "FXG2_HEXEQ"));
}

// Oscillator 4 is used, but with a bare "OSC/" name and an untouched type it is not stored; the
// same name with type FM on oscillator 6 is. Oscillator 9, used by no layer, keeps its FM record
// alone, without OSC9. Oscillator 11 has a sample name, but its only layer is disabled, so nothing
// of it is stored.
TEST_F(ChunkRegistry, OscillatorSaveRules)
{
    auto& p = engine.preset;
    p.layer(0).sourceOsc.oscillators[4] = 1;
    setText(p.oscillatorName(4).name, "OSC/");
    p.layer(0).sourceOsc.oscillators[6] = 1;
    setText(p.oscillatorName(6).name, "OSC/");
    p.oscillator(6).type = kOscFM;
    p.oscillator(9).type = kOscFM; // used by no layer
    p.oscillator(10).type = kOscCloud;
    p.layer(1).sourceOsc.oscillators[11] = 1; // layer 1 is disabled
    setText(p.oscillatorName(11).name, "Samples/Piano");
    const auto names = savedNames();
    for (const char* none : {"OSC4", "OSC_NAME4", "OSC_MATRI4", "OSC9", "OSCB", "OSC_NAMEB"})
        EXPECT_FALSE(has(names, none)) << none;
    for (const char* stored : {"OSC6", "OSC_NAME6", "OSC_MATRI6", "OSC_FM6", "OSC_FM9", "OSC_CLDA"})
        EXPECT_TRUE(has(names, stored)) << stored;
}

TEST_F(ChunkRegistry, OldNamesFillTodaysRecordsAndTodaysNamesWin)
{
    auto& p = engine.preset;
    TG_PRESET gate{};
    gate.mix = 21;
    read({{"LAY3_TG", recordBytes(gate)}});
    EXPECT_EQ(p.fxGroup(3).chain.tranceGate.mix, 21);

    TG_PRESET newer{};
    newer.mix = 22;
    // The new name comes first in the stream, so plain reading in stored order would end with 21.
    read({{"FXG3_TG", recordBytes(newer)}, {"LAY3_TG", recordBytes(gate)}});
    EXPECT_EQ(p.fxGroup(3).chain.tranceGate.mix, 22) << "the later registration wins, whatever the stored order";

    DELAY_PRESET oldDelay{}, groupDelay{};
    oldDelay.time = 5;
    groupDelay.time = 6;
    read({{"MASTER_DLY", recordBytes(oldDelay)}, {"FXG10_DLY", recordBytes(groupDelay)}});
    EXPECT_EQ(p.mainFxGroup().chain.delay.time, 6);

    const char slotName[32] = "Old slot";
    INSERT_FX_TYPE_PRESET block{};
    block.values[0] = 9;
    // In the old naming N carries the slot's name, so the block of type 30 sits under O, one
    // letter later than today.
    read({{"PRESET_FX1_N", Bytes(slotName, slotName + 32)}, {"PRESET_FX1_O", recordBytes(block)}});
    EXPECT_STREQ(p.mainFxGroup().chain.inserts[1].name, "Old slot");
    EXPECT_EQ(p.mainFxGroup().chain.inserts[1].types[30].values[0], 9);

    // The old six-band name counts for presets before 5.1.20 only.
    HEX_EQ_PRESET eq{};
    // 0x050113 is 5.1.19 and 0x050114 is 5.1.20, the two sides of the limit.
    for (const u32 version : {0x050113u, 0x050114u})
    {
        // Clears the 17 left by the first round, which would otherwise look like an accepted
        // record in the second.
        p.fxGroup(2).chain.hexEq.outputGain = 0;
        eq.outputGain = 17;
        read({{"PRESET_VERSI", recordBytes(version)}, {"FXG2_EQ6", recordBytes(eq)}});
        EXPECT_EQ(p.fxGroup(2).chain.hexEq.outputGain, version == 0x050113u ? 17 : 0) << std::hex << version;
    }
}

TEST_F(ChunkRegistry, OldCompoundArpRecordIsConverted)
{
    Bytes old(1712, 0);
    std::memcpy(old.data(), "Bassline", 8);
    // Bytes 38 and 39 form the step count, low byte first.
    old[38] = 3; // three steps
    old[39] = 0;
    old[171] = 1;
    for (int i = 0; i < 3; ++i)
    {
        // Steps lie four bytes apart from byte 42, length first, then octave: step 1 has its
        // length 17 at byte 46, step 2 its octave 2 at byte 51.
        old[size_t(42 + 4 * i)] = u8(16 + i);
        old[size_t(43 + 4 * i)] = u8(i);
    }
    read({{"LAY2_ARP", old}});
    const auto& layer = engine.preset.layer(2);
    EXPECT_STREQ(layer.arp.name, "Bassline");
    EXPECT_EQ(layer.arp.length, 3);
    EXPECT_EQ(layer.arpPattern.steps[1].length, 17);
    EXPECT_EQ(layer.arpPattern.steps[2].octave, 2);
    // Step 3 lies beyond the count of three and must get default values, not leftovers from the
    // record.
    EXPECT_EQ(layer.arpPattern.steps[3].length, 0);
    EXPECT_EQ(layer.arpPattern.steps[3].velocity, 127);

    // With the count 65535 the stored steps stay as they are.
    old[38] = 0xFF;
    old[39] = 0xFF;
    old[176] = 40;
    read({{"PRESET_ARP", old}});
    EXPECT_EQ(engine.preset.arpPattern.steps[0].length, 40);
}

TEST_F(ChunkRegistry, ComponentListsUseTheirOwnNames)
{
    engine.preset.mainFxGroup().chain.tranceGate.mix = 66;
    const auto gateNames = chunkNames(writeList(engine.tranceGateChunks));
    ASSERT_EQ(gateNames.size(), 17u);
    EXPECT_EQ(gateNames[0], "PRESET_TG");
    EXPECT_EQ(gateNames[16], "FXGF_TG");
    const auto arpNames = chunkNames(writeList(engine.arpChunks));
    // 51 names against the 68 chunks registered: the other 17 exist for reading old records only.
    EXPECT_EQ(arpNames.size(), 2u + 32u + 17u) << "the converting chunks are never written";
    EXPECT_EQ(arpNames[2], "LAY0_ARP_PAR");
}
