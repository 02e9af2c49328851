#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>

struct FX_CHAIN_PRESET;

namespace Tarq
{
// The slot kinds of an effect chain, in the numbering that presets store.
namespace FXId
{
enum : int
{
    kInsert1 = 0,
    kInsert2 = 1,
    kTranceGate = 2,
    kFilter = 3,
    kEq1 = 4,
    kEq2 = 5,
    kEq3 = 6,
    kEq4 = 7,
    kDelay = 8,
    kReverb = 9,
    kImpulse = 10,
    kInsert3 = 11,
    kInsert4 = 12,
    kInsert5 = 13,
    kGlitch = 14,
    kOtter = 15,
    kBoost = 16,
    kFollower = 17,
    kDucker = 18,
    kVinylizer = 19,
    kBucketDelay = 20,
    kVowelFilter = 21,
    kParticle = 22,
    kHexEq = 23,
    kCount = 24
};

// The slot name stored in the chain list ("insert1" .. "hex eq"); null outside 0 to 23.
const char* name(int id) noexcept;
// Case-insensitive lookup of a chain-list entry of at most maxLength characters (it need not be terminated
// within them); -1 for any other name.
int fromName(const char* text, std::size_t maxLength) noexcept;
// The on byte (first byte) of the id's record inside the chain preset; null outside 0 to 23.
u8* enableByte(FX_CHAIN_PRESET& chain, int id) noexcept;
// Insert slot 0 to 4 of an insert id, else -1.
int insertSlot(int id) noexcept;
} // namespace FXId
} // namespace Tarq
