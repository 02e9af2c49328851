/*
 * Supplies what the displays derived from it share: the clip, colours and background drawn by
 * paint(), and the mapping of frequency and level to pixels. A derived paint() calls this one
 * first, because it also resolves fillColour and lineColour for the drawing that follows.
 */
#include "gui/toolkit/visualisation/GUI_AudioVisualization.h"

#include <cmath>

namespace Tarq
{
void GUI_AudioVisualization::setCornerRounding(int corners, float radius)
{
    cornerFlags = corners;
    cornerRadius = radius;
}

void GUI_AudioVisualization::setAlert(bool shouldAlert)
{
    if (alert == shouldAlert) return;
    alert = shouldAlert;
    repaint();
}

float GUI_AudioVisualization::frequencyToX(float f, float width) const
{
    const float lo = std::log10(juce::jmax(minFrequency, 1e-3f)), hi = std::log10(juce::jmax(maxFrequency, 1e-3f));
    // The negated comparisons also catch NaN. With the default 20 Hz to 20 kHz range and a width
    // of 300, 200 Hz is one decade of three, so x is 100.
    if (!(f > 0.0f) || !(hi > lo)) return 0.0f;
    return (std::log10(f) - lo) * width / (hi - lo);
}

float GUI_AudioVisualization::levelToY(float dB, float height)
{
    // NaN fails the comparison and lands at the bottom. At a height of 100, -30 dB gives y = 50.
    const float ratio = !(dB >= -60.0f) ? 1.0f : (dB > 0.0f ? 0.0f : -dB / 60.0f);
    return ratio * height;
}

namespace
{
bool specifiedWithParents(const juce::Component& c, int id)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->isColourSpecified(id)) return true;
    return c.getLookAndFeel().isColourSpecified(id);
}
} // namespace

void GUI_AudioVisualization::paint(juce::Graphics& g)
{
    if (cornerRadius > 0.1f && cornerFlags != 0)
    {
        juce::Path clip;
        const auto b = getLocalBounds().toFloat();
        clip.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), cornerRadius, cornerRadius,
                                 (cornerFlags & 1) != 0, (cornerFlags & 2) != 0, (cornerFlags & 8) != 0,
                                 (cornerFlags & 4) != 0);
        g.reduceClipRegion(clip);
    }
    // Each disabled colour id is its enabled counterpart plus 3.
    const int off = isEnabled() ? 0 : 3;
    fillColour = juce::Colour(0xFFAA0000);
    lineColour = juce::Colour(0xFFFF0000);
    if (!(alert && isEnabled()))
    {
        if (specifiedWithParents(*this, fillColourId + off))
            fillColour = findColour(fillColourId + off, true);
        if (specifiedWithParents(*this, lineColourId + off))
            lineColour = findColour(lineColourId + off, true);
    }
    juce::Colour background;
    if (specifiedWithParents(*this, backgroundColourId + off))
        background = findColour(backgroundColourId + off, true);
    if (!background.isTransparent()) g.fillAll(background);
}
} // namespace Tarq
