#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace Tarq::GridWheel
{
// The velocity change of an Option-wheel turn: 50 per unit of vertical delta, away from zero, so the smallest
// turn still changes it by one.
inline int velocityDelta(const juce::MouseWheelDetails& w)
{
    const float v = w.deltaY * 50.0f;
    const int d = int(v > 0.0f ? std::ceil(v) : std::floor(v));
    return w.isReversed ? -d : d;
}

// Of the notes whose boxes `boxOf` gives (false for an index with no note), the one with a corner or its centre
// nearest to the pointer, however far; an earlier note keeps the lead on a tie; -1 without notes.
inline int nearestNote(int count, const std::function<bool(int, juce::Rectangle<float>&)>& boxOf, juce::Point<float> p)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        juce::Rectangle<float> r;
        if (!boxOf(i, r)) continue;
        for (const auto q : {r.getTopLeft(), r.getBottomLeft(), r.getTopRight(), r.getBottomRight(), r.getCentre()})
        {
            const float d = q.getDistanceFrom(p);
            if (best < 0 || d < bestDistance) best = i, bestDistance = d;
        }
    }
    return best;
}
} // namespace Tarq::GridWheel
