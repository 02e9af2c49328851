#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>
#include <vector>

namespace Tarq
{
// "KLP1" blocks: one channel of 16-bit audio as eight interleaved parts, second differences packed per group
// of 64 residuals at the smallest bit width that holds them.
std::vector<u8> encodeSampleBlock(const i16* samples, std::size_t count);

// Decodes a block of blockLength bytes that must hold exactly expectedCount samples. Returns false, leaving the
// destination partly written, when the block is malformed, truncated or of another length; never reads past it.
bool decodeSampleBlock(const u8* block, std::size_t blockLength, std::size_t expectedCount, i16* destination) noexcept;

// Smallest block that can hold count samples, for checking a stored length before anything is allocated.
std::size_t minimumSampleBlockSize(std::size_t count) noexcept;
} // namespace Tarq
