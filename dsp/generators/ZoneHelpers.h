#pragma once

#include "dsp/generators/SampleZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarq::ZoneHelpers
{
// The zone of an edited array nearest to a voice's old zone (range bytes count a tenth of the root key).
inline const SampleZone* nearestZone(const SampleZone& old, const SampleZone* zones, int count) noexcept
{
    if (zones == nullptr || count <= 0) return nullptr;
    auto distance = [&old](const SampleZone& z)
    {
        return 0.1f * float(std::abs(int(z.range[0]) - int(old.range[0])) +
                            std::abs(int(z.range[1]) - int(old.range[1]))) +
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
inline const SampleZone* reassignedZone(const SampleZone* old, bool reassign, const SampleZone* zones,
                                        int count) noexcept
{
    if (!reassign || old == nullptr) return old;
    return count == 1 ? zones : nearestZone(*old, zones, count);
}

// Zone data the generators can read: frames, a first channel, and a loop end inside the data.
inline bool isPlayable(const SampleZone* z) noexcept
{
    return z != nullptr && z->length > 0 && z->data[0] != nullptr;
}

// After the zones changed: each playing voice moves to its reassigned zone, or stops when that zone cannot be
// read; keepInside then brings the voice's position into its new zone.
template <typename Voices, typename KeepInside>
void updatePlayingVoiceZones(Voices& voices, bool reassign, const SampleZone* zones, int count,
                             KeepInside&& keepInside) noexcept
{
    for (auto& v : voices)
    {
        if (v.active == 0 || v.zone == nullptr) continue;
        v.zone = reassignedZone(v.zone, reassign, zones, count);
        if (!isPlayable(v.zone))
        {
            v.zone = nullptr;
            v.active = 0;
            continue;
        }
        keepInside(v);
    }
}

// The end of playback: the loop end when it lies inside the data, else the length.
inline int playEnd(const SampleZone& z) noexcept
{
    return z.loopEnd > 0 && z.loopEnd <= z.length ? z.loopEnd : z.length;
}

// A voice pitch in tenths of an octave above C-1, with the zone's fine tune and the tuning ratio.
inline float octavePitch(float note, const SampleZone& z, double tuningRatio) noexcept
{
    return float((double(note) + z.fineTune / 100.0) / 120.0 - 0.1 + std::log2(tuningRatio) / 10.0);
}

// Parameters 0..2 of the sample-based generators, stored unclamped; false for any other index.
inline bool setMixParameter(int index, float value, float& volume, float& pan, float& drive) noexcept
{
    float* target = index == 0 ? &volume : index == 1 ? &pan : index == 2 ? &drive : nullptr;
    if (target != nullptr)
        *target = value;
    return target != nullptr;
}

// Voice inputs 0..3 at note-on: amplitude factor 1, the given volume offset, pan offset 0.5, pitch offset 0.
inline void resetNoteInputs(float* inputs, float volumeOffset) noexcept
{
    inputs[0] = 1.0f;
    inputs[1] = volumeOffset;
    inputs[2] = 0.5f;
    inputs[3] = 0.0f;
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
