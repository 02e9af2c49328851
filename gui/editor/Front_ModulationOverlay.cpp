/*
 * Draws the hanging cable of a modulation drag and notices when the drag is over. Mouse events of
 * the front panel and its children arrive through a listener; they place the overlay around the
 * two cable ends and then rebuild two stroked outlines, which paint fills. The bounds have to be
 * set before the outlines are built, because the outlines use the overlay's own coordinates.
 * Separately, a timer polls the drag container and, once no drag is active, starts the fade and
 * calls onFinished.
 */
#include "gui/editor/Front_ModulationOverlay.h"

#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"

#include <cmath>
#include <optional>

namespace
{
constexpr float kRing = 7.0f;

// Where the segment from a ring's centre towards p leaves the ring; none while p lies inside it.
std::optional<juce::Point<float>> leaveRing(juce::Point<float> centre, juce::Point<float> p)
{
    const auto d = p - centre;
    const float length = d.getDistanceFromOrigin();
    // The negated comparison also turns a NaN length into "no point".
    if (!(length >= kRing * 0.5f)) return std::nullopt;
    return centre + d * (kRing * 0.5f / length);
}
} // namespace

float Front_ModulationOverlay::Catenary::at(float x) const noexcept
{
    return a * std::cosh((x - x0) * inverseA) + y0;
}

// The ends need different x values, as r is divided by dx, and a positive slack keeps r above 1. A
// is half the span divided by a: level ends 300 apart with a slack of 200 give length 500, r =
// 1.667, A of about 1.84 and a of about 81.6.
Front_ModulationOverlay::Catenary Front_ModulationOverlay::solveCatenary(juce::Point<float> p1, juce::Point<float> p2,
                                                                         float slack, int steps)
{
    if (p1.x > p2.x) std::swap(p1, p2);
    const float dx = p2.x - p1.x, dy = p2.y - p1.y;
    const float length = std::hypot(dx, dy) + slack;
    const float r = std::sqrt(length * length - dy * dy) / dx;
    // A closed-form first guess of A in sinh(A) / A = r, then Newton steps.
    float A = 1.16f * std::log(r - 0.75f) + 1.9f;
    // Small A takes the root of the series 1 + A^2/6 + A^4/120 + A^6/5040 = r instead, which is a
    // cubic in A^2.
    if (A < 2.0f)
    {
        const float c = std::cbrt(2520.0f * r + 616.0f + 125.21981f * std::sqrt((405.0f * r + 198.0f) * r + 62.0f));
        A = std::sqrt(c - 14.0f - 84.0f / c);
    }
    for (int i = 0; i < steps; ++i)
    {
        const float e = std::exp(A), sinh = e / 2.0f - 0.5f / e, cosh = e / 2.0f + 0.5f / e;
        // Newton's step for sinh(A) / A, whose derivative is (A cosh(A) - sinh(A)) / A^2.
        A += A * A * (r - sinh / A) / (cosh * A - sinh);
    }
    Catenary k;
    k.a = (dx / 2.0f) / A;
    k.inverseA = 1.0f / k.a;
    // Level ends give asinh(0) = 0, so the lowest point sits midway; a height difference shifts it
    // towards the lower end. y0 then pins the curve to p1.
    k.x0 = (p1.x + p2.x) / 2.0f - k.a * std::asinh((dy / 2.0f) / (k.a * std::sinh(A)));
    k.y0 = p1.y - k.a * std::cosh((p1.x - k.x0) / k.a);
    return k;
}

Front_ModulationOverlay::Front_ModulationOverlay(OrvelEditor& e) : editor(e)
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
    editor.getFront().addMouseListener(this, true);
    startTimerHz(20);
}

Front_ModulationOverlay::~Front_ModulationOverlay()
{
    // The panel holds a bare pointer to this listener, so it has to go before the overlay does.
    editor.getFront().removeMouseListener(this);
}

void Front_ModulationOverlay::mouseMove(const juce::MouseEvent& e)
{
    updateGeometry(e);
}

void Front_ModulationOverlay::mouseDrag(const juce::MouseEvent& e)
{
    updateGeometry(e);
    const bool was = accepting;
    accepting = false;
    // Found at the event's own position; the dial itself or a part of it may lie under the pointer.
    for (auto* c = editor.findComponentUnder(e.getScreenPosition()); c != nullptr; c = c->getParentComponent())
        if (auto* slider = dynamic_cast<Tarq::GUI_ModSlider*>(c))
        {
            // The nearest slider up the parent chain decides; with none there, accepting stays
            // false.
            accepting = bool(slider->getProperties().getWithDefault("modDragOver", false));
            break;
        }
    if (accepting != was) repaint();
}

