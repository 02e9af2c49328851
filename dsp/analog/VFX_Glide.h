#pragma once

#include <cmath>

// A value gliding toward its target with a coefficient shared by several values of one model.
struct VFX_Glide
{
    float current = 0, target = 0;

    void step(float k) noexcept { current = (current - target) * k + target; }
    void snap() noexcept { current = target; }

    // The shared coefficient that reaches 99 % in `ms` milliseconds at `rate`.
    static float coefficient(float rate, double ms) noexcept
    {
        return float(std::exp(-4605.17018598809 / (ms * double(rate))));
    }
};
