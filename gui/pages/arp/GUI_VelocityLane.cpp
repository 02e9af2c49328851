/*
 * Turns pointer positions into item indices and velocities and paints the same items as bars,
 * holding no notes of its own. The list is fetched through items() whenever it is needed, and
 * edits leave through setVelocity, so the owner's data stays the only copy. Press, drag and hover
 * all find their items through itemsAt, while playback compares item spans with the play position.
 * Hovering and playback repaint only when the set of affected items changes.
 */
#include "gui/pages/arp/GUI_VelocityLane.h"

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
GUI_VelocityLane::GUI_VelocityLane(Hits h) : hits(h) {}

// At a height of 65 the span is 64, so y = 32 gives trunc(63.5) = 63 and a velocity of 64. A
// pointer dragged above or below the lane is held at 127 or 0.
int GUI_VelocityLane::velocityAt(float y) const
{
    const float span = float(juce::jmax(1, getHeight() - 1));
    return juce::jlimit(0, 127, 127 - int(std::trunc(y * 127.0f / span)));
}

std::vector<int> GUI_VelocityLane::itemsAt(float x) const
{
    std::vector<int> out;
    if (!items || x < 0.0f) return out;
    const float w = zoom();
    const auto list = items();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& item = list[i];
        if (hits == Hits::firstItem)
        {
            // Both edges are truncated as in paint, so neighbouring steps share no pixel and leave
            // none out: at a width of 10.5, step 0 ends at pixel 10 and step 1 starts there.
            if (std::trunc(item.start * w) <= x && x < std::trunc(item.end * w))
            {
                out.push_back(int(i));
                break;
            }
        }
        else if (w > 0.0f)
        {
            // Spans are whole sequencer units (1/32 step): the unit under the pointer decides.
            const float unit = std::trunc(x * 32.0f / w);
            // With a step width of 16, x = 9 falls in unit 18, which a note from 0.5 to 0.75
            // (units 16 to 24) covers.
            if (item.start * 32.0f <= unit && unit < item.end * 32.0f) out.push_back(int(i));
        }
    }
    return out;
}

std::vector<int> GUI_VelocityLane::playingItems(float position) const
{
    std::vector<int> out;
    if (!items || position < 0.0f) return out;
    const auto list = items();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].start <= position && position < list[i].end) out.push_back(int(i));
    return out;
}

int GUI_VelocityLane::getHoveredItem() const
{
    const auto under = itemsAt(hoverX);
    return under.empty() ? -1 : under.front();
}

void GUI_VelocityLane::setPlayPosition(float steps)
{
    if (std::abs(steps - playPosition) <= 0.0001f) return;
    // Must be worked out before playPosition is overwritten, as it compares the items at the old
    // and new positions.
    const bool changed = playingItems(steps) != playingItems(playPosition);
    playPosition = steps;
    if (changed) repaint();
}

void GUI_VelocityLane::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const float w = zoom();
    lf->drawEventGrid(g, getLocalBounds().toFloat(), w);
    if (!items) return;
    const int h = getHeight(), maxBar = h - 1;
    if (maxBar <= 0) return;
    const auto list = items();
    const auto playing = playingItems(playPosition), hovered = itemsAt(hoverX);
    const auto contains = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& item = list[i];
        const int x = int(std::trunc(item.start * w)), right = int(std::trunc(item.end * w));
        // Scaled to height - 1, so velocity 127 fills the lane: at a height of 65, velocity 64
        // gives a bar of 32 pixels.
        const int bar = int(std::trunc(float(juce::jlimit(0, 127, item.velocity)) * float(maxBar) / 127.0f));
        const juce::Rectangle<float> area(float(x), float(h - 1 - bar), float(juce::jmax(1, right - x)), float(bar));
        lf->drawVelocityMarker(g, area, maxBar, item.selected, contains(playing, int(i)), contains(hovered, int(i)));
    }
}

void GUI_VelocityLane::hover(float x)
{
    const auto before = itemsAt(hoverX);
    hoverX = x;
    if (itemsAt(hoverX) != before) repaint();
}

void GUI_VelocityLane::mouseMove(const juce::MouseEvent& e) { hover(e.position.x); }

void GUI_VelocityLane::mouseExit(const juce::MouseEvent&) { hover(-1.0f); }

void GUI_VelocityLane::mouseDown(const juce::MouseEvent& e)
{
    // Drag events keep coming while the pointer rests near an edge, so the view goes on scrolling.
    beginDragAutoRepeat(100);
    // Decided once per press and kept until the next one, so dragging from a selected note across
    // unselected ones leaves those alone.
    selectedOnly = false;
    if (hits == Hits::allItems && items)
    {
        const auto list = items();
        for (int i : itemsAt(e.position.x))
            selectedOnly = selectedOnly || list[size_t(i)].selected;
    }
    mouseDrag(e);
}

void GUI_VelocityLane::mouseDrag(const juce::MouseEvent& e)
{
    hover(e.position.x);
    if (!items || !setVelocity) return;
    auto targets = itemsAt(e.position.x);
    if (selectedOnly)
    {
        const auto list = items();
        // The indices come from a separate items() call inside itemsAt, so the owner must return
        // the same order both times.
        targets.erase(std::remove_if(targets.begin(), targets.end(), [&](int i) { return !list[size_t(i)].selected; }),
                      targets.end());
    }
    // In allItems mode the setter is still called with an empty list and has to cope with it.
    if (targets.empty() && hits == Hits::firstItem) return;
    setVelocity(targets, velocityAt(e.position.y));
    repaint();
}
} // namespace Tarq
