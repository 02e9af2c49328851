/*
 * Turns the ducker's four envelope points into line segments, and from them draws the curve, its
 * fill and a dot at the current position. rebuildCurve writes each piece to both the path and the
 * segment list, so curveAt can place the dot on the very line that is drawn. A new shape revision
 * or a resize rebuilds the geometry, while a new position only repaints.
 */
#include "gui/pages/fx/GUI_DuckerVisualizer.h"

#include "dsp/effects/Ducker.h"

#include <optional>

GUI_DuckerVisualizer::GUI_DuckerVisualizer(Tarq::fx::Ducker* e) : effect(e) {}

juce::Point<float> GUI_DuckerVisualizer::toPixel(float x, float y) const
{
    // Four pixels stay free above and below: in a plot 100 high, level 1 lies at 4, level 0.5 at
    // 50 and level 0 at 96.
    return {plotArea.getX() + plotArea.getWidth() * x, plotArea.getY() + 4.0f + (1.0f - y) * (plotArea.getHeight() - 8.0f)};
}

void GUI_DuckerVisualizer::rebuildCurve()
{
    line.clear();
    fill.clear();
    segments.clear();
    if (effect == nullptr || plotArea.getWidth() <= 0.0f) return;
    const auto p = effect->shownPoints();
    // One pixel expressed in the envelope's 0 to 1 time.
    const float step = 1.0f / plotArea.getWidth();
    auto add = [&](juce::Point<float> from, juce::Point<float> to)
    {
        segments.emplace_back(from, to);
        if (line.isEmpty())
            line.startNewSubPath(from);
        line.lineTo(to);
    };
    for (int i = 0; i < 4; ++i)
    {
        const float x0 = p[size_t(i)].time, y0 = p[size_t(i)].level;
        const bool last = i == 3;
        // The fourth piece holds the last point's level flat until the end of the beat.
        const float x1 = last ? 1.0f : p[size_t(i + 1)].time, y1 = last ? p[3].level : p[size_t(i + 1)].level;
        // The bend of a piece is stored with the point it leads to.
        const float c = last ? 0.0f : p[size_t(i + 1)].curve;
        // Points at the same time must take this branch, as the bent one divides by x1 - x0.
        if (c == 0.0f || x1 <= x0)
        {
            add(toPixel(x0, y0), toPixel(x1, y1));
            continue;
        }
        auto previous = toPixel(x0, y0);
        for (float x = x0 + step; x < x1; x += step)
        {
            const float t = (x - x0) / (x1 - x0);
            const float y = juce::jlimit(0.0f, 1.0f, y0 + (y1 - y0) * Tarq::fx::Ducker::shapeAt(t, c));
            const auto here = toPixel(x, y);
            add(previous, here);
            previous = here;
        }
        // The pixel steps stop short of x1, so this piece closes the gap and ends exactly on the
        // point.
        add(previous, toPixel(x1, y1));
    }
    fill = line;
    fill.lineTo(plotArea.getBottomRight());
    fill.lineTo(plotArea.getBottomLeft());
    fill.closeSubPath();
}

void GUI_DuckerVisualizer::resized()
{
    GUI_FX_Visualisation::resized();
    rebuildCurve();
}

void GUI_DuckerVisualizer::update()
{
    if (effect == nullptr || effect->getShapeRevision() == drawnRevision) return;
    drawnRevision = effect->getShapeRevision();
    rebuildCurve();
    repaint();
}

void GUI_DuckerVisualizer::setPosition(float p)
{
    if (juce::approximatelyEqual(p, position)) return;
    position = p;
    repaint();
}

std::optional<float> GUI_DuckerVisualizer::curveAt(float x) const
{
    // Searched from the end, so where two segments meet or the level jumps, the later one decides.
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
    {
        const float a = std::min(s->getStartX(), s->getEndX()), b = std::max(s->getStartX(), s->getEndX());
        if (x < a || x > b) continue;
        // Interpolating over a nearly vertical segment would divide by almost zero; its end height
        // is used instead.
        if (b - a < 1.0e-4f) return s->getEndY();
        return s->getStartY() + (s->getEndY() - s->getStartY()) * (x - s->getStartX()) / (s->getEndX() - s->getStartX());
    }
    return std::nullopt;
}

void GUI_DuckerVisualizer::paint(juce::Graphics& g)
{
    if (effect != nullptr) setIntensity(effect->getParameter(0));
    fillCurveFade(g, fill, {}, 1.0f);
    strokeCurve(g, line, {}, 1.0f, 1.0f);
    if (segments.empty() || position < 0.0f) return;
    const float x = plotArea.getX() + plotArea.getWidth() * position;
    if (const auto y = curveAt(x))
    {
        auto colour = getCurveColour(1.0f);
        if (!isEnabled()) colour = colour.withSaturation(0.0f).withMultipliedBrightness(0.375f);
        g.setColour(colour);
        g.fillEllipse(x - 4.0f, *y - 4.0f, 8.0f, 8.0f);
    }
}
