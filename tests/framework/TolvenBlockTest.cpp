// Block slicing, event intake and dispatch, tempo, tuning, the engine lock and the output stage.
#include "engine/EngineParameters.h"
#include "framework/Tolven.h"
#include "framework/TolvenAutoParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace Tarq;

namespace
{
// One logged callback; the kind decides which fields count. A render keeps its frames in a, a note
// keeps note, velocity and offset in a, b and c, a controller keeps its number in a and its value
// in v, a bend uses v alone, and a sustain keeps the channel in a and 1 or 0 in b.
struct Call
{
    char kind; // 'r' render, 't' tick, 'n' note on, 'f' note off, 'c' controller, 'b' bend, 's' sustain
    int a = 0, b = 0, c = 0;
    float v = 0.0f;
};

// Records what the framework asks of the engine.
class RecordingEngine : public Tolven
{
public:
    explicit RecordingEngine(const TolvenDescription* d = &engineDescription()) : Tolven(d) {}

    // Adds level to the buffer instead of assigning it, so the result equals level only where the
    // buffer held zero before.
    void render(f32** outputs, i32 frames) override
    {
        calls.push_back({'r', frames});
        for (i32 k = 0; k < frames; ++k)
        {
            outputs[0][k] += level;
            outputs[1][k] += level;
        }
    }
    void controlTick() override { calls.push_back({'t'}); }
    // Does not call the base class, so it marks the key as held itself; the tests that read
    // heldCount depend on this. Each note gets id 0, and noteOff must use the same id to find it
    // again.
    void noteOn(i32 ch, i32 note, i32 velocity, i32, i32 offset) override
    {
        calls.push_back({'n', note, velocity, offset});
        getChannel(ch).noteDown(i8(note), 0, u8(velocity));
    }
    void noteOff(i32 ch, i32 note, i32 velocity, i32, i32 offset) override
    {
        calls.push_back({'f', note, velocity, offset});
        getChannel(ch).noteUp(i8(note), 0);
    }
    // Logs before passing the call on, so a pedal message shows up as 'c' followed by 's'. The
    // tests index into the log by that order.
    void controlChange(i32 ch, i32 controller, f32 v) override
    {
        calls.push_back({'c', controller, 0, 0, v});
        Tolven::controlChange(ch, controller, v);
    }
    void pitchBend(i32 ch, f32 v) override
    {
        calls.push_back({'b', 0, 0, 0, v});
        Tolven::pitchBend(ch, v);
    }
    void sustainChanged(i32 ch, bool down) override
    {
        calls.push_back({'s', ch, down ? 1 : 0});
        Tolven::sustainChanged(ch, down);
    }
    // Counts calls, not frames: the product with 0 only uses the parameter, so each skipped block
    // adds exactly 1.
    void blockSkipped(i32 frames) override { skipped += 1 + 0 * frames; }

    std::vector<Call> calls;
    float level = 0.0f;
    int skipped = 0;
};

// Builds an event list for processEvents. The list holds pointers into storage, which may move
// when it grows, so add everything first, call get() afterwards, and keep this object alive while
// the list is in use.
struct Events
{
    std::vector<TolvenMidiEvent> storage;
    std::unique_ptr<TolvenEventList> list = std::make_unique<TolvenEventList>();

    Events& add(int delta, u8 status, u8 d1, u8 d2 = 0)
    {
        TolvenMidiEvent e;
        e.deltaFrames = delta;
        e.midiData[0] = status;
        e.midiData[1] = d1;
        e.midiData[2] = d2;
        storage.push_back(e);
        return *this;
    }
    // Sets the count and all pointers afresh on each call, so events added since an earlier call
    // are included.
    const TolvenEventList* get()
    {
        list->numEvents = int(storage.size());
        for (size_t i = 0; i < storage.size(); ++i)
            list->events[i] = &storage[i];
        return list.get();
    }
};

struct Block
{
    std::vector<float> left, right;
    // Points into this object's own vectors, so a copied Block would still write to the buffers of
    // the first one.
    float* outs[2];
    explicit Block(int n) : left(size_t(n), 0.0f), right(size_t(n), 0.0f) { outs[0] = left.data(); outs[1] = right.data(); }
};

// Brings an engine into the running state: rate and block size are set first, so both are known
// when it resumes.
void prepare(Tolven& t, float rate, int block)
{
    t.setSampleRate(rate);
    t.setBlockSize(block);
    t.resume();
}

// Keeps the calls whose kind is one of the given letters, in their logged order. Indexes into the
// result therefore don't shift when the number of renders or ticks changes.
std::vector<Call> only(const std::vector<Call>& calls, const std::string& kinds)
{
    std::vector<Call> out;
    for (const auto& c : calls)
        if (kinds.find(c.kind) != std::string::npos)
            out.push_back(c);
    return out;
}
} // namespace

