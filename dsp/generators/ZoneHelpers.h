#pragma once

#include "dsp/generators/SampleZone.h"

#include <algorithm>
#include <cstdlib>

namespace Tarq::ZoneHelpers
{
// The zone of an edited array nearest to a voice's old zone (range bytes count a tenth of the root key).
inline const SampleZone* nearestZone(const SampleZone& old, const SampleZone* zones, int count) noexcept
{
    if (zones == nullptr || count <= 0)
        return nullptr;
    auto distance = [&old](const SampleZone& z) {
        return 0.1f * float(std::abs(int(z.range[0]) - int(old.range[0])) + std::abs(int(z.range[1]) - int(old.range[1]))) +
               float(std::abs(int(z.rootKey) - int(old.rootKey)));
    };
    const SampleZone* best = &zones[0];
    float bestDistance = distance(zones[0]);
    for (int k = 1; k < count; ++k)
        if (const float d = distance(zones[k]); d < bestDistance)
        {
            best = &zones[k];
            bestDistance = d;
        }
    return best;
}

// The zone to keep after updateZones: with reassign the nearest (count >= 2), the only one (count 1) or none.
inline const SampleZone* reassignedZone(const SampleZone* old, bool reassign, const SampleZone* zones, int count) noexcept
{
    if (!reassign || old == nullptr)
        return old;
    return count == 1 ? zones : nearestZone(*old, zones, count);
}

// Zone data the generators can read: frames, a first channel, and a loop end inside the data.
inline bool isPlayable(const SampleZone* z) noexcept
{
    return z != nullptr && z->length > 0 && z->data[0] != nullptr;
}

// The end of playback: the loop end when it lies inside the data, else the length.
inline int playEnd(const SampleZone& z) noexcept
{
    return z.loopEnd > 0 && z.loopEnd <= z.length ? z.loopEnd : z.length;
}

// The loop crossfade curve for weight w (1 before the fade, 0 at the loop end) and shape c in -1..1.
inline void crossfadeGains(float w, float c, float& gA, float& gB) noexcept
{
    if (c < 0.0f)
    {
        gA = w * (1.0f - c) / (1.0f - c * w);
        gB = (1.0f - w) * (1.0f - c) / (1.0f - c * (1.0f - w));
    }
    else
    {
        gA = 1.0f - (1.0f - w) * (1.0f + c) / (1.0f + c * (1.0f - w));
        gB = 1.0f - w * (1.0f + c) / (1.0f + c * w);
    }
}
} // namespace Tarq::ZoneHelpers
