#include "engine/ArpNoteOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tarq;

namespace
{
// Hands out fixed values and counts the draws.
struct FakeRandom
{
    std::vector<u32> values;
    size_t draws = 0;
    u32 next() noexcept { return values[draws++ % values.size()]; }
};

class ArpOrder : public ::testing::Test
{
protected:
    std::unique_ptr<TolvenChannel> channel = std::make_unique<TolvenChannel>();
    std::unique_ptr<ArpNoteOrder> arp = std::make_unique<ArpNoteOrder>();
    FakeRandom random{{0}};

    void SetUp() override
    {
        arp->heldNotes = channel.get();
        arp->init();
    }

    void hold(std::initializer_list<int> notes)
    {
        channel->heldCount = 0;
        for (int n : notes)
            channel->heldList[channel->heldCount++] = NoteKey{i8(n), 0};
    }

    std::vector<int> orderOf(int mode)
    {
        arp->mode = mode;
        arp->buildNoteOrder();
        std::vector<int> out;
        for (int i = 0; i < arp->orderCount; ++i)
            out.push_back(arp->order[i].note);
        return out;
    }

    std::vector<int> play(int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(arp->nextNote(random));
        return out;
    }

    void pattern(int length, int loopStart)
    {
        arp->patternLength = length;
        arp->loopStart = loopStart;
        for (int s = 0; s < length; ++s)
        {
            arp->stepLength[s] = 32;
            arp->stepVelocity[s] = u8(100 + s);
            arp->stepOffset[s] = 0;
        }
    }
};
} // namespace

TEST_F(ArpOrder, InitialState)
{
    EXPECT_EQ(arp->heldNotes, channel.get());
    EXPECT_EQ(arp->octaveRange, 1);
    EXPECT_EQ(arp->stepLength[0], 64);
    EXPECT_EQ(arp->stepVelocity[0], 127);
    EXPECT_EQ(arp->velocity, 127);
    EXPECT_FLOAT_EQ(arp->gateLength, 1.0f);
    EXPECT_FLOAT_EQ(arp->holdValue, -1.0f);
    EXPECT_EQ(arp->patternLength, 0);
}

TEST_F(ArpOrder, NoteOrdersOfTheModes)
{
    hold({67, 60, 64});
    EXPECT_EQ(orderOf(ArpNoteOrder::kUp), (std::vector<int>{60, 64, 67}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kDown), (std::vector<int>{67, 64, 60}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kAlter), (std::vector<int>{60, 64, 67, 64}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kOrder), (std::vector<int>{67, 60, 64}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kRandom), (std::vector<int>{67, 60, 64}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kPoly), (std::vector<int>{60, 64, 67}));
    hold({60, 64, 67, 72});
    EXPECT_EQ(orderOf(ArpNoteOrder::kAlter), (std::vector<int>{60, 64, 67, 72, 67, 64}));
    // Equal notes: the second byte decides, and a new entry precedes an equal one.
    channel->heldCount = 0;
    channel->heldList[channel->heldCount++] = NoteKey{60, 2};
    channel->heldList[channel->heldCount++] = NoteKey{60, 1};
    channel->heldList[channel->heldCount++] = NoteKey{60, 2};
    arp->mode = ArpNoteOrder::kUp;
    arp->buildNoteOrder();
    EXPECT_EQ(arp->order[0].id, 1);
    EXPECT_EQ(arp->order[1].id, 2);
    // In sequencer mode only the first entry is written, the count still covers all notes.
    hold({50, 40});
    arp->order[1] = NoteKey{99, 0};
    arp->mode = ArpNoteOrder::kSeq;
    arp->buildNoteOrder();
    EXPECT_EQ(arp->orderCount, 2);
    EXPECT_EQ(arp->order[0].note, 50);
    EXPECT_EQ(arp->order[1].note, 99);
}

TEST_F(ArpOrder, BoundsOfTheTrackerAndTheOrder)
{
    // More than 65 notes in "alter" would need more than 128 entries: the order stops at 128.
    channel->heldCount = 0;
    for (int n = 0; n < 100; ++n)
        channel->heldList[channel->heldCount++] = NoteKey{i8(n), 0};
    arp->mode = ArpNoteOrder::kAlter;
    arp->buildNoteOrder();
    EXPECT_EQ(arp->orderCount, ArpNoteOrder::kMaxOrder);
    EXPECT_EQ(arp->order[99].note, 99);
    EXPECT_EQ(arp->order[100].note, 98);
    // A count beyond the tracker's list reads the list only.
    channel->heldCount = 5000;
    arp->mode = ArpNoteOrder::kUp;
    arp->buildNoteOrder();
    EXPECT_EQ(arp->orderCount, TolvenChannel::kMaxHeld);
    // The special entry stands in for the held notes; a number the tracker does not have is ignored.
    hold({60, 62});
    channel->presetKeys[3] = NoteKey{48, 0};
    arp->fixedEntry = 3;
    EXPECT_EQ(orderOf(ArpNoteOrder::kDown), (std::vector<int>{48}));
    EXPECT_EQ(orderOf(ArpNoteOrder::kPoly), (std::vector<int>{60, 62})) << "poly ignores the special entry";
    arp->fixedEntry = 9;
    EXPECT_EQ(orderOf(ArpNoteOrder::kUp), (std::vector<int>{60, 62}));
    arp->heldNotes = nullptr;
    EXPECT_EQ(orderOf(ArpNoteOrder::kUp), (std::vector<int>{}));
}

