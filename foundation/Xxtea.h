#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
// XXTEA (Corrected Block TEA) over n 32-bit words in place, as the published reference. Fewer than two words
// are left alone, as the reference does: with one word the formulas cannot be undone.
void xxteaEncrypt(std::uint32_t* words, std::uint32_t n, const std::uint32_t key[4]) noexcept;
void xxteaDecrypt(std::uint32_t* words, std::uint32_t n, const std::uint32_t key[4]) noexcept;

// The same over count little-endian words stored at bytes (file bodies and name blocks).
void xxteaCipherBytes(std::uint8_t* bytes, std::size_t count, const std::uint32_t key[4], bool encipher);
// A key of four little-endian words taken from 16 bytes.
void xxteaKeyFromBytes(const std::uint8_t* bytes, std::uint32_t key[4]) noexcept;
} // namespace Tarq
