#pragma once

#include "framework/LinkLists.h"

#include <cstddef>
#include <span>
#include <type_traits>

namespace Tarq
{
class IDSPModule;

// Turns a layer's stored matrix slots into the link lists its modulation runs. Slots are read as the
// 36-byte records presets store, so any record type with that layout can be passed. An enabled slot with a
// depth whose names do not resolve is reset in place to the empty slot ("---"); only destination misses are
// logged.
namespace MatrixSlotLayout
{
inline constexpr std::size_t kSlotSize = 36;
inline constexpr std::size_t kNameSize = 16;
inline constexpr std::size_t kFirstName = 0;   // source / first input
inline constexpr std::size_t kSecondName = 16; // destination / second input
inline constexpr std::size_t kDepthOrFunction = 32;
inline constexpr std::size_t kEnabled = 33;
inline constexpr std::size_t kFirstMode = 34;
inline constexpr std::size_t kSecondMode = 35;
} // namespace MatrixSlotLayout

// Which of the layer's generators the links read; entries are only ever set.
struct GeneratorUse
{
    std::span<bool> lfoUsed;  // lfo1, lfo2
    std::span<bool> envUsed;  // env1-env4
    std::span<bool> stepUsed; // step1, step2
};

void rebuildModMatrixSlotBytes(int layer, std::span<std::byte> slots, std::span<IDSPModule* const> sources,
                               ModulationLinks& links, const GeneratorUse& use);

void rebuildFuncMatrixSlotBytes(std::span<std::byte> slots, std::span<IDSPModule* const> sources,
                                FunctionLinks& links, const GeneratorUse& use, std::span<IDSPModule* const> functions);

template <typename Slot>
void rebuildModMatrixSlots(int layer, std::span<Slot> slots, std::span<IDSPModule* const> sources,
                           ModulationLinks& links, const GeneratorUse& use)
{
    static_assert(sizeof(Slot) == MatrixSlotLayout::kSlotSize && std::is_trivially_copyable_v<Slot>);
    rebuildModMatrixSlotBytes(layer, std::as_writable_bytes(slots), sources, links, use);
}

template <typename Slot>
void rebuildFuncMatrixSlots(std::span<Slot> slots, std::span<IDSPModule* const> sources, FunctionLinks& links,
                            const GeneratorUse& use, std::span<IDSPModule* const> functions)
{
    static_assert(sizeof(Slot) == MatrixSlotLayout::kSlotSize && std::is_trivially_copyable_v<Slot>);
    rebuildFuncMatrixSlotBytes(std::as_writable_bytes(slots), sources, links, use, functions);
}
} // namespace Tarq
