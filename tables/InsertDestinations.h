#pragma once

#include "framework/TolvenTypes.h"

#include <span>

namespace Tarq
{
// What the insert push writes for one insert-effect type: byte `byte` of the type's 34-byte block goes to
// effect parameter `parameter` through `mapping`, with the modulation of `destination` added (its offset among
// the slot's 158 destinations, whose names and texts are ParameterNameLists::insertPatterns), or none when it
// is -1. The rows stand in the order the push writes them; a few destinations drive several parameters.
struct InsertPushRow
{
    enum class Mapping : u8
    {
        unit,     // v + m limited to 0..1
        bipolar,  // v + m limited to -1..1
        centred,  // v + m limited to -1..1, then moved onto 0..1
        plain,    // v, neither limited nor modulated
        count,    // the byte itself
        inverted  // 1 - v with v limited to 0..1, not modulated
    };

    u8 byte;
    u8 parameter;
    Mapping mapping;
    i16 destination;

    // The parameter value for the signed stored byte and the modulation amount (v is byte / 127).
    f32 value(i8 stored, f32 amount) const noexcept;
};

inline constexpr int kInsertTypes = 31;

// The rows of a type 0-30; empty for the types without parameters to push and for any other number.
std::span<const InsertPushRow> insertPushRows(int type) noexcept;
} // namespace Tarq
