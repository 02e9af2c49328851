/*
 * Edits one arpeggiator pattern in place. A step holds a note when its length is not 0; lengths
 * count in 1/32 step, so a note can span later steps that are empty themselves. setLength has to
 * come first, since it bounds the target choice and the neighbour searches. Transpose and resize
 * compute from the caller's snapshot and can be repeated during a drag, while moveSelection works
 * on the live pattern, which the caller restores before repeating it.
 */
#include "gui/pages/arp/ArpStepModel.h"

#include <cstring>
#include <set>

namespace Tarq
{
ArpStepModel::ArpStepModel(ARP_PATTERN_PRESET& p, PatternSelection& s) : pattern(p), selection(s) {}

void ArpStepModel::setLength(int steps) { length = juce::jlimit(0, kArpPatternSteps, steps); }

int ArpStepModel::clampPitch(int pitch)
{
    if (pitch >= kMaxPitch) return kMaxPitch;
    if (pitch < kMinPitch + 1) return kMinPitch;
    return pitch;
}

void ArpStepModel::announce(const void* field)
{
    if (onFieldChanged) onFieldChanged(field);
}

void ArpStepModel::engine()
{
    if (onEngineUpdate) onEngineUpdate();
}

// Stops at the nearest note at or before the step, as an earlier one does not count past it. A
// note at step 4 with length 48 covers (48 + 31) / 32 = 2 steps, so step 5 gives 4 and step 6
// gives -1.
int ArpStepModel::coveringNote(int step) const
{
    for (int p = juce::jmin(step, length - 1); p >= 0; --p)
        if (pattern.steps[p].length != 0) return p + stepsCovered(pattern.steps[p]) > step ? p : -1;
    return -1;
}

int ArpStepModel::nextNoteAfter(int step) const
{
    for (int i = step + 1; i < length; ++i)
        if (pattern.steps[i].length != 0) return i;
    // Without a later note the pattern's end is the limit, so resize can fill the remaining steps.
    return length;
}

juce::Array<int> ArpStepModel::editTargets(int editedStep) const
{
    // The set sorts the steps and drops repeats. An edited step of -1 fails inPattern, which
    // leaves the selection alone as the target.
    std::set<int> targets;
    for (auto i : selection.getSelectedIndices())
        if (inPattern(i)) targets.insert(i);
    if (inPattern(editedStep)) targets.insert(editedStep);
    juce::Array<int> out;
    for (auto i : targets) out.add(i);
    return out;
}

void ArpStepModel::setStepNote(int step, int pitch)
{
    if (!inPattern(step)) return;
    auto& s = pattern.steps[step];
    pitch = clampPitch(pitch);
    // The whole pitch goes into the semitone and the octave becomes 0: octave 1 with semitone 2 is
    // pitch 14 and is stored as 0 and 14.
    if (s.semitone != pitch || s.octave != 0)
    {
        s.octave = 0;
        s.semitone = i8(pitch);
        announce(&s.semitone);
    }
    s.velocity = 127;
    s.length = 32;
    announce(&s);
    if (onPreview) onPreview(pitch);
}

void ArpStepModel::deleteSteps(const juce::Array<int>& steps)
{
    for (auto i : steps)
    {
        // Checked against the record's size, not the current length, so notes beyond a shortened
        // pattern can be deleted too.
        if (i < 0 || i >= kArpPatternSteps) continue;
        pattern.steps[i].length = 0;
        announce(&pattern.steps[i]);
        selection.removeIndex(i, false);
    }
    engine();
}

void ArpStepModel::transpose(const ARP_PATTERN_PRESET& snapshot, int editedStep, int delta)
{
    for (auto t : editTargets(editedStep))
    {
        // Counting from the snapshot keeps a drag reversible: pitch 40 with delta 10 stops at 44,
        // and delta 2 afterwards gives 42, not 46.
        const int q = clampPitch(pitchOf(snapshot.steps[t]) + delta);
        auto& s = pattern.steps[t];
        if (s.semitone != q || s.octave != 0)
        {
            s.octave = 0;
            s.semitone = i8(q);
            announce(&s.semitone);
        }
    }
    engine();
    if (onPreview && inPattern(editedStep)) onPreview(pitchOf(pattern.steps[editedStep]));
}

int ArpStepModel::moveSelection(int editedStep, int delta)
{
    const auto targets = editTargets(editedStep);
    if (targets.isEmpty()) return 0;
    const int first = targets.getFirst();
    int end = first;
    // The block reaches to the farthest end of a target and carries unselected notes lying between
    // the targets along.
    for (auto t : targets) end = juce::jmax(end, t + stepsCovered(pattern.steps[t]));
    end = juce::jmin(end, kArpPatternSteps);

    int right = length;
    for (int i = end; i < length; ++i)
        if (pattern.steps[i].length != 0)
        {
            right = i;
            break;
        }
    int left = 0;
    for (int p = first - 1; p >= 0; --p)
        if (pattern.steps[p].length != 0)
        {
            left = p + stepsCovered(pattern.steps[p]);
            break;
        }
    // Room to the left is zero or negative. With a block from 4 to 6, a previous note ending at 3
    // and the next at 9, the delta is held within -1 to 3.
    const int roomRight = juce::jmax(0, right - end), roomLeft = juce::jmin(0, left - first);
    delta = delta < roomLeft ? roomLeft : juce::jmin(delta, roomRight);

    // Old and new places can overlap, so the steps are written back from a copy after both ranges
    // are cleared.
    const auto copy = pattern;
    for (int i = juce::jmin(first, first + delta); i < juce::jmax(end, end + delta) && i < kArpPatternSteps; ++i)
    {
        std::memset(&pattern.steps[i], 0, sizeof(ARP_PATTERN_STEP));
        announce(&pattern.steps[i]);
    }
    const auto remembered = selection.getSelectedIndices();
    selection.clear();
    for (int i = first; i < end; ++i)
        if (i + delta >= 0 && i + delta < kArpPatternSteps)
        {
            pattern.steps[i + delta] = copy.steps[i];
            announce(&pattern.steps[i + delta]);
        }
    juce::Array<int> moved;
    for (auto i : remembered) moved.add(i + delta);
    selection.setSelection(moved);
    engine();
    return delta;
}

bool ArpStepModel::duplicateSelection()
{
    juce::Array<int> sel;
    for (auto i : selection.getSelectedIndices())
        if (inPattern(i)) sel.add(i);
    if (sel.isEmpty()) return false;
    // The head of the list serves as the lowest step, so the selection must list its indices in
    // ascending order.
    const int first = sel.getFirst();
    int end = first;
    for (auto t : sel) end = juce::jmax(end, t + stepsCovered(pattern.steps[t]));
    // The copies start right behind the block: notes at 2 and 4, the latter covering two steps,
    // give end 6 and span 4, so the copies land at 6 and 8. If one copy would start at or past the
    // length, nothing is changed.
    const int span = end - first;
    for (auto t : sel)
        if (t + span >= length) return false;
    // A long note can reach past the record's last step; the cleared block stops there.
    for (int i = end; i < end + span && i < kArpPatternSteps; ++i)
    {
        std::memset(&pattern.steps[i], 0, sizeof(ARP_PATTERN_STEP));
        announce(&pattern.steps[i]);
    }
    selection.clear();
    for (auto t : sel)
    {
        pattern.steps[t + span] = pattern.steps[t];
        announce(&pattern.steps[t + span]);
        selection.select(t + span);
    }
    engine();
    return true;
}

void ArpStepModel::resize(const ARP_PATTERN_PRESET& snapshot, int editedStep, int delta)
{
    for (auto t : editTargets(editedStep))
    {
        const int room = nextNoteAfter(t) - t;
        int len = snapshot.steps[t].length + delta;
        // With the next note 3 steps away the cap is 96: length 32 plus 100 gives 96, and 32 minus
        // 40 gives 8. The largest cap, 256 * 32 = 8192, fits i16.
        len = len < 8 ? 8 : juce::jmin(len, room * 32);
        auto& s = pattern.steps[t];
        if (s.length != len)
        {
            s.length = i16(len);
            announce(&s);
        }
    }
    engine();
}

void ArpStepModel::changeVelocity(const juce::Array<int>& steps, int delta)
{
    // The steps passed in count only when no selected step lies inside the pattern.
    for (auto i : editTargets(-1).isEmpty() ? steps : selection.getSelectedIndices())
    {
        if (!inPattern(i)) continue;
        auto& s = pattern.steps[i];
        // Counts from the present value, so clamping loses the excess: 120 plus 20 gives 127, and
        // minus 20 then gives 107.
        const int v = int(s.velocity) + delta;
        s.velocity = u8(v >= 127 ? 127 : (v < 1 ? 0 : v));
        announce(&s.velocity);
    }
    engine();
}

void ArpStepModel::setVelocity(const juce::Array<int>& steps, int velocity)
{
    const auto v = u8(juce::jlimit(0, 127, velocity));
    for (auto i : steps)
    {
        if (!inPattern(i) || pattern.steps[i].velocity == v) continue;
        pattern.steps[i].velocity = v;
        announce(&pattern.steps[i].velocity);
    }
    engine();
}

void ArpStepModel::selectAll()
{
    juce::Array<int> all;
    for (int i = 0; i < length; ++i)
        if (pattern.steps[i].length != 0) all.add(i);
    selection.setSelection(all);
}

void ArpStepModel::invertSelection()
{
    juce::Array<int> inverted;
    // The list is complete before setSelection replaces the selection that isSelected asks about.
    for (int i = 0; i < length; ++i)
        if (pattern.steps[i].length != 0 && !selection.isSelected(i)) inverted.add(i);
    selection.setSelection(inverted);
}
} // namespace Tarq
