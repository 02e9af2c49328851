/*
 * Edits a list of curve points with the mouse and draws the curve they describe, repeated once on
 * either side of the unit range. A press chooses a state: 1 drags the selected points, 2 stretches
 * a rubber band, and releasing returns to 0. Point edits are clamped to 0..1, kept sorted by x and
 * then reported through the onPointsChanged callback. Painting renders the points to a table,
 * turns that into a path and scales it with the same value-to-pixel mapping that hit testing
 * inverts. The hover fade advances only when update is called, so it has to be called repeatedly.
 */
#include "gui/pages/layer/GUI_EnvelopeEditor.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// Checks the live keyboard state as well as the event's own modifiers, so Shift counts even if the
// event was created without it.
bool shiftHeld(const juce::MouseEvent& e)
{
    return e.mods.isShiftDown() || juce::ModifierKeys::getCurrentModifiers().isShiftDown();
}
// Infinities and NaN become 0, so positive infinity does not end up at 1. This keeps non-finite
// coordinates from a drag out of the point list.
float clampUnit(float v) { return std::isfinite(v) ? juce::jlimit(0.0f, 1.0f, v) : 0.0f; }
} // namespace

GUI_EnvelopeEditor::GUI_EnvelopeEditor() = default;

void GUI_EnvelopeEditor::renderPointsToTable(const ShapePoint* p, u16 count, float* table, int size)
{
    // The namespace qualifier is needed: without it the name would resolve to this member
    // function, which would call itself endlessly.
    Tarq::renderPointsToTable(p, count, table, size);
}

void GUI_EnvelopeEditor::renderPointsToTable(const EditorPoint* p, u16 count, float* table, int size)
{
    // Editor points also carry hover, selection and drag state, so the three curve values are
    // copied into the plain layout the renderer takes. The caller must supply at least count
    // points.
    std::vector<ShapePoint> shape(count);
    for (size_t i = 0; i < shape.size(); ++i)
        shape[i] = {p[i].x, p[i].y, p[i].curve};
    Tarq::renderPointsToTable(shape.data(), count, table, size);
}

// Builds a path in unit space in which each repeat p covers x from p to p + 1. With before and
// after both 1, p runs over -1, 0 and 1, so the path spans -1 to 2. The last sample of one repeat
// shares its x with the first of the next, so differing end values are joined by a vertical line.
// Bad arguments leave the path empty.
void GUI_EnvelopeEditor::createPathFromTable(juce::Path& path, const float* table, int n, int before, int after,
                                             float offset, float scale)
{
    path.clear();
    if (table == nullptr || n < 1 || -before > after) return;
    bool first = true;
    auto add = [&](float x, float v) {
        // Clamping does not remove a NaN, because comparisons with it are false. The second check
        // below catches one that came in through offset or scale.
        const float y = juce::jlimit(0.0f, 1.0f, std::isfinite(v) ? (v + offset) * scale : 0.0f);
        if (first)
            path.startNewSubPath(x, std::isfinite(y) ? y : 0.0f);
        else
            path.lineTo(x, std::isfinite(y) ? y : 0.0f);
        first = false;
    };
    for (int p = -before; p <= after; ++p)
    {
        // A single sample is drawn as a flat line across the repeat, since the general formula
        // would divide by n - 1, which is zero.
        if (n == 1)
        {
            add(float(p), table[0]);
            add(float(p) + 1.0f, table[0]);
            continue;
        }
        for (int i = 0; i < n; ++i)
            add(float(i) / float(n - 1) + float(p), table[i]);
    }
}

void GUI_EnvelopeEditor::setSettings(const Settings& s)
{
    settings = s;
    // The cached grid depends on the steps and the value range, so it must be rebuilt even though
    // the component's size is unchanged.
    resized();
    repaint();
}