TEST_F(ArpOrder, PlainArpeggioClimbsTheOctaves)
{
    hold({64, 60});
    arp->mode = ArpNoteOrder::kUp;
    arp->octaveRange = 2;
    arp->buildNoteOrder();
    EXPECT_EQ(play(6), (std::vector<int>{60, 64, 72, 76, 60, 64}));

    // Poly moves to the next note and the next octave together.
    arp->reset();
    arp->mode = ArpNoteOrder::kPoly;
    arp->buildNoteOrder();
    EXPECT_EQ(play(4), (std::vector<int>{60, 76, 60, 76}));

    // Nothing held: 0 outside poly; notes past 127 are limited.
    hold({});
    arp->mode = ArpNoteOrder::kUp;
    arp->buildNoteOrder();
    EXPECT_EQ(play(1), (std::vector<int>{0}));
    hold({120});
    arp->reset();
    arp->buildNoteOrder();
    EXPECT_EQ(play(2), (std::vector<int>{120, 127}));
}

TEST_F(ArpOrder, RandomModeDrawsOncePerNotePicked)
{
    hold({60, 64, 67});
    arp->mode = ArpNoteOrder::kRandom;
    arp->buildNoteOrder();
    random.values = {2u << 17, 0u, (1u << 17) | 0xFFFF, 5u << 17};
    EXPECT_EQ(play(4), (std::vector<int>{67, 60, 64, 67}));
    EXPECT_EQ(random.draws, 4u);

    // A rest draws nothing.
    pattern(2, 0);
    arp->stepLength[1] = 0;
    arp->step = 1;
    EXPECT_EQ(arp->nextNote(random), -1);
    EXPECT_EQ(random.draws, 4u);
    hold({});
    arp->buildNoteOrder();
    EXPECT_EQ(arp->nextNote(random), 0);
    EXPECT_EQ(random.draws, 4u);
}

TEST_F(ArpOrder, PatternStepsRestsAndLoops)
{
    hold({60});
    arp->buildNoteOrder();
    pattern(8, 4);
    std::vector<int> steps;
    for (int i = 0; i < 16; ++i)
    {
        steps.push_back(arp->step);
        arp->nextNote(random);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7}));
    EXPECT_EQ(arp->velocity, 107);

    arp->reset();
    arp->buildNoteOrder();
    pattern(8, 8);
    steps.clear();
    for (int i = 0; i < 10; ++i)
    {
        steps.push_back(arp->step);
        arp->nextNote(random);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));

    // A rest leaves the note position alone but the pattern moves on while a note is held.
    arp->reset();
    hold({60, 64});
    arp->buildNoteOrder();
    pattern(4, 0);
    arp->stepLength[1] = 0;
    EXPECT_EQ(arp->nextNote(random), 60);
    const int index = arp->noteIndex, octave = arp->octave;
    EXPECT_EQ(arp->nextNote(random), -1);
    EXPECT_EQ(arp->noteIndex, index);
    EXPECT_EQ(arp->octave, octave);
    EXPECT_EQ(arp->step, 2);
    EXPECT_EQ(arp->previousStep, 1);
    EXPECT_EQ(arp->nextNote(random), 64);

    // With nothing held and the hold value negative, the step waits; the step's offset is the note.
    hold({});
    arp->buildNoteOrder();
    arp->step = 2;
    arp->stepOffset[2] = 40;
    EXPECT_EQ(arp->nextNote(random), 40);
    EXPECT_EQ(arp->step, 2);
    arp->holdValue = 1.0f;
    arp->nextNote(random);
    EXPECT_EQ(arp->step, 3);
}

TEST_F(ArpOrder, StepLengthsOffsetsAndTheLoadedPattern)
{
    hold({60});
    arp->buildNoteOrder();
    pattern(8, 0);
    arp->stepLength[6] = 96; // three steps from step 6 would pass the end
    arp->step = 6;
    arp->nextNote(random);
    EXPECT_FLOAT_EQ(arp->gateLength, 2.0f);
    arp->stepLength[2] = 48;
    arp->step = 2;
    arp->nextNote(random);
    EXPECT_FLOAT_EQ(arp->gateLength, 1.5f);

    ARP_PATTERN_STEP steps[3] = {{32, 6, 0, 90, 0}, {32, -6, 0, 91, 0}, {0, 0, 7, 92, 0}};
    arp->patternLength = 3;
    arp->loadPattern(steps);
    EXPECT_EQ(arp->stepOffset[0], 72);
    EXPECT_EQ(arp->stepOffset[2], 7);
    EXPECT_EQ(arp->stepVelocity[1], 91);
    arp->step = 0;
    EXPECT_EQ(arp->nextNote(random), 127);
    EXPECT_EQ(arp->velocity, 90);
    EXPECT_EQ(arp->nextNote(random), 0);
    EXPECT_EQ(arp->nextNote(random), -1);

    // A damaged step position or loop start never leaves the pattern.
    arp->step = 4000;
    arp->loopStart = -3;
    arp->patternLength = 2;
    arp->nextNote(random);
    EXPECT_EQ(arp->previousStep, 0);
    arp->nextNote(random);
    EXPECT_EQ(arp->step, 0);
}
