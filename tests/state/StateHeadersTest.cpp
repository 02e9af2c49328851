/*
 * Checks how a block of bytes is told apart as a preset, a bank, a component preset or another
 * file of the family before anything is decoded. Blocks with a header come from headed(), which
 * puts a magic in front of zeros; the older headerless records are built by hand and judged by
 * size and text. Blocks are also put to predicates that must refuse them, so a test that is too
 * loose fails as well.
 */
#include "state/LegacyPresetRecord.h"
#include "state/StateHeaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tarq;
using namespace Tarq::StateHeaders;

namespace
{
// At most 16 bytes, the width of a header, are copied: a shorter magic is followed by zeros, a
// full one has no terminator. The size must cover the copied bytes.
std::vector<u8> headed(const char* magic, size_t size = 64)
{
    std::vector<u8> b(size, 0);
    std::memcpy(b.data(), magic, std::min(std::strlen(magic), size_t(16)));
    return b;
}
} // namespace

TEST(StateHeaders, EveryBlobMagicIsItsKindOnly)
{
    const char* presets[] = {"ORVEL5 Preset",   "ORVEL4.5 Preset", "ORVEL4 Preset",   "ORVEL3.5 Preset",
                             "ORVEL3 Preset",   "ORVEL2.7 Preset", "ORVEL2.5 Preset", "ORVEL2.4 Preset",
                             "ORVEL2.3 Preset", "ORVEL2 Preset"};
    for (const char* m : presets)
    {
        // 4000 bytes is longer than the headerless records, which end at 1772, so only the magic
        // can make this block match.
        auto b = headed(m, 4000);
        EXPECT_TRUE(isPresetHeader(b.data(), b.size())) << m;
        EXPECT_FALSE(isBankHeader(b.data(), b.size())) << m;
        EXPECT_FALSE(isOtherProductFile(b.data(), b.size())) << m;
        // All 16 bytes count in the match. With a 15-character magic this overwrites the
        // terminator itself, with a 13-character one a padding byte behind it.
        b[15] = 'x'; // garbage after the terminator
        EXPECT_FALSE(isPresetHeader(b.data(), b.size())) << m;
    }
    const char* banks[] = {"ORVEL5 Bank",   "ORVEL4.5 Bank", "ORVEL4 Bank",   "ORVEL3.5 Bank", "ORVEL3 Bank",
                           "ORVEL2.7 Bank", "ORVEL2.5 Bank", "ORVEL2.4 Bank", "ORVEL2.3 Bank", "ORVEL2 Bank"};
    for (const char* m : banks)
    {
        const auto b = headed(m, 4000);
        EXPECT_TRUE(isBankHeader(b.data(), b.size())) << m;
        EXPECT_FALSE(isPresetHeader(b.data(), b.size())) << m;
    }
    EXPECT_EQ(matchBlobMagic(headed("ORVEL4.5 Bank").data(), 64, false), BlobVersion::v45);

    // A header of the family that is none of the twenty: a newer format, also when it is short.
    for (size_t size : {size_t(16), size_t(1000), size_t(5000)})
    {
        const auto b = headed("ORVEL9 Preset", size);
        EXPECT_FALSE(isPresetHeader(b.data(), b.size()));
        EXPECT_FALSE(isBankHeader(b.data(), b.size()));
        EXPECT_TRUE(isOtherProductFile(b.data(), b.size()));
    }
    // Shorter than a header: nothing is read past the end and nothing matches.
    const u8 shortBlock[5] = {'O', 'R', 'V', 'E', 'L'};
    EXPECT_FALSE(isPresetHeader(shortBlock, 5));
    EXPECT_TRUE(isOtherProductFile(shortBlock, 5));
    EXPECT_FALSE(isPresetHeader(nullptr, 0));
    EXPECT_FALSE(isOtherProductFile(nullptr, 0));
}

