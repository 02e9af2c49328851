/*
 * Converts between a flat parameter id and its place in the engine, given as block, unit, sub-unit
 * and offset. The block bases chain, so changing one count or stride moves the ids of the blocks
 * behind it. decode finds the block by comparing the id with ascending bases and then divides by
 * the strides; encode adds the same constants back up. Neither holds state, and both can run at
 * compile time.
 */
#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq::ParameterLayout
{
// The dense id space of every modulatable parameter, block by block.
inline constexpr i32 kNumGlobal = 29;
inline constexpr i32 kNumOscillators = 64;
// Must equal the row count of oscillatorNames: the name generator numbers ids by walking its
// lists, so a differing stride would shift names against ids. The other blocks' counts are tied to
// their lists in the same way.
inline constexpr i32 kOscillatorStride = 74;
inline constexpr i32 kNumLayers = 16;
inline constexpr i32 kLayerOwn = 119;
inline constexpr i32 kLayerStride = kLayerOwn + kNumOscillators * kOscillatorStride; // 4855
inline constexpr i32 kNumFxGroups = 17;                                                // 16 groups and the main chain
// The last 0-based group index; its ids start at 82445 + 16 x 920 = 97165.
inline constexpr i32 kMainChain = 16;
inline constexpr i32 kFxGroupOwn = 130;
inline constexpr i32 kNumInsertSlots = 5;
inline constexpr i32 kInsertStride = 158;
inline constexpr i32 kFxGroupStride = kFxGroupOwn + kNumInsertSlots * kInsertStride; // 920
inline constexpr i32 kNumTail = 8;

inline constexpr i32 kOscillatorBase = kNumGlobal;                                        // 29
inline constexpr i32 kLayerBase = kOscillatorBase + kNumOscillators * kOscillatorStride;  // 4765
// Oscillator 1 of layer 1. Other layers lie whole layer strides further, as each layer's
// oscillators directly follow its own 119 parameters.
inline constexpr i32 kLayerOscillatorBase = kLayerBase + kLayerOwn;                       // 4884
inline constexpr i32 kFxGroupBase = kLayerBase + kNumLayers * kLayerStride;               // 82445
inline constexpr i32 kInsertBase = kFxGroupBase + kFxGroupOwn;                            // 82575
inline constexpr i32 kTailBase = kFxGroupBase + kNumFxGroups * kFxGroupStride;            // 98085
inline constexpr i32 kNumParameters = kTailBase + kNumTail;                               // 98093

// Units and slots are 1-based as in the names; the FX group is the 0-based index (16 = main chain).
enum class Block : u8
{
    none,
    global,
    oscillator,
    layer,
    layerOscillator,
    fxGroup,
    insert,
    tail
};

struct Decoded
{
    Block block = Block::none;
    i32 unit = 0;       // oscillator 1-64, layer 1-16, or FX-group index 0-16
    i32 subUnit = 0;    // oscillator 1-64 inside a layer, insert slot 1-5
    i32 offset = 0;     // position in the block's name list
};

constexpr Decoded decode(i64 id) noexcept
{
    // Tested on the 64-bit value, before the narrowing below could wrap a large id into the valid
    // range.
    if (id < 0 || id >= kNumParameters)
        return {};
    const auto i = i32(id);
    // The bases are tested in ascending order, so each later branch relies on the id being at or
    // past the previous base.
    if (i < kOscillatorBase)
        return {Block::global, 0, 0, i};
    if (i < kLayerBase)
        return {Block::oscillator, (i - kOscillatorBase) / kOscillatorStride + 1, 0,
                (i - kOscillatorBase) % kOscillatorStride};
    if (i < kFxGroupBase)
    {
        const i32 layer = (i - kLayerBase) / kLayerStride + 1;
        const i32 r = (i - kLayerBase) % kLayerStride;
        if (r < kLayerOwn)
            return {Block::layer, layer, 0, r};
        // Id 9850 lies 5085 past the layer base: layer 2 with r = 230. Then 230 - 119 = 111 gives
        // oscillator 2, offset 37.
        return {Block::layerOscillator, layer, (r - kLayerOwn) / kOscillatorStride + 1, (r - kLayerOwn) % kOscillatorStride};
    }
    if (i < kTailBase)
    {
        const i32 group = (i - kFxGroupBase) / kFxGroupStride;
        const i32 r = (i - kFxGroupBase) % kFxGroupStride;
        if (r < kFxGroupOwn)
            return {Block::fxGroup, group, 0, r};
        // Id 83000 lies 555 past the group base: group 0, then 555 - 130 = 425 gives slot 3,
        // offset 109.
        return {Block::insert, group, (r - kFxGroupOwn) / kInsertStride + 1, (r - kFxGroupOwn) % kInsertStride};
    }
    return {Block::tail, 0, 0, i - kTailBase};
}

// The inverse of decode; numbers out of range give -1.
constexpr i32 encode(const Decoded& d) noexcept
{
    // Without the range checks a bad offset would yield a neighbour's id: layer 1 with offset 119
    // would land on 4884, the first parameter of its oscillator 1.
    const auto in = [](i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; };
    switch (d.block)
    {
    // unit and subUnit are ignored here and for the tail, which have no units.
    case Block::global: return in(d.offset, 0, kNumGlobal - 1) ? d.offset : -1;
    case Block::oscillator:
        return in(d.unit, 1, kNumOscillators) && in(d.offset, 0, kOscillatorStride - 1)
                   ? kOscillatorBase + (d.unit - 1) * kOscillatorStride + d.offset
                   : -1;
    case Block::layer:
        return in(d.unit, 1, kNumLayers) && in(d.offset, 0, kLayerOwn - 1)
                   ? kLayerBase + (d.unit - 1) * kLayerStride + d.offset
                   : -1;
    case Block::layerOscillator:
        return in(d.unit, 1, kNumLayers) && in(d.subUnit, 1, kNumOscillators) && in(d.offset, 0, kOscillatorStride - 1)
                   ? kLayerOscillatorBase + (d.unit - 1) * kLayerStride + (d.subUnit - 1) * kOscillatorStride + d.offset
                   : -1;
    case Block::fxGroup:
        return in(d.unit, 0, kNumFxGroups - 1) && in(d.offset, 0, kFxGroupOwn - 1)
                   ? kFxGroupBase + d.unit * kFxGroupStride + d.offset
                   : -1;
    case Block::insert:
        return in(d.unit, 0, kNumFxGroups - 1) && in(d.subUnit, 1, kNumInsertSlots) && in(d.offset, 0, kInsertStride - 1)
                   ? kInsertBase + d.unit * kFxGroupStride + (d.subUnit - 1) * kInsertStride + d.offset
                   : -1;
    case Block::tail: return in(d.offset, 0, kNumTail - 1) ? kTailBase + d.offset : -1;
    case Block::none: break;
    }
    return -1;
}

// Fails the build when an edited count or stride moves one of these bases, instead of renumbering
// parameters silently.
static_assert(kLayerBase == 4765 && kFxGroupBase == 82445 && kTailBase == 98085 && kNumParameters == 98093);
} // namespace Tarq::ParameterLayout
