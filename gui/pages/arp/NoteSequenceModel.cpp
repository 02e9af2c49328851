/*
 * Holds the decoded notes and applies the edits to them. An edit changes the list first and then
 * goes through storeNotes, which encodes the list into the record and tells the listeners if the
 * codec returns true. Drag edits start from a snapshot that the caller took earlier, so repeated
 * calls with a growing offset do not add up. Since selections are plain indices, operations that
 * replace, remove or copy notes also update the selection.
 */
#include "gui/pages/arp/NoteSequenceModel.h"

#include <algorithm>
#include <limits>
#include <set>

namespace Tarq
{
NoteSequenceModel::NoteSequenceModel(ARP_PRESET& s, SEQUENCE_PRESET& r, PatternSelection& sel)
    : settings(s), record(r), selection(sel)
{
    notes = SequenceCodec::readNotes(record);
}

void NoteSequenceModel::reload()
{
    notes = SequenceCodec::readNotes(record);
    selection.clear();
}

void NoteSequenceModel::storeNotes(int previewIndex)
{
    // The flag lets a listener called from here see through isStoring that the change is the
    // model's own. Restoring the former value instead of false keeps it set when a callback stores
    // again.
    const auto wasStoring = storing;
    storing = true;
    if (SequenceCodec::storeNotes(notes, settings, record))
    {
        if (onEngineUpdate) onEngineUpdate();
        if (onPreview && valid(previewIndex)) onPreview(notes[size_t(previewIndex)].key + 60);
        if (onFieldChanged) onFieldChanged(&record);
    }
    storing = wasStoring;
}

int NoteSequenceModel::noteAt(int unit, int key) const
{
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].key == key && notes[i].start <= unit && unit < notes[i].start + notes[i].length) return int(i);
    return -1;
}

// The set drops duplicates and sorts the indices in ascending order. The grabbed note takes part
// even when it is not selected, and stale indices are left out.
juce::Array<int> NoteSequenceModel::editTargets(int grabbed) const
{
    std::set<int> t;
    for (auto i : selection.getSelectedIndices())
        if (valid(i)) t.insert(i);
    if (valid(grabbed)) t.insert(grabbed);
    juce::Array<int> out;
    for (auto i : t) out.add(i);
    return out;
}

int NoteSequenceModel::addNote(int start, int key)
{
    if (int(notes.size()) >= SequenceCodec::kMaxNotes) return -1;
    // A new note is one step (32 units) long at full velocity, before the codec clamps it.
    notes.push_back(SequenceCodec::clampNote({start, 32, key, 127}));
    const int index = int(notes.size()) - 1;
    storeNotes(index);
    return index;
}

void NoteSequenceModel::deleteNotes(const juce::Array<int>& indices)
{
    // Each index once, from the back, so earlier removals do not move the later ones.
    std::set<int> unique;
    for (auto i : indices)
        if (valid(i)) unique.insert(i);
    for (auto it = unique.rbegin(); it != unique.rend(); ++it)
    {
        notes.erase(notes.begin() + *it);
        selection.removeIndex(*it, true);
    }
    storeNotes(-1);
}

void NoteSequenceModel::moveNotes(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets, int dx,
                                  int dy, int grabbed)
{
    constexpr int big = std::numeric_limits<int>::max() / 2;
    int dxLow = -big, dxHigh = big, dyLow = -big, dyHigh = big;
    juce::Array<int> used;
    for (auto t : targets)
    {
        if (!valid(t) || t >= int(snapshot.size())) continue;
        used.addIfNotAlreadyThere(t);
        const auto& n = snapshot[size_t(t)];
        // The tightest limit among the targets holds for all of them, so the group keeps its
        // shape. For notes of length 32 at 10 and 40 in a pattern of 512 units, dx may run from
        // -10 to 440. Keys stay within -48..79, which become MIDI notes 0..127 when export adds
        // 48.
        dxLow = std::max(dxLow, -n.start);
        dxHigh = std::min(dxHigh, patternUnits() - (n.start + n.length));
        dyLow = std::max(dyLow, -48 - n.key);
        dyHigh = std::min(dyHigh, 79 - n.key);
    }
    // A note that already passes the pattern end makes dxHigh negative and is pulled back even at
    // dx = 0. If the group fits on neither side, the left limit wins.
    dx = dx < dxLow ? dxLow : std::min(std::max(dxHigh, dxLow), dx);
    dy = dy < dyLow ? dyLow : std::min(dyHigh, dy);
    for (auto t : used)
    {
        notes[size_t(t)].start = snapshot[size_t(t)].start + dx;
        notes[size_t(t)].key = snapshot[size_t(t)].key + dy;
    }
    // The grabbed note is auditioned only when the vertical offset differs from the last call's,
    // so a purely horizontal drag stays silent.
    storeNotes(dy != lastVerticalOffset ? grabbed : -1);
    lastVerticalOffset = dy;
}

