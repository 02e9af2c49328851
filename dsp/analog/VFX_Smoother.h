#pragma once

#include <cmath>

// One-pole smoother of the analog models: current = (current - target) * coefficient + target per step.
struct VFX_Smoother
{
    float sampleRate = 0, invSampleRate = 0, coefficient = 0, target = 0, current = 0;

    // 99 % of a step in `ms` milliseconds at `rate`.
    void setRate(float rate, double ms) noexcept
    {
        sampleRate = rate;
        invSampleRate = 1.0f / rate;
        coefficient = float(std::exp(-4605.17018598809 / (ms * double(rate))));
    }
    float advance() noexcept { return current = (current - target) * coefficient + target; }
    void snap() noexcept { current = target; }
};
