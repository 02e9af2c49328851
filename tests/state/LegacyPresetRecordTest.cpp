/*
 * Builds first-generation preset and bank records byte by byte and checks what loading makes of
 * them. legacyRecord writes plain fields, scrambles them and appends the seed; setChunk takes the
 * result as a preset or a bank, and decodeLegacyRecord fills a bare record whose fields can be
 * inspected before a load changes them. The last test feeds an old BANK_PROP chunk through
 * bankChunks, where the version in engine.preset selects how the folder keys come about.
 */
#include "state/LegacyPresetRecord.h"
#include "state/records/PresetDefaults.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/engine/StateTestSupport.h"

#include <xxhash.h>

using namespace Tarq;

namespace
{
// A first-generation record with some fields set, scrambled with the seed stored at its end.
Bytes legacyRecord(const char* name, u8 format, size_t size, u32 seed = 0x0BADF00D)
{
    // size must be at least 1356, since the seed goes into bytes 1352 to 1355. Bytes past that, as
    // in a 1772-byte bank, stay zero and unscrambled.
    Bytes r(size, 0);
    std::memcpy(r.data(), name, std::strlen(name));
    std::memcpy(r.data() + 1164, "Author", 6);
    r[909] = format;
    // Oscillator blocks are 56 bytes long and start at 28, so oscillator 1 starts at 84.
    r[28 + 56 + 2] = 1;    // oscillator 1 mute
    r[28 + 56 + 36] = 90;  // oscillator 1 volume
    // Layer blocks start at 252 and take 164 bytes, which puts layer 2 at 580.
    const size_t b2 = 252 + 164 * 2;
    r[b2] = 1;             // layer 2 on
    r[b2 + 24] = 17;       // its amplifier's first byte
    r[b2 + 68] = 1;        // delay of FX group 2 on
    r[252 + 88] = 100;     // layer 0 LFO byte scaled by format 14
    r[930] = 70;           // output
    r[1092] = 100;         // first EQ band frequency
    r[1095] = 0;           // becomes 20
    r[1006] = 1;           // preset arpeggiator on
    r[1014] = 0x80 | 0x23; // step 0 used: length entry 3, octave (2 - 2)
    r[1030] = 99;          // its velocity
    // The fields have to be in place before this call, because it scrambles them where they lie.
    // The seed behind them stays readable, high byte first.
    xorKeystream(r.data(), 1352, seed);
    r[1352] = u8(seed >> 24), r[1353] = u8(seed >> 16), r[1354] = u8(seed >> 8), r[1355] = u8(seed);
    return r;
}
} // namespace

TEST(LegacyPresetRecord, HeaderlessPresetIsConverted)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
    const Bytes record = legacyRecord("PD Warm Pad", 13, 1356);
    ASSERT_EQ(engine.setChunk(record.data(), i32(record.size()), true), 1356);
    EXPECT_FALSE(engine.isBusyLoading());
    EXPECT_STREQ(engine.preset.properties.name, "PD Warm Pad") << "the old name moves on application";
    EXPECT_EQ(engine.preset.version, kPresetVersion);
    // The record as decoded, before the load applies it.
    auto decoded = std::make_unique<OS_PRESET>();
    initPresetRecord(*decoded, false);
    // The return value is the version the record counts as saved with, 1000, while the decoded
    // record itself is marked 2000.
    EXPECT_EQ(decodeLegacyRecord(record.data(), record.size(), *decoded, nullptr), 1000u);
    const auto& p = *decoded;
    EXPECT_STREQ(p.properties.oldName, "PD Warm Pad");
    EXPECT_STREQ(p.properties.author, "Author");
    EXPECT_EQ(p.version, 2000u);
    EXPECT_EQ(p.properties.version, 2000u);
    EXPECT_EQ(engine.savedWithVersion, 1000u) << "format 13 takes no format step";
    EXPECT_EQ(p.oscillator(1).mute, 1);
    EXPECT_EQ(p.oscillator(1).volume, 90);
    EXPECT_EQ(p.layer(2).properties.enable, 1);
    EXPECT_EQ(p.layer(2).amp.drive, 17);
    EXPECT_EQ(p.fxGroup(2).chain.delay.enable, 1);
    EXPECT_EQ(p.properties.output, 70);
    EXPECT_EQ(p.mainFxGroup().chain.eqBands[0].freq, 100);
    EXPECT_EQ(p.mainFxGroup().chain.eqBands[1].freq, 2000) << "100 x the byte that was 0 and became 20";
    EXPECT_EQ(p.arp.enable, 1);
    EXPECT_EQ(p.arpPattern.steps[0].length, 32);
    EXPECT_EQ(p.arpPattern.steps[0].velocity, 99);
    EXPECT_EQ(p.arpPattern.steps[1].length, 0);
    // Step bytes from 1014 and velocities from 1030 leave room for 16 steps, so step 16 has no
    // stored counterpart and is expected at 32 and 127.
    EXPECT_EQ(p.arpPattern.steps[16].length, 32);
    EXPECT_EQ(p.arpPattern.steps[16].velocity, 127);
}

