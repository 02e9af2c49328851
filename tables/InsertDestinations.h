#pragma once

#include "framework/TolvenTypes.h"

#include <array>
#include <span>

namespace Tarq
{
// What each of the 158 insert-slot destinations drives: the stored bytes of its type's 34-byte settings
// block and the effect parameters they feed. Offsets are those of the insert names; the effect chain reads
// this table instead of knowing the name list.
struct InsertDestination
{
    enum class Limit : u8
    {
        unit,        // byte / 127 + amount, limited to 0..1
        bipolarHalf, // ((byte / 127 + amount) + 1) / 2, limited to 0..1
        symmetric,   // byte / 127 + amount, limited to -1..1
        model,       // byte / 127 + amount, unlimited: the analog-model wrapper limits it for its model
        storedOnly   // byte / 127 limited to -1..1; the amount is not read
    };

    const char* pattern; // the relative name, "{}" standing for the slot
    u8 type;             // insert-effect type number
    u8 count;            // bytes (and parameters) driven together, 1 to 3
    std::array<u8, 3> bytes;
    std::array<u8, 3> parameters;
    Limit limit;

    // The value handed to parameter i for the given block and modulation amount.
    f32 value(const i8* block, int i, f32 amount) const noexcept;
};

std::span<const InsertDestination> insertDestinations() noexcept;
} // namespace Tarq
