#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
// Lossless coding of one channel of 16-bit or packed 24-bit samples (flags bit 0 selects 24-bit).
// The output must hold encodedSizeBound (n, flags) bytes; returns the number of bytes written.
std::size_t encodeSampleData(std::uint8_t* output, const void* samples, std::size_t n, std::uint8_t flags) noexcept;

// Worst-case stream size: 64 bits per 16-bit sample, 84 per 24-bit sample, plus the flags byte.
std::size_t encodedSizeBound(std::size_t n, std::uint8_t flags) noexcept;

// Decodes n samples (16-bit values, or 3 little-endian bytes each when bit 0 of input[0] is set).
// Returns false when the input ends before all n samples or is malformed; never reads past inputLength.
bool decodeSampleData(void* output, std::size_t n, const std::uint8_t* input, std::size_t inputLength) noexcept;
} // namespace Tarq
