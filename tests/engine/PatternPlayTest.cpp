// The arpeggiator and the sequencer: the notes their clock plays, in order and time, and their release.
#include "VoiceTestEngine.h"

#include <gtest/gtest.h>

#include <set>

using VoiceTest::Engine;

namespace
{
struct Started
{
    int tick;
    int note;
    int startDelay;
};

// Runs ticks and lists every voice started, with the tick it appeared in.
std::vector<Started> run(Engine& t, int ticks)
{
    std::set<const void*> seen;
    for (auto* v : t.voices())
        seen.insert(v->event);
    std::vector<Started> started;
    for (int i = 0; i < ticks; ++i)
    {
        t.os.controlTick();
        for (auto* v : t.voices())
            if (seen.insert(v->event).second) started.push_back({i, v->note, v->record->startDelay});
    }
    return started;
}

std::vector<int> notesOf(const std::vector<Started>& s, size_t count)
{
    std::vector<int> n;
    for (size_t i = 0; i < s.size() && i < count; ++i)
        n.push_back(s[i].note);
    return n;
}

void arpeggiate(Engine& t, int mode, std::vector<int> keys, int patternLength = 0)
{
    ARP_PRESET& arp = t.layer.arp;
    arp.enable = 1;
    arp.mode = Tarq::u8(mode);
    arp.speed = 2; // sixteenths: 125 ticks at 120 BPM and 1,000 ticks per second
    arp.gate = 64;
    arp.octaves = 0;
    arp.length = Tarq::i16(patternLength);
    arp.inputFilter = 0;
    arp.strumDelay = 4;
    arp.shuffle = 0;
    t.os.updateFromPreset();
    for (int k : keys)
        t.noteOn(k);
}
} // namespace

TEST(PatternPlay, ArpeggiatorModes)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<int> keys;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"up", 0, {64, 60, 67}, {60, 64, 67, 60, 64, 67}},
        {"down", 1, {64, 60, 67}, {67, 64, 60, 67, 64, 60}},
        {"up and down", 2, {64, 60, 67}, {60, 64, 67, 64, 60, 64}},
        {"as played", 3, {64, 60, 67}, {64, 60, 67, 64, 60, 67}},
    };
    for (const auto& c : cases)
    {
        Engine t;
        arpeggiate(t, c.mode, c.keys);
        EXPECT_EQ(t.voiceCount(), 0) << c.name << ": held keys start no voices of their own";
        const auto started = run(t, 6 * 125);
        EXPECT_EQ(notesOf(started, 6), c.expected) << c.name;
        ASSERT_GE(started.size(), 2u) << c.name;
        EXPECT_EQ(started[0].tick, 0) << c.name << ": the first step falls due at once";
        EXPECT_NEAR(started[1].tick - started[0].tick, 125, 1) << c.name;
        // With a half gate, each step has ended before the next one starts.
        int gated = 0;
        for (auto* v : t.voices())
            gated += v->gate;
        EXPECT_LE(gated, 1) << c.name;
    }
}

TEST(PatternPlay, RandomModeStaysOnHeldNotes)
{
    Engine t;
    arpeggiate(t, 4, {60, 64, 67});
    const auto started = run(t, 20 * 125);
    ASSERT_GE(started.size(), 19u);
    for (const auto& s : started)
        EXPECT_TRUE(s.note == 60 || s.note == 64 || s.note == 67) << s.note;
}

TEST(PatternPlay, ChordModeStrumsAllHeldNotes)
{
    Engine t;
    arpeggiate(t, 5, {60, 64, 67});
    const auto started = run(t, 130);
    ASSERT_EQ(started.size(), 6u) << "two chord steps of three notes";
    // Strum 4: start delays 1, 5, 9 given in the tick they start (the voice update has counted one off).
    EXPECT_EQ(started[0].startDelay, 0);
    EXPECT_EQ(started[1].startDelay, 4);
    EXPECT_EQ(started[2].startDelay, 8);
}

