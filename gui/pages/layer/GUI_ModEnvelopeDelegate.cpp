/*
 * Translates between the envelope view's list of points and the flat record that stores them, and
 * formats positions as time or beats. Reads go through limits that leave the record itself
 * unchanged, while each setter writes to the record and then calls changed to schedule an undo
 * snapshot.
 */
#include "gui/pages/layer/GUI_ModEnvelopeDelegate.h"

#include "dsp/modules/SyncLengths.h"
#include "gui/pages/layer/LayerPageHost.h"

#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
// Infinity and NaN become 0 rather than the nearest limit, so 1.4 gives 1 but infinity gives 0.
float unit(float v) { return std::isfinite(v) ? juce::jlimit(0.0f, 1.0f, v) : 0.0f; }
float unitSpeed(float speed) { return std::isfinite(speed) ? juce::jlimit(0.0f, 1.0f, speed) : 0.0f; }
} // namespace

int GUI_ModEnvelopeDelegate::pointCount(const MULTISTAGE_ENV_PRESET& r) noexcept
{
    return juce::jmin(int(r.pointCount), kEnvelopeMaxPoints);
}

juce::String GUI_ModEnvelopeDelegate::positionText(const MULTISTAGE_ENV_PRESET& r, float x)
{
    const float speed = unitSpeed(r.speed);
    if (r.sync != 0)
    {
        const float bars = envelopeSyncLengths()[size_t(syncIndex<30>(speed))];
        return juce::String::formatted("%.2g", double(x * 4.0f * bars));
    }
    // The added 0.025 keeps the divisor above zero at speed 0. For x = 1, speed 0 gives 40 s and
    // speed 1 gives 1 / 100, shown as 10 ms.
    const float t = x / (speed * speed * 99.975f + 0.025f);
    if (t < 1.0f) return juce::String::formatted("%d ms", int(std::nearbyint(t * 1000.0f)));
    return juce::String::formatted("%.2g s", double(t));
}

std::vector<GUI_Envelope::Point> GUI_ModEnvelopeDelegate::getPoints()
{
    std::vector<GUI_Envelope::Point> points(size_t(pointCount(record)));
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A point takes three floats, x, y and curve, so point 2 starts at float 6.
        const float* p = record.points + 3 * i;
        const float curve = std::isfinite(p[2]) ? juce::jlimit(-30.0f, 30.0f, p[2]) : 0.0f;
        points[i] = {unit(p[0]), unit(p[1]), curve};
    }
    return points;
}

void GUI_ModEnvelopeDelegate::setPoints(const std::vector<GUI_Envelope::Point>& points)
{
    // Points beyond the capacity are dropped. The whole array is cleared first so that a shorter
    // list leaves no old points behind it.
    const int n = juce::jmin(int(points.size()), kEnvelopeMaxPoints);
    std::memset(record.points, 0, sizeof(record.points));
    for (int i = 0; i < n; ++i)
    {
        record.points[3 * i] = points[size_t(i)].x;
        record.points[3 * i + 1] = points[size_t(i)].y;
        record.points[3 * i + 2] = points[size_t(i)].curve;
    }
    record.pointCount = Tarq::u8(n);
    changed();
}

int GUI_ModEnvelopeDelegate::getLoopStart()
{
    // -1 is a legal loop start, unlike for the loop end. The setters limit against the capacity
    // but the getters against the current count, so a stored 10 reads as 3 while there are four
    // points.
    return juce::jlimit(-1, juce::jmax(0, pointCount(record) - 1), int(record.loopStart));
}

int GUI_ModEnvelopeDelegate::getLoopEnd()
{
    return juce::jlimit(0, juce::jmax(0, pointCount(record) - 1), int(record.loopEnd));
}

void GUI_ModEnvelopeDelegate::setLoopStart(int index)
{
    record.loopStart = Tarq::i8(juce::jlimit(-1, kEnvelopeMaxPoints - 1, index));
    changed();
}

void GUI_ModEnvelopeDelegate::setLoopEnd(int index)
{
    record.loopEnd = Tarq::u8(juce::jlimit(0, kEnvelopeMaxPoints - 1, index));
    changed();
}

void GUI_ModEnvelopeDelegate::changed()
{
    if (host != nullptr) host->scheduleUndoSnapshot(true);
}
} // namespace Tarq
