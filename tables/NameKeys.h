#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>
#include <string_view>

// The keys under which the destination maps hold names; the maps never keep the texts.
namespace Tarq::NameKeys
{
inline constexpr u64 kFnvOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr u64 kFnvPrime = 0x100000001b3ull;

// 64-bit FNV-1a of exact bytes (case counts). Bytes are sign-extended before the XOR, as the stored keys
// were made that way; for ASCII this is the published FNV-1a. A length of 0 or less gives the basis.
constexpr u64 hashShortName(const char* bytes, i32 length) noexcept
{
    u64 h = kFnvOffsetBasis;
    for (i32 i = 0; i < length; ++i)
    {
        h ^= u64(i64(static_cast<signed char>(bytes[i])));
        h *= kFnvPrime;
    }
    return h;
}

constexpr u64 fnvNameKey(std::string_view name) noexcept
{
    return hashShortName(name.data(), i32(name.size()));
}

namespace detail
{
constexpr u32 crcEntry(u32 n) noexcept
{
    u32 c = n;
    for (int k = 0; k < 8; ++k)
        c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
}

struct CrcTable
{
    u32 entries[256] = {};
    constexpr CrcTable()
    {
        for (u32 n = 0; n < 256; ++n)
            entries[n] = crcEntry(n);
    }
};

inline constexpr CrcTable crcTable{};
} // namespace detail

// Standard CRC-32 of the name with A-Z lower-cased (case is ignored). Only ASCII letters change, so the
// key never depends on the C locale and bytes from 0x80 up enter unchanged. The empty name gives 0.
constexpr u32 nameKey(std::string_view name) noexcept
{
    u32 c = 0xFFFFFFFFu;
    for (const char ch : name)
    {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + ('a' - 'A'));
        c = (c >> 8) ^ detail::crcTable.entries[(c ^ b) & 0xFFu];
    }
    return c ^ 0xFFFFFFFFu;
}

// A name read from a fixed-size record field: stops at the first zero byte or at the field's end.
constexpr std::string_view boundedName(const char* field, std::size_t fieldSize) noexcept
{
    std::size_t n = 0;
    while (n < fieldSize && field[n] != 0)
        ++n;
    return {field, n};
}

static_assert(detail::crcTable.entries[1] == 0x77073096u);
static_assert(nameKey("abc") == 0x352441C2u && nameKey("") == 0u);
static_assert(fnvNameKey("") == kFnvOffsetBasis);
} // namespace Tarq::NameKeys
