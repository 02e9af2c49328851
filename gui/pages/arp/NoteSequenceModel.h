#pragma once

#include "gui/pages/arp/PatternMidi.h"
#include "gui/pages/arp/PatternSelection.h"
#include "gui/pages/arp/SequenceCodec.h"

#include <functional>

namespace Tarq
{
// The note sequencer's working list, apart from the mouse: the edits, storing into the engine's record and
// reading it back, and MIDI import. Selections refer to notes by their index in the list.
class NoteSequenceModel
{
public:
    using SeqNote = SequenceCodec::SeqNote;

    NoteSequenceModel(ARP_PRESET& settings, SEQUENCE_PRESET& record, PatternSelection& selection);

    // The record changed (field and the whole record), the engine should refresh its players, a note should be
    // auditioned (note number = key + 60).
    std::function<void(const void* field)> onFieldChanged;
    std::function<void()> onEngineUpdate;
    std::function<void(int noteNumber)> onPreview;

    const std::vector<SeqNote>& getNotes() const { return notes; }
    // Re-reads the record; the old indices mean nothing any more, so the selection is cleared.
    void reload();
    void storeNotes(int previewIndex);
    bool isStoring() const { return storing; }

    int patternUnits() const { return juce::jlimit(0, kArpPatternSteps, int(settings.length)) * 32; }
    // The first note in list order that covers the unit on that key, or -1.
    int noteAt(int unit, int key) const;
    juce::Array<int> editTargets(int grabbed) const;

    int addNote(int start, int key);
    void deleteNotes(const juce::Array<int>& indices);
    // From the snapshot: dx units and dy keys, limited so that every target stays inside the pattern and the key
    // range.
    void moveNotes(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets, int dx, int dy,
                   int grabbed);
    void resizeEnd(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets, int delta);
    void resizeStart(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets, int delta);
    void changeVelocity(const juce::Array<int>& targets, int delta);
    // The targets get that velocity (held within 0..127); the record is stored even with no target.
    void setVelocity(const juce::Array<int>& targets, int velocity);
    // Copies the targets right after the whole steps they span and selects the copies; false (nothing changed)
    // when the copies would pass the note limit or the pattern end.
    bool duplicate(const juce::Array<int>& targets);
    // Moves each target's start to the nearest whole step; lengths stay.
    void quantize(const juce::Array<int>& targets);

    // Replaces the sequence and the pattern length with the file's notes; false (nothing changed) for a
    // frame-based time format.
    bool importMidi(const juce::MidiFile& midi);

private:
    bool valid(int i) const { return i >= 0 && i < int(notes.size()); }

    ARP_PRESET& settings;
    SEQUENCE_PRESET& record;
    PatternSelection& selection;
    std::vector<SeqNote> notes;
    bool storing = false;
    int lastVerticalOffset = 0;
};
} // namespace Tarq
