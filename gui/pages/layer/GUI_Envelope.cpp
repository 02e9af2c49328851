/*
 * Edits a curve of points with x and y in 0..1, each carrying the bend of the segment that ends in
 * it. The delegate holds the real data; points is a working copy that mouse handlers change and
 * pass back with setPoints(), followed by editFinished() when an edit is complete. The path and
 * the segment list are derived from points, so rebuildPath() has to follow a change before paint()
 * shows it. Code throughout relies on points being sorted by x, where two points at one x form a
 * vertical jump. The Flags child lies over the whole editor and moves the loop ends, which are
 * point indices.
 */
#include "gui/pages/layer/GUI_Envelope.h"

#include "gui/pages/layer/LayerPageHost.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// Half the side of the square around a point that catches the mouse.
constexpr float kPointBox = 5.0f;
// Tolerance for treating two x values as one place, needed because grid borders are computed and
// seldom match exactly.
constexpr float kSameX = 1e-6f;

// Where ctrl is also the command key (everywhere but macOS) it keeps the command meaning and only the right
// button opens the popup edits.
bool isPopupClick(const juce::MouseEvent& e)
{
    constexpr bool ctrlIsOwnKey = juce::ModifierKeys::ctrlModifier != juce::ModifierKeys::commandModifier;
    return e.mods.isRightButtonDown() || (ctrlIsOwnKey && e.mods.isCtrlDown());
}
// Also asks for the live keyboard state, so the key counts even when the event does not carry it.
bool shiftHeld(const juce::MouseEvent& e)
{
    return e.mods.isShiftDown() || juce::ModifierKeys::getCurrentModifiers().isShiftDown();
}
float safeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
} // namespace