void Front_ModulationOverlay::updateGeometry(const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    auto* handle = editor.getFront().getDragHandle();
    if (parent == nullptr || handle == nullptr) return;
    const auto box = parent->getLocalArea(handle, handle->getLocalBounds());
    const juce::Point<int> c{box.getX() + box.getWidth() / 2, box.getY() + box.getHeight() / 2};
    const auto m = e.getEventRelativeTo(parent).getPosition();
    // The cable may sag down to just above the panel's bottom edge, which moves with the keyboard area.
    const int bottom = editor.isKeyboardShown() ? 1112 : 942;
    const int top = std::min(c.y, m.y);
    // Seven pixels of margin leave room for the rings. Ends at (300, 400) and (500, 600) with
    // bottom 942 give x 293, y 393, width 214 and height 546, so the overlay ends at 939. The -4
    // keeps the height from going negative.
    setBounds(std::min(c.x, m.x) - 7, top - 7, std::abs(m.x - c.x) + 14, std::max(bottom - top, -4) + 4);
    // Converted after setBounds, since the overlay's own origin has just moved.
    const auto exact = getLocalPoint(handle, juce::Point<float>(float(handle->getWidth()) * 0.5f,
                                                                float(handle->getHeight()) * 0.5f));
    rebuildPaths(exact, e.getEventRelativeTo(this).position);
    repaint();
}

void Front_ModulationOverlay::rebuildPaths(juce::Point<float> handle, juce::Point<float> mouse)
{
    const float height = float(getHeight());
    const auto left = mouse.x < handle.x ? mouse : handle;
    const auto right = mouse.x < handle.x ? handle : mouse;
    juce::Path path;
    path.addEllipse(left.x - kRing * 0.5f, left.y - kRing * 0.5f, kRing, kRing);
    path.addEllipse(right.x - kRing * 0.5f, right.y - kRing * 0.5f, kRing, kRing);

    // The curve is sampled only between ends more than 4 pixels apart; closer ends get a straight cable.
    Catenary curve;
    bool curved = right.x - left.x > 4.0f;
    if (curved)
    {
        // Flipped into the solver's upward y axis; pointAt flips back.
        const juce::Point<float> l{left.x, height - left.y}, r{right.x, height - right.y};
        float slack = 200.0f;
        curve = solveCatenary(l, r, slack, 1);
        // Tighter while the sag would come within 5 pixels of the bottom edge.
        while (curve.lowest() < 5.0f)
        {
            // Slack shrinks by 0.2 a round and stops at 0.01, so the loop ends even when the ends
            // themselves lie too low.
            const float lowered = slack - 0.2f;
            slack = std::max(lowered, 0.01f);
            curve = solveCatenary(l, r, slack, 1);
            if (lowered <= 0.01f) break;
        }
        // A NaN also ends the loop above; the cable is then drawn straight.
        curved = std::isfinite(curve.a) && std::isfinite(curve.x0) && std::isfinite(curve.y0);
    }
    const auto pointAt = [&](float x) { return juce::Point<float>(x, height - curve.at(x)); };

    std::optional<juce::Point<float>> start, end;
    if (curved)
    {
        // The first sample outside the ring gives the direction in which the cable leaves it.
        for (float x = left.x + 2.0f; x < right.x - 2.0f && !start; x += 2.0f) start = leaveRing(left, pointAt(x));
        for (float x = right.x - 2.0f; x > left.x + 2.0f && !end; x -= 2.0f) end = leaveRing(right, pointAt(x));
    }
    if (!start) start = leaveRing(left, right);
    if (!end) end = leaveRing(right, left);
    // Ends closer than 3.5 pixels have no exit points, and just the rings are drawn.
    if (start && end)
    {
        path.startNewSubPath(*start);
        if (curved)
            for (float x = start->x + 2.0f; x < end->x - 2.0f; x += 2.0f) path.lineTo(pointAt(x));
        path.lineTo(*end);
    }
    // The wider outline shows as a dark edge of 0.75 pixels on both sides of the inner one.
    juce::PathStrokeType(4.0f).createStrokedPath(outer, path, {}, 1.0f);
    juce::PathStrokeType(2.5f).createStrokedPath(inner, path, {}, 1.0f);
}

void Front_ModulationOverlay::paint(juce::Graphics& g)
{
    if (editor.getFront().getDragHandle() == nullptr) return;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillPath(outer);
    const auto colour = accepting ? Tarq::findSkinColour(*this, "dialModulated")
                                  : Tarq::findSkinColour(*this, "buttonsCategorySelected")
                                        .overlaidWith(Tarq::findSkinColour(*this, "text").withMultipliedAlpha(0.2f));
    g.setColour(colour);
    g.fillPath(inner);
}

void Front_ModulationOverlay::timerCallback()
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive()) return;
    stopTimer();
    // The animator fades a proxy image, so the fade outlives the overlay.
    juce::Desktop::getInstance().getAnimator().fadeOut(this, 300);
    // The owner may delete the overlay here: nothing of it is touched afterwards.
    if (onFinished) onFinished();
}
