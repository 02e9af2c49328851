/*
 * Draws a busy indicator whose phase comes from the clock, not from stored state. Becoming visible
 * starts a timer that just asks for repaints; paint then derives the phase and draws either a ring
 * with an arc or a bar.
 */
#include "gui/toolkit/dialogs/Spinner.h"

namespace Tarq
{
Spinner::Spinner()
{
    setColour(foregroundColourId, juce::Colour(0xffff8040));
    setColour(backgroundColourId, juce::Colour(0xdd000000));
}

void Spinner::visibilityChanged()
{
    if (isVisible()) startTimerHz(60);
    else stopTimer();
}

// The arc grows from 22.5 degrees to 337.5 at a = 180, then shrinks back to 22.5; the pieces meet
// at 90 and 180.
juce::Range<float> Spinner::arcFor(float a)
{
    const float p = a / 360.0f;
    if (p < 0.25f) return {a, a + 22.5f};
    if (p < 0.5f) return {a, 4.5f * a - 292.5f};
    return {2.75f * a - 315.0f, a + 337.5f};
}

void Spinner::paint(juce::Graphics& g)
{
    // One phase step per 10 ms makes a cycle of 3.6 seconds.
    const float a = float((juce::Time::getMillisecondCounter() / 10) % 360);
    const float t = juce::jmax(0.0f, thickness);
    const float x0 = t / 2, y0 = t / 2;
    const float aw = juce::jmax(float(getWidth()) - t, 0.0f), ah = juce::jmax(float(getHeight()) - t, 0.0f);
    const float cy = y0 + ah / 2;
    juce::Path back, front;
    // The ratio is taken after the stroke is subtracted: 50 by 30 at thickness 10 leaves 40 by 20,
    // which is a bar.
    if (ah > 0.0f && aw / ah < 2.0f)
    {
        back.addEllipse(x0, y0, aw, ah);
        const auto arc = arcFor(a);
        const float toRad = juce::MathConstants<float>::pi / 180.0f;
        front.addCentredArc(x0 + aw / 2, cy, aw / 2, ah / 2, 0.0f, arc.getStart() * toRad, arc.getEnd() * toRad, true);
        // The extra turn closes the loop: at 360 the arc starts at 675 and is turned by 405,
        // together 1080, three full circles.
        front.applyTransform(juce::AffineTransform::rotation(a * juce::MathConstants<float>::pi / 160.0f, x0 + aw / 2, cy));
    }
    else
    {
        back.startNewSubPath(x0, cy);
        back.lineTo(x0 + aw, cy);
        front.startNewSubPath(x0, cy);
        front.lineTo(x0 + a / 360.0f * aw, cy);
    }
    const juce::PathStrokeType stroke(t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(findColour(backgroundColourId, false));
    g.strokePath(back, stroke);
    g.setColour(findColour(foregroundColourId, false));
    g.strokePath(front, stroke);
}
} // namespace Tarq