GUI_Envelope::Flags::Flags(GUI_Envelope& owner) : envelope(owner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

// Clamps the index, so a loop end that no longer matches the point list still gets a place on
// screen. Without points it falls back to the left margin.
float GUI_Envelope::Flags::markerX(int index) const
{
    const auto& pts = envelope.points;
    if (pts.empty()) return envelope.margin;
    return envelope.toPixel(pts[size_t(juce::jlimit(0, int(pts.size()) - 1, index))]).x;
}

// Flags covers the editor completely, so returning false is what lets clicks reach the envelope
// below. Points win over markers, otherwise one under a loop line could not be dragged. The mouse
// handlers rely on the null test here and use the delegate without their own.
bool GUI_Envelope::Flags::hitTest(int x, int y)
{
    if (envelope.delegate == nullptr || !envelope.delegate->isLooped()) return false;
    if (envelope.getPointAt({float(x), float(y)}) >= 0) return false;
    return std::abs(float(x) - markerX(envelope.delegate->getLoopStart())) < 8.0f
           || std::abs(float(x) - markerX(envelope.delegate->getLoopEnd())) < 8.0f;
}

void GUI_Envelope::Flags::mouseDown(const juce::MouseEvent& e)
{
    if (!envelope.delegate->isLooped()) return;
    // Both can be set when the markers lie close together; mouseDrag() then decides by direction.
    grabStart = std::abs(e.position.x - markerX(envelope.delegate->getLoopStart())) < 5.0f;
    grabEnd = std::abs(e.position.x - markerX(envelope.delegate->getLoopEnd())) < 5.0f;
}

// Moves the grabbed end to the point nearest the mouse without letting start and end cross. If
// both are grabbed at point 3, dragging to point 1 passes the first test and moves the start,
// while dragging to 5 fails it and moves the end. On equal distance the lower index is kept.
void GUI_Envelope::Flags::mouseDrag(const juce::MouseEvent& e)
{
    auto* d = envelope.delegate;
    if (!d->isLooped() || envelope.points.empty()) return;
    int nearest = 0, best = std::numeric_limits<int>::max();
    for (int i = 0; i < int(envelope.points.size()); ++i)
    {
        const int distance = int(std::abs(e.position.x - markerX(i)));
        if (distance < best) best = distance, nearest = i;
    }
    if (grabStart && nearest <= d->getLoopEnd())
        d->setLoopStart(nearest);
    else if (grabEnd && nearest < int(envelope.points.size()) && nearest >= d->getLoopStart())
        d->setLoopEnd(nearest);
    repaint();
}

void GUI_Envelope::Flags::mouseUp(const juce::MouseEvent&)
{
    if (!envelope.delegate->isLooped()) return;
    grabStart = grabEnd = false;
    envelope.repaint();
}

void GUI_Envelope::Flags::paint(juce::Graphics& g)
{
    if (envelope.delegate == nullptr || !envelope.delegate->isLooped() || envelope.points.empty()) return;
    const float m = envelope.margin, bottom = float(getHeight()) - m;
    // Whole pixels keep the one pixel lines sharp. The start square hangs to the right at the top
    // and the end square to the left at the bottom, so they stay distinguishable when both share
    // an x.
    const float sx = std::round(markerX(envelope.delegate->getLoopStart()));
    const float ex = std::round(markerX(envelope.delegate->getLoopEnd()));
    g.setColour(envelope.shown(envelope.findColour(juce::TextButton::buttonOnColourId)));
    g.fillRect(sx, m, 1.0f, bottom - m);
    g.fillRect(ex, m, 1.0f, bottom - m);
    g.fillRect(sx, m, 8.0f, 8.0f);
    g.fillRect(ex - 8.0f, bottom - 8.0f, 8.0f, 8.0f);
}

GUI_Envelope::GUI_Envelope(Delegate* d, int minimum, int maximum) : delegate(d), minPoints(minimum), maxPoints(maximum)
{
    // Added without being made visible, so the loop markers neither draw nor take clicks until
    // they are shown.
    addChildComponent(flags);
    // The component has no size yet, so this loads the points and leaves the first path to
    // resized().
    refresh();
}

GUI_Envelope::~GUI_Envelope() = default;

// Bends t while keeping 0 and 1 in place; c = 0 leaves it linear. For t = 0.5, c = 1 gives 1/3 and
// c = -1 gives 2/3, so positive values hug the start level and negative ones the end level. The
// two forms keep the divisor at 1 or more for t in 0..1.
float GUI_Envelope::bend(float t, float c) noexcept
{
    if (c < 0.0f) return (1.0f - c) * t / (1.0f - c * t);
    return 1.0f + (t - 1.0f) * (c + 1.0f) / ((1.0f - t) * c + 1.0f);
}

// Uses the first segment whose end reaches x, which is why points must be sorted. At a vertical
// jump inside the curve this yields the level before the jump. Left of the first point t is
// clamped to 0 and gives its level; right of the last one its level is held.
float GUI_Envelope::valueAt(const std::vector<Point>& pts, float x) noexcept
{
    if (pts.empty()) return 0.0f;
    for (size_t k = 1; k < pts.size(); ++k)
    {
        if (pts[k].x < x) continue;
        const auto& a = pts[k - 1];
        const auto& b = pts[k];
        const float t = b.x != a.x ? juce::jlimit(0.0f, 1.0f, (x - a.x) / (b.x - a.x)) : 0.0f;
        return juce::jlimit(0.0f, 1.0f, a.y + (b.y - a.y) * bend(t, b.curve));
    }
    return pts.back().y;
}

void GUI_Envelope::refresh() { reloadAndRebuild(); }

void GUI_Envelope::reloadAndRebuild()
{
    points = delegate != nullptr ? delegate->getPoints() : std::vector<Point>{};
    repaint();
    if (getWidth() > 0) rebuildPath();
    repaint();
}

void GUI_Envelope::setGrid(int x, int y)
{
    // Anything below 2 means no inner lines, and storing 1 keeps the later divisions by these
    // counts valid.
    xDivisions = x < 2 ? 1 : x;
    yDivisions = y < 2 ? 1 : y;
    repaint();
}

void GUI_Envelope::setShowBackground(bool on)
{
    showBackground = on;
    repaint();
}

void GUI_Envelope::setPencil(bool on, int shape)
{
    pencil = on;
    pencilShape = shape;
}

void GUI_Envelope::setPosition(float x)
{
    if (x == position) return;
    position = x;
    repaint();
}

void GUI_Envelope::setColour(juce::Colour c)
{
    curveColour = c;
    repaint();
}

juce::Point<float> GUI_Envelope::toPixel(const Point& p) const
{
    return {margin + p.x * plotW(), (float(getHeight()) - margin) - p.y * plotH()};
}

// Not limited to 0..1, so callers clamp where they store the result. A plot without width gives 0.
float GUI_Envelope::screenToX(float pixelX) const { return safeDiv(pixelX - margin, plotW()); }
float GUI_Envelope::xToWidth(float x) const { return x * plotW(); }

int GUI_Envelope::getPointAt(juce::Point<float> pos) const
{
    for (int i = 0; i < int(points.size()); ++i)
    {
        const auto p = toPixel(points[size_t(i)]);
        if (pos.x >= p.x - kPointBox && pos.x < p.x + kPointBox && pos.y >= p.y - kPointBox && pos.y < p.y + kPointBox)
            return i;
    }
    return -1;
}

// Returns the index of the segment's right-hand point, the one that stores the bend, so a hit is
// at least 1. The mouse must be within 5 pixels of the curve vertically and 5 away from both end
// points, which leaves segments narrower than 10 pixels without a hit.
int GUI_Envelope::getSegmentAt(juce::Point<float> pos) const
{
    if (points.empty() || plotW() <= 0.0f) return -1;
    const float curveY = (float(getHeight()) - margin) - valueAt(points, screenToX(pos.x)) * plotH();
    if (std::abs(curveY - pos.y) > 5.0f) return -1;
    for (int i = 1; i < int(points.size()); ++i)
        if (pos.x >= toPixel(points[size_t(i - 1)]).x + 5.0f && pos.x <= toPixel(points[size_t(i)]).x - 5.0f) return i;
    return -1;
}

// Goes behind points with the same x, so a series inserted at one place keeps its order.
// applyPencil() builds its vertical jumps on that.
void GUI_Envelope::insertPoint(float x, float y)
{
    const auto at = std::upper_bound(points.begin(), points.end(), x, [](float v, const Point& p) { return v < p.x; });
    points.insert(at, Point{x, y, 0.0f});
}

void GUI_Envelope::rebuildPath()
{
    path.clear();
    segments.clearQuick();
    const float w = plotW();
    // One pixel expressed in x, the sampling distance for bent segments.
    const float step = w > 1.0f ? 1.0f / w : 1.0f;
    bool havePrevious = false;
    juce::Point<float> previous;
    auto visit = [&](float x, float y) {
        const auto px = toPixel({x, y, 0.0f});
        // At x = 0 a new sub-path starts, so several points on the left edge draw no vertical line
        // there.
        if (x == 0.0f || !havePrevious)
            path.startNewSubPath(px);
        else
        {
            path.lineTo(px);
            segments.add({previous, px});
        }
        previous = px;
        havePrevious = true;
    };
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (i == 0) visit(p.x, p.y);
        if (i + 1 == points.size())
        {
            // Holds the last level up to the right edge when the last point lies before it.
            visit(1.0f, p.y);
            break;
        }
        const auto& next = points[i + 1];
        // A straight segment needs just its end point; a bent one is sampled at each pixel, and
        // the exact end is added after the loop.
        if (next.curve != 0.0f)
            for (float x = p.x + step; x < next.x && x <= 1.0f; x += step)
                visit(x, valueAt(points, x));
        visit(next.x, next.y);
    }
    // Also reached through resized(), so the overlay keeps matching the editor's size.
    flags.setBounds(getLocalBounds());
    repaint();
    flags.repaint();
}

