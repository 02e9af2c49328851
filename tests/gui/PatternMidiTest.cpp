// Pattern MIDI files: what export writes, what import makes of files built here, and hostile files.
#include "foundation/Paths.h"
#include "gui/pages/arp/PatternMidi.h"

#include <gtest/gtest.h>

using namespace Tarq;
using SequenceCodec::SeqNote;

namespace
{
// The values are only narrowed, not limited: a length of 30000 fits i16 and reaches the exporter
// as it is.
ARP_PRESET arpSettings(int speed, int length, int octaves = 0)
{
    ARP_PRESET a{};
    a.speed = i8(speed);
    a.length = i16(length);
    a.octaves = i8(octaves);
    return a;
}

// Times are in ticks; off is -1 when no note-off was matched to the note.
struct Note
{
    int note, on, off, velocity;
};

// Works on a copy of the first track, because pairing the events changes the sequence and the file
// is const. Without the pairing, noteOffObject could not be relied on for the end times.
std::vector<Note> notesOf(const juce::MidiFile& f)
{
    std::vector<Note> out;
    juce::MidiMessageSequence track(*f.getTrack(0));
    track.updateMatchedPairs();
    auto* t = &track;
    for (int i = 0; i < t->getNumEvents(); ++i)
    {
        auto* e = t->getEventPointer(i);
        if (!e->message.isNoteOn()) continue;
        out.push_back({e->message.getNoteNumber(), int(e->message.getTimeStamp()),
                       e->noteOffObject ? int(e->noteOffObject->message.getTimeStamp()) : -1,
                       e->message.getVelocity()});
    }
    return out;
}

// Gives -1 if the track has no end marker, which no expected time equals.
double endOfTrack(const juce::MidiFile& f)
{
    auto* t = f.getTrack(0);
    for (int i = 0; i < t->getNumEvents(); ++i)
        if (t->getEventPointer(i)->message.isEndOfTrackMetaEvent()) return t->getEventPointer(i)->message.getTimeStamp();
    return -1;
}

// A file as another program would write it: one track of raw events, optionally SMPTE-timed.
juce::MidiFile makeFile(const std::vector<std::tuple<double, juce::MidiMessage>>& events, int ticks = 96)
{
    // Messages are created with time 0, so the second argument of addEvent becomes their tick.
    // Passing 0 for ticks selects the SMPTE format.
    juce::MidiMessageSequence seq;
    for (auto& [t, m] : events) seq.addEvent(m, t);
    juce::MidiFile f;
    if (ticks > 0) f.setTicksPerQuarterNote(ticks);
    else f.setSmpteTimeFormat(25, 40);
    f.addTrack(seq);
    return f;
}

// Writes and reads back a real file, so the tests see what survives the format. The file is
// deleted before the result is checked, so a failed read leaves nothing behind.
juce::MidiFile throughFile(const juce::MidiFile& f)
{
    const auto file = Paths::cacheFolder().getNonexistentChildFile("pm", ".mid");
    EXPECT_TRUE(PatternMidi::writeMidiFile(f, file));
    auto read = PatternMidi::readMidiFile(file);
    file.deleteFile();
    EXPECT_TRUE(read.has_value());
    return read ? *read : juce::MidiFile();
}
} // namespace

// The step fields used here are length, octave, semitone and velocity. Key 48 stands for pitch 0.
TEST(PatternMidi, ArpExportTimesOctavesAndEnd)
{
    ARP_PATTERN_PRESET pattern{};
    pattern.steps[0] = {32, 0, 0, 100, 0};
    pattern.steps[1] = {16, 0, 2, 127, 0};
    pattern.steps[3] = {32, 1, -1, 90, 0};
    const auto file = throughFile(PatternMidi::buildArpMidiFile(arpSettings(2, 16, 2), pattern, "t"));
    EXPECT_EQ(file.getTimeFormat(), 96);
    const auto notes = notesOf(file);
    ASSERT_EQ(notes.size(), 3u);
    // 1/16: 24 ticks a step; the octave counter spreads successive notes over three octaves.
    EXPECT_EQ(notes[0].note, 48);
    EXPECT_EQ(notes[0].on, 0);
    EXPECT_EQ(notes[0].off, 24);
    EXPECT_EQ(notes[1].note, 48 + 2 + 12);
    // A length of 16 is half a step, so 12 of the 24 ticks.
    EXPECT_EQ(notes[1].off - notes[1].on, 12);
    // Semitone -1, plus 12 for the step's own octave, plus 24 for the counter. The empty step 2
    // takes up time but does not advance the counter; otherwise it would have wrapped to 0 here.
    EXPECT_EQ(notes[2].note, 48 - 1 + 12 + 24);
    EXPECT_EQ(notes[2].on, 72);
    // The end marks the pattern's length, 16 * 24 ticks, not the last note's end at 96.
    EXPECT_EQ(endOfTrack(file), 384);

    // A damaged length reads no further than the record's steps.
    pattern.steps[255] = {32, 0, 0, 100, 0};
    const auto damaged = PatternMidi::buildArpMidiFile(arpSettings(2, 30000), pattern, "t");
    // The three notes from above and the one in the last step.
    EXPECT_EQ(notesOf(damaged).size(), 4u);
    EXPECT_EQ(endOfTrack(damaged), 256 * 24);
}

