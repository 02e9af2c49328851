#pragma once

#include <cstdint>
#include <unordered_map>

namespace Tarq
{
// Texts of the global modulation sources by id, in menu order (with the menu's "-" and "^" marks, id -1).
struct GlobalModSource
{
    std::int32_t id;
    const char* text;
};
extern const GlobalModSource globalModSourceList[52];
const std::unordered_map<std::int32_t, const char*>& globalModSourceTexts();

// Key of the name maps: CRC-32 of the name lower-cased byte by byte, so lookups ignore ASCII case.
std::uint32_t modSourceNameKey(const char* name) noexcept;

// Layer modulation sources ("vel" 0 ... "func5" 16) and FX-group modulators ("LFO1" 0, "LFO2" 1) by name key.
const std::unordered_map<std::uint32_t, std::int32_t>& layerModSourceIndices();
const std::unordered_map<std::uint32_t, std::int32_t>& fxGroupModulatorIndices();

// -1 when the name is not in the map.
std::int32_t findLayerModSource(const char* name);
std::int32_t findFxGroupModulator(const char* name);
} // namespace Tarq
