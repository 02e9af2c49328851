#pragma once

#include "framework/TolvenTypes.h"

#include <vector>

namespace Tarq
{
// The decoded audio a sample slot's zones point into: one block per variation, every channel of every zone
// with two guard samples on each side. Slots that share a sample hold the same object.
struct SampleSlotAudio
{
    std::vector<std::vector<i16>> blocks;
};
} // namespace Tarq