TEST(PatternMidi, SequenceRoundTripThroughAFile)
{
    const auto arp = arpSettings(2, 16);
    SEQUENCE_PRESET rec;
    SequenceCodec::clearRecord(rec);
    // At speed 2, 32 units are 24 ticks, and these starts and lengths all convert to whole ticks
    // (40 becomes 30, 8 becomes 6), so the round trip can be exact. Two notes share start 64 to
    // cover chords.
    const std::vector<SeqNote> notes = {{0, 32, 0, 100}, {64, 16, 12, 90}, {64, 40, -12, 127}, {480, 8, 31, 1}};
    SequenceCodec::storeNotes(notes, arp, rec);
    const auto file = throughFile(PatternMidi::buildSequenceMidiFile(arp, rec, "seq"));
    const auto imported = PatternMidi::toNotes(file, arp.speed);
    ASSERT_TRUE(imported.has_value());
    // Compared with what the record holds after storing, not with the list above, so only the MIDI
    // conversion is under test.
    EXPECT_EQ(imported->notes, SequenceCodec::readNotes(rec));
    EXPECT_EQ(imported->lengthInSteps, 16);

    // A key far below the range wraps as the note number does.
    rec.events[0].note = u8(i8(-60));
    // 48 - 60 = -12, which wraps to 128 - 12 = 116.
    EXPECT_EQ(notesOf(PatternMidi::buildSequenceMidiFile(arp, rec, "seq"))[0].note, 116);
}

TEST(PatternMidi, ImportConversion)
{
    using M = juce::MidiMessage;
    struct Case
    {
        const char* name;
        juce::MidiFile file;
        std::vector<SeqNote> notes;
        int length;
    };
    // Read at speed 2 with 96 ticks a quarter, so 24 ticks make a step of 32 units. A note of no
    // length is kept with 1 unit. A note left open until tick 96 lasts 4 steps, or 128 units. A
    // pattern's length is rounded up, so an end at tick 169 gives 8 steps, and it stops at 256.
    // The far-apart case uses 2.0e8 ticks, which still fits the format's 28-bit delta times.
    const Case cases[] = {
        {"plain", makeFile({{48, M::noteOn(1, 60, juce::uint8(100))}, {72, M::noteOff(1, 60)}}),
         {{64, 32, 12, 100}}, 3},
        {"zero length", makeFile({{24, M::noteOn(1, 48, juce::uint8(5))}, {24, M::noteOff(1, 48)}}), {{32, 1, 0, 5}}, 1},
        {"no note-off ends at the track's last event",
         makeFile({{0, M::noteOn(1, 50, juce::uint8(64))}, {96, M::controllerEvent(1, 7, 1)}}), {{0, 128, 2, 64}}, 4},
        {"same key again ends the first",
         makeFile({{0, M::noteOn(1, 50, juce::uint8(64))}, {24, M::noteOn(1, 50, juce::uint8(65))}, {48, M::noteOff(1, 50)}}),
         {{0, 32, 2, 64}, {32, 32, 2, 65}}, 2},
        {"far-apart notes are left out",
         makeFile({{0, M::noteOn(1, 48, juce::uint8(1))}, {24, M::noteOff(1, 48)},
                   {2.0e8, M::noteOn(1, 49, juce::uint8(1))}, {2.0e8 + 24, M::noteOff(1, 49)}}),
         {{0, 32, 0, 1}}, 256},
        {"end of track only", makeFile({{24 * 7 + 1, M::endOfTrack()}}), {}, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto read = throughFile(c.file);
        const auto got = PatternMidi::toNotes(read, 2);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->notes, c.notes);
        EXPECT_EQ(got->lengthInSteps, c.length);
    }
    // Frame-based timing has no quarter note to convert from, so there is no result at all, unlike
    // the empty note list of the last case above.
    EXPECT_FALSE(PatternMidi::toNotes(makeFile({{0, M::noteOn(1, 60, juce::uint8(1))}}, 0), 2).has_value());
}