TEST(TolvenBlock, SlicesA512FrameBlockAtControlTicks)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);

    // An empty slice and a tick, ten slices of 44 and one of 45, each with a tick, then 27 without.
    std::vector<int> renders;
    int ticks = 0;
    // Anything that is not a render counts as a tick, which holds here because no events were
    // sent.
    for (const auto& c : t.calls)
        c.kind == 'r' ? renders.push_back(c.a) : void(++ticks);
    std::vector<int> expected(10, 44);
    expected.push_back(45);
    expected.push_back(27);
    EXPECT_EQ(renders, expected);
    EXPECT_EQ(ticks, 12);
    // Ticks lie 44.1 frames apart, so twelve of them reach 529.2; less the 512 frames rendered,
    // 17.2 remain until the next one.
    EXPECT_NEAR(t.getTickCounter(), 17.2f, 0.01f);
}

TEST(TolvenBlock, FixedInternalRateAndBlockSizes)
{
    RecordingEngine t;
    prepare(t, 48000.0f, 512);
    EXPECT_EQ(t.getInternalRate(), 44100.0f);
    // A block of 512 frames at 48 kHz needs 512 * 44100 / 48000 = 470.4 engine frames, so 480 has
    // room for the 471 that some blocks take.
    EXPECT_EQ(t.getInternalBlockSize(), 480);

    // Every host block receives exactly its frames; engine blocks alternate around 470.4.
    Block b(512);
    int total = 0;
    for (int i = 0; i < 20; ++i)
    {
        // Emptied for each block, so that rendered sums the slices of this block alone.
        t.calls.clear();
        t.processReplacing(nullptr, b.outs, 512);
        int rendered = 0;
        for (const auto& c : t.calls)
            if (c.kind == 'r')
                rendered += c.a;
        EXPECT_TRUE(rendered == 470 || rendered == 471) << rendered;
        total += rendered;
    }
    // Twenty blocks need 9,408 engine frames. The running total may be off by 2 at most, so the
    // rounding of single blocks must not add up to a drift.
    EXPECT_NEAR(total, 20 * 512 * 44100.0 / 48000.0, 2.0);
}

TEST(TolvenBlock, AnyRateAndBlockSizeRendersFiniteAudioWithoutGaps)
{
    // A constant engine signal must come out as a constant at every host rate, once the converter settles.
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
    const int blocks[] = {1, 37, 512, 8192};
    for (float rate : rates)
        for (int block : blocks)
        {
            RecordingEngine t;
            t.level = 0.25f;
            prepare(t, rate, block);
            Block b(block);
            // At least four blocks and at least a tenth of a second: one-frame blocks at 22,050 Hz
            // run for 2,205 frames, blocks of 8,192 for 32,768.
            const int total = std::max(block * 4, int(rate * 0.1f));
            // Both start outside the accepted range, so the checks below fail if no sample ever
            // reaches them.
            float minSeen = 1.0f, maxSeen = 0.0f;
            for (int done = 0; done < total; done += block)
            {
                std::fill(b.left.begin(), b.left.end(), 0.0f);
                t.processReplacing(nullptr, b.outs, block);
                for (int k = 0; k < block; ++k)
                {
                    ASSERT_TRUE(std::isfinite(b.left[size_t(k)]));
                    // The first half is only checked for being finite, which gives the converter
                    // time to settle.
                    if (done + k > total / 2)
                    {
                        minSeen = std::min(minSeen, b.left[size_t(k)]);
                        maxSeen = std::max(maxSeen, b.left[size_t(k)]);
                    }
                }
            }
            EXPECT_NEAR(minSeen, 0.25f, 0.01f) << rate << " Hz, block " << block;
            EXPECT_NEAR(maxSeen, 0.25f, 0.01f) << rate << " Hz, block " << block;
        }
}

