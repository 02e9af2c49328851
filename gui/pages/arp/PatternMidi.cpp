/*
 * Converts patterns to MIDI files and MIDI files back to notes. Export turns steps or sequencer
 * events into note pairs on one track and closes it with an end marker at the pattern length.
 * Import pairs the notes track by track, merges them in time order and scales ticks to units of
 * 1/32 step. Both directions take the step's duration from getSyncRateBeats and shift keys by 48,
 * so a file read at the speed it was written with lands on the same steps, apart from rounding.
 */
#include "gui/pages/arp/PatternMidi.h"

#include "state/presets/ComponentPresetIO.h"

#include <algorithm>
#include <cmath>

namespace Tarq::PatternMidi
{
namespace
{
// Divided by 60, an entry is the length of one step in quarter notes. The first seven double from
// entry to entry, the next seven are two thirds of those, and the last seven are one and a half
// times them.
constexpr float kSyncRate[21] = {3.75f, 7.5f,  15.0f, 30.0f, 60.0f,  120.0f, 240.0f, 2.5f,   5.0f,   10.0f, 20.0f,
                                 40.0f, 80.0f, 160.0f, 5.625f, 11.25f, 22.5f, 45.0f, 90.0f, 180.0f, 360.0f};
constexpr int kSequencerMode = 6;

juce::MidiMessageSequence startTrack(const juce::String& trackName)
{
    juce::MidiMessageSequence seq;
    auto name = juce::MidiMessage::textMetaEvent(3, trackName);
    name.setTimeStamp(0);
    seq.addEvent(name);
    return seq;
}

void addNote(juce::MidiMessageSequence& seq, int note, int velocity, int on, int off)
{
    // The double modulo brings negative notes into range as well: -5 becomes 123, where a single
    // one would leave -5.
    seq.addEvent(juce::MidiMessage::noteOn(1, ((note % 128) + 128) % 128, juce::uint8(juce::jlimit(0, 127, velocity))),
                 on);
    seq.addEvent(juce::MidiMessage::noteOff(1, ((note % 128) + 128) % 128, juce::uint8(0)), off);
}

juce::MidiFile finish(juce::MidiMessageSequence& seq, const ARP_PRESET& settings, float beats)
{
    const int steps = juce::jlimit(0, kArpPatternSteps, int(settings.length));
    auto end = juce::MidiMessage::endOfTrack();
    // The marker stands at the pattern's end, not at the last note, so silent steps at the end
    // survive and toNotes can recover the length. Sixteen steps of 0.25 quarter notes put it at
    // four quarter notes.
    end.setTimeStamp(double(int(float(steps) * float(kTicksPerQuarter) * beats)));
    seq.addEvent(end);
    seq.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicksPerQuarter);
    file.addTrack(seq);
    return file;
}
} // namespace

float getSyncRateBeats(int speed)
{
    // A speed outside the table falls back to entry 2, which is 15 / 60 = 0.25 quarter notes.
    return kSyncRate[speed >= 0 && speed < 21 ? speed : 2] * (1.0f / 60.0f);
}

juce::MidiFile buildArpMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern,
                                const juce::String& trackName)
{
    const float b = getSyncRateBeats(settings.speed);
    auto seq = startTrack(trackName);
    // A damaged length never reads past the record's steps.
    const int steps = juce::jlimit(0, kArpPatternSteps, int(settings.length));
    const int octaves = juce::jlimit(0, 3, int(settings.octaves));
    int oc = 0;
    for (int i = 0; i < steps; ++i)
    {
        const auto& s = pattern.steps[i];
        // A step of length 0 is a rest. It is skipped before the octave counter moves, so with one
        // extra octave the steps play, rest, play use octaves 0 and 1.
        if (s.length == 0) continue;
        const int start = int(float(i) * float(kTicksPerQuarter) * b);
        const int note = s.semitone + 12 * (s.octave + oc) + 48;
        // Step length counts in 1/32 steps: 32 at 0.25 quarter notes per step gives 32 * 3 * 0.25
        // = 24 ticks.
        addNote(seq, note, s.velocity, start, start + int(float(s.length) * 3.0f * b));
        oc = (oc + 1) % (octaves + 1);
    }
    return finish(seq, settings, b);
}

juce::MidiFile buildSequenceMidiFile(const ARP_PRESET& settings, const SEQUENCE_PRESET& sequence,
                                     const juce::String& trackName)
{
    const float b = getSyncRateBeats(settings.speed);
    auto seq = startTrack(trackName);
    // A negative count makes the loop run zero times, and one too large stops at the array's size.
    const int count = std::min(int(i16(sequence.eventCount)), kSequenceEvents);
    int pos = 0;
    for (int k = 0; k < count; ++k)
    {
        const auto& e = sequence.events[k];
        // Starts are stored as distances from the event before: 16, 32, 0 mean positions 16, 48,
        // 48. Ticks are computed from the running sum, so rounding errors do not build up.
        pos += i16(e.start);
        const int start = int(float(pos) * 3.0f * b);
        addNote(seq, i8(e.note) + 48, i8(e.velocity), start, start + int(float(i16(e.length)) * 3.0f * b));
    }
    return finish(seq, settings, b);
}

