#pragma once

#include <cstdint>

namespace Tarq
{
// CRC-32C (Castagnoli, as iSCSI uses it) of a byte range, starting from 0; "123456789" gives 0xE3069283.
std::uint32_t crc32c(const void* data, std::uint32_t length) noexcept;
} // namespace Tarq