TEST(TolvenBlock, RateAndBlockChangesBetweenBlocksAndOversizeBlocks)
{
    RecordingEngine t;
    t.level = 0.5f;
    prepare(t, 44100.0f, 64);
    Block big(4096);
    t.processReplacing(nullptr, big.outs, 64);
    t.setSampleRate(96000.0f); // a rate change alone must resize the internal buffers
    t.processReplacing(nullptr, big.outs, 64);
    t.setBlockSize(1024);
    t.processReplacing(nullptr, big.outs, 1024);
    // A host that sends more than it announced is rendered in pieces, not overrun.
    t.processReplacing(nullptr, big.outs, 4096);
    // The buffer is not cleared between calls, so a block added on top of the last one would reach
    // 1.0 and fail. The limit of 0.6 leaves the converter some overshoot around 0.5.
    for (float x : big.left)
        ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 0.6f);
}

TEST(TolvenEvents, NoteVelocityPitchBendAndControllers)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    Events ev;
    ev.add(0, 0x90, 60, 100)        // note on
        .add(10, 0x90, 60, 0)       // velocity 0: note off of the note the key started
        .add(20, 0xE0, 0x00, 0x40)  // bend 0x2000
        .add(21, 0xE0, 0x7F, 0x7F)  // bend 0x3FFF
        .add(22, 0xE0, 0x00, 0x00)  // bend 0
        .add(30, 0xC0, 5)           // program change: queued, dropped
        .add(31, 0xA0, 60, 10)      // poly pressure: queued, dropped
        .add(40, 0xB0, 64, 63)      // pedal up
        .add(41, 0xB0, 64, 64)      // pedal down
        .add(50, 0xF8, 0);          // clock: ignored
    t.processEvents(ev.get());
    // Ten events went in, but the clock message is not queued.
    EXPECT_EQ(t.getPendingEventCount(), 9);
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);
    const auto calls = only(t.calls, "nfbcs");
    // Nine again, but by another sum: two notes, three bends and two controllers make seven, and
    // each pedal controller adds a sustain call.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].kind, 'n');
    EXPECT_EQ(calls[0].a, 60);
    EXPECT_EQ(calls[0].b, 100);
    EXPECT_EQ(calls[1].kind, 'f');
    EXPECT_EQ(calls[1].a, 60);
    // Compared exactly, and so is 1.0 below. One plain division can't give both: 8192 / 16383 lies
    // just above 0.5, and 16383 / 16384 just below 1.
    EXPECT_EQ(calls[2].v, 0.5f);
    EXPECT_EQ(calls[3].v, 1.0f);
    EXPECT_EQ(calls[4].v, 0.0f);
    EXPECT_EQ(calls[5].kind, 'c');
    EXPECT_EQ(calls[6].kind, 's');
    EXPECT_EQ(calls[6].b, 0);
    EXPECT_EQ(calls[8].kind, 's');
    EXPECT_EQ(calls[8].b, 1);
    EXPECT_EQ(t.getPendingEventCount(), 0);
}

TEST(TolvenEvents, EventsDispatchOneTickAheadWithOffsetsInTheSlice)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    Events ev;
    ev.add(100, 0x90, 64, 90).add(5000, 0x90, 65, 90); // the second lies beyond the block: its last frame
    t.processEvents(ev.get());
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);
    // The second block gives the late event time to appear; over both blocks it must be dispatched
    // exactly once.
    t.processReplacing(nullptr, b.outs, 512);
    const auto notes = only(t.calls, "n");
    ASSERT_EQ(notes.size(), 2u);
    // Tick at 88 (slice start) covers up to 132: the note at 100 sounds 12 frames into that slice.
    EXPECT_EQ(notes[0].c, 12);
    EXPECT_EQ(notes[1].a, 65);
}