void NoteSequenceModel::resizeEnd(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets, int delta)
{
    for (auto t : targets)
    {
        if (!valid(t) || t >= int(snapshot.size())) continue;
        auto& n = notes[size_t(t)];
        // The minimum of 4 units is applied last and so outranks the pattern end.
        n.length = std::max(4, std::min(snapshot[size_t(t)].length + delta, patternUnits() - n.start));
    }
    storeNotes(-1);
}

void NoteSequenceModel::resizeStart(const std::vector<SeqNote>& snapshot, const juce::Array<int>& targets,
                                    int delta)
{
    for (auto t : targets)
    {
        if (!valid(t) || t >= int(snapshot.size())) continue;
        const auto& s = snapshot[size_t(t)];
        const int end = s.start + s.length, ns = std::max(0, s.start + delta);
        // A start that would leave 4 units or less is ignored, and the note keeps what the
        // previous call gave it. For a note from 0 to 32, a delta of 27 gives start 27 and length
        // 5, while 28 changes nothing.
        if (ns < end - 4)
        {
            notes[size_t(t)].start = ns;
            notes[size_t(t)].length = end - ns;
        }
    }
    storeNotes(-1);
}

void NoteSequenceModel::changeVelocity(const juce::Array<int>& targets, int delta)
{
    // Collected in a set because the change is relative: an index listed twice would otherwise get
    // the delta twice.
    std::set<int> unique;
    for (auto t : targets)
        if (valid(t)) unique.insert(t);
    for (auto t : unique) notes[size_t(t)].velocity = juce::jlimit(0, 127, notes[size_t(t)].velocity + delta);
    storeNotes(-1);
}

void NoteSequenceModel::setVelocity(const juce::Array<int>& targets, int velocity)
{
    for (auto t : targets)
        if (valid(t)) notes[size_t(t)].velocity = juce::jlimit(0, 127, velocity);
    storeNotes(-1);
}

bool NoteSequenceModel::duplicate(const juce::Array<int>& targets)
{
    juce::Array<int> used;
    for (auto t : targets)
        if (valid(t)) used.addIfNotAlreadyThere(t);
    if (used.isEmpty() || int(notes.size()) + used.size() > SequenceCodec::kMaxNotes) return false;
    int lo = std::numeric_limits<int>::max(), hi = 0;
    for (auto t : used)
    {
        lo = std::min(lo, notes[size_t(t)].start);
        hi = std::max(hi, notes[size_t(t)].start + notes[size_t(t)].length);
    }
    // The copies start on the step after the last one the targets reach, keeping their place inside the steps.
    const int base = lo / 32 * 32, top = (hi + 31) / 32 * 32;
    // The copies end where the targets' whole steps, laid down twice, end. Targets from 40 to 90
    // give base 32 and top 96, so the copies move by 64 and the pattern needs at least (192 - 32)
    // / 32 = 5 steps.
    if ((2 * top - base) / 32 > patternUnits() / 32) return false;
    juce::Array<int> copies;
    for (auto t : used)
    {
        // Copied by value first, since push_back may reallocate the list and leave a reference
        // dangling.
        auto copy = notes[size_t(t)];
        copy.start += top - base;
        notes.push_back(copy);
        copies.add(int(notes.size()) - 1);
    }
    storeNotes(-1);
    selection.setSelection(copies);
    return true;
}

// A start of 47 goes back to 32, and 48 goes on to 64.
void NoteSequenceModel::quantize(const juce::Array<int>& targets)
{
    std::set<int> unique;
    for (auto t : targets)
        if (valid(t)) unique.insert(t);
    // Starts are never negative, so rounding half up is rounding half away from zero.
    for (auto t : unique) notes[size_t(t)].start = (notes[size_t(t)].start + 16) / 32 * 32;
    storeNotes(-1);
}

bool NoteSequenceModel::importMidi(const juce::MidiFile& midi)
{
    // Conversion comes before any change, so a refused file leaves notes, selection and length as
    // they were.
    const auto imported = PatternMidi::toNotes(midi, settings.speed);
    if (!imported) return false;
    notes = imported->notes;
    // The indices of the old list would name unrelated notes of the new one.
    selection.clear();
    // Set before storeNotes, because the codec is given the settings along with the notes.
    settings.length = i16(imported->lengthInSteps);
    if (onFieldChanged) onFieldChanged(&settings.length);
    storeNotes(-1);
    return true;
}
} // namespace Tarq
