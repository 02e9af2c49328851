/*
 * Compares the program's CRC-32C with published check values and with a slow bit-by-bit form.
 */
#include "foundation/Crc32c.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// Takes one bit at a time, lowest first. The mask 0 - (crc & 1) is all ones when the low bit is
// set and 0 otherwise, so the polynomial is applied without a branch.
std::uint32_t bitwiseCrc32c(const std::uint8_t* p, size_t n)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0x82F63B78 & (0u - (crc & 1)));
    }
    return ~crc;
}
} // namespace

TEST(Crc32c, StandardCheckValues)
{
    EXPECT_EQ(Tarq::crc32c("123456789", 9), 0xE3069283u);
    // No bytes leave the start value of all ones, whose inverse is 0; a null pointer is accepted
    // with length 0.
    EXPECT_EQ(Tarq::crc32c("", 0), 0u);
    EXPECT_EQ(Tarq::crc32c(nullptr, 0), 0u);
    // RFC 3720 B.4: 32 bytes of zeros and 32 bytes of 0xFF.
    const std::vector<std::uint8_t> zeros(32, 0), ones(32, 0xFF);
    EXPECT_EQ(Tarq::crc32c(zeros.data(), 32), 0x8A9136AAu);
    EXPECT_EQ(Tarq::crc32c(ones.data(), 32), 0x62A8AB43u);
}

TEST(Crc32c, MatchesBitwiseFormAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(300);
    for (auto& b : data)
        b = std::uint8_t(random());
    // Eight offsets cover each position within an 8-byte word. The fixed seed makes a failure
    // repeatable.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length + offset <= 200; ++length)
            ASSERT_EQ(Tarq::crc32c(data.data() + offset, std::uint32_t(length)),
                      bitwiseCrc32c(data.data() + offset, length))
                << "offset " << offset << " length " << length;
}