TEST(TolvenEvents, TransposeIsRememberedPerKeyAndCurveKeepsVelocityAudible)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    t.transpose[0] = 12;
    t.velocityCurve[0] = -1.0f;
    Events on;
    on.add(0, 0x90, 120, 1);
    t.processEvents(on.get());
    // Both events are still waiting when this changes, so the expected 127 for the note-on shows
    // that transpose is applied as an event comes in, not when it is dispatched.
    t.transpose[0] = 0; // a change while the key is held
    Events off;
    off.add(0, 0x80, 120, 0);
    t.processEvents(off.get());
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);
    const auto notes = only(t.calls, "nf");
    ASSERT_EQ(notes.size(), 2u);
    // 120 + 12 = 132 is held at 127, the highest MIDI note. The note-off must give 127 as well;
    // with the new transpose it would give 120 and leave the note hanging.
    EXPECT_EQ(notes[0].a, 127);
    EXPECT_EQ(notes[1].a, 127);
}

TEST(TolvenEvents, AllNotesOffResetsChannelsAndReleasesPedals)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    Events ev;
    ev.add(0, 0x90, 60, 100).add(1, 0xB0, 123, 0).add(2, 0xB0, 123, 5);
    t.processEvents(ev.get());
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);
    // The list has no note-off for key 60, so only controller 123 can have emptied the held notes.
    EXPECT_EQ(t.getChannel(0).heldCount, 0);
    EXPECT_EQ(only(t.calls, "s").size(), 16u); // only the value-0 form releases the pedals
}

TEST(TolvenEvents, AFullBlockOfNoteOnsNeverLosesItsNoteOffs)
{
    // 16,384 events in one block, the last ones note-offs: none may be dropped or overwritten.
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    Events ev;
    for (int i = 0; i < kMaxEventsPerBlock - 128; ++i)
        ev.add(0, 0xB0, 7, u8(i & 0x7F));
    for (int n = 0; n < 64; ++n)
        ev.add(0, 0x90, u8(n), 100);
    // These come last in a list of exactly kMaxEventsPerBlock events, so a queue with too little
    // room would lose them and leave notes held.
    for (int n = 0; n < 64; ++n)
        ev.add(511, 0x80, u8(n), 0);
    t.processEvents(ev.get());
    Block b(512);
    for (int i = 0; i < 4; ++i)
        t.processReplacing(nullptr, b.outs, 512);
    EXPECT_EQ(only(t.calls, "n").size(), 64u);
    EXPECT_EQ(only(t.calls, "f").size(), 64u);
    EXPECT_EQ(t.getChannel(0).heldCount, 0);
}

TEST(TolvenEvents, ControllerMovesItsHostParameter)
{
    RecordingEngine t;
    prepare(t, 44100.0f, 512);
    // Parameter and field are tied together by the name, which must be the same in both calls.
    // Controller 1 at 127 then has to reach both as 1.0.
    TolvenAutoParameter modWheel(&t, 43, "mod wheel", true, false);
    float field = 0.0f;
    t.bindParameter("mod wheel", &field, TolvenAutomation::kStoreFloat);
    Events ev;
    ev.add(0, 0xB0, 1, 127);
    t.processEvents(ev.get());
    Block b(512);
    t.processReplacing(nullptr, b.outs, 512);
    EXPECT_FLOAT_EQ(modWheel.getValue(), 1.0f);
    EXPECT_FLOAT_EQ(field, 1.0f);
}