void GUI_EnvelopeEditor::sortPoints()
{
    // A stable sort keeps points with equal x in their existing order, so a vertical step does not
    // flip. Selection and drag start values move with their point, which lets a drag continue
    // after a reorder.
    std::stable_sort(points.begin(), points.end(), [](const EditorPoint& a, const EditorPoint& b) { return a.x < b.x; });
}

// Replaces the whole list; a null pointer or a count of zero empties it. The change callback is
// not called, so the owner can load points without hearing its own update back.
void GUI_EnvelopeEditor::setPoints(const ShapePoint* p, int count)
{
    points.clear();
    for (int i = 0; p != nullptr && i < count; ++i)
        points.push_back({p[i].x, p[i].y, p[i].curve});
    sortPoints();
    repaint();
}

void GUI_EnvelopeEditor::setPosition(float x)
{
    if (x == position) return;
    position = x;
    repaint();
}

void GUI_EnvelopeEditor::setDisplayOffset(float offset)
{
    if (offset == displayOffset) return;
    displayOffset = offset;
    repaint();
}

void GUI_EnvelopeEditor::setDisplayScale(float scale)
{
    if (scale == displayScale) return;
    displayScale = scale;
    repaint();
}

void GUI_EnvelopeEditor::update()
{
    // Moves the fade by a tenth per call, so a full fade takes about ten calls. Once it rests at 0
    // or 1 the early return below avoids needless repaints.
    const float next = isMouseOver(true) ? std::min(1.0f, hoverFade + 0.1f) : std::max(0.0f, hoverFade - 0.1f);
    if (next == hoverFade) return;
    hoverFade = next;
    repaint();
}

juce::Point<float> GUI_EnvelopeEditor::toPixel(float x, float y) const
{
    // An empty value range maps to pixel 0 instead of dividing by zero. With a range of 0..1 and a
    // width of 200, x = 0.25 lands at pixel 50.
    const float sx = settings.maxX - settings.minX, sy = settings.maxY - settings.minY;
    return {sx != 0.0f ? (x - settings.minX) * float(getWidth()) / sx : 0.0f,
            sy != 0.0f ? (y - settings.minY) * float(getHeight()) / sy : 0.0f};
}

juce::Point<float> GUI_EnvelopeEditor::toValue(juce::Point<float> pixel) const
{
    // Treats the size as at least one pixel, so a component without a layout cannot cause a
    // division by zero.
    const float w = float(std::max(1, getWidth())), h = float(std::max(1, getHeight()));
    return {settings.minX + (settings.maxX - settings.minX) * pixel.x / w,
            settings.minY + (settings.maxY - settings.minY) * pixel.y / h};
}

