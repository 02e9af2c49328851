/*
 * Tells stored presets, banks and component presets apart by comparing their first 16 bytes with
 * zero-padded magic texts. The preset and bank tests try the versioned magics first, then fall
 * back to the headerless record, recognised by unscrambling a copy and checking two text ranges in
 * it. Data that starts with the product word skips this fallback, so an unlisted header ends up in
 * isOtherProductFile.
 */
#include "state/StateHeaders.h"

#include "state/LegacyPresetRecord.h"

#include <cctype>
#include <cstring>

namespace Tarq::StateHeaders
{
namespace
{
// Indexed by the value of BlobVersion, so both tables must keep the enum's order, in which 2 comes
// after 2.7.
constexpr const char* kPresetMagics[kNumBlobVersions] = {
    "ORVEL5 Preset",   "ORVEL4.5 Preset", "ORVEL4 Preset",   "ORVEL3.5 Preset", "ORVEL3 Preset",
    "ORVEL2.3 Preset", "ORVEL2.4 Preset", "ORVEL2.5 Preset", "ORVEL2.7 Preset", "ORVEL2 Preset"};
constexpr const char* kBankMagics[kNumBlobVersions] = {
    "ORVEL5 Bank",   "ORVEL4.5 Bank", "ORVEL4 Bank",   "ORVEL3.5 Bank", "ORVEL3 Bank",
    "ORVEL2.3 Bank", "ORVEL2.4 Bank", "ORVEL2.5 Bank", "ORVEL2.7 Bank", "ORVEL2 Bank"};

// The magic as a whole 16 bytes: texts shorter than 16 are zero-padded, 16-character ones have no terminator.
bool headerEquals(const u8* data, size_t size, const char* magic) noexcept
{
    if (data == nullptr || size < kHeaderSize)
        return false;
    char padded[kHeaderSize] = {};
    std::memcpy(padded, magic, strnlen(magic, kHeaderSize));
    // The padding counts too: "ORVEL5 Preset" has 13 characters, so bytes 13 to 15 must be zero.
    return std::memcmp(data, padded, kHeaderSize) == 0;
}

bool isPrintableText(const u8* text, size_t maximum) noexcept
{
    // An empty text passes, and a text without a zero byte is checked up to the maximum.
    for (size_t i = 0; i < maximum && text[i] != 0; ++i)
        if (text[i] >= 128 || std::isprint(text[i]) == 0)
            return false;
    return true;
}
} // namespace

const char* blobMagic(BlobVersion version, bool preset) noexcept
{
    const int v = int(version);
    // BlobVersion::none has the value 10 and so yields null.
    if (v < 0 || v >= kNumBlobVersions)
        return nullptr;
    return preset ? kPresetMagics[v] : kBankMagics[v];
}

BlobVersion matchBlobMagic(const u8* data, size_t size, bool preset) noexcept
{
    for (int v = 0; v < kNumBlobVersions; ++v)
        if (headerEquals(data, size, blobMagic(BlobVersion(v), preset)))
            return BlobVersion(v);
    return BlobVersion::none;
}

bool startsWithProductWord(const u8* data, size_t size) noexcept
{
    return data != nullptr && size >= 5 && std::memcmp(data, "ORVEL", 5) == 0;
}

bool isLegacyRecord(const u8* data, size_t size) noexcept
{
    // The keystream's seed is the record's last word: a shorter block cannot be unscrambled, and would pass the
    // text tests as zeros.
    if (data == nullptr || size < kLegacyPresetSize)
        return false;
    // xorKeystream works in place, so it gets a copy and the caller's data stays scrambled.
    u8 record[kLegacyPresetSize] = {};
    std::memcpy(record, data, size < kLegacyPresetSize ? size : kLegacyPresetSize);
    // The seed is big-endian and lies outside the 1,352 bytes that are unscrambled.
    const u32 seed = (u32(record[1352]) << 24) | (u32(record[1353]) << 16) | (u32(record[1354]) << 8) | record[1355];
    xorKeystream(record, 1352, seed);
    return isPrintableText(record, 28) && isPrintableText(record + 1164, 16);
}

// A blob that carries the product word is a headered blob, never a headerless record, whatever its size.
bool isPresetHeader(const u8* data, size_t size) noexcept
{
    if (matchBlobMagic(data, size, true) != BlobVersion::none)
        return true;
    // Together with the minimum in isLegacyRecord, this limit admits exactly 1,356 bytes.
    return !startsWithProductWord(data, size) && size <= kLegacyPresetSize && isLegacyRecord(data, size);
}

bool isBankHeader(const u8* data, size_t size) noexcept
{
    if (matchBlobMagic(data, size, false) != BlobVersion::none)
        return true;
    // Admits 1,356 to 1,772 bytes, so a headerless record of 1,356 bytes passes both this test and
    // isPresetHeader.
    return !startsWithProductWord(data, size) && size <= kLegacyBankSize && isLegacyRecord(data, size);
}

bool isOtherProductFile(const u8* data, size_t size) noexcept
{
    // Component preset headers also start with the product word, so they give true here as well.
    if (isPresetHeader(data, size) || isBankHeader(data, size))
        return false;
    return startsWithProductWord(data, size);
}

// Longer component texts are cut to 16 characters, as in "ORVEL2.3 TGPrese"; the 15-character ones
// need a zero byte after them.
bool isArp30Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL3.0 ArpPres"); }
bool isArp3012Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL3.0.12 ArpP"); }
bool isArp40Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL4.0 ArpPres"); }
bool isArp23Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2.3 ArpPres"); }
bool isArp2Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2 ArpPreset"); }
// Length is the only evidence here: a 44-byte block passes whatever it contains.
bool isHeaderlessArp(size_t size) noexcept { return size == 44; }
bool isTranceGate23Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2.3 TGPrese"); }
bool isTranceGate2Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2 TGPreset"); }
// A block that is nothing but a 16-byte header passes too.
bool isHeaderlessTranceGate(size_t size) noexcept { return size == 16; }
bool isEffect2Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2 FXPreset"); }
bool isEffect23Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL2.3 FXPrese"); }
bool isEffect40Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL4.0 FXPrese"); }
bool isEffectRack40Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL4.0 FXRackP"); }
bool isEffect50Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL5.0 FXPrese"); }
bool isEffectRack50Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL5.0 FXRackP"); }
bool isOscillator50Header(const u8* d, size_t n) noexcept { return headerEquals(d, n, "ORVEL5.0 OSC____"); }
} // namespace Tarq::StateHeaders