TEST(LegacyPresetRecord, NamesFormatsAndBankSettings)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();

    const Bytes plain = legacyRecord("Warm Pad Without A Category", 14, 1356, 0);
    ASSERT_EQ(engine.setChunk(plain.data(), i32(plain.size()), true), 1356);
    EXPECT_EQ(engine.savedWithVersion, 1410u) << "format 14 passes every format step";
    auto decoded = std::make_unique<OS_PRESET>();
    initPresetRecord(*decoded, false);
    decodeLegacyRecord(plain.data(), plain.size(), *decoded, nullptr);
    // The prefix lengthens the 27-character name to 30 characters, of which 27 fit.
    EXPECT_STREQ(decoded->properties.oldName, "-- Warm Pad Without A Categ");
    EXPECT_EQ(reinterpret_cast<const u8*>(&decoded->layer(0).lfos[0])[16], 12) << "100 x 0.12618296";

    Bytes bank = legacyRecord("PD Bank", 19, 1772);
    // These offsets lie past the scrambled part, so they can be set after legacyRecord returns.
    bank[1356] = 0x01; // 0xB801 read as stored, 440 once swapped
    bank[1357] = 0xB8;
    bank[1364] = 5;
    ASSERT_EQ(engine.setChunk(bank.data(), i32(bank.size()), false), 1772);
    EXPECT_EQ(engine.savedWithVersion, 1000u);
    EXPECT_EQ(engine.instance.sound.tuning, 440);
    EXPECT_EQ(engine.instance.sound.settings7[0], 5);

    // A bank-sized record is no preset.
    EXPECT_EQ(engine.setChunk(bank.data(), i32(bank.size()), true), -1);
}

TEST(LegacyPresetRecord, OldInstancePropertiesAreSpreadOverTheInstanceRecords)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
    const u8 head[4] = {0x11, 0x22, 0x33, 0x44};
    engine.preset.version = 3000;
    // The chunk brings four bytes for the sound record. The other values checked below, such as
    // text size 28 and the 1 in sound byte 6, match the instance defaults.
    engine.bankChunks.read(makeStream({{"BANK_PROP", Bytes(head, head + 4)}}));
    const auto* sound = reinterpret_cast<const u8*>(&engine.instance.sound);
    EXPECT_EQ(sound[0], 0x11);
    EXPECT_EQ(sound[3], 0x44);
    EXPECT_EQ(sound[6], 1);
    EXPECT_EQ(sound[20], 1);
    EXPECT_EQ(engine.instance.librarian.textSize, 28);
    EXPECT_EQ(engine.instance.librarian.folderKey, 0u) << "version 3000 copies the keys as stored";
    EXPECT_FLOAT_EQ(engine.instance.ui.value128, -1.0f);

    Bytes old(9984, 0);
    std::memcpy(old.data() + 15, "Pads", 4);
    std::memcpy(old.data() + 143, "Warm", 4);
    Bytes lib(8544, 0);
    lib[1] = 'X';
    // At 2500 the folder keys are computed from the names, at 3000 they are copied, so the version
    // must be set before the read.
    engine.preset.version = 2500;
    engine.bankChunks.read(makeStream({{"BANK_PROP", old}, {"BANK_LIB", lib}}));
    EXPECT_EQ(engine.instance.librarian.text1[0], 'X') << "today's chunk wins";

    engine.bankChunks.read(makeStream({{"BANK_PROP", old}}));
    // Pads and Warm come from offsets 15 and 143 of the old chunk. With dir/ in front, the hashed
    // lengths are 8 and 13, without a terminator.
    EXPECT_EQ(engine.instance.librarian.folderKey, XXH64("dir/Pads", 8, 0));
    EXPECT_EQ(engine.instance.librarian.subFolderKey, XXH64("dir/Pads/Warm", 13, 0));
    EXPECT_EQ(engine.instance.librarian.folderSelection, -1);
}
