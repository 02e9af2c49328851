// The note-sequence player on its own: re-anchoring by content, timing, transposition, gate and silence.
#include "engine/NoteEventPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
struct Records
{
    ARP_PRESET arp{};
    SEQUENCE_PRESET sequence{};

    Records()
    {
        arp.speed = 2; // sixteenths: a quarter beat per step
        arp.gate = 127;
        arp.length = 4;
        sequence.eventCount = 3;
        sequence.lastEvent = 2;
        sequence.firstLoopEvent = 0;
        sequence.wrapGap = 32;
        sequence.events[0] = {0, 16, 0, 100};
        sequence.events[1] = {32, 16, 4, 90};
        sequence.events[2] = {32, 16, 7, 80};
    }
};

// One tick of 44.1 samples at 120 BPM moves 0.008 steps of a sixteenth: a step (32 units) takes 125 ticks.
constexpr double kTick = 44.1;

int ticksUntilNoteOn(SequencePlayer& p, int key, int limit, SequencePlayerEvents& out)
{
    for (int t = 0; t < limit; ++t)
    {
        SequencePlayer::advance(out, p, Tarq::i8(key), kTick, 120.0, 0.0f, 0.0f, 0.0f, -1.0f);
        if (out.onCount > 0) return t;
    }
    return -1;
}
} // namespace

TEST(SequencePlayer, ResyncOnlyWhenTheContentChanges)
{
    auto r = std::make_unique<Records>();
    SequencePlayer p;
    SequencePlayerEvents e;
    SequencePlayer::resync(e, p, &r->arp, &r->sequence, -1.0f);
    EXPECT_EQ(p.eventIndex, 0);
    SequencePlayer::advance(e, p, 60, kTick, 120.0, 0.0f, 0.0f, 0.0f, -1.0f);
    ASSERT_EQ(e.onCount, 1);
    EXPECT_EQ(p.soundingCount, 1);

    SequencePlayer::resync(e, p, &r->arp, &r->sequence, 0.5f);
    EXPECT_EQ(e.offCount, 0) << "same sequence: nothing happens";
    EXPECT_EQ(p.soundingCount, 1);

    r->sequence.events[2].note = 5;
    SequencePlayer::resync(e, p, &r->arp, &r->sequence, 1.5f);
    EXPECT_EQ(e.offCount, 1) << "a changed sequence hands every sounding note back";
    EXPECT_EQ(e.off[0].key, 60);
    EXPECT_EQ(p.soundingCount, 0);
    // Position 1.5 steps = 48 units: past note 1 (at 32), 16 units before note 2.
    EXPECT_EQ(p.eventIndex, 2);
    EXPECT_DOUBLE_EQ(p.timeToNext, 16.0);
}

TEST(SequencePlayer, PlaysTransposedInTimeAndEndsNotesByTheirLength)
{
    auto r = std::make_unique<Records>();
    SequencePlayer p;
    SequencePlayerEvents e;
    SequencePlayer::resync(e, p, &r->arp, &r->sequence, -1.0f);
    ASSERT_EQ(ticksUntilNoteOn(p, 50, 2, e), 0);
    EXPECT_EQ(e.on[0].key, 50);
    EXPECT_EQ(e.on[0].velocity, 100);
    const int t1 = ticksUntilNoteOn(p, 50, 300, e);
    EXPECT_EQ(1 + t1, 124) << "the 125th tick reaches one step (32 units)";
    EXPECT_EQ(e.on[0].key, 54);
    // Each note lasts half a step: the first has ended by now.
    EXPECT_EQ(p.soundingCount, 1);
    ticksUntilNoteOn(p, 50, 300, e);
    EXPECT_EQ(e.on[0].key, 57);
    // The wrap gap brings the loop back to the first note.
    ticksUntilNoteOn(p, 50, 300, e);
    EXPECT_EQ(e.on[0].key, 50);
}

TEST(SequencePlayer, NothingMovesWithoutAKeyAndSilenceSkipsNotes)
{
    auto r = std::make_unique<Records>();
    SequencePlayer p;
    SequencePlayerEvents e;
    SequencePlayer::resync(e, p, &r->arp, &r->sequence, -1.0f);
    for (int t = 0; t < 200; ++t)
        SequencePlayer::advance(e, p, 0, kTick, 120.0, 0.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(p.eventIndex, 0) << "no key held";
    int started = 0;
    for (int t = 0; t < 200; ++t)
    {
        SequencePlayer::advance(e, p, 0, kTick, 120.0, 0.0f, 0.0f, 0.0f, 0.1f);
        started += e.onCount;
    }
    EXPECT_EQ(started, 0);
    EXPECT_GT(p.eventIndex, 0) << "during silence the notes pass without sounding";
}

TEST(SequencePlayer, FlushReleasesPendingNotesAndRewinds)
{
    auto r = std::make_unique<Records>();
    NoteEventPlayer player;
    SequencePlayerEvents e;
    SequencePlayer::resync(e, player.sequence, &r->arp, &r->sequence, -1.0f);
    ticksUntilNoteOn(player.sequence, 60, 2, e);
    SequencePlayerEvents flushed;
    NoteEventPlayer::flush(flushed, player);
    EXPECT_EQ(flushed.onCount, 0);
    EXPECT_EQ(flushed.offCount, 1);
    EXPECT_EQ(player.sequence.soundingCount, 0);
    EXPECT_EQ(player.sequence.eventIndex, 0);
}

// The quiet advance the control tick tries first moves the player exactly as the full one does (the swing phase
// bit for bit, across its wraps), and leaves it untouched when the full one has notes to end or start.
TEST(SequencePlayer, QuietAdvanceMovesAsTheFullOneOrRefuses)
{
    auto r = std::make_unique<Records>();
    SequencePlayer full, quiet;
    SequencePlayerEvents e;
    SequencePlayer::resync(e, full, &r->arp, &r->sequence, -1.0f);
    SequencePlayer::resync(e, quiet, &r->arp, &r->sequence, -1.0f);
    for (int t = 0; t < 2000; ++t) // the swing phase wraps every 250 ticks
    {
        const float rate = t < 1000 ? 0.0f : -0.3f;
        SequencePlayer::advance(e, full, 0, kTick, 120.0, 0.0f, 0.0f, rate, -1.0f);
        ASSERT_TRUE(SequencePlayer::advanceQuietly(quiet, 0, kTick, 120.0, rate, -1.0f));
    }
    EXPECT_EQ(std::memcmp(&quiet.swingPhase, &full.swingPhase, sizeof(double)), 0);
    EXPECT_EQ(quiet.eventIndex, full.eventIndex);
    EXPECT_DOUBLE_EQ(quiet.timeToNext, full.timeToNext);

    const double phase = quiet.swingPhase;
    EXPECT_FALSE(SequencePlayer::advanceQuietly(quiet, 60, kTick, 120.0, 0.0f, -1.0f)) << "a held key plays";
    EXPECT_FALSE(SequencePlayer::advanceQuietly(quiet, 0, kTick, 120.0, 0.0f, 0.1f)) << "silence steps on";
    EXPECT_EQ(quiet.swingPhase, phase);
    ASSERT_EQ(ticksUntilNoteOn(quiet, 60, 2, e), 0);
    const double sounding = quiet.swingPhase;
    EXPECT_FALSE(SequencePlayer::advanceQuietly(quiet, 0, kTick, 120.0, 0.0f, -1.0f)) << "a note to end";
    EXPECT_EQ(quiet.swingPhase, sounding);
}
