/*
 * Checks the XXTEA block cipher three ways: against fixed vectors, against an independent
 * reference routine for lengths 2 to 70, and against a separate model for a single word. The
 * reference does nothing for one word, which is why that length needs its own model. Data is
 * ciphered in place as 32-bit words under a four-word key, and a byte form is compared with the
 * word form.
 */
#include "foundation/Xxtea.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Words = std::vector<std::uint32_t>;

// Written from the published description, in its original form: one routine, negative n deciphers.
void referenceBlockTea(std::uint32_t* v, int n, const std::uint32_t k[4])
{
    constexpr std::uint32_t delta = 0x9e3779b9;
    // Mixes the right neighbour y, the left neighbour z, the running sum and one key word. The key
    // index combines the position p with e, which changes with the sum, so a position meets
    // different key words from round to round. Shifts bind tighter than ^ here.
    auto mx = [&](std::uint32_t y, std::uint32_t z, std::uint32_t sum, unsigned p, unsigned e) {
        return (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z)));
    };
    if (n > 1)
    {
        // Short blocks get more rounds: 2 words take 6 + 26 = 32, while 53 words or more take 6.
        unsigned rounds = 6 + 52 / unsigned(n);
        std::uint32_t sum = 0, z = v[n - 1], y;
        do
        {
            sum += delta;
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = 0; p < unsigned(n - 1); p++)
            {
                y = v[p + 1];
                // z becomes the word just changed and serves as left neighbour of the next, so the
                // order of the positions is part of the cipher.
                z = v[p] += mx(y, z, sum, p, e);
            }
            y = v[0];
            // p has left the loop as n - 1, the value the last word needs for its key index; its
            // right neighbour wraps round to v[0].
            z = v[n - 1] += mx(y, z, sum, p, e);
        } while (--rounds);
    }
    else if (n < -1)
    {
        n = -n;
        unsigned rounds = 6 + 52 / unsigned(n);
        // Deciphering starts from the sum that enciphering ended with and walks it down to 0,
        // modulo 2^32.
        std::uint32_t sum = rounds * delta, y = v[0], z;
        do
        {
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = unsigned(n - 1); p > 0; p--)
            {
                z = v[p - 1];
                y = v[p] -= mx(y, z, sum, p, e);
            }
            z = v[n - 1];
            // p is 0 after the loop, which is the index for the first word; its left neighbour is
            // the last word.
            y = v[0] -= mx(y, z, sum, p, e);
            sum -= delta;
        } while (--rounds);
    }
}

constexpr std::uint32_t kStateKey[4] = {0x6F72764C, 0x35507265, 0x73657421, 0x9E3779B9};
} // namespace

TEST(Xxtea, KnownVectors)
{
    struct Case
    {
        std::array<std::uint32_t, 4> key;
        Words plain;
        Words cipher;
    };
    // The first is the published all-zero vector; the others were computed by a separate script of ours.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x053704ab, 0x575d8c80}},
        {{kStateKey[0], kStateKey[1], kStateKey[2], kStateKey[3]}, {0, 0}, {0x6e9b9cf3, 0xc4bc0a1c}},
        {{kStateKey[0], kStateKey[1], kStateKey[2], kStateKey[3]},
         {0x01234567, 0x89ABCDEF, 0xDEADBEEF},
         {0x261a34d6, 0xeb8dbe19, 0xefcbd453}},
        // Eight words: the size of a state blob's name block.
        {{kStateKey[0], kStateKey[1], kStateKey[2], kStateKey[3]},
         {1, 2, 3, 4, 5, 6, 7, 8},
         {0xf5e1dbba, 0xcd63180b, 0x259f28ae, 0x61b1cf60, 0x1d1f266d, 0x7cd71eec, 0x727d79d7, 0x69878e31}},
    };
    // Both directions work in place on one copy, so deciphering starts from the real ciphertext
    // and not from the table.
    for (const auto& c : cases)
    {
        Words v = c.plain;
        Tarq::xxteaEncrypt(v.data(), std::uint32_t(v.size()), c.key.data());
        EXPECT_EQ(v, c.cipher);
        Tarq::xxteaDecrypt(v.data(), std::uint32_t(v.size()), c.key.data());
        EXPECT_EQ(v, c.plain);
    }
}

