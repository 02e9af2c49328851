#pragma once

#include <cstdint>
#include <string>

namespace Tarq
{
// "5.2.18" gives 0x05021200: up to four numbers, one byte each from the most significant down.
std::uint32_t parseVersionNumber(const std::string& text);

// Positive when b is newer than a, 0 when they are equal.
std::int32_t compareVersions(const std::string& a, const std::string& b);
} // namespace Tarq
