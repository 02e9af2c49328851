/*
 * Checks the descrambler by round trip: a plain block is built, scrambled with the inverse
 * multipliers from the test support header, and must come back byte for byte. The refusal tests
 * damage one part of a good block at a time, so each shows one check at work.
 */
#include "state/BlockDescrambler.h"
#include "tests/state/BlockScrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using namespace Tarq;
using Key = BlockDescrambler::KeyRecord;

namespace
{
// The payload varies from byte to byte, so a swapped or skipped word shows up in the comparison.
std::vector<u8> plainBlock(std::size_t length, const Key& key)
{
    std::vector<u8> b(length);
    for (std::size_t i = 0; i < length; ++i)
        b[i] = u8(i * 31 + 7);
    return test::plainBlockHeader(std::move(b), key);
}

using test::scrambled;
} // namespace

TEST(BlockDescrambler, ConstantsAgree)
{
    // Bytes 7 to 15 of the unmasked signature must equal the first nine bytes of the marker.
    EXPECT_EQ(0, std::memcmp(BlockDescrambler::marker().data(),
                             plainBlock(256, BlockDescrambler::keyTable()[0]).data() + 7, 9));
    for (const auto m : BlockDescrambler::fixedMultipliers())
        EXPECT_EQ(m & 1u, 1u);
    for (const auto& k : BlockDescrambler::keyTable())
        for (const auto m : k.multipliers)
            EXPECT_TRUE(m == 0 || (m & 1u) == 1u) << "multipliers must be invertible";
}

TEST(BlockDescrambler, RestoresBlocksOfEveryLength)
{
    // The header takes 256 bytes and a group 16. The last length, 4101, leaves 3845 bytes: 240
    // groups and 5 trailing bytes that stay as they are.
    const auto& key = BlockDescrambler::keyTable()[1];
    // 241..271 have no group; 272 one; 300 two groups and 12 trailing bytes.
    for (const std::size_t length : {241u, 256u, 271u, 272u, 300u, 4096u + 5u})
    {
        SCOPED_TRACE(length);
        const auto plain = plainBlock(length, key);
        auto block = scrambled(plain, key);
        ASSERT_TRUE(descrambleBlock(block.data(), u32(block.size())));
        EXPECT_EQ(block, plain);
    }
}

TEST(BlockDescrambler, RefusesForeignBlocks)
{
    const auto& key = BlockDescrambler::keyTable()[0];
    const auto good = scrambled(plainBlock(300, key), key);

    auto shortBlock = good;
    // One byte below 241, the shortest length restored above.
    EXPECT_FALSE(descrambleBlock(shortBlock.data(), 240));
    EXPECT_EQ(shortBlock, good) << "a short block is not touched";

    auto badSignature = good;
    badSignature[3] ^= 1;
    EXPECT_FALSE(descrambleBlock(badSignature.data(), 300));

    auto badMarker = good;
    badMarker[20] ^= 1;
    EXPECT_FALSE(descrambleBlock(badMarker.data(), 300));
    // The header is left unmasked, so the caller must drop its copy.
    EXPECT_EQ(badMarker[0], u8(good[0] ^ BlockDescrambler::mask()[0]));

    auto unknownKey = good;
    unknownKey[95] ^= 1;
    EXPECT_FALSE(descrambleBlock(unknownKey.data(), 300));

    auto copy = good;
    EXPECT_FALSE(BlockDescrambler::descramble(copy.data(), 300, {}));
}

TEST(BlockDescrambler, FirstOfTwoEqualIdentifiersWins)
{
    // Same identifier, different multipliers: picking the second record would restore the two
    // groups of this 288-byte block wrongly.
    const Key first{BlockDescrambler::keyTable()[2].identifier, {3u, 5u, 7u, 9u}};
    const Key second{first.identifier, {11u, 13u, 15u, 17u}};
    const Key end{};
    const Key table[] = {first, second, end, BlockDescrambler::keyTable()[0]};
    const auto plain = plainBlock(288, first);
    auto block = scrambled(plain, first);
    ASSERT_TRUE(BlockDescrambler::descramble(block.data(), 288, table));
    EXPECT_EQ(block, plain);

    // Records after the end marker are never reached.
    const auto& last = BlockDescrambler::keyTable()[0];
    auto other = scrambled(plainBlock(288, last), last);
    EXPECT_FALSE(BlockDescrambler::descramble(other.data(), 288, table));
}
