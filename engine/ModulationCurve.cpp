/*
 * Shapes a modulation value with one of five base curves; indices 5 to 9 reuse them on 1 - value,
 * so an input of -1 enters the curve as 2.
 */
#include "engine/ModulationCurve.h"

#include <cmath>

namespace
{
float smoothStep(float t) noexcept
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

float baseCurve(float v, int c) noexcept
{
    switch (c)
    {
    case 1:
        return v * std::fabs(v);
    case 2:
        return std::fmax(0.0f, (v - 1.0f) * std::fabs(v - 1.0f) + 1.0f) +
               std::fmin(0.0f, (v + 1.0f) * std::fabs(v + 1.0f) - 1.0f);
    case 3:
    {
        const float x = v < 0.0f ? 0.0f : v;
        const float y = v > 0.0f ? 1.0f : 1.0f + v;
        return smoothStep(x) + smoothStep(y) - 1.0f;
    }
    case 4:
        // The factor 1.999 keeps full input at 1 instead of 2: 0.5 gives 0.9995 and truncates to
        // 0, while 0.51 gives 1.
        return v < -1.0f ? -1.0f : std::trunc(1.999f * std::fmin(1.0f, v));
    default:
        return v;
    }
}
} // namespace

float applyModulationCurve(float value, int curve) noexcept
{
    if (curve >= 5 && curve <= 9) return baseCurve(1.0f - value, curve - 5);
    if (curve >= 0 && curve <= 4) return baseCurve(value, curve);
    return value;
}
