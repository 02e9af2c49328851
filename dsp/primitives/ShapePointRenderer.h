#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq
{
// One point of a cyclic shape as the glitch patterns store it: x in 0..1, level y, curve 0 smooth, 0.5 tight,
// 1 corner.
struct ShapePoint
{
    f32 x, y, curve;
};

// Renders a cyclic point list (period 1 in x) into size values, value j at x = j / size: a uniform cubic
// B-spline through the points (tight points count twice, corners three times), with straight lines between
// consecutive corners. Out-of-range or unsorted points are brought into order first. Nothing is written for an
// empty list. Pure; any thread.
void renderPointsToTable(const ShapePoint* points, u16 count, f32* table, int size);
} // namespace Tarq
