#pragma once

#include "state/records/PresetRecords.h"

#include <cstring>
#include <string>
#include <string_view>

// Small pieces shared by the preset conversion steps. Old records are read by fixed offsets; every raw
// access is checked against the record size at compile time, so a step can never reach past its record.
namespace Tarq::Conversion
{
template <size_t Offset, typename Record>
u8& byteAt(Record& record) noexcept
{
    static_assert(Offset < sizeof(Record), "offset outside the record");
    return reinterpret_cast<u8*>(&record)[Offset];
}

template <size_t Offset, typename Record>
i8 signedAt(const Record& record) noexcept
{
    static_assert(Offset < sizeof(Record), "offset outside the record");
    return static_cast<i8>(reinterpret_cast<const u8*>(&record)[Offset]);
}

template <size_t Offset, typename Record>
i16 read16(const Record& record) noexcept
{
    static_assert(Offset + 2 <= sizeof(Record), "offset outside the record");
    i16 v;
    std::memcpy(&v, reinterpret_cast<const u8*>(&record) + Offset, 2);
    return v;
}

template <size_t Offset, typename Record>
void write16(Record& record, i16 value) noexcept
{
    static_assert(Offset + 2 <= sizeof(Record), "offset outside the record");
    std::memcpy(reinterpret_cast<u8*>(&record) + Offset, &value, 2);
}

// The text of a fixed field, up to its first zero or its end.
template <size_t N>
std::string_view text(const char (&field)[N]) noexcept
{
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return {field, n};
}

// Clears the field and copies at most N - 1 characters.
template <size_t N>
void store(char (&field)[N], std::string_view value) noexcept
{
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), value.size() < N - 1 ? value.size() : N - 1);
}

std::string toLower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) noexcept;
bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) noexcept;
bool containsIgnoreCase(std::string_view s, std::string_view part) noexcept;
// Every occurrence of `from` (exact case) replaced by `to`.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// A main slot with no source and destination "---", switched on.
void setEmptyMainSlot(MODMATRIX_SLOT& slot) noexcept;

// Removes the first of the first `count` entries equal to the name; later entries move up and the freed
// last entry is cleared. False when the name is not listed.
bool removeChainEntry(FX_CHAIN_PROP& prop, std::string_view name) noexcept;
bool chainHolds(const FX_CHAIN_PROP& prop, std::string_view name) noexcept;

// True when the text occurs, case ignored, in the destination of any main, FX-group or layer slot.
bool isModDestinationUsed(const OS_PRESET& preset, std::string_view name) noexcept;

constexpr int kNumFxIds = 24;
// Name of an effect of a group as its chain list stores it ("insert1" .. "hex eq"), ids 0-23.
const char* fxIdName(int id) noexcept;
// The on switch of an effect of a group.
u8& fxIdSwitch(FX_GROUP_PRESET& group, int id) noexcept;

// Modulation-destination prefix of an insert-effect type ("cmp" for 10), or nullptr outside 0-30.
const char* insertTypePrefix(int type) noexcept;

// Signed 32-bit version comparisons, as the stored versions are compared.
inline i32 versionOf(const OS_PRESET& preset) noexcept
{
    return static_cast<i32>(preset.version);
}
constexpr i32 version(int major, int minor, int patch) noexcept
{
    return (major << 16) | (minor << 8) | patch;
}
} // namespace Tarq::Conversion