TEST(TolvenChannel, HeldNotesOrderExtremesAndPedal)
{
    TolvenChannel ch;
    ch.noteDown(60, 0, 100);
    ch.noteDown(48, 0, 100);
    ch.noteDown(72, 0, 100);
    // first and last follow the order of pressing, lowest and highest the pitch; when 48 is
    // released, lowest has to move on to 60, the next one still held.
    EXPECT_EQ(ch.first.note, 60);
    EXPECT_EQ(ch.last.note, 72);
    EXPECT_EQ(ch.lowest.note, 48);
    EXPECT_EQ(ch.highest.note, 72);
    ch.noteUp(48, 0);
    EXPECT_EQ(ch.lowest.note, 60);
    ch.noteDown(60, 0, 90); // held again: moved to the end
    EXPECT_EQ(ch.last.note, 60);
    EXPECT_EQ(ch.heldCount, 2);
    // 129 distinct keys do not overrun the held list.
    for (int id = 0; id < 3; ++id)
        for (int n = 0; n < 128; ++n)
            ch.noteDown(i8(n), i8(id), 100);
    EXPECT_EQ(ch.heldCount, TolvenChannel::kMaxHeld);
    ch.reset();
    EXPECT_EQ(ch.heldCount, 0);
    EXPECT_EQ(ch.first.note, -1);
    EXPECT_EQ(ch.presetKeys[2].note, 60);
}

TEST(TolvenTempo, HostTempoOverrideAndSyncedControlRate)
{
    struct Case
    {
        bool host;
        double hostTempo;
        double override;
        // Without a usable host tempo the result is 120, which also covers a host value as low as
        // 0.5. A negative override multiplies the host tempo, so -2 turns 100 into 200; 140
        // replaces it, and 5 is too small to count.
        float expected;
    } cases[] = {{false, 0, 0, 120}, {true, 100, 0, 100}, {true, 100, -2, 200}, {true, 100, 5, 100},
                 {true, 100, 140, 140}, {true, 0.5, 0, 120}};
    for (const auto& c : cases)
    {
        // A new engine for each case, so that no tempo carries over from the one before.
        RecordingEngine t;
        prepare(t, 44100.0f, 512);
        TolvenTimeInfo info;
        info.tempo = c.hostTempo;
        info.flags = TolvenTimeInfo::kTempoValid;
        t.hostTimeInfo = c.host ? &info : nullptr;
        t.tempoOverride = c.override;
        Block b(512);
        t.processReplacing(nullptr, b.outs, 512);
        EXPECT_FLOAT_EQ(t.tempo, c.expected) << c.hostTempo << " " << c.override;
    }

    auto d = engineDescription();
    d.controlRate = 1.0f / 16.0f;
    RecordingEngine synced(&d);
    prepare(synced, 44100.0f, 512);
    Block b(512);
    synced.processReplacing(nullptr, b.outs, 512);
    // A control rate below 1 is a note length here. At 120 BPM a whole note lasts 2 seconds, a
    // sixteenth 0.125 seconds, which makes 8 ticks per second.
    EXPECT_FLOAT_EQ(synced.controlRate, 8.0f);
    EXPECT_EQ(synced.getTimeBlock().tempoSynced, 1u);
}

TEST(TolvenTuning, TunedNotePacksSemitoneAndCents)
{
    RecordingEngine t;
    struct Case
    {
        int note, cents, semitone, c;
    } cases[] = {{60, 25, 60, 25}, {60, -25, 60, -25}, {60, -60, 59, 40}, {60, 60, 61, -41}, {60, 0, 60, 0}};
    for (const auto& c : cases)
    {
        // The low byte holds the semitone and the bits above it the signed cents. Note 60 with -25
        // packs to -25 * 256 + 60 = -6340, and the shift right by 8 brings back -25.
        const i32 packed = t.getTunedNote(c.note, c.cents);
        EXPECT_EQ(packed & 0xFF, c.semitone) << c.note << " " << c.cents;
        EXPECT_EQ(packed >> 8, c.c) << c.note << " " << c.cents;
    }
    f32 table[128];
    for (int i = 0; i < 128; ++i)
        table[i] = f32(i) + 0.5f;
    // Each key is now half a semitone sharp. A value of 60.5 stays on 60 with 50 cents, although
    // 60.6 above goes to 61.
    t.setTuningTable(table);
    EXPECT_EQ(t.getTunedNote(60, 0) & 0xFF, 60);
    EXPECT_EQ(t.getTunedNote(60, 0) >> 8, 50);
    t.setTuningTable(nullptr);
    EXPECT_EQ(t.getTunedNote(60, 0), 60);
}

