#pragma once

#include "tables/ParameterLayout.h"
#include "tables/ParameterNameLists.h"

#include <string_view>

// Destination ids the note path, the control tick and the render read, resolved from the name lists at compile
// time so that a renamed entry fails the build instead of silently reading nothing.
namespace VoiceDestinations
{
namespace detail
{
template <size_t N>
constexpr int indexIn(const std::array<Tarq::ParameterNameLists::NameRow, N>& rows, std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
        if (std::string_view(rows[i].name) == name) return int(i);
    throw "unknown destination name"; // a compile-time error in a constant expression
}
} // namespace detail

namespace L = Tarq::ParameterLayout;
namespace N = Tarq::ParameterNameLists;

consteval int global(std::string_view name)
{
    return detail::indexIn(N::globalNames, name);
}
// Offset of a layer's own parameter inside its block.
consteval int layerOwn(std::string_view name)
{
    return detail::indexIn(N::layerNames, name);
}
consteval int oscillatorOwn(std::string_view name)
{
    return detail::indexIn(N::oscillatorNames, name);
}
consteval int tail(std::string_view name)
{
    return L::kTailBase + detail::indexIn(N::tailNames, name);
}

constexpr int layerBase(int layer) noexcept
{
    return L::kLayerBase + L::kLayerStride * layer;
}
constexpr int layerId(int layer, int own) noexcept
{
    return layerBase(layer) + own;
}
constexpr int globalOscillatorId(int oscillator, int j) noexcept
{
    return L::kOscillatorBase + L::kOscillatorStride * oscillator + j;
}
constexpr int layerOscillatorId(int layer, int oscillator, int j) noexcept
{
    return layerBase(layer) + L::kLayerOwn + L::kOscillatorStride * oscillator + j;
}
constexpr int fxGroupId(int group, int own) noexcept
{
    return L::kFxGroupBase + L::kFxGroupStride * group + own;
}

static_assert(layerOwn("Tr") == 16 && layerOwn("Prp") == 18 && layerOwn("FltRnd1") == 48 && layerOwn("FltRnd2") == 58 &&
              layerOwn("FltMix") == 59 && layerOwn("AmpSpr") == 6 && layerOwn("AmpRnd") == 7);
static_assert(global("spread") == 12 && global("rndPch") == 19 && global("pitch") == 20 && global("volume") == 10);
static_assert(oscillatorOwn("Tr") == 9 && oscillatorOwn("Sft") == 10);
static_assert(tail("arpSpd") == 98087);
} // namespace VoiceDestinations
