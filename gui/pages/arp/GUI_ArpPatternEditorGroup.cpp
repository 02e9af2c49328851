/*
 * Builds the pattern editor of one arpeggiator target by stacking an overview, time bar, step grid
 * and velocity lane in a shared base that holds one zoom, one scroll position and one selection.
 * Zoom is the width of a step in pixels and is handed to both grid and lane. Edits go through the
 * grid's model into the pattern record, and the lane and the scrolling code read that record back.
 * Layout changes write zoom and scroll to the target's slot in the instance record, from which the
 * constructor restores them.
 */
#include "gui/pages/arp/GUI_ArpPatternEditorGroup.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "state/records/InstanceRecords.h"

namespace Tarq
{
GUI_ArpPatternEditorGroup::GUI_ArpPatternEditorGroup(TolvenDirectMemory& memory, INSTANCE_UI_ARP_SEQ_PRESET& v,
                                                     ARP_PRESET& s, ARP_PATTERN_PRESET& p, int l)
    : GUI_PatternEditorGroup(memory, &v.settings[1]), view(v), settings(s), pattern(p), layer(l),
      overview(*this, s, p, getSelection()), timeBar(*this, s), grid(s, p, getSelection()), gridItem(*this, grid, false),
      laneItem(*this, lane, false),
      commands(*this, v.settings[0],
               {[this](int keys)
                {
                    const auto before = pattern;
                    grid.getModel().transpose(before, -1, keys);
                    grid.repaint();
                },
                [this](int steps)
                {
                    grid.getModel().moveSelection(-1, steps);
                    ensureSelectionVisible();
                    grid.repaint();
                },
                [this] { grid.getModel().selectAll(); }, [this] { grid.getModel().invertSelection(); },
                [this] { grid.getModel().deleteSteps(grid.getModel().editTargets(-1)); },
                [this]
                {
                    grid.getModel().duplicateSelection();
                    grid.repaint();
                },
                {},
                [this](bool down)
                {
                    // The pan state changes first because updateMouseCursor makes JUCE ask the
                    // grid for its cursor again, even if the mouse has not moved.
                    grid.getPan().setKeyDown(down);
                    grid.updateMouseCursor();
                }})
{
    setName("arpGroup");
    grid.setName("arpGrid");
    grid.setWantsKeyboardFocus(true);
    addItem("overview", overview, 20, false, false);
    addItem("timebar", timeBar, 30, true, false);
    addItem("grid", gridItem, 458, true, false);
    addItem("velocity", laneItem, 80, true, false);
    overview.setViewport(findViewport(gridItem));
    setHorizontalScrollBarVisible(true);
    gridItem.onUpdate = [this] { grid.setStepWidth(getZoom()); };
    grid.getPan().getScroll = [this] { return juce::Point<float>(getScrollX(), 0.0f); };
    grid.getPan().scrollTo = [this](juce::Point<float> pos)
    {
        setScrollX(pos.x);
        stopFollowingPlayhead();
    };
    gridItem.onPlayPosition = [this](float pos) { grid.setPlayPosition(pos); };
    grid.onSelectionMoved = [this] { ensureSelectionVisible(); };
    connectLane();

    // Whoever changes the length refits the view; a moved loop point only moves the bar.
    memory.addCallback(
        [this]
        {
            // The new length has to be read before the view is fitted to it; the final layout pass
            // then stores the resulting zoom and scroll.
            updateViewports();
            zoomToFit();
            updateLayout();
        },
        this, &settings.length, TolvenDirectMemory::typeInt16, false);
    memory.addCallback([this] { updateLayout(); }, this, &settings.loopStart, TolvenDirectMemory::typeInt16, false);
    updateViewports();
    // Slot 0 belongs to the preset level (layer -1), so layer n uses slot n + 1.
    setView(view.arpValues[layer + 1], float(view.arpScrollX[layer + 1]));
}

GUI_ArpPatternEditorGroup::~GUI_ArpPatternEditorGroup()
{
    // The registered callbacks capture this object, so they must go before its members are
    // destroyed.
    getRegistry().removeAllCallbacks(this);
    overview.setViewport(nullptr);
}

void GUI_ArpPatternEditorGroup::connectLane()
{
    lane.setName("arpVelocity");
    lane.stepWidth = [this] { return getZoom(); };
    lane.items = [this]
    {
        // Empty steps get no bar, so bar numbers and step numbers differ; laneSteps is rebuilt
        // alongside to map back. With notes on steps 0 and 4 only, bar 1 is step 4. Lengths count
        // 32 units per step, so a length of 48 on step 3 spans 3.0 to 4.5.
        std::vector<GUI_VelocityLane::Item> list;
        laneSteps.clear();
        for (int i = 0; i < length; ++i)
        {
            const auto& s = pattern.steps[i];
            if (s.length == 0) continue;
            list.push_back({float(i), float(i) + float(s.length) / 32.0f, int(s.velocity), getSelection().isSelected(i)});
            laneSteps.push_back(i);
        }
        return list;
    };
    lane.setVelocity = [this](const std::vector<int>& indices, int v)
    {
        juce::Array<int> steps;
        // Bar numbers outside the latest list are dropped rather than used to index it.
        for (int index : indices)
            if (index >= 0 && index < int(laneSteps.size())) steps.add(laneSteps[size_t(index)]);
        grid.getModel().setVelocity(steps, v);
        grid.repaint();
    };
    laneItem.onPlayPosition = [this](float p) { lane.setPlayPosition(p); };
    getSelection().addListener([this] { lane.repaint(); });
}

void GUI_ArpPatternEditorGroup::ensureSelectionVisible()
{
    const auto selected = getSelection().getSelectedIndices();
    auto* port = findViewport(gridItem);
    if (selected.isEmpty() || port == nullptr) return;
    const float w = getZoom();
    int first = selected.getFirst(), last = first;
    for (int i : selected)
    {
        // Indices outside the pattern would read past its steps.
        if (i < 0 || i >= kArpPatternSteps) continue;
        first = juce::jmin(first, i);
        last = juce::jmax(last, i + pattern.steps[i].length / 32);
    }
    // With 20 pixels per step and only step 10 selected at length 32, last is 11, so the range is
    // 180 to 240. A 200 pixel view at 0 then scrolls to 40. If both ends stick out, the start
    // wins.
    const int start = int(w * float(first - 1)), end = int(w * float(last + 1));
    const int viewX = port->getViewPositionX(), viewWidth = port->getViewWidth();
    if (start < viewX)
        setScrollX(float(start));
    else if (end > viewX + viewWidth)
        setScrollX(float(end - viewWidth));
}

void GUI_ArpPatternEditorGroup::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto keys = e.mods.withoutMouseButtons();
    auto* port = findViewport(gridItem);
    if (wheel.deltaY != 0.0f && keys == juce::ModifierKeys(juce::ModifierKeys::commandModifier) && port != nullptr)
    {
        // The step under the pointer stays under it.
        const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
        const float old = getZoom();
        // Both positions are taken before the zoom changes: gx in the whole grid, vx in the
        // visible part.
        const float gx = e.getEventRelativeTo(&gridItem).position.x, vx = e.getEventRelativeTo(port).position.x;
        setZoom(old * (1.0f + 0.7f * dy));
        // gx / old is the step under the pointer. At zoom 20, gx 400 and vx 100 that is step 20;
        // if the zoom becomes 27, the scroll is 540 - 100 = 440. The zoom is read back so that the
        // value in effect counts.
        setScrollX(getZoom() * (gx / old) - vx);
    }
    else if (wheel.deltaX != 0.0f && !keys.isAnyModifierKeyDown())
    {
        setScrollX(getScrollX() - 50.0f * wheel.deltaX);
        stopFollowingPlayhead();
    }
    repaint();
}

void GUI_ArpPatternEditorGroup::resized()
{
    GUI_PatternEditorGroup::resized();
    // Steps narrower than 5 pixels trigger a refit.
    if (getZoom() < 5.0f) zoomToFit();
}

void GUI_ArpPatternEditorGroup::presetChanged()
{
    // Selected indices refer to steps of the previous pattern.
    getSelection().clear();
    grid.refresh();
    updateViewports();
    repaint();
}

void GUI_ArpPatternEditorGroup::updateViewports()
{
    // The lane builds its bars up to this length, so it is read before the repaint.
    readLengthAndLoop(settings.length, settings.loopStart);
    GUI_PatternEditorGroup::updateViewports();
    lane.repaint();
    overview.repaint();
}

void GUI_ArpPatternEditorGroup::updateLayout()
{
    GUI_PatternEditorGroup::updateLayout();
    view.arpValues[layer + 1] = getZoom();
    view.arpScrollX[layer + 1] = i32(juce::roundToInt(getScrollX()));
}
} // namespace Tarq
