#pragma once

#include "gui/pages/arp/GridPan.h"
#include "gui/pages/arp/NoteSequenceModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The note sequencer's grid: one row per key from 79 at the top to -48, notes as boxes. Pencil presses add
// notes, drags move or lengthen them (the left edge moves the start), the paint tool adds a note per step it
// crosses, the lasso selects, the eraser and the popup-menu click erase; arrow keys transpose or shift the
// selection. MIDI files dropped on it are imported. Held Command makes any tool the lasso; the "Drag" key or
// the middle button pans the view.
class GUI_SeqPatternEditor : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    enum Mode
    {
        Idle = 0,
        Lasso = 1,
        Move = 2,
        ResizeStart = 5,
        ResizeEnd = 6,
        Erase = 7,
        NewNote = 8,
        Paint = 9
    };
    // The same numbering as the arpeggiator grid and the instance record's tool byte.
    enum Tool
    {
        Pencil = 0,
        PaintTool = 1,
        LassoTool = 2,
        Eraser = 3
    };

    explicit GUI_SeqPatternEditor(NoteSequenceModel& model, PatternSelection& selection);

    void setStepWidth(float w) { stepWidth = juce::jmax(0.5f, w), repaint(); }
    void setRowHeight(float h) { rowHeight = juce::jlimit(4.1f, 25.0f, h), repaint(); }
    float getStepWidth() const { return stepWidth; }
    float getRowHeight() const { return rowHeight; }
    void setTool(int t) { tool = juce::jlimit(0, 3, t); }
    int getTool() const { return tool; }
    // Steps with a fraction; negative hides the playhead.
    void setPlayPosition(float steps);
    float getPlayPosition() const { return playPosition; }
    // The label of a note number (the engine's naming of middle C); none where empty.
    std::function<juce::String(int)> noteName;
    std::function<void(const juce::File&)> onMidiFileDropped;
    // The arrow keys moved the selection.
    std::function<void()> onSelectionMoved;
    // False while the page drags a file out of itself, so it is not offered back here.
    std::function<bool()> acceptsFileDrops;

    // Up and down transpose the selection by a key (an octave with shift), left and right move it by a step;
    // delete removes it, command-A selects every note.
    bool keyPressed(const juce::KeyPress&) override;
    void transposeSelection(int keys);

    int keyAt(float y) const { return 79 - int(y / rowHeight); }
    int unitAt(float x) const { return int(x * 32.0f / stepWidth); }
    juce::Rectangle<int> noteRect(const SequenceCodec::SeqNote& n) const;
    // Deletes the note under the pointer with a removal animation over it.
    void eraseNote(int hit);
    int noteUnder(juce::Point<float> p) const;
    Mode getMode() const { return mode; }
    // The tool the mouse acts with: the lasso while Command is held.
    int currentTool(const juce::ModifierKeys& mods) const { return mods.isCommandDown() ? LassoTool : tool; }
    GridPan& getPan() { return pan; }

    juce::MouseCursor getMouseCursor() override;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    // Shift nudges the selection (or the nearest note) by 1/8 step, Option changes its velocity; any other
    // wheel goes to the group, which zooms and scrolls.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    int nearestNote(juce::Point<float> p) const;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray&, int, int) override { setDropHighlight(true); }
    void fileDragExit(const juce::StringArray&) override { setDropHighlight(false); }
    bool isDropHighlighted() const { return dropHighlight; }
    // The notes sounding at a position (in 1/32 step).
    juce::Array<int> notesSoundingAt(float unit) const;
    void filesDropped(const juce::StringArray& files, int, int) override;

private:
    void setDropHighlight(bool on)
    {
        dropHighlight = on;
        repaint();
    }
    void paintAt(juce::Point<float> p);
    void selectInLasso();

    NoteSequenceModel& model;
    PatternSelection& selection;
    int tool = Pencil;
    float playPosition = -1.0f;
    juce::Rectangle<int> lasso;
    juce::Array<int> lassoStart;
    float stepWidth = 10.0f, rowHeight = 10.0f;
    Mode mode = Idle;
    int grabbed = -1;
    juce::Point<float> pressPos;
    std::vector<SequenceCodec::SeqNote> snapshot;
    juce::Array<int> targets;
    GridPan pan;
    bool panning = false;
    bool dropHighlight = false;
};
} // namespace Tarq
