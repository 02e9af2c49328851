#pragma once

#include "framework/IDSPModule.h"

#include <memory>

namespace Tarq
{
// Filter kinds of a layer's filter slots, in the order the stored filter types use.
enum class LayerFilterKind : int
{
    StateVariable = 0,
    Multimode = 1,
    Comb = 2,
    Ladder = 3,
    AnalogModel = 4,
    Vowel = 5
};

constexpr int kNumLayerFilterKinds = 6;

// Builds the filter module of a kind and the distortion stage for a layer bundle.
std::unique_ptr<IDSPModule> makeLayerFilter(LayerFilterKind kind);
std::unique_ptr<IDSPModule> makeLayerDistortion();
} // namespace Tarq
