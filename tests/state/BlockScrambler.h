#pragma once

#include "state/BlockDescrambler.h"

#include <cstring>
#include <vector>

namespace Tarq::test
{
inline u32 inverse(u32 a)
{
    u32 x = a; // Newton's iteration for the inverse modulo 2^32 of an odd number
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}

// A plain block of the descrambler's scheme: the unmasked signature, the marker and the key's identifier in
// the 256-byte header, then whatever payload follows.
inline std::vector<u8> plainBlockHeader(std::vector<u8> b, const BlockDescrambler::KeyRecord& key)
{
    for (std::size_t i = 0; i < 16; ++i)
        b[i] = u8(BlockDescrambler::signature()[i] ^ BlockDescrambler::mask()[i]);
    std::memcpy(b.data() + BlockDescrambler::kMarkerAt, BlockDescrambler::marker().data(), 16);
    std::memcpy(b.data() + BlockDescrambler::kKeyAt, key.identifier.data(), 16);
    return b;
}

// What an old writer stored: masked header, body words multiplied by the inverses.
inline std::vector<u8> scrambled(std::vector<u8> b, const BlockDescrambler::KeyRecord& key)
{
    for (std::size_t i = 0; i < 32; ++i)
        b[i] ^= BlockDescrambler::mask()[i % 16];
    for (std::size_t at = BlockDescrambler::kHeaderSize; at + 16 <= b.size(); at += 16)
        for (std::size_t j = 0; j < 4; ++j)
        {
            u32 w;
            std::memcpy(&w, b.data() + at + 4 * j, 4);
            w *= inverse(key.multipliers[j] * BlockDescrambler::fixedMultipliers()[j]);
            std::memcpy(b.data() + at + 4 * j, &w, 4);
        }
    return b;
}
} // namespace Tarq::test
