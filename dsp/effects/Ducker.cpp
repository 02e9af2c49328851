/*
 * Shapes a volume curve that repeats with the beat. setParameter moves the curve's points and
 * publishes them for display, advance moves the position at each control tick and has evaluate
 * work out value, and process ramps the channels' gains toward it. onFirstNoteOn puts position and
 * gain back to the start together.
 */
#include "dsp/effects/Ducker.h"

#include "dsp/primitives/ApplyGainRamp.h"

#include <cmath>

namespace Tarq::fx
{
Ducker::Ducker()
{
    publishShape();
}

void Ducker::publishShape() noexcept
{
    for (size_t i = 0; i < 4; ++i)
    {
        shown[3 * i].store(points[i].time, std::memory_order_relaxed);
        shown[3 * i + 1].store(points[i].level, std::memory_order_relaxed);
        shown[3 * i + 2].store(points[i].curve, std::memory_order_relaxed);
    }
    // Stored last with release order, so a reader who loads this count first with acquire sees
    // points at least as new.
    shapeRevision.store(++revision, std::memory_order_release);
}

std::array<Ducker::Point, 4> Ducker::shownPoints() const noexcept
{
    std::array<Point, 4> p{};
    for (size_t i = 0; i < 4; ++i)
        p[i] = {shown[3 * i].load(std::memory_order_relaxed), shown[3 * i + 1].load(std::memory_order_relaxed),
                shown[3 * i + 2].load(std::memory_order_relaxed)};
    return p;
}

void Ducker::onFirstNoteOn() noexcept
{
    segment = 0;
    position = 0.0f;
    shownPosition.store(position, std::memory_order_relaxed);
    value = points[0].level;
    // Set directly, so the first block after silence starts at the curve's gain instead of ramping
    // to it.
    gain[0] = gain[1] = value;
}

void Ducker::setParameter(int index, float v) noexcept
{
    // Shape spans -1..1, so the -1 of "never set" cannot stand for that on its own.
    if (index < 0 || index >= kNumParameters || (isSet[index] && params[index] == v))
        return;
    isSet[index] = true;
    storeShared(params[index], v);
    parametersChanged = true;
    switch (index)
    {
    case kDepth:
        // Both ends move together, so the loop joins without a step.
        points[0].level = points[3].level = 1.0f - v;
        break;
    case kLength:
        // Runs from 0.25 up to the time of point 2, so the points stay in order; 0.5 gives
        // 0.59375.
        points[1].time = (points[2].time - 0.25f) * v + 0.25f;
        break;
    case kShape:
        points[1].curve = 30.0f * v * std::fabs(v);
        break;
    default:
        break;
    }
    publishShape();
}

float Ducker::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Ducker::advance(float controlRate) noexcept
{
    // Position counts beats: 120 bpm at 100 ticks a second adds 0.02.
    if (controlRate > 0.0f)
        position += tempo * (1.0f / 60.0f) / controlRate;
    evaluate();
    shownPosition.store(position, std::memory_order_relaxed);
}

void Ducker::evaluate() noexcept
{
    const int last = pointCount - 1;
    // Bounded: each pass either moves to another segment or stops.
    for (int guard = 0; guard < 64 && position > points[segment].time; ++guard)
    {
        if (segment == loopEnd)
        {
            if (loopStart == loopEnd)
            {
                position = points[loopEnd].time;
                break;
            }
            // Keeps the overshoot: 1.02 becomes 0.02, and the next pass moves on to segment 1.
            position = position - points[loopEnd].time + points[loopStart].time;
            segment = loopStart;
        }
        else if (segment < last)
            ++segment;
        else
        {
            position = points[last].time;
            break;
        }
    }
    const Point& p0 = points[segment > 0 ? segment - 1 : 0];
    const Point& p1 = points[segment];
    const float x = p1.time == p0.time ? 1.0f : (position - p0.time) / (p1.time - p0.time);
    value = p0.level + (p1.level - p0.level) * shapeAt(x, p1.curve);
}

float Ducker::shapeAt(float t, float c) noexcept
{
    // Gives 0 at t = 0 and 1 at t = 1 for either sign. At t = 0.5 a curvature of 7.5 gives about
    // 0.11 and -7.5 about 0.89.
    return c >= 0.0f ? 1.0f + (t - 1.0f) * (c + 1.0f) / ((1.0f - t) * c + 1.0f) : (1.0f - c) * t / (1.0f - c * t);
}

void Ducker::process(float** channels, int n) noexcept
{
    if (channels == nullptr || n <= 0)
        return;
    const float k = 0.0075f * rateRatio;
    for (int c = 0; c < 2; ++c)
        applyGainRamp(channels[c], n, gain[c], value, k);
}
} // namespace Tarq::fx