void GUI_Envelope::resized() { rebuildPath(); }

juce::Colour GUI_Envelope::shown(juce::Colour c) const
{
    // A disabled editor turns grey and darker but keeps the alpha, so overlapping parts still
    // blend alike.
    if (isEnabled()) return c;
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}

void GUI_Envelope::paint(juce::Graphics& g)
{
    const float w = plotW(), h = plotH(), m = margin;
    if (w <= 0.0f || h <= 0.0f) return;
    const auto plot = juce::Rectangle<float>(m, m, w, h);
    const auto text = shown(findColour(juce::Label::textColourId));
    if (showBackground)
    {
        g.setColour(shown(findColour(juce::ResizableWindow::backgroundColourId)));
        g.fillRect(plot.expanded(2.0f));
    }
    const float gridLength = delegate != nullptr ? delegate->getGridLength() : 0.0f;
    // The grid length says how much the full width spans, with one division being 1 / xDivisions.
    // With 4 divisions and a length of 2 there are 7 lines, an eighth of the width apart. The cap
    // on k bounds the work for huge lengths.
    if (gridLength > 0.0f && std::isfinite(gridLength))
    {
        g.setColour(text.withMultipliedAlpha(0.1f));
        for (int k = 1; float(k) / float(xDivisions) < gridLength && k < 4096; ++k)
            g.fillRect(m + w * (float(k) / float(xDivisions)) / gridLength, m, 1.0f, h);
        for (int k = 1; k < yDivisions; ++k)
            g.fillRect(m, (float(getHeight()) - m) - h * std::min(1.0f, float(k) / float(yDivisions)), w, 1.0f);
    }
    if (showBackground)
    {
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.drawRect(plot.expanded(3.5f), 1.5f);
    }
    if (draggedPoint >= 0 && draggedPoint < int(points.size()))
    {
        const auto p = toPixel(points[size_t(draggedPoint)]);
        g.setColour(text.withMultipliedAlpha(0.40625f));
        g.fillRect(m, p.y, w, 1.0f);
        g.fillRect(p.x, m, 1.0f, h);
    }
    const auto curve = shown(curveColour);
    g.setColour(curve);
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Passing true counts the Flags child as well; without it the handles would vanish while the
    // mouse is over a loop marker.
    if (isMouseOverOrDragging(true))
        for (int i = 0; i < int(points.size()); ++i)
        {
            const auto p = toPixel(points[size_t(i)]);
            g.setColour(curve);
            g.fillEllipse(p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
            if (i == draggedPoint || i == hoveredPoint)
            {
                g.setColour(curve.withMultipliedAlpha(0.5f));
                g.fillEllipse(p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
            }
        }
    if (position >= 0.0f && !segments.isEmpty())
    {
        const float px = position * w;
        std::optional<juce::Point<float>> dot;
        // Points come first so that the dot sits exactly on a peak it passes. The search runs
        // backwards, so at a vertical jump the level after the jump wins.
        for (int i = int(points.size()) - 1; i >= 0 && !dot; --i)
            if (std::abs(toPixel(points[size_t(i)]).x - m - px) <= 1.5f) dot = toPixel(points[size_t(i)]);
        for (int i = segments.size() - 1; i >= 0 && !dot; --i)
        {
            const auto s = segments.getReference(i);
            const float x = m + px, x0 = std::min(s.getStartX(), s.getEndX()), x1 = std::max(s.getStartX(), s.getEndX());
            if (x < x0 || x > x1) continue;
            // A vertical segment has no width to divide by and uses its end.
            const float t = x1 > x0 ? (x - s.getStartX()) / (s.getEndX() - s.getStartX()) : 1.0f;
            dot = juce::Point<float>(x, s.getStartY() + (s.getEndY() - s.getStartY()) * t);
        }
        if (dot)
        {
            const auto blue = shown(juce::Colours::dodgerblue);
            g.setColour(blue.withMultipliedAlpha(0.25f));
            g.fillEllipse(dot->x - 6.0f, dot->y - 6.0f, 12.0f, 12.0f);
            g.setColour(blue);
            g.fillEllipse(dot->x - 3.0f, dot->y - 3.0f, 6.0f, 6.0f);
        }
    }
}

void GUI_Envelope::mouseMove(const juce::MouseEvent& e)
{
    const int hit = getPointAt(e.position);
    if (hit != hoveredPoint)
    {
        hoveredPoint = hit;
        repaint();
    }
    // Needs no repaint, as it affects the cursor and not the drawing.
    hoveredSegment = getSegmentAt(e.position);
}

void GUI_Envelope::mouseEnter(const juce::MouseEvent&) { repaint(); }

void GUI_Envelope::mouseExit(const juce::MouseEvent&)
{
    hoveredPoint = -1;
    repaint();
}

// Ends an edit that adds or removes points. Reloading afterwards makes the working copy match what
// the delegate kept, so indices used later refer to its list.
void GUI_Envelope::commitStructuralEdit()
{
    delegate->setPoints(points);
    delegate->editFinished();
    reloadAndRebuild();
}

void GUI_Envelope::mouseDown(const juce::MouseEvent& e)
{
    if (delegate == nullptr) return;
    // Has to come before the snapshot and the hit test, since a stroke can replace the point list.
    if (pencil) applyPencil(e);
    axisLock = 0;
    // mouseDrag() measures from this copy, so moving following points back and forth does not add
    // up errors.
    pointsAtMouseDown = points;
    const int n = int(points.size());
    const int hit = getPointAt(e.position);
    if (!isPopupClick(e))
    {
        if (hit >= 0)
        {
            draggedPoint = hit;
            dragStartPoint = {points[size_t(hit)].x, points[size_t(hit)].y};
        }
        else if (const int s = getSegmentAt(e.position); s >= 0)
        {
            draggedSegment = s;
            lastMouseY = juce::roundToInt(e.position.y);
            if (e.mods.isAltDown())
            {
                points[size_t(s)].curve = 0.0f;
                delegate->setPoints(points);
                rebuildPath();
            }
        }
        return;
    }
    if (hit >= 0)
    {
        // The first point cannot be removed, nor the last one while it is fixed, nor any once the
        // minimum count is reached.
        if (hit == 0 || (lastPointFixed && hit == n - 1) || n <= minPoints) return;
        // Indices at or after the removed point move down by one, so the loop stays on the same
        // points: removing point 2 turns a start of 3 into 2.
        if (delegate->getLoopStart() >= hit) delegate->setLoopStart(delegate->getLoopStart() - 1);
        if (delegate->getLoopEnd() >= hit) delegate->setLoopEnd(delegate->getLoopEnd() - 1);
        points.erase(points.begin() + hit);
        commitStructuralEdit();
        return;
    }
    if (n >= maxPoints || plotW() <= 0.0f || plotH() <= 0.0f) return;
    const Point added{juce::jlimit(0.0f, 1.0f, screenToX(e.position.x)),
                      juce::jlimit(0.0f, 1.0f, 1.0f - (e.position.y - margin) / plotH()), 0.0f};
    points.push_back(added);
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    // The sort may have put the point anywhere, so its index is looked up to shift the loop ends
    // behind it.
    const int k = int(std::find(points.begin(), points.end(), added) - points.begin());
    if (k <= delegate->getLoopStart()) delegate->setLoopStart(delegate->getLoopStart() + 1);
    if (k <= delegate->getLoopEnd()) delegate->setLoopEnd(delegate->getLoopEnd() + 1);
    commitStructuralEdit();
}

// Returns the pixel row of a grid line within 5 pixels, or the mouse row unchanged. The range of k
// includes both edges, so 0 and 1 catch too; shift turns it off.
float GUI_Envelope::snapY(float mouseY, bool shift) const
{
    if (snapToGrid && !shift)
        for (int k = 0; k <= yDivisions; ++k)
        {
            const float lineY = (float(getHeight()) - margin) - plotH() * std::min(1.0f, float(k) / float(yDivisions));
            if (std::abs(lineY - mouseY) <= 5.0f) return lineY;
        }
    return mouseY;
}

void GUI_Envelope::showBubble(const juce::String& text, juce::Rectangle<float> area)
{
    if (valueBubbleHost != nullptr)
        valueBubbleHost->showValueBubble(text, localAreaToGlobal(area.toNearestInt()));
}

void GUI_Envelope::mouseDrag(const juce::MouseEvent& e)
{
    if (delegate == nullptr || isPopupClick(e)) return;
    if (pencil)
    {
        applyPencil(e);
        return;
    }
    const int n = int(points.size());
    if (draggedSegment >= 1 && draggedSegment < n && draggedPoint < 0)
    {
        auto& p = points[size_t(draggedSegment)];
        const float a = std::abs(p.curve);
        // The bend changes faster the stronger it already is: 0.01 per pixel at 0, about 0.06 at
        // 10 and 0.1 at the limit of 30. This gives fine control near a straight line.
        const float sensitivity = a * 0.0030000002589f * (2.0f - a / 30.0f) + 0.01f;
        float step = (e.position.y - float(lastMouseY)) * sensitivity;
        // A positive bend holds the start level, which is the upper one on a falling segment, so
        // the sign flips to let the curve follow the mouse.
        if (p.y < points[size_t(draggedSegment - 1)].y) step = -step;
        p.curve = e.mods.isAltDown() ? 0.0f : juce::jlimit(-30.0f, 30.0f, p.curve + step);
        delegate->setPoints(points);
        rebuildPath();
        const float midX = (points[size_t(draggedSegment - 1)].x + p.x) * 0.5f;
        const auto at = toPixel({midX, valueAt(points, midX), 0.0f});
        showBubble(juce::String::formatted("%.2g%%", double(p.curve)), {at.x, at.y, 1.0f, 1.0f});
        // The step above is relative to the previous event, so the reference moves along.
        lastMouseY = juce::roundToInt(e.position.y);
        return;
    }
    if (draggedPoint < 0 || draggedPoint >= n || plotW() <= 0.0f || plotH() <= 0.0f) return;
    const bool alt = e.mods.isAltDown(), shift = shiftHeld(e);
    const int u = draggedPoint;
    auto& p = points[size_t(u)];
    // With alt the direction is settled once the mouse is 6 pixels away: 1 moves y, 2 moves x.
    // Until then the point stays at its start, and the choice lasts until the next press.
    if (alt && axisLock == 0 && e.getDistanceFromDragStart() >= 6)
        axisLock = std::abs(e.getDistanceFromDragStartX()) < std::abs(e.getDistanceFromDragStartY()) ? 1 : 2;
    if (!alt || axisLock == 1)
        p.y = juce::jlimit(0.0f, 1.0f, 1.0f - (snapY(e.position.y, shift) - margin) / plotH());
    else
        p.y = dragStartPoint.y;
    float dx = 0.0f;
    // The first point keeps its x, as does the last one when fixed; both can still move
    // vertically.
    if (u >= 1 && !(lastPointFixed && u == n - 1))
    {
        // The neighbours limit x and so keep the list sorted. With the command key the following
        // points move along, so the limit is the right edge.
        const float upper = (e.mods.isCommandDown() || u == n - 1) ? 1.0f : points[size_t(u + 1)].x;
        const float lower = points[size_t(u - 1)].x;
        if (!alt || axisLock == 2)
        {
            float mouseX = e.position.x;
            const float gridLength = delegate->getGridLength();
            if (snapToGrid && !shift && gridLength > 0.0f)
                for (int k = 0; float(k) / float(xDivisions) <= gridLength && k < 4096; ++k)
                {
                    const float lineX = margin + plotW() * (float(k) / float(xDivisions)) / gridLength;
                    if (std::abs(lineX - mouseX) <= 5.0f)
                    {
                        mouseX = lineX;
                        break;
                    }
                }
            p.x = std::max(lower, std::min(upper, screenToX(mouseX)));
            dx = p.x - pointsAtMouseDown[size_t(u)].x;
        }
        else
            p.x = dragStartPoint.x;
        // Followers shift by the same distance from their place at mouse down. Dragging from 0.4
        // to 0.5 takes 0.7 to 0.8, while 0.95 stops at 1.
        if (e.mods.isCommandDown())
            for (int i = u + 1; i < n && i < int(pointsAtMouseDown.size()); ++i)
                points[size_t(i)].x = std::min(1.0f, pointsAtMouseDown[size_t(i)].x + dx);
    }
    delegate->setPoints(points);
    rebuildPath();
    const auto at = toPixel(points[size_t(u)]);
    showBubble(delegate->formatX(points[size_t(u)].x) + juce::String::formatted("\n%d%%", juce::roundToInt(100.0f * points[size_t(u)].y)),
               {at.x - 5.0f, at.y - 5.0f, 10.0f, 10.0f});
}

void GUI_Envelope::mouseUp(const juce::MouseEvent& e)
{
    if (delegate == nullptr || isPopupClick(e)) return;
    draggedPoint = draggedSegment = -1;
    delegate->editFinished();
    repaint();
    if (valueBubbleHost != nullptr) valueBubbleHost->hideValueBubble();
    // The stroke comes after editFinished() for the drag and, if it goes through, reports its own.
    if (pencil) applyPencil(e);
}

void GUI_Envelope::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto& mods = e.mods;
    // Without a modifier the event goes to the base class, which passes it to the parent, so a
    // surrounding view can still scroll.
    if (delegate == nullptr || !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    float d = wheel.deltaY;
    // Some systems report a wheel turned with shift as horizontal movement.
    if (mods.isShiftDown() && d == 0.0f) d = wheel.deltaX;
    if (d == 0.0f) return;
    if (wheel.isReversed) d = -d;
    // Scales the time of all points: a delta of 0.1 gives 0.93 and -1 gives 1.7. Points pushed
    // past the right edge gather at 1, and shrinking again does not separate them.
    const float factor = juce::jlimit(0.2f, 1.9f, 1.0f - 0.7f * d);
    for (auto& p : points)
        p.x = std::min(p.x * factor, 1.0f);
    delegate->setPoints(points);
    delegate->editFinished();
    rebuildPath();
    repaint();
}

// Pencil mode outranks a cursor set from outside, which in turn outranks the hint for bending a
// segment.
juce::MouseCursor GUI_Envelope::getMouseCursor()
{
    if (pencil) return juce::MouseCursor::CrosshairCursor;
    if (cursorOverride) return *cursorOverride;
    if (draggedSegment >= 0 || hoveredSegment >= 0) return juce::MouseCursor::UpDownResizeCursor;
    return juce::MouseCursor::NormalCursor;
}

void GUI_Envelope::applyPencil(const juce::MouseEvent& e)
{
    if (delegate == nullptr || points.empty()) return;
    // Compares the full flag set, so a modifier key or a second button blocks the stroke.
    if (e.mods.getRawFlags() != juce::ModifierKeys::leftButtonModifier) return;
    const float w = plotW(), h = plotH();
    if (w <= 0.0f || h <= 0.0f) return;
    const float g = float(xDivisions);
    // Finds the grid cell under the mouse. With 4 divisions, x = 0.3 gives c = 1.2 and the cell
    // 0.25..0.5; exactly on a line both borders coincide and nothing is drawn.
    const float c = (e.position.x - margin) * g / w;
    const float left = juce::jlimit(0.0f, 1.0f, std::floor(c) / g);
    const float right = juce::jlimit(0.0f, 1.0f, std::ceil(c) / g);
    if (right <= left) return;

    // At a jump, searching from the front finds the level that arrives at x and from the end the
    // level that leaves it. Those are the ones the curve outside the cell needs.
    auto levelNear = [this](float x, bool fromEnd) -> std::optional<float> {
        const int n = int(points.size());
        for (int k = 0; k < n; ++k)
        {
            const auto& p = points[size_t(fromEnd ? n - 1 - k : k)];
            if (std::abs(p.x - x) <= kSameX) return p.y;
        }
        return std::nullopt;
    };
    auto levelAcross = [this](float x) {
        for (size_t k = 1; k < points.size(); ++k)
            if (points[k].x >= x) return valueAt(points, x);
        return points.back().y;
    };
    // Must be read before the cell is emptied below. Where no point lies on a border, the level is
    // taken just outside it.
    const float yL = levelNear(left, false).value_or(levelAcross(left - kSameX));
    const float yR = levelNear(right, true).value_or(levelAcross(right + kSameX));

    const int n = int(points.size());
    const int loopStart = delegate->getLoopStart(), loopEnd = delegate->getLoopEnd();
    // The stroke changes the indices, so the loop ends are remembered by x and found again at the
    // end.
    const auto loopStartX = points[size_t(juce::jlimit(0, n - 1, loopStart))].x;
    const auto loopEndX = points[size_t(juce::jlimit(0, n - 1, loopEnd))].x;
    const auto before = points;

    std::erase_if(points, [&](const Point& p) { return p.x >= left - 1e-5f && p.x <= right + 1e-5f; });
    const float y = juce::jlimit(0.0f, 1.0f, 1.0f - (snapY(e.position.y, false) - margin) / h);
    const float mid = (left + right) * 0.5f;
    switch (pencilShape)
    {
    case pencilStep:
        // Starts with yL and ends with yR, like the other shapes, so the curve outside the cell
        // stays as it was. Pairs at the same x form the jumps and depend on this order.
        for (auto [x, v] : {std::pair{left, yL}, {left, y}, {right, y}, {right, yR}}) insertPoint(x, v);
        break;
    case pencilHalf:
        for (auto [x, v] : {std::pair{left, yL}, {left, y}, {mid, y}, {mid, 0.0f}, {right, 0.0f}, {right, yR}})
            insertPoint(x, v);
        break;
    case pencilDown:
        for (auto [x, v] : {std::pair{left, yL}, {left, y}, {right, 0.0f}, {right, yR}}) insertPoint(x, v);
        break;
    case pencilUp:
        for (auto [x, v] : {std::pair{left, yL}, {left, 0.0f}, {right, y}, {right, yR}}) insertPoint(x, v);
        break;
    case pencilTri:
        for (auto [x, v] : {std::pair{left, yL}, {left, 0.0f}, {mid, y}, {right, 0.0f}, {right, yR}}) insertPoint(x, v);
        break;
    default:
        break;
    }
    // Drops a point equal to the one before it, as happens when yL is already y. Going backwards
    // keeps the indices still to come valid.
    for (int i = int(points.size()) - 1; i >= 1; --i)
        if (std::abs(points[size_t(i)].x - points[size_t(i - 1)].x) < 1e-5f
            && std::abs(points[size_t(i)].y - points[size_t(i - 1)].y) < 1e-5f)
            points.erase(points.begin() + i);
    if (int(points.size()) > maxPoints)
    {
        points = before; // the stroke would not fit: the envelope stays as it was
        return;
    }
    commitStructuralEdit();
    // Start takes the first point at its old x and end the last, so jumps at either place stay
    // inside the loop. If no point is left there, the index is not changed.
    for (int i = 0; i < int(points.size()) && loopStart >= 0; ++i)
        if (std::abs(points[size_t(i)].x - loopStartX) <= kSameX)
        {
            delegate->setLoopStart(i);
            break;
        }
    for (int i = int(points.size()) - 1; i >= 0; --i)
        if (std::abs(points[size_t(i)].x - loopEndX) <= kSameX)
        {
            delegate->setLoopEnd(i);
            break;
        }
}
} // namespace Tarq