TEST(StateHeaders, HeaderlessLegacyRecordsBySizeAndText)
{
    // Without a header the size decides: 1356 zero bytes pass as preset and as bank, 1772 only as
    // bank, 1773 as neither.
    std::vector<u8> zeros(1356, 0);
    EXPECT_TRUE(isPresetHeader(zeros.data(), zeros.size()));
    EXPECT_TRUE(isBankHeader(zeros.data(), zeros.size()));
    std::vector<u8> bankSized(1772, 0);
    EXPECT_FALSE(isPresetHeader(bankSized.data(), bankSized.size()));
    EXPECT_TRUE(isBankHeader(bankSized.data(), bankSized.size()));
    std::vector<u8> tooLong(1773, 0);
    EXPECT_FALSE(isPresetHeader(tooLong.data(), tooLong.size()));
    EXPECT_FALSE(isBankHeader(tooLong.data(), tooLong.size()));
    EXPECT_FALSE(isOtherProductFile(tooLong.data(), tooLong.size()));
    // Shorter than the record, the seed is missing: never a record.
    std::vector<u8> cut(1355, 0);
    EXPECT_FALSE(isPresetHeader(cut.data(), cut.size()));

    // The name is tested after unscrambling with the stored seed.
    std::vector<u8> record(1356, 0);
    std::memcpy(record.data(), "PD Warm Pad", 11);
    std::memcpy(record.data() + 1164, "Someone", 7);
    const u32 seed = 0x12345678;
    // The keystream is its own inverse, so the plain text goes in first and the same call with the
    // same seed recovers it. It covers bytes 0 to 1351 and leaves the seed field alone.
    xorKeystream(record.data(), 1352, seed);
    // The seed sits big-endian and unscrambled in the last four bytes, because the reader needs it
    // before it can unscramble the rest.
    record[1352] = 0x12, record[1353] = 0x34, record[1354] = 0x56, record[1355] = 0x78;
    EXPECT_TRUE(isLegacyRecord(record.data(), record.size()));
    record[1355] = 0x79; // a wrong seed unscrambles to bytes that are not text
    EXPECT_FALSE(isLegacyRecord(record.data(), record.size()));
}

TEST(StateHeaders, ComponentPresetMagics)
{
    struct Case
    {
        const char* magic;
        bool (*test)(const u8*, size_t) noexcept;
    };
    const Case cases[] = {{"ORVEL3.0 ArpPres", isArp30Header},     {"ORVEL3.0.12 ArpP", isArp3012Header},
                          {"ORVEL4.0 ArpPres", isArp40Header},     {"ORVEL2.3 ArpPres", isArp23Header},
                          {"ORVEL2 ArpPreset", isArp2Header},      {"ORVEL2.3 TGPrese", isTranceGate23Header},
                          {"ORVEL2 TGPreset", isTranceGate2Header}, {"ORVEL2 FXPreset", isEffect2Header},
                          {"ORVEL2.3 FXPrese", isEffect23Header},  {"ORVEL4.0 FXPrese", isEffect40Header},
                          {"ORVEL4.0 FXRackP", isEffectRack40Header}, {"ORVEL5.0 FXPrese", isEffect50Header},
                          {"ORVEL5.0 FXRackP", isEffectRack50Header}, {"ORVEL5.0 OSC____", isOscillator50Header}};
    for (const auto& c : cases)
    {
        const auto b = headed(c.magic);
        // Some magics share a long prefix, such as the 3.0 and 3.0.12 arp ones, so each block runs
        // through the whole table and must match once.
        int matches = 0;
        for (const auto& other : cases)
            matches += other.test(b.data(), b.size()) ? 1 : 0;
        EXPECT_TRUE(c.test(b.data(), b.size())) << c.magic;
        EXPECT_EQ(matches, 1) << c.magic;
        EXPECT_FALSE(c.test(b.data(), 15)) << "a block shorter than the header";
        EXPECT_TRUE(isOtherProductFile(b.data(), b.size())) << "not a state blob";
    }
    // These records have no magic, so the exact length is the whole test: 44 bytes for an arp, 16
    // for a trance gate.
    EXPECT_TRUE(isHeaderlessArp(44));
    EXPECT_FALSE(isHeaderlessArp(45));
    EXPECT_TRUE(isHeaderlessTranceGate(16));
}
