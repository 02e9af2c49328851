#pragma once

#include "gui/pages/arp/AsyncEngineUpdater.h"
#include "gui/pages/arp/PatternSelection.h"
#include "state/records/PatternRecords.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
class TolvenDirectMemory;
class GUI_PatternEditorGroup;

// One strip of a pattern editor (grid, time bar, velocity lane, overview). It draws at the group's zoom, shows
// the playhead and, while dragged near an edge of its view, scrolls the whole group along.
class GUI_PatternEditorItem : public juce::Component
{
public:
    explicit GUI_PatternEditorItem(GUI_PatternEditorGroup& group);

    // Steps with a fraction; negative hides the playhead.
    virtual void setPlayPosition(float position);
    float getPlayPosition() const { return playPosition; }
    // The group ran a layout: redraw from the record and the zoom.
    virtual void update();
    virtual bool scrollsHorizontally() const { return true; }
    virtual bool scrollsVertically() const { return true; }
    // Pixels per step.
    virtual float getZoomX() const;
    float getZoomY() const { return zoomY; }
    void setZoomY(float z) { zoomY = z; }
    GUI_PatternEditorGroup& getGroup() const { return group; }
    const GUI_PlaybackPositionMarker& getMarker() const { return marker; }

    void resized() override;
    void mouseDrag(const juce::MouseEvent&) override;

protected:
    GUI_PatternEditorGroup& group;

private:
    GUI_PlaybackPositionMarker marker;
    float playPosition = -1.0f, zoomY = 1.0f;
};

// A grid or lane that draws itself, carried as a strip of a group: it fills the strip, takes the group's zoom
// in update and the play position, and drags in it scroll the group along.
class GUI_HostedPatternItem : public GUI_PatternEditorItem
{
public:
    GUI_HostedPatternItem(GUI_PatternEditorGroup& group, juce::Component& content, bool scrollsVertically);
    ~GUI_HostedPatternItem() override;

    std::function<void()> onUpdate;
    std::function<void(float)> onPlayPosition;

    void setPlayPosition(float position) override;
    void update() override;
    bool scrollsVertically() const override { return vertical; }
    void resized() override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override;
    // A press on content that takes keys gives it the focus, so the grid's commands reach it.
    void mouseDown(const juce::MouseEvent& e) override;

private:
    juce::Component& content;
    const bool vertical;
};

// Stacks its items, each in a viewport of its own, and zooms and scrolls them together so that step n lines up
// in every strip. Subclasses copy the pattern length and loop point from their record in updateViewports.
class GUI_PatternEditorGroup : public GUI_Disabler, private juce::ScrollBar::Listener
{
public:
    struct ItemViewport : juce::Viewport
    {
        ItemViewport(GUI_PatternEditorItem& item, int height, bool followsH, bool followsV);
        void resized() override;
        // Never scrolls by itself: the group zooms and scrolls all strips together.
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
        {
            juce::Component::mouseWheelMove(e, w);
        }
        GUI_PatternEditorItem& item;
        int height;
        bool followsHorizontally, followsVertically;
    };

    // The follow flag is the instance's view-follows-playhead byte (null where the editor has none).
    explicit GUI_PatternEditorGroup(TolvenDirectMemory& registry, u8* followFlag = nullptr);
    ~GUI_PatternEditorGroup() override;

    void addItem(const juce::String& name, GUI_PatternEditorItem& item, int height, bool followsHorizontally,
                 bool followsVertically);
    ItemViewport* findViewport(const GUI_PatternEditorItem& item) const;

    // Re-reads the record and refreshes the view.
    virtual void presetChanged() = 0;
    virtual void updateViewports();
    // Runs after every zoom or scroll change.
    virtual void updateLayout() { updateViewports(); }

    void setPlayPosition(float position);
    float getPlayPosition() const { return playPosition; }
    float getZoom() const { return zoom; }
    // Held between the visible width over the maximum and over the minimum of visible steps.
    void setZoom(float pixelsPerStep);
    void zoomIn() { setZoom(zoom * 2.0f); }
    void zoomOut() { setZoom(zoom * 0.5f); }
    virtual void zoomToFit();
    float getScrollX() const { return scrollX; }
    void setScrollX(float x);
    int getVisibleWidth() const;
    // Rows of the note sequencer: the row height is held within 4.1..25 px.
    float getZoomY() const { return zoomY; }
    void setZoomY(float rowHeight);
    virtual void verticalZoomIn() { setZoomY(zoomY * 1.5f); }
    virtual void verticalZoomOut() { setZoomY(zoomY * 2.0f / 3.0f); }
    float getScrollY() const { return scrollY; }
    void setScrollY(float y);
    // The first vertically tracking strip's view height.
    int getVisibleHeight() const;
    int getLength() const { return length; }
    int getLoopPoint() const { return loopPoint; }
    void setVisibleStepLimits(int minSteps, int maxSteps) { minVisibleSteps = minSteps, maxVisibleSteps = maxSteps; }
    void setHorizontalScrollBarVisible(bool shown);
    void setVerticalScrollBarVisible(bool shown);
    // The user moved the view by hand while the pattern plays.
    void stopFollowingPlayhead();