int GUI_EnvelopeEditor::hitPoint(juce::Point<float> pixel) const
{
    const auto v = toValue(pixel);
    // Distance is measured in value units, with the radius scaled by height alone: a point size of
    // 8 at a height of 200 gives 0.04. The strict comparison below picks the nearest point, and on
    // a tie the lower index.
    const float radius = settings.pointSize / float(std::max(1, getHeight()));
    int best = -1;
    float bestDistance = radius;
    for (int i = 0; i < int(points.size()); ++i)
    {
        const float d = std::hypot(points[size_t(i)].x - v.x, points[size_t(i)].y - v.y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

float GUI_EnvelopeEditor::snap(float v, float step, bool shift) const
{
    // The negated test also rejects a NaN step. Otherwise the value rounds to the nearest
    // multiple: 0.4 with a step of 0.25 gives 1.6, then 2, then 0.5.
    if (shift || !(step > 0.0f)) return v;
    return std::floor(v / step + 0.5f) * step;
}

void GUI_EnvelopeEditor::changed()
{
    // The callback receives a pointer into the live vector, which may become invalid as soon as
    // points are added or removed.
    if (onPointsChanged) onPointsChanged(points.data(), int(points.size()));
}

void GUI_EnvelopeEditor::mouseMove(const juce::MouseEvent& e)
{
    const int hit = hitPoint(e.position);
    bool any = false;
    for (int i = 0; i < int(points.size()); ++i)
    {
        const bool h = i == hit;
        // Collects whether any hover flag flipped, so moving within the same point, or over empty
        // space, causes no repaint.
        any |= points[size_t(i)].hovered != h;
        points[size_t(i)].hovered = h;
    }
    if (any) repaint();
}

void GUI_EnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    // Cleared on each press so that mouseUp can tell a click from a drag.
    movedSincePress = false;
    const int hit = hitPoint(e.position);
    const bool right = e.mods.isRightButtonDown();
    // Drags are computed from these start values rather than from the previous position, so
    // snapping and clamping errors do not build up from one event to the next.
    auto remember = [this] {
        for (auto& p : points)
            p.startX = p.x, p.startY = p.y, p.startCurve = p.curve;
    };
    // The right button deletes in every mode. The last remaining point is kept, and the state is
    // not set to 1, so this press does not begin a drag.
    if (hit >= 0 && (right || editMode == deleteMode))
    {
        if (points.size() > 1)
        {
            points.erase(points.begin() + hit);
            changed();
        }
        repaint();
        return;
    }
    if (hit >= 0)
    {
        if (!e.mods.isLeftButtonDown()) return;
        if (e.mods.isCommandDown())
        {
            points[size_t(hit)].selected = true;
            return;
        }
        // Pressing a point that is already selected keeps the whole selection so the group can be
        // dragged. A plain click narrows it to one point later, in mouseUp.
        if (!points[size_t(hit)].selected)
            for (int i = 0; i < int(points.size()); ++i)
                points[size_t(i)].selected = i == hit;
        remember();
        state = 1;
        return;
    }
    if (editMode == drawMode && e.mods.isLeftButtonDown() && !e.mods.isCommandDown())
    {
        if (int(points.size()) >= settings.maxPoints) return;
        const bool shift = shiftHeld(e);
        const auto v = toValue(e.position);
        for (auto& p : points)
            p.selected = false;
        EditorPoint added;
        // Clamping must follow snapping, since rounding can leave the unit range: 1.0 with a step
        // of 0.6 snaps to 1.2 and is brought back to 1.
        added.x = clampUnit(snap(v.x, settings.gridStepX, shift));
        added.y = clampUnit(snap(v.y, settings.gridStepY, shift));
        added.curve = 1.0f;
        added.selected = true;
        points.push_back(added);
        sortPoints();
        // The new point needs start values before state 1 lets the same press carry on as a drag.
        remember();
        changed();
        state = 1;
        repaint();
        return;
    }
    // Command starts a rubber band on empty space in any mode, which is why the draw branch above
    // excludes it.
    if (editMode == selectMode || e.mods.isCommandDown())
    {
        if (!shiftHeld(e))
            for (auto& p : points)
                p.selected = false;
        state = 2;
        rubberBand = {e.position.x, e.position.y, 0.0f, 0.0f};
        repaint();
    }
}

void GUI_EnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (state == 2)
    {
        rubberBand = juce::Rectangle<float>(e.mouseDownPosition, e.position);
        // The selection is recomputed from the band on every move. Taking the minimum and maximum
        // of the corners keeps the test working if a value range runs backwards. The lower edges
        // are inclusive and the upper ones exclusive.
        const auto a = toValue(rubberBand.getTopLeft()), b = toValue(rubberBand.getBottomRight());
        for (auto& p : points)
            p.selected = p.x >= std::min(a.x, b.x) && p.x < std::max(a.x, b.x) && p.y >= std::min(a.y, b.y)
                         && p.y < std::max(a.y, b.y);
        repaint();
        return;
    }
    if (state != 1) return;
    // The range minimum cancels out in the subtraction, leaving a pure distance: 40 pixels across
    // a width of 400 and a range of 1 is 0.1, so a start of 0.2 becomes 0.3 before snapping.
    const auto offset = toValue(e.position) - toValue(e.mouseDownPosition);
    const bool shift = shiftHeld(e), keepOrder = e.mods.isAltDown();
    bool moved = false;
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto& p = points[i];
        if (!p.selected) continue;
        float x = clampUnit(snap(p.startX + offset.x, settings.gridStepX, shift));
        const float y = clampUnit(snap(p.startY + offset.y, settings.gridStepY, shift));
        // Alt stops points from passing their neighbours. The previous point already has its new
        // position at this stage, while the next one still has its old one. Without Alt, points
        // may cross and the sort below reorders them.
        if (keepOrder)
        {
            if (i > 0) x = std::max(x, points[i - 1].x);
            if (i + 1 < points.size()) x = std::min(x, points[i + 1].x);
        }
        moved |= x != p.x || y != p.y;
        p.x = x, p.y = y;
    }
    // When snapping or clamping leaves every point in place, no change is reported and the press
    // can still count as a click.
    if (!moved) return;
    movedSincePress = true;
    // Sorting comes before the callback so that listeners receive the points in x order.
    sortPoints();
    changed();
    repaint();
}

