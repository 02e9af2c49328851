#pragma once

#include <functional>

#include "gui/pages/arp/ArpStepModel.h"
#include "gui/pages/arp/GridPan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace Tarq
{
// The arpeggiator's step grid: one row band per octave, a note box per non-empty step. The mouse gestures of
// the four tools drive an ArpStepModel; every drag recomputes from the records as they were at the press. The
// "Drag" key or the middle button pans the view sideways.
class GUI_ArpPatternEditor : public juce::Component
{
public:
    enum Tool
    {
        Pencil = 0,
        Paint = 1,
        Lasso = 2,
        Eraser = 3
    };
    enum Mode
    {
        Idle = 0,
        LassoMode = 1,
        MovePending = 2,
        MoveTime = 3,
        MovePitch = 4,
        Resize = 6,
        Erase = 7,
        NewNotePending = 8
    };
    static constexpr int kNoteHeight = 22;
    // Skin colours: the grid's beat lines (also the octave bands) and the playhead.
    static constexpr int kOctaveBandColourId = 0x2000060, kPlayheadColourId = 0x200006e;

    GUI_ArpPatternEditor(ARP_PRESET& settings, ARP_PATTERN_PRESET& pattern, PatternSelection& selection);

    ArpStepModel& getModel() { return model; }
    // After the selection moved in time, so the group can keep it in view.
    std::function<void()> onSelectionMoved;
    void setTool(int t) { tool = juce::jlimit(0, 3, t); }
    void setStepWidth(float pixelsPerStep);
    float getStepWidth() const { return stepWidth; }
    // The length may have changed in the record; re-read it and repaint.
    void refresh();
    Mode getMode() const { return mode; }
    int getTool() const { return tool; }
    // Steps with a fraction; negative hides the playhead.
    void setPlayPosition(float steps);
    float getPlayPosition() const { return playPosition; }

    int noteTop(int pitch) const;
    int pitchAt(float y) const; // octave-snapped, for new notes
    juce::Rectangle<int> hitRect(int step) const;
    int noteAt(juce::Point<float> p) const;

    GridPan& getPan() { return pan; }

    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    // Option changes the velocity of the selection, or of the nearest note; any other wheel goes to the group.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    int nearestNote(juce::Point<float> p) const;

private:
    float rowHeight() const { return float(getHeight() - kNoteHeight) * 0.0125f; }
    int stepX(float step) const { return int(stepWidth * step); }
    int effectiveTool(const juce::ModifierKeys&) const;
    void eraseAt(juce::Point<float> p);
    void paintCell(const juce::MouseEvent&);
    void sharedDrag(const juce::MouseEvent&);
    void clickSelect(const juce::MouseEvent&);

    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    PatternSelection& selection;
    ArpStepModel model;
    ARP_PATTERN_PRESET snapshot{};
    juce::Array<int> pressSelection, moveList;
    std::set<int> painted;
    int tool = Pencil;
    float stepWidth = 10.0f;
    float playPosition = -1.0f;
    Mode mode = Idle;
    int edited = -1;
    juce::Point<float> pressPos;
    juce::Rectangle<int> lasso;
    GridPan pan;
    bool panning = false;
};
} // namespace Tarq
