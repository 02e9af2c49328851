#pragma once

#include "dsp/primitives/DspMath.h"

namespace Tarq
{
// The three layer-wide parameters of a layer filter: cutoff, resonance and a third (saturation or drive).
struct FilterParameters
{
    float values[3] = {1.0f, 0.0f, 0.0f};

    void set(int index, float value) noexcept
    {
        if (index >= 0 && index < 3)
            values[index] = value;
    }
    float get(int index) const noexcept { return index >= 0 && index < 3 ? values[index] : 0.0f; }

    // Names 0..2, then null, which ends the search of findParameter.
    static const char* name(int index, const char* third) noexcept
    {
        static const char* const first[] = {"CUTOFF", "RESONANCE"};
        if (index == 0 || index == 1)
            return first[index];
        return index == 2 ? third : nullptr;
    }
};

// Per-voice modulation of the three parameters, written by setVoiceParameter and consumed at the control tick.
struct TickedModulation
{
    float effective[3];
    float pending[3];

    void store(int index, float value) noexcept
    {
        if (index >= 0 && index < 3)
            pending[index] = value;
    }
    void tick(const FilterParameters& p) noexcept { tickWith(p, pending[0], pending[1], pending[2]); }
    // As storing the three values and ticking, without going through pending.
    void tickWith(const FilterParameters& p, float first, float second, float third) noexcept
    {
        const float added[3] = {first, second, third};
        for (int i = 0; i < 3; ++i)
        {
            effective[i] = clampUnit(p.values[i] + added[i]);
            pending[i] = 0.0f;
        }
    }
};
} // namespace Tarq
