// Edits of the step grid and the note sequencer as tables of cases, and the shared selection.
#include "gui/pages/arp/ArpStepModel.h"
#include "gui/pages/arp/NoteSequenceModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tarq;
using SequenceCodec::SeqNote;

namespace
{
// Steps written as "start:length:pitch" (length in 1/32 step), selected steps in brackets.
struct Steps
{
    // A length of 32 fills one step, so "0:64:5" covers steps 0 and 1 at pitch 5.
    std::vector<std::tuple<int, int, int>> notes;
    std::vector<int> selected;
};

// Replaces the whole record and the whole selection, so no case sees what an earlier one left
// behind.
void load(ARP_PATTERN_PRESET& p, PatternSelection& sel, const Steps& s)
{
    p = {};
    // The whole pitch goes into the semitone field with the octave field at 0. Each note gets
    // velocity 100, the value the velocity case starts from.
    for (auto [i, len, pitch] : s.notes) p.steps[i] = {i16(len), 0, i8(pitch), 100, 0};
    sel.setSelection(juce::Array<int>(s.selected.data(), int(s.selected.size())));
}

// Notes come out in step order, each followed by a space, which is why the expected strings end in
// one. Velocity is not part of the text and has to be checked separately.
std::string describe(const ARP_PATTERN_PRESET& p, const PatternSelection& sel)
{
    juce::String out;
    // Covers the whole record rather than the pattern's length, so notes beyond the length are
    // compared too, such as step 8 in the invert case with length 4.
    for (int i = 0; i < kArpPatternSteps; ++i)
        if (p.steps[i].length != 0)
            out << (sel.isSelected(i) ? "[" : "") << i << ":" << p.steps[i].length << ":"
                << ArpStepModel::pitchOf(p.steps[i]) << (sel.isSelected(i) ? "] " : " ");
    return out.toStdString();
}
} // namespace

TEST(PatternSelection, ChangesCallListenersOnceAndRepeatsCollapse)
{
    PatternSelection sel;
    int calls = 0;
    EXPECT_EQ(sel.addListener([&] { ++calls; }), 2);
    sel.setSelection({1, 2});
    EXPECT_EQ(calls, 1);
    // As many entries as the set holds, all of them selected, yet a different set.
    sel.setSelection({1, 1});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sel.getSelectedIndices(), juce::Array<int>({1}));
    // Collapses to {1}, which is already selected, so the listener must stay quiet.
    sel.setSelection({1, 1, 1});
    EXPECT_EQ(calls, 2);
    sel.setSelection({4, 7, 9});
    // With true, the indices above the removed one move down to close the gap: 7 goes and 9
    // becomes 8.
    sel.removeIndex(7, true);
    EXPECT_EQ(sel.getSelectedIndices(), juce::Array<int>({4, 8}));
    sel.removeIndex(5, false);
    // Counted after the removals, so only the two clears are measured: the first empties the set,
    // the second finds it empty.
    const int before = calls;
    sel.clear();
    sel.clear();
    EXPECT_EQ(calls, before + 1);
}