TEST(PatternPlay, SwitchingTheArpeggiatorOffReleasesItsVoices)
{
    Engine t;
    arpeggiate(t, 0, {60, 64});
    run(t, 10);
    ASSERT_GE(t.voiceCount(), 1);
    t.layer.arp.enable = 0;
    run(t, 1);
    for (auto* v : t.voices())
        EXPECT_EQ(v->gate, 0);
    // Releasing the keys afterwards starts nothing.
    t.noteOff(60);
    t.noteOff(64);
    for (auto* v : t.voices())
        EXPECT_EQ(v->gate, 0);
}

TEST(PatternPlay, LastKeyOffReleasesTheArpeggio)
{
    Engine t;
    arpeggiate(t, 0, {60, 64});
    run(t, 10);
    t.noteOff(60);
    int gated = 0;
    for (auto* v : t.voices())
        gated += v->gate;
    EXPECT_EQ(gated, 1) << "one key still held: the step keeps sounding";
    t.noteOff(64);
    for (auto* v : t.voices())
        EXPECT_EQ(v->gate, 0);
    EXPECT_TRUE(run(t, 300).empty()) << "no key, no steps";
}

namespace
{
void writeSequence(SEQUENCE_PRESET& s, std::vector<std::array<int, 4>> events, int wrap)
{
    s.eventCount = Tarq::u16(events.size());
    s.lastEvent = Tarq::u16(events.size() - 1);
    s.firstLoopEvent = 0;
    s.wrapGap = Tarq::u16(wrap);
    for (size_t i = 0; i < events.size(); ++i)
        s.events[i] = SEQUENCE_EVENT{Tarq::u16(events[i][0]), Tarq::u16(events[i][1]), Tarq::u8(events[i][2]),
                                     Tarq::u8(events[i][3])};
}
} // namespace

TEST(PatternPlay, SequencerPlaysTheSequenceFromTheHeldKey)
{
    Engine t;
    // A note now, a fifth up two steps later, then back after two more (pattern of four steps).
    writeSequence(t.layer.sequence, {{0, 32, 0, 100}, {64, 32, 7, 100}}, 64);
    arpeggiate(t, 6, {62}, 4);
    const auto started = run(t, 4 * 125 + 10);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(notesOf(started, 3), (std::vector<int>{62, 69, 62}));
    EXPECT_NEAR(started[1].tick - started[0].tick, 250, 2);
    EXPECT_NEAR(started[2].tick - started[0].tick, 500, 2);
    // The note lasts its length (one step, scaled by the gate) and is released by the player.
    const auto more = run(t, 200);
    int gated = 0;
    for (auto* v : t.voices())
        gated += v->gate;
    EXPECT_EQ(gated, 0);
    (void)more;
}

TEST(PatternPlay, ChangedSequenceReleasesItsSoundingNotes)
{
    Engine t;
    writeSequence(t.layer.sequence, {{0, 512, 0, 100}}, 128);
    arpeggiate(t, 6, {60}, 4);
    run(t, 5);
    NoteVoice* v = t.voiceOf(60);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->gate, 1);
    t.os.updateFromPreset(); // same content: nothing happens
    EXPECT_EQ(v->gate, 1);
    t.layer.sequence.events[0].note = 5; // the editor changes the sequence
    t.os.updateFromPreset();
    EXPECT_EQ(v->gate, 0) << "the note handed back by the player must not hang";
}

TEST(PatternPlay, ControllerResetsThePatternPlayers)
{
    Engine t;
    arpeggiate(t, 0, {60});
    run(t, 3);
    t.os.controlChange(0, 123, 0.0f);
    EXPECT_EQ(t.os.layerPlay[0].pattern.note, -1);
    EXPECT_EQ(t.os.layerPlay[0].pattern.tracker, nullptr);
    EXPECT_EQ(t.os.mainModulation.pitchBendAmount, 0.0f);
}
