#pragma once

#include "state/records/PatternRecords.h"
#include "gui/pages/arp/PatternSelection.h"

#include <functional>

namespace Tarq
{
// The edit operations of the arpeggiator step grid on one ARP_PATTERN_PRESET, apart from the mouse. Every write
// is announced with the written field; the engine is told once per operation.
class ArpStepModel
{
public:
    static constexpr int kMinPitch = -36;
    static constexpr int kMaxPitch = 44;

    ArpStepModel(ARP_PATTERN_PRESET& pattern, PatternSelection& selection);

    std::function<void(const void* field)> onFieldChanged;
    std::function<void()> onEngineUpdate;
    std::function<void(int pitch)> onPreview;

    // The pattern length used for the edits, from the record and never past its 256 steps.
    void setLength(int steps);
    int getLength() const { return length; }

    static int clampPitch(int pitch);
    static int pitchOf(const ARP_PATTERN_STEP& s) { return s.octave * 12 + s.semitone; }
    static int stepsCovered(const ARP_PATTERN_STEP& s) { return (juce::jmax(0, int(s.length)) + 31) / 32; }

    // The note whose span covers the step (starting at or before it), or -1.
    int coveringNote(int step) const;
    // The selected steps, then the edited step when it is not selected; the edited step alone without a
    // selection. Ascending, no repeats, inside the pattern.
    juce::Array<int> editTargets(int editedStep) const;

    void setStepNote(int step, int pitch);
    void deleteSteps(const juce::Array<int>& steps);
    void transpose(const ARP_PATTERN_PRESET& snapshot, int editedStep, int delta);
    // Moves the block from the first to the end of the last target by delta steps, limited by the neighbours;
    // returns the delta used.
    int moveSelection(int editedStep, int delta);
    bool duplicateSelection();
    // Lengths of the targets from the snapshot plus delta (1/32 step), at least 8 and up to the next note.
    void resize(const ARP_PATTERN_PRESET& snapshot, int editedStep, int delta);
    void changeVelocity(const juce::Array<int>& steps, int delta);
    // Those steps alone (held within 0..127).
    void setVelocity(const juce::Array<int>& steps, int velocity);
    void selectAll();
    void invertSelection();

private:
    bool inPattern(int step) const { return step >= 0 && step < length; }
    void announce(const void* field);
    void engine();
    int nextNoteAfter(int step) const;

    ARP_PATTERN_PRESET& pattern;
    PatternSelection& selection;
    int length = 16;
};
} // namespace Tarq