TEST(ArpStepModel, EditOperations)
{
    // The edits capture both records by reference. The loop refreshes the snapshot before each
    // edit, and transpose and resize take it as their starting state.
    ARP_PATTERN_PRESET pattern{}, snapshot{};
    PatternSelection sel;
    ArpStepModel model(pattern, sel);
    int announced = 0;
    model.onFieldChanged = [&](const void* f)
    {
        // The reported address must lie inside the pattern record, from its first byte up to but
        // not including its end.
        EXPECT_GE(static_cast<const char*>(f), reinterpret_cast<const char*>(&pattern));
        EXPECT_LT(static_cast<const char*>(f), reinterpret_cast<const char*>(&pattern + 1));
        ++announced;
    };

    struct Case
    {
        const char* name;
        int length;
        Steps before;
        std::function<void()> edit;
        std::string after;
    };
    // Pitches stay within -36 to 44, so 40 plus an octave gives 44, not 52. A moved note stops
    // where an unselected one blocks it: step 0 asked to go 10 right lands on 3 because step 4 is
    // taken, and step 5 asked to go 9 left lands on 2 because a length of 64 fills steps 0 and 1.
    // Duplicating steps 0 and 1 writes to 2 and 3, replaces the note at 3 and selects the copies.
    const Case cases[] = {
        {"set note snaps pitch", 16, {}, [&] { model.setStepNote(3, 52); }, "3:32:44 "},
        {"move right stops at the next note", 16, {{{0, 32, 0}, {4, 64, 5}, {8, 32, 7}}, {0}},
         [&] { model.moveSelection(-1, 10); }, "[3:32:0] 4:64:5 8:32:7 "},
        {"move takes the span between selected notes", 16, {{{2, 32, 0}, {3, 32, 1}, {4, 32, 2}}, {2, 4}},
         [&] { model.moveSelection(-1, 5); }, "[7:32:0] 8:32:1 [9:32:2] "},
        {"move left stops at the previous note's end", 16, {{{0, 64, 0}, {5, 32, 1}}, {5}},
         [&] { model.moveSelection(-1, -9); }, "0:64:0 [2:32:1] "},
        {"octave up is limited", 16, {{{0, 32, 40}}, {0}}, [&] { model.transpose(snapshot, -1, 12); }, "[0:32:44] "},
        {"move down at the bottom", 16, {{{0, 32, -36}}, {0}}, [&] { model.transpose(snapshot, -1, -1); },
         "[0:32:-36] "},
        {"resize stops before the next note", 16, {{{0, 32, 0}, {2, 32, 0}}, {0}},
         [&] { model.resize(snapshot, -1, 200); }, "[0:64:0] 2:32:0 "},
        {"resize keeps a quarter step", 16, {{{0, 32, 0}}, {0}}, [&] { model.resize(snapshot, -1, -100); },
         "[0:8:0] "},
        {"duplicate", 16, {{{0, 32, 1}, {1, 32, 2}, {3, 32, 9}}, {0, 1}},
         [&] { EXPECT_TRUE(model.duplicateSelection()); }, "0:32:1 1:32:2 [2:32:1] [3:32:2] "},
        {"duplicate past the end does nothing", 16, {{{15, 32, 1}}, {15}},
         [&] { EXPECT_FALSE(model.duplicateSelection()); }, "[15:32:1] "},
        {"delete deselects", 16, {{{0, 32, 1}, {4, 32, 2}}, {0, 4}}, [&] { model.deleteSteps({4, 4}); },
         "[0:32:1] "},
        {"invert", 4, {{{0, 32, 1}, {2, 32, 2}, {8, 32, 3}}, {0}}, [&] { model.invertSelection(); },
         "0:32:1 [2:32:2] 8:32:3 "},
        {"velocity of the selection only", 16, {{{0, 32, 1}, {2, 32, 2}}, {2}},
         [&] { model.changeVelocity({0}, 50); EXPECT_EQ(pattern.steps[0].velocity, 100);
               // 100 + 50 is limited to 127. Step 0 is passed in but not selected, so it keeps
               // 100.
               EXPECT_EQ(pattern.steps[2].velocity, 127); }, "0:32:1 [2:32:2] "},
        // A damaged length must not let a duplicate reach past the record's last step.
        {"long note near the record's end", 30000, {{{250, 320, 0}}, {250}},
         [&] { EXPECT_FALSE(model.duplicateSelection()); }, "[250:320:0] "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        load(pattern, sel, c.before);
        snapshot = pattern;
        model.setLength(c.length);
        c.edit();
        EXPECT_EQ(describe(pattern, sel), c.after);
    }
    EXPECT_GT(announced, 0);
    // The last case asked for 30000, which is limited to the number of steps in the record.
    EXPECT_EQ(model.getLength(), kArpPatternSteps);
}

TEST(NoteSequenceModel, EditsStoreAndSelectionFollows)
{
    ARP_PRESET arp{};
    arp.length = 16;
    arp.speed = 2;
    SEQUENCE_PRESET rec;
    SequenceCodec::clearRecord(rec);
    PatternSelection sel;
    NoteSequenceModel model(arp, rec, sel);
    std::vector<int> previews;
    int changes = 0;
    model.onPreview = [&](int n) { previews.push_back(n); };
    model.onFieldChanged = [&](const void*) { ++changes; };

    // addNote returns the new note's index. The preview is the key plus 60, so keys 0, 5 and 7 are
    // heard as 60, 65 and 67.
    EXPECT_EQ(model.addNote(0, 0), 0);
    EXPECT_EQ(model.addNote(64, 5), 1);
    EXPECT_EQ(model.addNote(128, 7), 2);
    EXPECT_EQ(previews, (std::vector<int>{60, 65, 67}));
    EXPECT_EQ(rec.eventCount, 3);

    // Repeated indices delete each note once; the selection is renumbered.
    sel.setSelection({0, 2});
    model.deleteNotes({1, 1});
    EXPECT_EQ(model.getNotes(), (std::vector<SeqNote>{{0, 32, 0, 127}, {128, 32, 7, 127}}));
    EXPECT_EQ(sel.getSelectedIndices(), juce::Array<int>({0, 1}));

    struct Move
    {
        int dx, dy;
        std::vector<SeqNote> after;
    };
    // Each move starts from this snapshot, so the cases do not add up.
    const auto snapshot = model.getNotes();
    // The group is limited as a whole, which keeps the distances between its notes. The pattern
    // holds 16 * 32 = 512 units and the later note ends at 160, so a move by 1000 becomes 352.
    // Keys stay within -48 to 79: up by 100 becomes 72, since the higher note starts at 7.
    const Move moves[] = {
        {-50, 0, {{0, 32, 0, 127}, {128, 32, 7, 127}}},
        {1000, 0, {{352, 32, 0, 127}, {480, 32, 7, 127}}},
        {32, 100, {{32, 32, 72, 127}, {160, 32, 79, 127}}},
        {0, -100, {{0, 32, -48, 127}, {128, 32, -41, 127}}},
    };
    for (const auto& m : moves)
    {
        model.moveNotes(snapshot, sel.getSelectedIndices(), m.dx, m.dy, 0);
        EXPECT_EQ(model.getNotes(), m.after);
    }
    model.resizeEnd(snapshot, {0}, 1000);
    // The end stops at the pattern's 512 units, and the note may grow across the one starting at
    // 128.
    EXPECT_EQ(model.getNotes()[0].length, 512);
    model.resizeStart(snapshot, {1}, 30);
    EXPECT_EQ(model.getNotes()[1].start, 128); // would leave fewer than 4 units

    const int before = changes;
    model.storeNotes(-1);
    EXPECT_EQ(changes, before); // nothing changed, nothing announced
}

TEST(NoteSequenceModel, ImportReplacesNotesAndDropsTheOldSelection)
{
    ARP_PRESET arp{};
    arp.length = 16;
    arp.speed = 2;
    SEQUENCE_PRESET rec;
    SequenceCodec::clearRecord(rec);
    PatternSelection sel;
    NoteSequenceModel model(arp, rec, sel);
    for (int i = 0; i < 5; ++i) model.addNote(i * 32, i);
    // Both indices would point past the single note that the import leaves.
    sel.setSelection({3, 4});

    juce::MidiMessageSequence seq;
    seq.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(90)), 48);
    seq.addEvent(juce::MidiMessage::noteOff(1, 60), 72);
    seq.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(96);
    midi.addTrack(seq);
    ASSERT_TRUE(model.importMidi(midi));
    // At speed 2 a step is 24 ticks and 32 units: tick 48 becomes 64, the 24 ticks of length
    // become 32, and key 60 becomes 60 - 48 = 12. The note ends at tick 72, hence a length of 3
    // steps.
    EXPECT_EQ(model.getNotes(), (std::vector<SeqNote>{{64, 32, 12, 90}}));
    EXPECT_EQ(sel.getNumSelected(), 0);
    EXPECT_EQ(arp.length, 3);
    EXPECT_EQ(rec.eventCount, 1);

    // A frame-timed file changes nothing.
    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat(25, 40);
    smpte.addTrack(seq);
    // Something must be selected here, or a selection wrongly dropped by the refused import would
    // go unnoticed.
    sel.select(0);
    EXPECT_FALSE(model.importMidi(smpte));
    EXPECT_EQ(sel.getNumSelected(), 1);
    EXPECT_EQ(rec.eventCount, 1);

    // A record changed by someone else is read again, with the selection dropped.
    rec.eventCount = 0;
    // The write above bypasses the model, so it has to be told to read the record again.
    model.reload();
    EXPECT_TRUE(model.getNotes().empty());
    EXPECT_EQ(sel.getNumSelected(), 0);
}
