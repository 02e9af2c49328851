/*
 * Edits envelope points in place, each stored as three floats: time from 0 to 1, level, and the
 * bend of the segment that ends at the point. count() caps the stored number, so no loop leaves
 * the array.
 */
#include "gui/pages/layer/EnvelopeModify.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq::EnvelopeModify
{
namespace
{
int count(const MULTISTAGE_ENV_PRESET& r) noexcept { return std::min(int(r.pointCount), kEnvelopeMaxPoints); }
float* x(MULTISTAGE_ENV_PRESET& r, int i) noexcept { return r.points + 3 * i; }
} // namespace

void half(MULTISTAGE_ENV_PRESET& r) noexcept
{
    for (int i = 0; i < count(r); ++i)
        *x(r, i) *= 0.5f;
}

void doubleTime(MULTISTAGE_ENV_PRESET& r) noexcept
{
    // Times past the middle pile up at the end: 0.7 becomes 1.4 and is cut to 1.
    for (int i = 0; i < count(r); ++i)
        *x(r, i) = std::min(2.0f * *x(r, i), 1.0f);
}

void quantize(MULTISTAGE_ENV_PRESET& r) noexcept
{
    const float g = float(std::max<int>(1, r.xGrid));
    for (int i = 0; i < count(r); ++i)
        *x(r, i) = std::nearbyint(*x(r, i) * g) * (1.0f / g);
}

void invertX(MULTISTAGE_ENV_PRESET& r) noexcept
{
    const int n = count(r);
    float mirrored[kEnvelopeMaxPoints * 3] = {};
    for (int i = 0; i < n; ++i)
    {
        float* to = mirrored + 3 * (n - 1 - i);
        to[0] = 1.0f - r.points[3 * i];
        to[1] = r.points[3 * i + 1];
        to[2] = r.points[3 * i + 2];
    }
    // Runs downwards so that each bend is read before it is overwritten. With three points the
    // bends 0, b1, b2 become 0, -b2, -b1.
    for (int j = n - 1; j >= 1; --j)
        mirrored[3 * j + 2] = -mirrored[3 * (j - 1) + 2];
    mirrored[2] = 0.0f;
    // Copies the whole buffer, so points beyond the count become zero.
    std::memcpy(r.points, mirrored, sizeof(mirrored));
}

void invertY(MULTISTAGE_ENV_PRESET& r) noexcept
{
    for (int i = 0; i < count(r); ++i)
        r.points[3 * i + 1] = 1.0f - r.points[3 * i + 1];
}
} // namespace Tarq::EnvelopeModify
