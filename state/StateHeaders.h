#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>

// The 16-byte headers that name a stored state or component preset, and the tests that tell the kinds apart
// before a loader commits to one. The tests only look; blocks shorter than a header are never read past.
namespace Tarq::StateHeaders
{
constexpr size_t kHeaderSize = 16;
constexpr size_t kLegacyPresetSize = 1356;
constexpr size_t kLegacyBankSize = 1772;

enum class BlobVersion
{
    v5,
    v45,
    v4,
    v35,
    v3,
    v23,
    v24,
    v25,
    v27,
    v2,
    none
};
constexpr int kNumBlobVersions = 10;

// "ORVEL5 Preset" / "ORVEL5 Bank" and their older versions, zero-padded to 16 bytes.
const char* blobMagic(BlobVersion version, bool preset) noexcept;
// The version whose magic of the given kind the first 16 bytes equal, or none.
BlobVersion matchBlobMagic(const u8* data, size_t size, bool preset) noexcept;

bool startsWithProductWord(const u8* data, size_t size) noexcept;
// Headerless record of the first format generation: at least its 1,356 bytes, of which all are looked at.
bool isLegacyRecord(const u8* data, size_t size) noexcept;

bool isPresetHeader(const u8* data, size_t size) noexcept;
bool isBankHeader(const u8* data, size_t size) noexcept;
// Starts with the product word but is neither a preset nor a bank: a newer format of the same family.
bool isOtherProductFile(const u8* data, size_t size) noexcept;

// Component presets.
bool isArp30Header(const u8* data, size_t size) noexcept;
bool isArp3012Header(const u8* data, size_t size) noexcept;
bool isArp40Header(const u8* data, size_t size) noexcept;
bool isArp23Header(const u8* data, size_t size) noexcept;
bool isArp2Header(const u8* data, size_t size) noexcept;
bool isHeaderlessArp(size_t size) noexcept;
bool isTranceGate23Header(const u8* data, size_t size) noexcept;
bool isTranceGate2Header(const u8* data, size_t size) noexcept;
bool isHeaderlessTranceGate(size_t size) noexcept;
bool isEffect2Header(const u8* data, size_t size) noexcept;
bool isEffect23Header(const u8* data, size_t size) noexcept;
bool isEffect40Header(const u8* data, size_t size) noexcept;
bool isEffectRack40Header(const u8* data, size_t size) noexcept;
bool isEffect50Header(const u8* data, size_t size) noexcept;
bool isEffectRack50Header(const u8* data, size_t size) noexcept;
bool isOscillator50Header(const u8* data, size_t size) noexcept;
} // namespace Tarq::StateHeaders