juce::MidiFile buildPatternMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern,
                                    const SEQUENCE_PRESET& sequence, const juce::String& trackName)
{
    return settings.mode == kSequencerMode ? buildSequenceMidiFile(settings, sequence, trackName)
                                           : buildArpMidiFile(settings, pattern, trackName);
}

bool writeMidiFile(const juce::MidiFile& midi, const juce::File& file)
{
    if (file == juce::File()) return false;
    // The file is built in memory first, so a failed conversion never touches the target.
    juce::MemoryOutputStream out;
    if (!midi.writeTo(out, 1)) return false;
    return ComponentPresetIO::writeAside(file, out.getData(), out.getDataSize());
}

std::optional<juce::MidiFile> readMidiFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > kMaxFileSize) return std::nullopt;
    juce::FileInputStream in(file);
    if (!in.openedOk()) return std::nullopt;
    juce::MidiFile midi;
    // The reader's own note-off matching can take quadratic time on hostile files; toNotes pairs in one pass.
    if (!midi.readFrom(in, false)) return std::nullopt;
    return midi;
}

std::optional<ImportedPattern> toNotes(const juce::MidiFile& midi, int speed)
{
    const int d = midi.getTimeFormat();
    // A negative format means frame-based time, and zero would lead to a division by zero below.
    if (d <= 0) return std::nullopt;

    struct Pending
    {
        double on = -1.0, off = -1.0;
        int note = 0, velocity = 0;
    };
    struct Event
    {
        double time;
        bool endOfTrack;
        Pending note;
    };
    std::vector<Event> events;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack(t);
        std::vector<const juce::MidiMessage*> list;
        list.reserve(size_t(track->getNumEvents()));
        for (auto* h : *track) list.push_back(&h->message);
        // The sort must be stable: when a note-off and the next note-on of a key share a tick,
        // their order in the file decides which note is closed.
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->getTimeStamp() < b->getTimeStamp(); });
        const double trackEnd = list.empty() ? 0.0 : list.back()->getTimeStamp();

        // For each channel and key, the index in events of the note still sounding, or -1. Indices
        // stay valid when the vector grows, where pointers would not.
        int open[16][128];
        std::fill(&open[0][0], &open[0][0] + 16 * 128, -1);
        for (auto* m : list)
        {
            const double time = m->getTimeStamp();
            if (m->isEndOfTrackMetaEvent())
            {
                events.push_back({time, true, {}});
                continue;
            }
            if (!m->isNoteOnOrOff()) continue;
            // The reader keeps data bytes as they are in the file: a key above 127 is no note.
            const int ch = m->getChannel() - 1, key = m->getNoteNumber();
            if (ch < 0 || ch >= 16 || key < 0 || key >= 128) continue;
            auto& slot = open[ch][key];
            // Either kind of note event ends the sounding note. Note-ons at 0 and 48 with a
            // note-off at 96 give notes 0 to 48 and 48 to 96.
            if (slot >= 0)
            {
                events[size_t(slot)].note.off = time;
                slot = -1;
            }
            if (m->isNoteOn())
            {
                slot = int(events.size());
                events.push_back({time, false, {time, -1.0, key, std::min(int(m->getVelocity()), 127)}});
            }
        }
        // Notes that are never released last until the track's last event.
        for (auto& row : open)
            for (auto slot : row)
                if (slot >= 0) events[size_t(slot)].note.off = trackEnd;
    }
    // Must wait until every track is paired, because the slots index the unsorted list.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });

    const double b = double(getSyncRateBeats(speed));
    // Units per tick: at 480 ticks per quarter note and 0.25 quarter notes per step this is about
    // 0.267, so tick 250 lands on unit 66.
    const double k = 32.0 / (b * double(d));
    const double maxSteps = double(kArpPatternSteps);
    ImportedPattern out;
    double maxEnd = 0.0;
    for (const auto& e : events)
    {
        // Events are in time order, so the earliest notes are kept when the limit is reached.
        if (int(out.notes.size()) >= SequenceCodec::kMaxNotes) break;
        if (e.endOfTrack)
        {
            // Assigned, not maximised: the marker can extend the length over a silent tail or cut
            // it back when an earlier note rings past it. Later events can still change it.
            maxEnd = e.time / (b * double(d));
            continue;
        }
        // Starts are kept in doubles: ticks far out would overflow an int, and notes past the longest pattern
        // cannot be stored in order, so they are left out.
        const double start = std::trunc(e.time * k);
        if (start > double(SequenceCodec::kMaxStart)) continue;
        // Very short notes keep at least one unit, and long ones stop at the largest 16-bit value,
        // the width in which the record's lengths are read.
        const double len = std::clamp(std::trunc(e.note.off * k - start), 1.0, 32767.0);
        out.notes.push_back({int(start), int(len), e.note.note - 48, e.note.velocity});
        maxEnd = std::max(maxEnd, (start + len) / 32.0);
    }
    // A step begun counts as whole, so an end at 4.25 gives 5 steps, up to the longest pattern.
    out.lengthInSteps = int(std::ceil(std::min(maxEnd, maxSteps)));
    return out;
}

juce::File dragOutFile(const juce::String& presetName, const juce::String& layerName)
{
    // Each name is cleaned separately, so a slash in a preset name does not turn into a folder.
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile(juce::File::createLegalFileName(presetName) + " " + juce::File::createLegalFileName(layerName)
                      + ".mid");
}
} // namespace Tarq::PatternMidi
