#pragma once

#include "gui/pages/arp/GUI_PatternEditorGroup.h"
#include "gui/pages/arp/NoteSequenceModel.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"
#include "state/records/PatternRecords.h"

namespace Tarq
{
// The whole pattern in miniature with a frame around the part a grid's viewport shows: dragging the frame
// scrolls the group, dragging its edges zooms it, a press beside it centres it on the pointer.
class GUI_PatternEditorOverviewBase : public GUI_PatternEditorItem
{
public:
    enum DragMode
    {
        none = 0,
        leftEdge = 1,
        move = 2,
        rightEdge = 3
    };

    explicit GUI_PatternEditorOverviewBase(GUI_PatternEditorGroup& group);

    void setViewport(juce::Viewport* port);
    juce::Rectangle<int> getContentArea() const;
    // In overview pixels: the viewport's visible part of its content.
    juce::Rectangle<float> getViewRectangle() const;
    int getDragMode() const { return dragMode; }

    bool scrollsHorizontally() const override { return false; }
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override { dragMode = none; }
    juce::MouseCursor getMouseCursor() override;
    // The view frame; subclasses draw their content first.
    void paint(juce::Graphics&) override;

protected:
    // A note of the miniature: the tint turned by the hue (further when selected), brighter while playing.
    void drawEvent(juce::Graphics& g, bool selected, bool playing, juce::Rectangle<float> area, float hue);

private:
    int zoneAt(float x) const;

    juce::Component::SafePointer<juce::Viewport> viewport;
    float pressScroll = 0.0f, pressZoom = 0.0f;
    juce::Rectangle<float> pressView;
    int dragMode = none;
    std::shared_ptr<GUI_Cursors> cursors = GUI_Cursors::get();
};

// The arpeggiator steps in miniature, each at its pitch within the pattern's range of pitches.
class GUI_ArpPatternOverview : public GUI_PatternEditorOverviewBase
{
public:
    GUI_ArpPatternOverview(GUI_PatternEditorGroup& group, ARP_PRESET& settings, ARP_PATTERN_PRESET& pattern,
                           PatternSelection& selection);
    ~GUI_ArpPatternOverview() override;

    // The pitches shown, at least an octave apart.
    std::pair<int, int> pitchRange() const;
    float getZoomX() const override;
    void setPlayPosition(float position) override;
    void paint(juce::Graphics&) override;

private:
    int steps() const { return juce::jlimit(0, kArpPatternSteps, int(settings.length)); }

    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    PatternSelection& selection;
    float lastPosition = -1.0f;
};

// The note sequence in miniature, each note at its key within the sequence's range of keys.
class GUI_SeqPatternOverview : public GUI_PatternEditorOverviewBase
{
public:
    GUI_SeqPatternOverview(GUI_PatternEditorGroup& group, ARP_PRESET& settings, NoteSequenceModel& model,
                           PatternSelection& selection);
    float getZoomX() const override;
    void paint(juce::Graphics&) override;

private:
    ARP_PRESET& settings;
    NoteSequenceModel& model;
    PatternSelection& selection;
};

// The ruler of an arpeggiator target's grid: bar numbers and the loop handle, stored as the loop point.
class GUI_ArpTimeBar : public GUI_TimeBar
{
public:
    GUI_ArpTimeBar(GUI_PatternEditorGroup& group, ARP_PRESET& settings);
    ~GUI_ArpTimeBar() override;
    // After the loop point was stored (the sequencer re-derives its loop from it).
    std::function<void()> onLoopPointStored;

private:
    ARP_PRESET& settings;
};

} // namespace Tarq
