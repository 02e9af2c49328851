#include "dsp/primitives/ShapePointRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using Tarq::ShapePoint;

namespace
{
std::vector<float> render(const std::vector<ShapePoint>& points, int size)
{
    std::vector<float> t(size_t(size), -7.0f);
    Tarq::renderPointsToTable(points.data(), Tarq::u16(points.size()), t.data(), size);
    return t;
}
} // namespace

TEST(ShapePointRenderer, SinglePointsAndEqualLevelsAreConstant)
{
    for (float curve : {0.0f, 0.5f, 1.0f})
    {
        for (float v : render({{0.3f, 0.6f, curve}}, 256))
            ASSERT_NEAR(v, 0.6f, 1e-5f) << curve;
        for (float v : render({{0.1f, 0.25f, curve}, {0.5f, 0.25f, 0.0f}, {0.9f, 0.25f, 1.0f}}, 256))
            ASSERT_NEAR(v, 0.25f, 1e-5f) << curve;
    }
    EXPECT_EQ(render({}, 8), std::vector<float>(8, -7.0f)) << "an empty list writes nothing";
}

// Corners only: the periodic polyline, the segment from the last point to the first wrapping round.
TEST(ShapePointRenderer, CornersGiveThePeriodicPolyline)
{
    const auto t = render({{0.25f, 0.0f, 1.0f}, {0.75f, 1.0f, 1.0f}}, 8);
    const float want[8] = {0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f};
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(t[size_t(j)], want[j], 1e-6f) << j;
}

// A peak at 1 between zeros: a corner is passed exactly, a tight point comes closer than a smooth one, and
// table sizes sample the same curve.
TEST(ShapePointRenderer, CurveTypesPullTheSplineAndSizesAgree)
{
    auto peakOf = [](float curve) {
        const auto t = render({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, curve}, {0.75f, 0.0f, 0.0f}}, 4096);
        return *std::max_element(t.begin(), t.end());
    };
    const float smooth = peakOf(0.0f), tight = peakOf(0.5f), corner = peakOf(1.0f);
    EXPECT_LT(smooth, tight);
    EXPECT_LT(tight, corner);
    EXPECT_NEAR(corner, 1.0f, 1e-3f);

    const std::vector<ShapePoint> points{{0.0f, 0.2f, 1.0f}, {0.3f, 0.9f, 0.0f}, {0.6f, 0.1f, 0.5f}, {0.75f, 0.7f, 1.0f}};
    const auto small = render(points, 64), large = render(points, 4096);
    for (int j = 0; j < 64; ++j)
        EXPECT_NEAR(small[size_t(j)], large[size_t(j * 64)], 2e-3f) << j;
    for (float v : large)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

// Stored patterns are file data: NaN, out-of-range and unsorted points still give a finite table.
TEST(ShapePointRenderer, DamagedPointsGiveAFiniteTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto t = render({{0.9f, 0.3f, 0.0f}, {nan, nan, nan}, {5.0f, 0.5f, 0.5f}, {-2.0f, 0.1f, 1.0f}}, 512);
    for (float v : t)
        ASSERT_TRUE(std::isfinite(v));
}