void GUI_EnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    if (state == 1 && !movedSincePress && e.mouseWasClicked())
    {
        if (e.getNumberOfClicks() >= 2)
        {
            // A double click steps the curve of the selected points through 0, 0.5, 1 and back to
            // 0; any other value goes to 0. The exact comparisons work because these three values
            // are represented exactly as floats.
            for (auto& p : points)
                if (p.selected) p.curve = p.curve == 0.0f ? 0.5f : p.curve == 0.5f ? 1.0f : 0.0f;
            changed();
        }
        else
        {
            // Uses the press position, so a slight movement before release does not change the
            // choice. A miss returns -1, which deselects every point.
            const int hit = hitPoint(e.mouseDownPosition);
            for (int i = 0; i < int(points.size()); ++i)
                points[size_t(i)].selected = i == hit;
        }
    }
    else if (state != 1)
        rubberBand = {-1.0f, -1.0f, -1.0f, -1.0f};
    // Reset on every release, so a drag does nothing unless its own press set a state.
    state = 0;
    repaint();
}

juce::MouseCursor GUI_EnvelopeEditor::getMouseCursor()
{
    switch (editMode)
    {
    case drawMode: return juce::MouseCursor::CrosshairCursor;
    case selectMode: return juce::MouseCursor::PointingHandCursor;
    case deleteMode: return juce::MouseCursor::DraggingHandCursor;
    default: return juce::MouseCursor::NormalCursor;
    }
}

void GUI_EnvelopeEditor::resized()
{
    grid.clear();
    // The grid covers the unit square rather than the component, so it follows the value range in
    // the settings.
    const auto a = toPixel(0.0f, 0.0f), b = toPixel(1.0f, 1.0f);
    const auto r = juce::Rectangle<float>(a, b);
    // A step of 0.25 gives five lines, k = 0 to 4, with every fourth one, here the first and last,
    // two pixels wide. The cap on k bounds the work for tiny steps.
    if (settings.gridStepX > 0.0f)
        for (int k = 0; 1.0f / settings.gridStepX >= float(k) && k <= 4096; ++k)
            grid.addRectangle(r.getX() + float(k) * r.getWidth() * settings.gridStepX, r.getY(), k % 4 == 0 ? 2.0f : 1.0f,
                              r.getHeight());
    if (settings.gridStepY > 0.0f)
        for (int k = 0; 1.0f / settings.gridStepY >= float(k) && k <= 4096; ++k)
            grid.addRectangle(r.getX(), r.getY() + float(k) * r.getHeight() * settings.gridStepY, r.getWidth(), 1.0f);
}

