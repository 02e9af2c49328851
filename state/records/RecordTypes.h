#pragma once

#include "framework/TolvenTypes.h"

#include <cstring>
#include <type_traits>

namespace Tarq
{
constexpr int kNumOscillators = 64;
constexpr int kNumLayers = 16;
constexpr int kNumFxGroups = 17;
constexpr int kMainFxGroup = 16;

// Writer version 5.2.18 as 0x00MMmmpp.
constexpr u32 kPresetVersion = 0x00050212;

// A 32-bit float at a position that need not be 4-byte aligned (keeps its record's alignment at 1).
struct PackedFloat
{
    u8 bytes[4];

    operator f32() const noexcept
    {
        f32 v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    PackedFloat& operator=(f32 v) noexcept
    {
        std::memcpy(bytes, &v, sizeof v);
        return *this;
    }
};
static_assert(sizeof(PackedFloat) == 4 && alignof(PackedFloat) == 1);

// Fixed-size text field: cleared, then at most N - 1 characters copied, so it always stays terminated.
template <size_t N>
void setText(char (&field)[N], const char* text) noexcept
{
    std::memset(field, 0, N);
    if (text != nullptr)
        std::strncpy(field, text, N - 1);
}

// Zero a plain record in place (no temporary, so it also works for the megabyte-sized preset).
template <typename Record>
void zeroRecord(Record& record) noexcept
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(static_cast<void*>(&record), 0, sizeof(Record));
}

// Ascending list of slot or layer indices, without allocation.
template <int Capacity>
struct IndexList
{
    int count = 0;
    u8 items[size_t(Capacity)] = {};

    void add(int index) noexcept
    {
        if (count < Capacity)
            items[count++] = u8(index);
    }
    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    int operator[](int i) const noexcept { return items[i]; }
    const u8* begin() const noexcept { return items; }
    const u8* end() const noexcept { return items + count; }
    bool contains(int index) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (items[i] == index)
                return true;
        return false;
    }
};
} // namespace Tarq

// Compile-time check of a record's stored size and of one field offset.
#define ORVEL_RECORD_SIZE(Type, bytes)                                                                                 \
    static_assert(sizeof(Type) == (bytes), #Type " size");                                                             \
    static_assert(std::is_trivially_copyable_v<Type> && std::is_standard_layout_v<Type>, #Type " must stay plain")
#define ORVEL_FIELD_AT(Type, field, offset) static_assert(offsetof(Type, field) == (offset), #Type "." #field " offset")