TEST(Xxtea, MatchesReferenceAndRoundTripsForEveryLength)
{
    // The fixed seed makes a failing length come up with the same key and words on the next run.
    std::mt19937 random(1234);
    // Lengths run past 52, where 52 / n falls to 0 and the round count settles at 6.
    for (int n = 2; n <= 70; ++n)
    {
        std::uint32_t key[4];
        for (auto& k : key)
            k = random();
        Words plain(static_cast<size_t>(n));
        for (auto& w : plain)
            w = random();

        Words ours = plain, reference = plain;
        Tarq::xxteaEncrypt(ours.data(), std::uint32_t(n), key);
        referenceBlockTea(reference.data(), n, key);
        ASSERT_EQ(ours, reference) << "n = " << n;
        EXPECT_NE(ours, plain);

        Tarq::xxteaDecrypt(ours.data(), std::uint32_t(n), key);
        ASSERT_EQ(ours, plain) << "n = " << n;
    }
}

TEST(Xxtea, OneWordGoesThroughFiftyEightRoundsOfTheSameFormulas)
{
    // One word is its own left and right neighbour: every round adds the mix of the word with itself.
    constexpr std::uint32_t delta = 0x9e3779b9;
    // With one word p is 0, so the key index reduces to e, the two bits taken from the sum.
    const auto mix = [](std::uint32_t v, std::uint32_t sum, const std::uint32_t k[4]) {
        return (((v >> 5 ^ v << 2) + (v >> 3 ^ v << 4)) ^ ((sum ^ v) + (k[(sum >> 2) & 3] ^ v)));
    };
    std::mt19937 random(7);
    for (int trial = 0; trial < 64; ++trial)
    {
        const std::uint32_t plain = random();
        std::uint32_t expected = plain, sum = 0;
        // 58 is 6 + 52 / 1, the usual round formula for a length of one.
        for (int round = 0; round < 58; ++round)
        {
            sum += delta;
            expected += mix(expected, sum, kStateKey);
        }
        std::uint32_t word = plain;
        Tarq::xxteaEncrypt(&word, 1, kStateKey);
        ASSERT_EQ(word, expected) << "plain " << plain;
        ASSERT_NE(word, plain);

        // Deciphering runs the published inverse steps from sum = 58 * delta down to 0.
        std::uint32_t back = expected;
        // delta is odd, so its multiples from 1 to 58 are nonzero modulo 2^32 and the loop runs
        // exactly 58 times although 58 * delta wraps.
        for (std::uint32_t s = 58 * delta; s != 0; s -= delta)
            back -= mix(back, s, kStateKey);
        Tarq::xxteaDecrypt(&word, 1, kStateKey);
        // Compared with back and not with plain: a forward step mixes the word's value before the
        // addition, a backward step its value after it, so the two need not cancel.
        ASSERT_EQ(word, back);
    }

    // The byte form ciphers one stored word too, and no words is a no-op.
    std::uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
    std::uint32_t word = 0x12345678;
    Tarq::xxteaEncrypt(&word, 1, kStateKey);
    Tarq::xxteaCipherBytes(bytes, 1, kStateKey, true);
    // The top byte is made unsigned before the shift, because an int shifted by 24 could run into
    // the sign bit.
    EXPECT_EQ(std::uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24), word);
    // A count of 0 has to return before the pointer is used.
    Tarq::xxteaEncrypt(nullptr, 0, kStateKey);
    Tarq::xxteaDecrypt(nullptr, 0, kStateKey);
    Tarq::xxteaCipherBytes(nullptr, 0, kStateKey, false);
}