TEST(PatternMidi, HostileFilesAreBounded)
{
    const auto dir = Paths::cacheFolder().getNonexistentChildFile("pmh", "");
    ASSERT_TRUE(dir.createDirectory());

    // Far more notes than a sequence holds, all on one key without note-offs: read and cut at 1024 quickly.
    juce::MidiMessageSequence seq;
    for (int i = 0; i < 60000; ++i) seq.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), i);
    juce::MidiFile many;
    many.setTicksPerQuarterNote(1);
    many.addTrack(seq);
    juce::MemoryOutputStream raw;
    // Written straight to memory rather than through writeMidiFile, so the file's content does not
    // depend on the code under test.
    ASSERT_TRUE(many.writeTo(raw, 1));
    const auto manyFile = dir.getChildFile("many.mid");
    ASSERT_TRUE(manyFile.replaceWithData(raw.getData(), raw.getDataSize()));
    const auto read = PatternMidi::readMidiFile(manyFile);
    ASSERT_TRUE(read.has_value());
    const auto got = PatternMidi::toNotes(*read, 20);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->notes.size(), size_t(SequenceCodec::kMaxNotes));
    // Only the upper limit matters here, not the exact length.
    EXPECT_LE(got->lengthInSteps, 256);

    // Too large to be a pattern, a header claiming a huge track, and no MIDI at all: refused.
    const auto big = dir.getChildFile("big.mid");
    // One byte over the limit, the smallest size that must be refused.
    juce::MemoryBlock block(size_t(PatternMidi::kMaxFileSize) + 1, true);
    // A genuine file start, so the refusal cannot be put down to a missing MIDI header.
    std::memcpy(block.getData(), raw.getData(), 32);
    big.replaceWithData(block.getData(), block.getSize());
    EXPECT_FALSE(PatternMidi::readMidiFile(big).has_value());
    const unsigned char lying[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96,
                                   'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 60, 100};
    const auto lyingFile = dir.getChildFile("lying.mid");
    lyingFile.replaceWithData(lying, sizeof(lying));
    EXPECT_FALSE(PatternMidi::readMidiFile(lyingFile).has_value());
    const auto text = dir.getChildFile("text.mid");
    text.replaceWithText("not a midi file");
    EXPECT_FALSE(PatternMidi::readMidiFile(text).has_value());
    EXPECT_FALSE(PatternMidi::readMidiFile(dir.getChildFile("missing.mid")).has_value());

    // 44 bytes whose note-ons carry keys and velocities above 127: only the real note is imported.
    const unsigned char wild[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                  'M', 'T', 'r', 'k', 0, 0, 0, 22,
                                  0x00, 0x90, 0xC8, 0x64, 0x00, 0x3C, 0xE4, 0x60, 0x80, 0xC8, 0x00,
                                  0x00, 0x3C, 0x00, 0x00, 0xA0, 0x3C, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    // Keeps the size named in the comment above true if the table is edited.
    static_assert(sizeof(wild) == 44);
    const auto wildFile = dir.getChildFile("wild.mid");
    wildFile.replaceWithData(wild, sizeof(wild));
    const auto wildMidi = PatternMidi::readMidiFile(wildFile);
    ASSERT_TRUE(wildMidi.has_value());
    const auto wildNotes = PatternMidi::toNotes(*wildMidi, 2);
    ASSERT_TRUE(wildNotes.has_value());
    ASSERT_EQ(wildNotes->notes.size(), 1u);
    // Keys are stored relative to MIDI note 48.
    EXPECT_EQ(wildNotes->notes[0].key, 60 - 48);
    // The velocity above 127 is limited, and the note itself is kept.
    EXPECT_EQ(wildNotes->notes[0].velocity, 127);
    dir.deleteRecursively();
}

TEST(PatternMidi, ExportReplacesWholeFilesAndNamesDragOuts)
{
    const auto dir = Paths::cacheFolder().getNonexistentChildFile("pme", "");
    const auto file = dir.getChildFile("out.mid");
    ASSERT_TRUE(dir.createDirectory());
    // Far longer than the exported file, so a write that did not cut off the old content would
    // show in the size check.
    juce::MemoryBlock junk(100000, true);
    file.replaceWithData(junk.getData(), junk.getSize());
    ARP_PATTERN_PRESET pattern{};
    pattern.steps[0] = {32, 0, 0, 100, 0};
    const auto midi = PatternMidi::buildArpMidiFile(arpSettings(2, 16), pattern, "out");
    ASSERT_TRUE(PatternMidi::writeMidiFile(midi, file));
    juce::MemoryOutputStream expected;
    // Type 1, as a reference for the size of the written file.
    midi.writeTo(expected, 1);
    EXPECT_EQ(file.getSize(), juce::int64(expected.getDataSize()));
    // Nothing but out.mid may remain, so a temporary file left by the writer would fail here.
    EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
    // A folder where the file should go cannot be written over.
    EXPECT_FALSE(PatternMidi::writeMidiFile(midi, dir.getChildFile("out.mid").getChildFile("x.mid")));
    EXPECT_FALSE(PatternMidi::writeMidiFile(midi, juce::File()));
    dir.deleteRecursively();

    // The colon is dropped, and the two names are joined by a space.
    EXPECT_EQ(PatternMidi::dragOutFile("Lead: Night", "Arp 1").getFileName(), "Lead Night Arp 1.mid");
    // Path separators and dots in a preset name must not lead out of the temp folder: the file has
    // to sit directly inside it.
    EXPECT_EQ(PatternMidi::dragOutFile("../../etc", "x").getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::tempDirectory));
}
