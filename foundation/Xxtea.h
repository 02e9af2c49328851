#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
// XXTEA (Corrected Block TEA) over n 32-bit words in place, as the published reference. One word goes through
// the same formulas (58 rounds, the word standing for both neighbours); as the mix then reads the word it
// changes, deciphering one word does not in general give it back, so the stored formats never cipher fewer
// than two (their readers refuse shorter bodies). No words: nothing is done.
void xxteaEncrypt(std::uint32_t* words, std::uint32_t n, const std::uint32_t key[4]) noexcept;
void xxteaDecrypt(std::uint32_t* words, std::uint32_t n, const std::uint32_t key[4]) noexcept;

// The same over count little-endian words stored at bytes (file bodies and name blocks).
void xxteaCipherBytes(std::uint8_t* bytes, std::size_t count, const std::uint32_t key[4], bool encipher);
// A key of four little-endian words taken from 16 bytes.
void xxteaKeyFromBytes(const std::uint8_t* bytes, std::uint32_t key[4]) noexcept;
} // namespace Tarq
