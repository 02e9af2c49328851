/*
 * Turns a cyclic list of shape points into a table of evenly spaced levels. renderPointsToTable
 * repairs and sorts its own copy of the points, then runs up to two passes over the same table.
 * splinePass fills the whole table by searching along a parametric B-spline for the place where x
 * meets each table position. cornerPass must run second, because it overwrites the stretches
 * between neighbouring corners with straight lines. Both depend on the points being sorted, and
 * both use periodic to reach across the ends of the period.
 */
#include "dsp/primitives/ShapePointRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tarq
{
namespace
{
struct Point
{
    double x, y;
};

// Periodic extension: entry k mod n shifted by floor(k / n) periods.
template <typename P> Point periodic(const std::vector<P>& list, long k)
{
    const long n = long(list.size());
    // Integer division rounds towards zero, so negative k needs its own branch to round down: with
    // n = 4, k = -1 gives q = -1 and entry 3, one period to the left.
    const long q = k >= 0 ? k / n : -((-k + n - 1) / n);
    const auto& p = list[size_t(k - q * n)];
    return {double(p.x) + double(q), double(p.y)};
}

void splinePass(const std::vector<ShapePoint>& points, f32* table, int size)
{
    std::vector<ShapePoint> controls;
    controls.reserve(points.size() * 3);
    for (const auto& p : points)
    {
        controls.push_back(p);
        if (p.curve >= 0.5f) controls.push_back(p);
        // Three equal control points make the curve pass through them, because the weights at u =
        // 0 are 1/6, 4/6, 1/6 and 0.
        if (p.curve == 1.0f) controls.push_back(p);
    }
    const long m = long(controls.size());
    // The three outermost control points at or beyond each end of the period bound the parameter.
    long tMin = 0, tMax = 0;
    for (long k = m - 1, seen = 0; seen < 3; --k)
        if (periodic(controls, k).x <= 0.0 && ++seen == 3) tMin = k;
    for (long k = -3, seen = 0; seen < 3; ++k)
        if (periodic(controls, k).x >= 1.0 && ++seen == 3) tMax = k - 2;

    long cachedSegment = 0;
    Point e[4];
    bool cached = false;
    auto eval = [&](double t) {
        const long i = long(std::floor(t));
        if (!cached || i != cachedSegment)
        {
            for (int j = 0; j < 4; ++j)
                e[j] = periodic(controls, i + j);
            cachedSegment = i;
            cached = true;
        }
        const double u = t - double(i), u2 = u * u, u3 = u2 * u;
        const double b0 = (1 - u) * (1 - u) * (1 - u) / 6.0, b1 = (3 * u3 - 6 * u2 + 4) / 6.0;
        const double b2 = (-3 * u3 + 3 * u2 + 3 * u + 1) / 6.0, b3 = u3 / 6.0;
        return Point{b0 * e[0].x + b1 * e[1].x + b2 * e[2].x + b3 * e[3].x,
                     b0 * e[0].y + b1 * e[1].y + b2 * e[2].y + b3 * e[3].y};
    };

    const double tolerance = double(0.05f) / double(size);
    double t = double(tMin), step = 0.01;
    for (int j = 0; j < size; ++j)
    {
        const double target = double(j) * (1.0 / double(size));
        Point lo{-99.9, 0.0}, hi{99.9, 0.0};
        double value = 0.0;
        // Walks t forward and, after passing the target, turns back with half the step. A hit
        // needs both lo and hi to have left their starting values, so there is a real point on
        // either side to interpolate between. The 1000th evaluation is accepted as it stands,
        // which bounds the loop.
        for (int iteration = 0;; ++iteration)
        {
            const Point p = eval(t);
            if (iteration == 999)
            {
                value = p.y;
                break;
            }
            if (lo.x <= p.x && p.x <= target) lo = p;
            if (target <= p.x && p.x <= hi.x) hi = p;
            const double over = p.x - target;
            if (over >= 0.0 && over <= tolerance && lo.x >= -10.0 && hi.x <= 10.0)
            {
                if (lo.x == hi.x)
                    value = lo.y;
                else
                    value = std::clamp(lo.y + (hi.y - lo.y) * (target - lo.x) / (hi.x - lo.x), std::min(lo.y, hi.y),
                                       std::max(lo.y, hi.y));
                break;
            }
            if ((step > 0.0 && p.x > target) || (step < 0.0 && p.x < target)) step = -step / 2.0;
            t += step;
            if (t < double(tMin))
                t = double(tMin);
            else if (t > double(tMax))
                t = double(tMax);
        }
        table[j] = f32(value);
        // Targets rise from entry to entry, so the search goes on from the same t, forwards, with
        // a larger step to make up for the halvings.
        step = std::fabs(3.0 * step);
    }
}

void cornerPass(const std::vector<ShapePoint>& points, f32* table, int size)
{
    const long n = long(points.size());
    const f32 inverse = 1.0f / f32(size);
    // Starting at -1 draws the line that crosses the period's end at both ends of the table:
    // corners at 0.25 and 0.75 with size 8 fill entries 0 and 1 from i = -1, and 6 and 7 from i =
    // 1.
    for (long i = -1; i < n; ++i)
    {
        const auto& a0 = points[size_t((i + n) % n)];
        const auto& b0 = points[size_t((i + 1) % n)];
        if (a0.curve != 1.0f || b0.curve != 1.0f) continue;
        const Point a = periodic(points, i), b = periodic(points, i + 1);
        const f32 ax = f32(a.x), bx = f32(b.x), ay = f32(a.y), by = f32(b.y);
        const int ja = std::clamp(int(ax * f32(size)), 0, size), jb = std::clamp(int(bx * f32(size)), 0, size);
        if (ja >= jb || ax == bx) continue;
        for (int j = ja; j < jb; ++j)
            table[j] = std::clamp(ay + (f32(j) * inverse - ax) * (by - ay) / (bx - ax), std::min(ay, by),
                                  std::max(ay, by));
    }
}
} // namespace

void renderPointsToTable(const ShapePoint* input, u16 count, f32* table, int size)
{
    if (input == nullptr || count == 0 || table == nullptr || size <= 0) return;
    // Stored patterns come from files: keep every point finite, inside the period and in order.
    std::vector<ShapePoint> points(input, input + count);
    for (auto& p : points)
    {
        p.x = std::isfinite(p.x) ? std::clamp(p.x, 0.0f, 1.0f) : 0.0f;
        p.y = std::isfinite(p.y) ? p.y : 0.0f;
        if (!std::isfinite(p.curve)) p.curve = 0.0f;
    }
    // Points sharing an x keep their given order, which decides the direction of a vertical jump.
    std::stable_sort(points.begin(), points.end(), [](const ShapePoint& a, const ShapePoint& b) { return a.x < b.x; });
    if (std::any_of(points.begin(), points.end(), [](const ShapePoint& p) { return p.curve < 1.0f; }))
        splinePass(points, table, size);
    cornerPass(points, table, size);
}
} // namespace Tarq
