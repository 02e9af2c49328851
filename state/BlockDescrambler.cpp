/*
 * Checks that a block is a scrambled one and decodes it in place, with no state kept between
 * calls. descrambleBlock hands the built-in key table to descramble, which compares the signature,
 * unmasks the start of the header, checks the marker, looks up the key record and then multiplies
 * the payload words. Each step depends on the one before, and a failed check ends the call before
 * the payload is touched. The tables are compile-time constants, and the accessors return
 * references or a span to them.
 */
#include "state/BlockDescrambler.h"

#include <algorithm>
#include <cstring>

namespace Tarq
{
namespace
{
using Bytes16 = BlockDescrambler::Bytes16;

constexpr Bytes16 kSignature{0x4F, 0x72, 0x76, 0x42, 0x6C, 0x6B, 0x1D, 0xA3,
                             0x5C, 0x0E, 0x91, 0x37, 0xE8, 0x62, 0xB4, 0x09};
constexpr Bytes16 kMask{0xC3, 0x1A, 0x77, 0x5E, 0x08, 0x9D, 0xE2, 0x46, 0xB1, 0x3F, 0x6A, 0xD5, 0x2C, 0x80, 0x13, 0xF7};
constexpr std::array<u8, 7> kMarkerTail{0x54, 0x61, 0x72, 0x71, 0x42, 0x31, 0x00};

// The marker overlaps the unmasked signature from byte 7 on, so its first nine bytes follow from the two.
constexpr Bytes16 makeMarker()
{
    Bytes16 m{};
    for (std::size_t i = 0; i < 9; ++i)
        m[i] = u8(kSignature[7 + i] ^ kMask[7 + i]);
    // These seven bytes complete the sixteen. With the marker at offset 7 they are compared with
    // block bytes 16 to 22, which the signature does not cover.
    for (std::size_t i = 0; i < kMarkerTail.size(); ++i)
        m[9 + i] = kMarkerTail[i];
    return m;
}
constexpr Bytes16 kMarker = makeMarker();

constexpr std::array<u32, 4> kFixed{0x2F6B1C45u, 0x9D3E7A21u, 0x5A1F8C0Bu, 0xC47D2E93u};

constexpr BlockDescrambler::KeyRecord kKeys[] = {
    {{0x6F, 0x72, 0x76, 0x2D, 0x66, 0x78, 0x2D, 0x30, 0x31, 0xA7, 0x3C, 0x55, 0x19, 0xE4, 0x7B, 0x02},
     {0x8E3D5A7Bu, 0x1B47C2E5u, 0x6D9F0A13u, 0xF25C8B31u}},
    {{0x6F, 0x72, 0x76, 0x2D, 0x61, 0x72, 0x70, 0x2D, 0x30, 0x32, 0x5E, 0x91, 0xC0, 0x2A, 0x66, 0xD8},
     {0x3A7E91C5u, 0xB5D2460Fu, 0x47C13E9Du, 0x0E6BA827u}},
    {{0x6F, 0x72, 0x76, 0x2D, 0x70, 0x72, 0x65, 0x2D, 0x30, 0x33, 0x83, 0x0D, 0x4B, 0xF6, 0x21, 0x9A},
     {0xD1F4A367u, 0x29C86B15u, 0x7305E4BDu, 0x95A73C59u}},
    {{}, {0u, 0u, 0u, 0u}},
};

u32 getU32(const u8* p) noexcept
{
    // Built from single bytes, so the result is little-endian on every host and p needs no
    // alignment. Each byte is widened before its shift to keep the top one out of the sign bit of
    // an int.
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void putU32(u8* p, u32 v) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = u8(v >> (8 * i));
}
} // namespace

const Bytes16& BlockDescrambler::signature() noexcept
{
    return kSignature;
}

const Bytes16& BlockDescrambler::mask() noexcept
{
    return kMask;
}

const Bytes16& BlockDescrambler::marker() noexcept
{
    return kMarker;
}

const std::array<u32, 4>& BlockDescrambler::fixedMultipliers() noexcept
{
    return kFixed;
}

std::span<const BlockDescrambler::KeyRecord> BlockDescrambler::keyTable() noexcept
{
    return {kKeys, std::size(kKeys)};
}

bool BlockDescrambler::descramble(u8* block, u32 length, std::span<const KeyRecord> table) noexcept
{
    if (block == nullptr || length < kMinimumLength) return false;
    // The signature is compared in its masked form, so these bytes are saved before the loop
    // changes them in place.
    Bytes16 stored;
    std::memcpy(stored.data(), block, 16);
    for (std::size_t i = 0; i < 32; ++i)
        block[i] ^= kMask[i % 16];
    if (stored != kSignature || std::memcmp(block + kMarkerAt, kMarker.data(), 16) != 0) return false;

    const KeyRecord* key = nullptr;
    for (const auto& record : table)
    {
        // The search stops at the end record or at the end of the span, whichever comes first.
        if (getU32(record.identifier.data()) == 0) break;
        // Offset 91 lies behind the 32 masked bytes, so the identifier is compared as stored.
        if (std::memcmp(block + kKeyAt, record.identifier.data(), 16) == 0)
        {
            key = &record;
            break;
        }
    }
    if (key == nullptr) return false;
    // Lengths 241 to 271 hold no full group; the unmasked header alone counts as success.
    if (length < kHeaderSize + 16) return true;

    // A rest of less than 16 bytes stays as it is: length 300 gives two groups, and bytes 288 to
    // 299 are not changed.
    const std::size_t groups = (length - kHeaderSize) / 16;
    u8* p = block + kHeaderSize;
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t j = 0; j < 4; ++j, p += 4)
            putU32(p, getU32(p) * key->multipliers[j] * kFixed[j]);
    return true;
}

bool descrambleBlock(u8* block, u32 length) noexcept
{
    return BlockDescrambler::descramble(block, length, BlockDescrambler::keyTable());
}
} // namespace Tarq
