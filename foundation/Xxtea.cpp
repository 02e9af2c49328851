/*
 * Implements the XXTEA block cipher in place on an array of 32-bit words with a four-word key.
 * Encryption and decryption share the mixing function and the round count, and decryption runs the
 * rounds and the words in reverse order. The byte functions read and write words as little-endian,
 * so the same bytes result on any platform.
 */
#include "foundation/Xxtea.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace Tarq
{
namespace
{
constexpr std::uint32_t kDelta = 0x9E3779B9u;

inline std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::uint32_t p, std::uint32_t e,
                         const std::uint32_t key[4]) noexcept
{
    // Both p & 3 and e lie in 0..3, so their XOR is a valid key index.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

inline std::uint32_t rounds(std::uint32_t n) noexcept
{
    // Short blocks get more rounds: 32 for 2 words, 7 for 52, 6 from 53 on. n must not be 0, which
    // both callers rule out first.
    return 6 + 52 / n;
}
} // namespace

void xxteaEncrypt(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) noexcept
{
    if (n == 0)
        return;
    std::uint32_t z = v[n - 1];
    std::uint32_t sum = 0;
    for (std::uint32_t r = rounds(n); r > 0; --r)
    {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = 0;
        for (; p < n - 1; ++p)
        {
            const std::uint32_t y = v[p + 1];
            // z carries the word just written into the next mix, so each change spreads along the
            // block.
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        const std::uint32_t y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    }
}

void xxteaDecrypt(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) noexcept
{
    if (n == 0)
        return;
    std::uint32_t y = v[0];
    // Starts at the sum encryption ended with, modulo 2^32, and reaches 0 after the same number of
    // rounds.
    std::uint32_t sum = rounds(n) * kDelta;
    while (sum != 0)
    {
        const std::uint32_t e = (sum >> 2) & 3;
        // Goes from the last word down: each word then meets its left neighbour still enciphered
        // and its right one already restored, as encryption saw them.
        std::uint32_t p = n - 1;
        for (; p > 0; --p)
        {
            const std::uint32_t z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        const std::uint32_t z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    }
}

// count is in 32-bit words, not bytes: the buffer must hold 4 * count bytes.
void xxteaCipherBytes(std::uint8_t* bytes, std::size_t count, const std::uint32_t key[4], bool encipher)
{
    if (count == 0) return;
    // Working on a copy means the byte buffer needs no 4-byte alignment.
    std::vector<std::uint32_t> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = juce::ByteOrder::littleEndianInt(bytes + 4 * i);
    if (encipher)
        xxteaEncrypt(words.data(), std::uint32_t(count), key);
    else
        xxteaDecrypt(words.data(), std::uint32_t(count), key);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t stored = juce::ByteOrder::swapIfBigEndian(words[i]);
        std::memcpy(bytes + 4 * i, &stored, 4);
    }
}

void xxteaKeyFromBytes(const std::uint8_t* bytes, std::uint32_t key[4]) noexcept
{
    // Reads exactly 16 bytes.
    for (int i = 0; i < 4; ++i)
        key[i] = juce::ByteOrder::littleEndianInt(bytes + 4 * i);
}
} // namespace Tarq
