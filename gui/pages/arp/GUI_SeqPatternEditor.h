#pragma once

#include "gui/pages/arp/NoteSequenceModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The note sequencer's grid: one row per key from 79 at the top to -48, notes as boxes. Pencil presses add
// notes, drags move or lengthen them, the popup-menu click erases; MIDI files dropped on it are imported.
class GUI_SeqPatternEditor : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    enum Mode
    {
        Idle = 0,
        Move = 2,
        ResizeEnd = 6,
        Erase = 7,
        NewNote = 8
    };

    explicit GUI_SeqPatternEditor(NoteSequenceModel& model, PatternSelection& selection);

    void setStepWidth(float w) { stepWidth = juce::jmax(0.5f, w), repaint(); }
    void setRowHeight(float h) { rowHeight = juce::jlimit(4.1f, 25.0f, h), repaint(); }
    std::function<void(const juce::File&)> onMidiFileDropped;

    int keyAt(float y) const { return 79 - int(y / rowHeight); }
    int unitAt(float x) const { return int(x * 32.0f / stepWidth); }
    juce::Rectangle<int> noteRect(const SequenceCodec::SeqNote& n) const;
    // Deletes the note under the pointer with a removal animation over it.
    void eraseNote(int hit);
    int noteUnder(juce::Point<float> p) const;
    Mode getMode() const { return mode; }

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int, int) override;

private:
    NoteSequenceModel& model;
    PatternSelection& selection;
    float stepWidth = 10.0f, rowHeight = 10.0f;
    Mode mode = Idle;
    int grabbed = -1;
    juce::Point<float> pressPos;
    std::vector<SequenceCodec::SeqNote> snapshot;
    juce::Array<int> targets;
};
} // namespace Tarq