void GUI_EnvelopeEditor::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0) return;
    const auto text = findColour(juce::Label::textColourId);
    if (settings.showDiagonal)
    {
        juce::Path triangle;
        triangle.addTriangle(toPixel(0.0f, 0.0f), toPixel(1.0f, 1.0f), toPixel(0.0f, 1.0f));
        g.setColour(curveColour.withMultipliedAlpha(0.03f));
        g.fillPath(triangle);
    }
    g.setColour(text.withMultipliedAlpha(0.05f));
    g.fillPath(grid);

    // Cleared first, so no values from the previous frame remain wherever the renderer writes
    // nothing.
    std::fill(preview.begin(), preview.end(), 0.0f);
    // The count is limited before the cast because a 16-bit value would wrap, turning 65536 points
    // into 0.
    renderPointsToTable(points.data(), u16(std::min<size_t>(points.size(), 65535)), preview.data(), int(preview.size()));
    // Eases the linear fade into an S-shaped curve: 0.25 becomes 0.1, 0.5 stays 0.5, and the ends
    // stay at 0 and 1. At full hover the display offset has faded to 0 and the scale to 1, so the
    // curve lines up with the editable points.
    const float a = hoverFade, e = a * a / std::max(1e-6f, a * a + (1.0f - a) * (1.0f - a));
    const float offset = displayOffset * (1.0f - e), scale = displayScale + (1.0f - displayScale) * e;
    juce::Path curve;
    createPathFromTable(curve, preview.data(), int(preview.size()), 1, 1, offset, scale);
    // The unit path maps to pixels: x over the value range, y likewise (larger values lower).
    const auto origin = toPixel(0.0f, 0.0f), unit = toPixel(1.0f, 1.0f) - origin;
    // Scaling comes before translation, so that the origin offset, already in pixels, is not
    // scaled too.
    curve.applyTransform(juce::AffineTransform::scale(unit.x, unit.y).translated(origin));
    g.setColour(curveColour.withAlpha(1.0f));
    g.strokePath(curve, juce::PathStrokeType(0.8f * settings.lineWidth, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    // Handles are drawn only while the mouse is over the component, so they vanish at once on
    // leaving while the curve eases back.
    if (isMouseOver(true) && a > 0.0f)
    {
        const auto selectedColour = findSkinColour(*this, "eventSelected", juce::Colours::white).withMultipliedAlpha(a);
        const auto outlineColour = findSkinColour(*this, "groupBackground", juce::Colours::black).withMultipliedAlpha(a);
        const float s = settings.pointSize;
        for (const auto& p : points)
        {
            const auto c = toPixel(p.x, p.y);
            const auto box = juce::Rectangle<float>(s, s).withCentre(c);
            const bool marked = p.hovered || p.selected;
            // Shape and brightness both show the curve value: 0 is a circle at half brightness,
            // 0.5 a rounded square at three quarters, and 1 a square at full brightness.
            g.setColour((marked ? selectedColour : curveColour).withMultipliedBrightness(0.5f + 0.5f * p.curve));
            juce::Path shape;
            if (p.curve == 0.0f)
                shape.addEllipse(box);
            else if (p.curve == 0.5f)
                shape.addRoundedRectangle(box, s * 0.25f);
            else
                shape.addRectangle(box);
            g.fillPath(shape);
            g.setColour(marked ? selectedColour : outlineColour);
            g.strokePath(shape, juce::PathStrokeType(p.hovered ? 2.0f * settings.outlineWidth : settings.outlineWidth));
        }
    }
    // The rubber band in the skin's selection look; nothing while it has no area.
    if (auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel())) lf->drawSelectionRectangle(g, rubberBand);
    // A negative position hides the marker. Truncating to a whole pixel below keeps the one-pixel
    // line sharp.
    if (position >= 0.0f)
    {
        g.setColour(text.withMultipliedAlpha(0.5f));
        g.fillRect(float(int(toPixel(position, 0.0f).x)), 0.0f, 1.0f, float(getHeight()));
    }
}
} // namespace Tarq
