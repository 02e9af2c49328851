#pragma once

#include "framework/TolvenTypes.h"

#include <array>
#include <cstddef>
#include <span>

namespace Tarq
{
// Turns the scrambled payload block of older effect, arpeggiator and preset files back into plain data:
// a 256-byte header whose first 32 bytes are masked and which names its key record, then 16-byte groups
// of four words, each multiplied by the key's and the fixed multipliers.
class BlockDescrambler
{
  public:
    using Bytes16 = std::array<u8, 16>;

    struct KeyRecord
    {
        Bytes16 identifier;
        std::array<u32, 4> multipliers;
    };

    static constexpr std::size_t kHeaderSize = 256;
    static constexpr std::size_t kMarkerAt = 7;
    static constexpr std::size_t kKeyAt = 91;
    // Blocks below this length lack the key identifier or a whole header; they are refused.
    static constexpr u32 kMinimumLength = 241;

    static const Bytes16& signature() noexcept;
    static const Bytes16& mask() noexcept;
    static const Bytes16& marker() noexcept;
    static const std::array<u32, 4>& fixedMultipliers() noexcept;
    // The built-in key table; it ends at the first record whose first word is 0.
    static std::span<const KeyRecord> keyTable() noexcept;

    // As descrambleBlock, with the given key table.
    static bool descramble(u8* block, u32 length, std::span<const KeyRecord> table) noexcept;
};

// block: the bytes after a file's 16-byte magic; length: the file's size minus 16. True when the block is one
// of ours and is now plain (the payload starts at offset 256). On false the first 32 bytes may already be
// unmasked, so callers work on a copy and drop it.
bool descrambleBlock(u8* block, u32 length) noexcept;
} // namespace Tarq
