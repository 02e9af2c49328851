/*
 * Computes the checksum eight bytes per step through tables built at compile time, then takes the
 * last bytes singly. The register starts with all bits set and is inverted at the end, so an empty
 * range gives 0, as a null pointer does.
 */
#include "foundation/Crc32c.h"

#include <array>
#include <cstddef>

namespace Tarq
{
namespace
{
constexpr std::uint32_t kReflectedPolynomial = 0x82F63B78u;

// Eight tables for slicing by eight bytes: table k advances a byte that lies k bytes further on.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables()
{
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        // Entry 128 shifts seven times to 1, and the eighth step turns it into the polynomial
        // itself.
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = makeTables();
} // namespace

std::uint32_t crc32c(const void* data, std::uint32_t length) noexcept
{
    if (data == nullptr)
        return 0;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; length >= 8; length -= 8, p += 8)
    {
        const std::uint32_t low = crc ^ (std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                         (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
        // p[0] has seven more bytes after it in this step and so uses table 7; p[7] has none and
        // uses table 0.
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
              kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; length > 0; --length, ++p)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return ~crc;
}
} // namespace Tarq