TEST(TolvenLockThreaded, BusyLockSkipsBlocksWithSilenceAndSuspendSleepsOnlyWhenActive)
{
    RecordingEngine t;
    t.level = 0.5f;
    prepare(t, 44100.0f, 256);
    Block b(256);
    std::thread holder([&] {
        t.lock();
        std::fill(b.left.begin(), b.left.end(), 1.0f);
        // The skipped count of 1 checked further down belongs to the other thread's lock, so this
        // call must not have been skipped.
        t.processReplacing(nullptr, b.outs, 256); // same thread re-enters: renders
        t.unlock();
    });
    holder.join();

    std::atomic<bool> locked{false}, release{false};
    std::thread other([&] {
        t.lock();
        locked = true;
        while (!release)
            std::this_thread::yield();
        t.unlock();
    });
    // Waits until the other thread really holds the lock; otherwise the block below could find it
    // free and render.
    while (!locked)
        std::this_thread::yield();
    // Filled with ones, so the zeros checked later must have been written by the skipped block
    // itself.
    std::fill(b.left.begin(), b.left.end(), 1.0f);
    t.processReplacing(nullptr, b.outs, 256);
    release = true;
    other.join();
    EXPECT_EQ(t.skipped, 1);
    for (float x : b.left)
        ASSERT_EQ(x, 0.0f);

    // Idle, a suspend never sleeps (an active one sleeps 20 ms or more, each time): the shortest of a few is what
    // it costs, whatever else the machine does.
    RecordingEngine idle;
    double shortest = 1.0e9;
    for (int i = 0; i < 5; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // This engine was never resumed, so it is not active. Each suspendAndLock needs its
        // unlockAndResume, or the lock stays held.
        idle.suspendAndLock();
        idle.unlockAndResume();
        shortest = std::min(shortest, juce::Time::getMillisecondCounterHiRes() - start);
    }
    EXPECT_LT(shortest, 15.0);
}

TEST(TolvenOutput, TargetGainRampsThenHolds)
{
    RecordingEngine t;
    t.level = 1.0f;
    prepare(t, 44100.0f, 1024);
    Block b(1024);
    t.currentGains[0] = 1.0f;
    t.targetGains[0] = 0.5f;
    t.processReplacing(nullptr, b.outs, 1024);
    EXPECT_FLOAT_EQ(b.left[0], 1.0f);
    // The first sample still has the old gain; the second has moved by 0.0075 of the distance of
    // 0.5, to 0.99625.
    EXPECT_NEAR(b.left[1], 1.0f - 0.5f * 0.0075f, 1e-6f);
    EXPECT_NEAR(b.left[1023], 0.5f, 1e-3f);
    std::fill(b.left.begin(), b.left.end(), 0.0f);
    t.processReplacing(nullptr, b.outs, 1024);
    std::fill(b.left.begin(), b.left.end(), 0.0f);
    t.processReplacing(nullptr, b.outs, 1024);
    // Two blocks later the gain must sit on its target. The right buffer is not cleared by the
    // test, so the zero expected there has to come from the engine.
    EXPECT_FLOAT_EQ(b.left[500], 0.5f);
    // Output 1 has target 0: cleared.
    EXPECT_FLOAT_EQ(b.right[500], 0.0f);
}

TEST(TolvenOutput, RenderRunsWithDenormalsFlushed)
{
    class DenormalEngine : public RecordingEngine
    {
    public:
        void render(f32** outputs, i32 frames) override
        {
            // The product, 1e-40, is below the smallest normal float of about 1.2e-38, so it
            // becomes zero only while denormals are flushed. volatile keeps the compiler from
            // working it out beforehand.
            volatile float tiny = 1e-30f;
            volatile float product = tiny * 1e-10f;
            flushed = flushed && product == 0.0f;
            RecordingEngine::render(outputs, frames);
        }
        bool flushed = true;
    } t;
    prepare(t, 44100.0f, 64);
    Block b(64);
    t.processReplacing(nullptr, b.outs, 64);
    EXPECT_TRUE(t.flushed);
    // A depth of 0 shows that the floating-point state saved for the block was taken off the stack
    // again.
    EXPECT_EQ(t.getFPControlStack().depth(), 0);
}