    TolvenDirectMemory& getRegistry() const { return registry; }
    AsyncEngineUpdater& getEngineUpdater() { return updater; }
    PatternSelection& getSelection() { return selection; }

    // Stacks the strips in the order added; the strip named "grid" takes the height the others leave.
    void resized() override;

protected:
    // Takes over a stored view as it is (no limits, no layout).
    void setView(float pixelsPerStep, float x) { zoom = pixelsPerStep, scrollX = x; }
    void setVerticalView(float rowHeight, float y) { zoomY = rowHeight, scrollY = y; }
    // The arpeggiator record's length (up to 256 steps) and loop point, kept inside the pattern.
    void readLengthAndLoop(int steps, int loop)
    {
        length = juce::jlimit(0, kArpPatternSteps, steps);
        loopPoint = juce::jlimit(0, juce::jmax(0, length - 1), loop);
    }
    // Height of what scrolls vertically (0: nothing does).
    virtual int getContentHeight() const { return 0; }
    juce::ScrollBar& getVerticalScrollBar() { return vscroll; }

    int length = 0, loopPoint = 0;

private:
    void scrollBarMoved(juce::ScrollBar* bar, double newStart) override;
    float clampScroll(float x) const;
    float clampScrollY(float y) const;

    TolvenDirectMemory& registry;
    u8* followFlag;
    AsyncEngineUpdater updater;
    PatternSelection selection;
    juce::ScrollBar hscroll{false}, vscroll{true};
    juce::OwnedArray<ItemViewport> viewports;
    float playPosition = -1.0f, zoom = 10.0f, scrollX = 0.0f, zoomY = 10.0f, scrollY = 0.0f;
    int minVisibleSteps = 8, maxVisibleSteps = 64;
};

// The ruler above a grid: step ticks, bar numbers (unless compact) and the loop region with its draggable
// start. The owner stores the step it reports.
class GUI_TimeBar : public GUI_PatternEditorItem
{
public:
    struct LoopPoint : juce::Component
    {
        LoopPoint() { setRepaintsOnMouseActivity(true); }
        void paint(juce::Graphics&) override;
    };

    GUI_TimeBar(GUI_PatternEditorGroup& group, bool compact);
    ~GUI_TimeBar() override;

    // The step under the pointer while the loop start is dragged, not limited to the pattern.
    std::function<void(int step)> onLoopPointMoved;
    const LoopPoint& getLoopPoint() const { return loop; }

    void update() override;
    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseDrag(const juce::MouseEvent&) override;

private:
    const bool compact;
    LoopPoint loop;
};
// The loop handle of the step-LFO and trance-gate editors, full height; the step it reports is stored as the
// record's loop point, inside the pattern.
class GUI_CompactTimeBar : public GUI_TimeBar
{
public:
    GUI_CompactTimeBar(GUI_PatternEditorGroup& group, i8& loopPoint, std::function<int()> length);

private:
    i8& loopPoint;
    std::function<int()> length;
};

// A time bar above a grid, the steps fitted to the width, following the record's length and loop point
// wherever they change (the step-LFO and trance-gate editors).
class GUI_FittedPatternEditorGroup : public GUI_PatternEditorGroup
{
public:
    using GUI_PatternEditorGroup::GUI_PatternEditorGroup;
    ~GUI_FittedPatternEditorGroup() override;

    void resized() override;
    void presetChanged() override;
    void updateViewports() override;

protected:
    // Called once the items exist: adds them and watches the two fields.
    void addTimeBarAndGrid(GUI_PatternEditorItem& timeBar, GUI_PatternEditorItem& grid, void* lengthField,
                           void* loopField);
    virtual int readLength() const = 0;
    virtual int readLoopPoint() const = 0;

private:
    void fitToWidth();
};
} // namespace Tarq
